// Masked boxes and cells hold only values of their kind: a click puts the
// caret where typing goes on, Delete closes the gap it makes, a refused key
// is told by what its place takes, and a box or cell left holding what is
// no value of its kind (a blank between the characters, no whole date, no
// amount) is told in a message and shows what it held before.

#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MaskedTyping.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QDialog>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

using namespace zui;

namespace {

enum Ids { BoxId = 1035, NextId = 1080 };

enum class Kind { MaskBox, DateBox, GridCell };

// One masked place of the kinds the programs use, in a dialog with a box
// after it for Tab to go to.
struct Masked
{
    QDialog dialog;
    ztest::DialogDriver driver{&dialog};
    Kind kind;
    QString mask;
    MaskEdit *box = nullptr;
    DateEdit *date = nullptr;
    DataTable *table = nullptr;

    Masked(Kind k, const QString &m)
        : kind(k)
        , mask(m)
    {
        const ControlKind control = kind == Kind::MaskBox   ? ControlKind::MaskEdit
                                    : kind == Kind::DateBox ? ControlKind::DateEdit
                                                            : ControlKind::DataTable;
        DialogBuilder::build(&dialog, {130,
                                       QStringLiteral("Masked"),
                                       220,
                                       80,
                                       {
                                           {BoxId, control, kind == Kind::MaskBox ? mask : QString(), 5, 5, 120,
                                            kind == Kind::GridCell ? 40 : 12},
                                           {NextId, ControlKind::Edit, QString(), 5, 60, 90, 12},
                                       }});
        box = control == ControlKind::MaskEdit ? zui::control<MaskEdit>(&dialog, BoxId) : nullptr;
        date = control == ControlKind::DateEdit ? zui::control<DateEdit>(&dialog, BoxId) : nullptr;
        if (kind == Kind::GridCell) {
            table = zui::control<DataTable>(&dialog, BoxId);
            table->setColumnCount(1);
            table->setColumnWidth(0, 150);
            table->setColumnMask(0, mask);
            table->addEmptyRows(1);
            table->setCurrentCell(0, 0);
        }
        dialog.show();
        dialog.activateWindow();
        QVERIFY(ztest::waitForActive(&dialog));
    }

    // The line typed into, its editor opened for a cell.
    QLineEdit *line()
    {
        if (box)
            return box->lineEdit();
        if (date)
            return date->lineEdit();
        if (!table->isEditing()) {
            table->setFocus();
            table->setCurrentCell(0, 0);
            table->editCurrentCell();
        }
        // The editor open now, not one closed before and not yet gone.
        for (QLineEdit *editor : table->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    void enter()
    {
        QLineEdit *l = line();
        l->setFocus(Qt::OtherFocusReason);
        if (!table)
            l->selectAll();
    }

    // Tab out of a box, Return in a cell.
    void leave()
    {
        QLineEdit *l = line();
        QTest::keyClick(l, table ? Qt::Key_Return : Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // What the box or cell holds once left: its text as shown.
    QString held() const
    {
        if (box)
            return box->lineEdit()->displayText();
        if (date)
            return date->lineEdit()->displayText();
        const QVariant v = table->value(0, 0);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        return EditMask(mask).display(v.toString());
    }
};

// A shown masked text: its places filled one after another, and a date's
// places empty or a whole date.
bool ofItsKind(const QString &mask, const QString &shown, bool isDate)
{
    QLineEdit probe;
    probe.setInputMask(EditMask(isDate ? QStringLiteral("##/##/####") : mask).lineEditMask());
    probe.setText(shown);
    if (hasBlankInside(&probe))
        return false;
    return !isDate || DateEdit::isEmptyOrWholeDate(shown);
}

void kinds()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mask");
    // The masks of the programs' boxes and grid columns.
    QTest::newRow("colour cell") << int(Kind::GridCell) << QStringLiteral("nnnnnnnn");
    QTest::newRow("phone cell") << int(Kind::GridCell) << QStringLiteral("\\(nnn\\)nnn-nnnn");
    QTest::newRow("number cell") << int(Kind::GridCell) << QStringLiteral("###-##-####");
    QTest::newRow("date cell") << int(Kind::GridCell) << QStringLiteral("MM/DD/YYYY");
    QTest::newRow("zip box") << int(Kind::MaskBox) << QStringLiteral("#####");
    QTest::newRow("phone box") << int(Kind::MaskBox) << QStringLiteral("(###)###-####");
    QTest::newRow("number box") << int(Kind::MaskBox) << QStringLiteral("###-##-####");
    QTest::newRow("claim date box") << int(Kind::MaskBox) << QStringLiteral("##/##/####");
    QTest::newRow("date box") << int(Kind::DateBox) << QStringLiteral("##/##/####");
}

bool isDateKind(Kind kind, const QString &mask)
{
    return kind == Kind::DateBox || mask == QLatin1String("##/##/####") || EditMask(mask).isDate();
}

} // namespace

class tst_MaskedTyping : public QObject
{
    Q_OBJECT

private slots:
    // The colour of a visit type: "65", a click in the still-open editor
    // past the digits, "97", Return: the cell holds 6597, not "65     9"
    // with the 7 refused as no letter.
    void aClickPastTheTypingTypesOnWhereItStands_data() { kinds(); }
    void aClickPastTheTypingTypesOnWhereItStands()
    {
        QFETCH(int, kind);
        QFETCH(QString, mask);
        ztest::ScriptedMessages messages;
        Masked m(Kind(kind), mask);
        m.enter();
        QTest::keyClicks(m.line(), QStringLiteral("12"));
        QLineEdit *line = m.line();
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(line->width() - 4, line->height() / 2));
        QCOMPARE(line->cursorPosition(), typingPosition(line));
        const int notes = refusedKeyCount();
        QTest::keyClicks(line, isDateKind(Kind(kind), mask) ? QStringLiteral("252020") : QStringLiteral("34"));
        QCOMPARE(refusedKeyCount(), notes);
        m.leave();
        QCOMPARE(messages.texts(), QStringList());
        const QString expected = isDateKind(Kind(kind), mask) ? QStringLiteral("12/25/2020")
                                                              : EditMask(mask).display(QStringLiteral("1234"));
        QCOMPARE(m.held(), expected);
    }

    // Delete and Backspace inside the typing close the gap they make.
    void deleteClosesTheGap_data() { kinds(); }
    void deleteClosesTheGap()
    {
        QFETCH(int, kind);
        QFETCH(QString, mask);
        ztest::ScriptedMessages messages;
        Masked m(Kind(kind), mask);
        m.enter();
        QLineEdit *line = m.line();
        QTest::keyClicks(line, QStringLiteral("1234"));
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_Delete);
        QVERIFY2(!hasBlankInside(line), qPrintable(line->displayText()));
        QCOMPARE(EditMask(isDateKind(Kind(kind), mask) ? QStringLiteral("##/##/####") : mask)
                     .withoutLiterals(line->displayText()),
                 QStringLiteral("234"));
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Left);
        QTest::keyClick(line, Qt::Key_Backspace);
        QVERIFY2(!hasBlankInside(line), qPrintable(line->displayText()));
    }

    // Two characters dragged over and one typed in their stead leave a
    // blank between the typing: left so, it is told and the box or cell
    // holds what it held before, never "9 34" (or a number of the wrong
    // digits closed up).
    void aBlankLeftInsideIsRefused_data() { kinds(); }
    void aBlankLeftInsideIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, mask);
        ztest::ScriptedMessages messages;
        Masked m(Kind(kind), mask);
        m.enter();
        const bool isDate = isDateKind(Kind(kind), mask);
        QTest::keyClicks(m.line(), isDate ? QStringLiteral("03142026") : QStringLiteral("1234"));
        m.leave();
        const QString before = m.held();
        QCOMPARE(messages.texts(), QStringList());
        m.enter();
        QLineEdit *line = m.line();
        line->setSelection(typingPosition(line) - 4, 2);
        QTest::keyClick(line, '9');
        QVERIFY(hasBlankInside(line));
        m.leave();
        // A date's own refusal comes first where the place is a date's.
        const bool dateFirst = Kind(kind) == Kind::DateBox || EditMask(mask).isDate();
        ZENTA_TRY_COMPARE(messages.texts(),
                          QStringList{dateFirst ? DateEdit::invalidDateMessage() : blankInsideMessage()});
        QCOMPARE(m.held(), before);
    }

    // A key a place cannot take is told by what that place takes: a digit
    // typed into a full box of digits is told that the box is full.
    void aRefusedKeyIsToldByItsPlace_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("digit into a full colour") << QStringLiteral("nnnnnnnn") << QStringLiteral("123456789")
                                                  << QStringLiteral("The box is full: no more can be typed in it.");
        QTest::newRow("letter into a colour")
            << QStringLiteral("nnnnnnnn") << QStringLiteral("65x") << QStringLiteral("Only a digit can be typed here.");
        QTest::newRow("digit into a letter place")
            << QStringLiteral("aa") << QStringLiteral("x7") << QStringLiteral("Only a letter can be typed here.");
        QTest::newRow("digit into a full phone") << QStringLiteral("(###)###-####") << QStringLiteral("55512345678")
                                                 << QStringLiteral("The box is full: no more can be typed in it.");
    }
    void aRefusedKeyIsToldByItsPlace()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        for (Kind kind : {Kind::MaskBox, Kind::GridCell}) {
            ztest::ScriptedMessages messages;
            Masked m(kind, mask);
            m.enter();
            const int notes = refusedKeyCount();
            QTest::keyClicks(m.line(), typed);
            QCOMPARE(refusedKeyCount(), notes + 1);
            QCOMPARE(lastRefusedKey(), note);
        }
    }

    // A value typed in full over what the box shows, as a clerk types it,
    // with the mask's own separators and the same digit over the same
    // digit: every key is taken, none told as refused (not "The box is
    // full" for the second "2" of "22" over "12/16/2026", not "Only a digit
    // can be typed here." for the "/" the date shows already).
    void aValueTypedWithItsSeparatorsIsToldNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("told"); // as the box is left
        // No date, told only when the box is left (aRefusedDateShowsTheDateKept).
        QTest::newRow("marketing end date") << int(Kind::DateBox) << QStringLiteral("##/##/####")
                                            << QStringLiteral("12/16/2026") << QStringLiteral("22/20/2221")
                                            << QStringLiteral("22/20/2221") << DateEdit::invalidDateMessage();
        QTest::newRow("date") << int(Kind::DateBox) << QStringLiteral("##/##/####") << QStringLiteral("12/16/2026")
                              << QStringLiteral("12/25/2020") << QStringLiteral("12/25/2020") << QString();
        QTest::newRow("date, the same digits") << int(Kind::DateBox) << QStringLiteral("##/##/####")
                                               << QStringLiteral("12/16/2026") << QStringLiteral("12/16/2026")
                                               << QStringLiteral("12/16/2026") << QString();
        QTest::newRow("claim date box") << int(Kind::MaskBox) << QStringLiteral("##/##/####")
                                        << QStringLiteral("03/14/2026") << QStringLiteral("03/15/2026")
                                        << QStringLiteral("03/15/2026") << QString();
        QTest::newRow("phone box") << int(Kind::MaskBox) << QStringLiteral("(###)###-####")
                                   << QStringLiteral("(555)123-4567") << QStringLiteral("(555)123-4588")
                                   << QStringLiteral("(555)123-4588") << QString();
        QTest::newRow("number box") << int(Kind::MaskBox) << QStringLiteral("###-##-####")
                                    << QStringLiteral("123-45-6789") << QStringLiteral("123-45-6780")
                                    << QStringLiteral("123-45-6780") << QString();
    }
    void aValueTypedWithItsSeparatorsIsToldNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, mask);
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, told);
        ztest::ScriptedMessages messages;
        Masked m(Kind(kind), mask);
        if (m.date)
            m.date->setText(held);
        else
            m.box->setText(held);
        QLineEdit *line = m.line();
        line->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(line, Qt::Key_Home);
        const int notes = refusedKeyCount();
        for (const QChar c : typed) {
            QTest::keyClick(line, c.toLatin1());
            QVERIFY2(refusedKeyCount() == notes, qPrintable(QStringLiteral("\"%1\" told \"%2\" in \"%3\"")
                                                                .arg(c)
                                                                .arg(lastRefusedKey(), line->displayText())));
        }
        QCOMPARE(line->displayText(), shown);
        m.leave();
        QCOMPARE(messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    // A date typed that is none (the marketing program's end date
    // "22/20/2221"), left with Tab: told, and the box shows the date it
    // keeps, the cursor back in it; the same for a masked date box.
    void aRefusedDateShowsTheDateKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("date box") << int(Kind::DateBox);
        QTest::newRow("claim date box") << int(Kind::MaskBox);
    }
    void aRefusedDateShowsTheDateKept()
    {
        QFETCH(int, kind);
        ztest::ScriptedMessages messages;
        Masked m(Kind(kind), QStringLiteral("##/##/####"));
        if (m.date)
            m.date->setValue(QDate(2026, 3, 14));
        else
            m.box->setText(QStringLiteral("03/14/2026"));
        m.enter();
        QTest::keyClicks(m.line(), QStringLiteral("22202221"));
        m.leave();
        QCOMPARE(messages.texts(), QStringList{DateEdit::invalidDateMessage()});
        QCOMPARE(m.held(), QStringLiteral("03/14/2026"));
        if (m.date)
            QCOMPARE(m.date->value(), QDate(2026, 3, 14));
        ZENTA_TRY_VERIFY(m.line()->hasFocus());
        QCOMPARE(m.line()->selectedText(), m.line()->displayText());
    }

    // Digits that read as no amount are refused as one too large is: told,
    // and the box shows the amount it keeps.
    void aRefusedAmountShowsTheAmountKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("commas out of place") << QStringLiteral("1,2,3");
        QTest::newRow("too large") << QStringLiteral("99999999999");
    }
    void aRefusedAmountShowsTheAmountKept()
    {
        QFETCH(QString, typed);
        ztest::ScriptedMessages messages;
        QDialog dialog;
        DialogBuilder::build(&dialog, {130,
                                       QStringLiteral("Money"),
                                       200,
                                       60,
                                       {
                                           {BoxId, ControlKind::CurrencyEdit, QString(), 5, 5, 90, 12},
                                           {NextId, ControlKind::Edit, QString(), 5, 30, 90, 12},
                                       }});
        auto *money = control<CurrencyEdit>(&dialog, BoxId);
        money->setValue(12.5);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(ztest::waitForActive(&dialog));
        money->lineEdit()->setFocus();
        money->lineEdit()->selectAll();
        QTest::keyClicks(money->lineEdit(), typed);
        QTest::keyClick(money->lineEdit(), Qt::Key_Tab);
        QCOMPARE(messages.texts(), QStringList{CurrencyEdit::tooLargeMessage()});
        QCOMPARE(money->value(), 12.5);
        QCOMPARE(money->lineEdit()->text(), QStringLiteral("$12.50"));
        ZENTA_TRY_VERIFY(money->lineEdit()->hasFocus());
    }

    // A clerk's random keys and clicks in every kind of masked box and
    // cell, from fixed seeds: the caret never stands past the typing, a
    // refused key is told by what its place takes, and what the box or
    // cell holds once left is a value of its kind (a refused one told).
    void randomKeysLeaveOnlyValuesOfTheirKind_data() { kinds(); }
    void randomKeysLeaveOnlyValuesOfTheirKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, mask);
        const quint32 seed = ztest::keyWalkSeed(20261216);
        const int sequences = ztest::keyWalkSequences(40);
        const bool isDate = isDateKind(Kind(kind), mask);
        QRandomGenerator random(seed ^ qHash(mask) ^ quint32(kind));
        ztest::ScriptedMessages messages;
        Masked m(Kind(kind), mask);
        for (int s = 0; s < sequences; ++s) {
            m.enter();
            QStringList keys;
            const auto fail = [&](const QString &what) {
                return QStringLiteral("seed %1, sequence %2, keys %3: %4").arg(seed).arg(s).arg(keys.join(u' '), what);
            };
            for (int step = 0; step < 12; ++step) {
                QLineEdit *line = m.line();
                QVERIFY2(line, qPrintable(fail(QStringLiteral("no line to type in"))));
                // In a cell's editor the arrows and Home and End are the grid's
                // (they move to other cells); Shift+Left selects in the line.
                int action = int(random.bounded(m.table ? 7 : 10));
                if (m.table && action == 6)
                    action = 9;
                const int notes = refusedKeyCount();
                QChar typed;
                switch (action) {
                case 0:
                case 1:
                case 2:
                    typed = QChar(u'0' + random.bounded(10));
                    break;
                case 3:
                    typed = QChar(u'a' + random.bounded(26));
                    break;
                case 4: {
                    const QPoint at(int(random.bounded(std::max(1, line->width()))), line->height() / 2);
                    keys << QStringLiteral("click(%1)").arg(at.x());
                    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, at);
                    break;
                }
                case 5:
                    keys << (random.bounded(2) ? QStringLiteral("Delete") : QStringLiteral("Backspace"));
                    QTest::keyClick(line, keys.last() == QLatin1String("Delete") ? Qt::Key_Delete : Qt::Key_Backspace);
                    break;
                case 6:
                    keys << QStringLiteral("Right");
                    QTest::keyClick(line, Qt::Key_Right);
                    break;
                case 7:
                    keys << QStringLiteral("End");
                    QTest::keyClick(line, Qt::Key_End);
                    break;
                case 8:
                    keys << QStringLiteral("Home");
                    QTest::keyClick(line, Qt::Key_Home);
                    break;
                default:
                    keys << QStringLiteral("Shift+Left");
                    QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
                    break;
                }
                if (!typed.isNull()) {
                    keys << QString(typed);
                    QTest::keyClick(line, typed.toLatin1());
                    if (refusedKeyCount() > notes) {
                        const QString note = lastRefusedKey();
                        // Every place of these masks takes a digit, and the last
                        // place ends the text: a key refused at the end meets a
                        // full box, one refused before it a place for a digit.
                        const bool atEnd = line->cursorPosition() >= line->displayText().size();
                        const QString expected = atEnd || typed.isDigit()
                                                     ? QStringLiteral("The box is full: no more can be typed in it.")
                                                     : QStringLiteral("Only a digit can be typed here.");
                        QVERIFY2(note == expected, qPrintable(fail(QStringLiteral("told \"%1\" in \"%2\" at %3")
                                                                       .arg(note, line->displayText())
                                                                       .arg(line->cursorPosition()))));
                    }
                }
                if (!line->hasSelectedText())
                    QVERIFY2(line->cursorPosition() <= typingPosition(line),
                             qPrintable(fail(QStringLiteral("caret at %1 past the typing at %2 in \"%3\"")
                                                 .arg(line->cursorPosition())
                                                 .arg(typingPosition(line))
                                                 .arg(line->displayText()))));
            }
            const int told = messages.count();
            m.leave();
            const QString held = m.held();
            QVERIFY2(ofItsKind(mask, held, isDate),
                     qPrintable(fail(QStringLiteral("holds \"%1\" once left").arg(held))));
            // A box still shows what it holds; a refusal was told.
            if (m.date)
                QVERIFY2(held == EditMask(QStringLiteral("##/##/####")).display(m.date->text()),
                         qPrintable(fail(QStringLiteral("shows \"%1\" for the date %2").arg(held, m.date->text()))));
            if (messages.count() > told)
                QVERIFY2(m.table || m.line()->hasFocus() || !m.dialog.isActiveWindow(),
                         qPrintable(fail(QStringLiteral("told without the cursor back"))));
        }
    }
};

ZENTA_TEST_CLASS(tst_MaskedTyping)
#include "tst_maskedtyping.moc"
