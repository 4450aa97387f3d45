#pragma once

// The office a billing screen test works in: a data folder of its own, the
// screen hosted by the fixture of the main view, and the few moves every
// billing screen test makes (store rows, read them back, spin the records,
// answer the erase password).

#include "platform/db/Database.h"
#include "platform/ui/HorizontalUpDown.h"
#include "shared/dialogs/CDlgPassword.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QRect>
#include <QTest>

#include <memory>

namespace billingtest {

inline const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

template <class Form>
struct BillingFormOffice
{
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;
    QString firstPatient;

    explicit BillingFormOffice(QString patientShownFirst)
        : firstPatient(std::move(patientShownFirst))
    {
    }

    void exec(const QString &statement, const QVariantList &values = {}) const
    {
        zdb::Database::open(folder.path(), MainDatabase).exec(statement, values);
    }
    QString sql(const QString &statement) const { return ztest::sqlite(folder.filePath(MainDatabase), statement); }

    // Shows the screen with patientId as the main view's current patient
    // (the office's first patient when none is given).
    Form *start(const QString &patientId = QString())
    {
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        host->currentPatientId = patientId.isEmpty() ? firstPatient : patientId;
        return host->show(new Form, QRect(5, 0, 650, 475));
    }
    Form *form() const { return static_cast<Form *>(host->form()); }
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form()); }
    void spin(bool forward) const
    {
        auto *spin = driver().template as<zui::HorizontalUpDown>(Form::IDC_RECORD_SPIN);
        QTest::mouseClick(forward ? spin->rightArrow() : spin->leftArrow(), Qt::LeftButton);
    }
};

// What an amount cell of any billing screen does with what is typed into
// it, line after line: kept to the cent as shown (so lines and total
// agree), or refused with the amount message and emptied. Every screen
// with typed amounts runs these rows on its own cells.
inline const QString InvalidAmount = QStringLiteral(" Invalid amount entered. Please reenter a proper amount ");

inline void typedAmountRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines");     // typed into this many lines
    QTest::addColumn<QString>("shown"); // by each line; empty: refused
    QTest::addColumn<QString>("total");
    QTest::newRow("an amount") << "1250" << 1 << "$1,250.00"
                               << "$1,250.00";
    QTest::newRow("as shown") << "$1,250.00" << 2 << "$1,250.00"
                              << "$2,500.00";
    QTest::newRow("more decimals, three lines") << "-0.005" << 3 << "-$0.01"
                                                << "-$0.03";
    QTest::newRow("more decimals, up") << "0.125" << 2 << "$0.13"
                                       << "$0.26";
    QTest::newRow("more decimals, down") << "10.0049" << 3 << "$10.00"
                                         << "$30.00";
    QTest::newRow("the largest") << "999999999.99" << 2 << "$999,999,999.99"
                                 << "$1,999,999,999.98";
    QTest::newRow("beyond any office") << "900000000000000" << 1 << ""
                                       << "$0.00";
    QTest::newRow("exponent") << "1e3" << 1 << ""
                              << "$0.00";
    QTest::newRow("commas out of place") << "1,2,3" << 1 << ""
                                         << "$0.00";
    QTest::newRow("letters after digits") << "12abc" << 1 << ""
                                          << "$0.00";
}

// Runs the row on a screen: typeLine(line, text) types into its amount
// line, lineText(line) and totalText() read what it shows.
template<class TypeLine, class LineText, class TotalText>
void typeTheRowsAmounts(TypeLine typeLine, LineText lineText, TotalText totalText)
{
    QFETCH(QString, typed);
    QFETCH(int, lines);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    ztest::ScriptedMessages messages;
    QStringList before;
    for (int line = 0; line < lines; ++line)
        before << lineText(line);
    for (int line = 0; line < lines; ++line)
        typeLine(line, typed);
    QCOMPARE(messages.texts(), shown.isEmpty() ? QStringList(lines, InvalidAmount) : QStringList());
    // A refused amount gives the line back what it showed before.
    for (int line = 0; line < lines; ++line)
        QCOMPARE(lineText(line), shown.isEmpty() ? before.at(line) : shown);
    QCOMPARE(totalText(), total);
}

// What a procedure cell keeps of a typed text: the list's entry only when
// the whole text is that entry in any letter case, else the text as typed
// (a code that only starts an entry stays the code). Both screens list
// "30400 --  Rhinoplasty".
inline void typedProcedureRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("the code alone") << "30400" << "30400";
    QTest::newRow("part of the code") << "304" << "304";
    QTest::newRow("part of the entry") << "30400 --  Rhino" << "30400 --  Rhino";
    QTest::newRow("the entry") << "30400 --  Rhinoplasty" << "30400 --  Rhinoplasty";
    QTest::newRow("the entry in small letters") << "30400 --  rhinoplasty" << "30400 --  Rhinoplasty";
    QTest::newRow("the entry in capitals") << "30400 --  RHINOPLASTY" << "30400 --  Rhinoplasty";
    QTest::newRow("no entry") << "11042" << "11042";
}

// Runs the row on a screen: typeCell(text) types into its first procedure
// cell as a person does, cellText() reads what the cell shows.
template<class TypeCell, class CellText>
void typeTheProcedure(TypeCell typeCell, CellText cellText)
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ztest::ScriptedMessages messages;
    typeCell(typed);
    QCOMPARE(cellText(), kept);
    QCOMPARE(messages.texts(), QStringList());
}

// Answers the password dialog of the next Delete.
inline void answerPassword(const QString &password)
{
    ztest::whenModal([password](QWidget *dialog) {
        ztest::DialogDriver d(dialog);
        d.type(CDlgPassword::PasswordId, password);
        d.click(1);
    });
}

} // namespace billingtest
