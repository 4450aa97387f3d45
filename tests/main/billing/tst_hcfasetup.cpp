// "HCFA Form Setup": the one HCFA row read into the dialog, typed, saved in
// one update, and the cases where nothing may be written.

#include "main/billing/CDlgHCFASetup.h"

#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/CSizeGripBar.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

using D = CDlgHCFASetup;

namespace {

// The name also turns up in the message about a locked database, which aLockedReadIsNeverSavedOver
// compares.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// Every column the dialog edits, in one line for comparing before and after. The addresses hold
// line breaks, shown as '/' so that the row stays on one line.
const QString AllColumns = QStringLiteral(
    "SELECT m_str12PatientSignature, m_str13InsuredSignature, m_str25FederalTaxID, m_str31Signature, "
    "replace(m_str32FacultyNameAddress, char(13, 10), '/'), replace(m_str33PhysicianNameAddress, char(13, 10), '/'), "
    "m_str33PIN, m_str33GBP, m_n25FedTaxID_SSN, m_n25FedTaxID_EIN, m_dXMargin, m_dYMargin FROM HCFA");

// A folder with its own database. The dialog gets only the folder's path and finds the database
// there by itself.
struct Office
{
    ztest::TestDataFolder folder;

    QString sql(const QString &statement) const { return ztest::sqlite(folder.filePath(MainDatabase), statement); }
    // Opens the database for this one statement. Values are bound, which lets the addresses carry
    // real line breaks.
    void exec(const QString &statement, const QVariantList &values = {}) const
    {
        zdb::Database::open(folder.path(), MainDatabase).exec(statement, values);
    }
    // Puts a recognisable value in each column. It updates because the table already has its one
    // row; aTableWithoutItsRowIsAFailure deletes that row.
    void fill() const
    {
        exec(QStringLiteral("UPDATE HCFA SET m_str12PatientSignature = 'SIGNATURE ON FILE', "
                            "m_str13InsuredSignature = 'SOF', m_str25FederalTaxID = '36-1234567', "
                            "m_str31Signature = 'ANN ADAMS MD', m_str32FacultyNameAddress = ?, "
                            "m_str33PhysicianNameAddress = ?, m_str33PIN = 'P-778', m_str33GBP = 'G-44', "
                            "m_n25FedTaxID_SSN = 0, m_n25FedTaxID_EIN = 1, m_dXMargin = 1.5, m_dYMargin = -2"),
             {QStringLiteral("LAKESIDE SURGICAL CENTER\r\nCHICAGO IL"),
              QStringLiteral("LAKESIDE CLINIC\r\nCHICAGO IL")});
    }
};

// Runs the dialog; action plays the user's part once it shows.
int run(D &dialog, const std::function<void(ztest::DialogDriver &)> &action)
{
    // DoModal does not return until the dialog ends, so the action is queued first and runs inside
    // the dialog's own event loop. With the dialog as context the timer is dropped if the dialog
    // goes away.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        ztest::DialogDriver d(&dialog);
        action(d);
    });
    // The action has to close the dialog, by Save or Cancel, or this call would wait on.
    return dialog.DoModal();
}

} // namespace

// Each test builds its own Office and dialog. What happens while the dialog is open is checked
// inside the action given to run(); the result and the stored row are checked after it.
class tst_HcfaSetup : public QObject
{
    Q_OBJECT

private slots:
    // Reads the filled row, adds a line to the box 33 address, tries the keys that must not end
    // the dialog, and saves. Except for that added line the row must come back unchanged.
    void opensWithTheStoredRow()
    {
        Office office;
        office.fill();
        D dialog(office.folder.path());
        ztest::ScriptedMessages messages;
        const int result = run(dialog, [&](ztest::DialogDriver &d) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("HCFA Form Setup"));
            QCOMPARE(d.text(D::IDC_PATIENT_SIGNATURE), QStringLiteral("SIGNATURE ON FILE"));
            QCOMPARE(d.text(D::IDC_FEDERAL_TAX_ID), QStringLiteral("36-1234567"));
            // The stored break is CR LF, while the text box works with LF alone.
            QCOMPARE(d.text(D::IDC_FACILITY), QStringLiteral("LAKESIDE SURGICAL CENTER\nCHICAGO IL"));
            QCOMPARE(d.text(D::IDC_GRP), QStringLiteral("G-44"));
            QVERIFY(!d.as<QCheckBox>(D::IDC_SSN)->isChecked());
            QVERIFY(d.as<QCheckBox>(D::IDC_EIN)->isChecked());
            QCOMPARE(d.text(D::IDC_X_MARGIN), QStringLiteral("1.5"));
            QCOMPARE(d.text(D::IDC_Y_MARGIN), QStringLiteral("-2"));
            // Enter in box 33 starts a line; Enter and Escape elsewhere, and
            // the frame's close, end nothing.
            QTest::keyClick(d.widget(D::IDC_BILLING_PHYSICIAN), Qt::Key_End, Qt::ControlModifier);
            // The cursor was just moved to the end of the text, so Return opens a third line there
            // instead of splitting an existing one.
            QTest::keyClick(d.widget(D::IDC_BILLING_PHYSICIAN), Qt::Key_Return);
            QTest::keyClicks(d.widget(D::IDC_BILLING_PHYSICIAN), QStringLiteral("(312) 555-0100"));
            // In a one-line box these keys would normally press the default button or cancel a
            // dialog; here only the buttons may end it.
            d.key(D::IDC_PIN, Qt::Key_Return);
            d.key(D::IDC_PIN, Qt::Key_Escape);
            dialog.close();
            QVERIFY(dialog.isVisible());
            d.click(D::IDC_SAVE);
        });
        QCOMPARE(result, int(zui::IdOk));
        QCOMPARE(messages.count(), 0);
        // On saving, the line breaks are turned back into CR LF, including the one just typed.
        QCOMPARE(dialog.m_settings.m_str33PhysicianNameAddress,
                 QStringLiteral("LAKESIDE CLINIC\r\nCHICAGO IL\r\n(312) 555-0100"));
        // The margin typed as -2 reads back as -2.0 because it is stored as a real number.
        QCOMPARE(office.sql(AllColumns),
                 QStringLiteral("SIGNATURE ON FILE|SOF|36-1234567|ANN ADAMS MD|LAKESIDE SURGICAL CENTER/CHICAGO IL|"
                                "LAKESIDE CLINIC/CHICAGO IL/(312) 555-0100|P-778|G-44|0|1|1.5|-2.0"));
    }

    // A click on either box sets that one and clears the other, so from the first click on exactly
    // one is set.
    void taxIdKindsActAsAPair()
    {
        Office office;
        // A row the dialog itself would not leave after a click, but which may be stored already.
        office.exec(QStringLiteral("UPDATE HCFA SET m_n25FedTaxID_SSN = 1, m_n25FedTaxID_EIN = 1"));
        D dialog(office.folder.path());
        run(dialog, [&](ztest::DialogDriver &d) {
            auto *ssn = d.as<QCheckBox>(D::IDC_SSN);
            auto *ein = d.as<QCheckBox>(D::IDC_EIN);
            // Both set in the row: both shown, until either is clicked.
            QVERIFY(ssn->isChecked() && ein->isChecked());
            // The clicked box was checked before and stays so; a plain check box would have been
            // cleared by this click.
            d.click(D::IDC_EIN);
            QVERIFY(!ssn->isChecked() && ein->isChecked());
            // Clicking the kind already chosen changes nothing, so the pair cannot end up with
            // neither set.
            d.click(D::IDC_EIN);
            QVERIFY(!ssn->isChecked() && ein->isChecked());
            d.click(D::IDC_SSN);
            QVERIFY(ssn->isChecked() && !ein->isChecked());
            d.click(D::IDC_SAVE);
        });
        QCOMPARE(office.sql(QStringLiteral("SELECT m_n25FedTaxID_SSN, m_n25FedTaxID_EIN FROM HCFA")),
                 QStringLiteral("1|0"));
    }

    // An empty third value means that Save must be refused. Otherwise it is what the two margins
    // read as once stored.
    void marginsMustBeNumbers_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("stored");
        // Blanks around the number and a plus sign are accepted, so " +3 " is stored as 3.0.
        QTest::newRow("fractions and signs") << "-0.75"
                                             << " +3 "
                                             << "-0.75|3.0";
        QTest::newRow("letters") << "abc"
                                 << "3" << QString();
        // Here Y is the bad one, while the other refused rows spoil X, so both boxes are proven to
        // be checked.
        QTest::newRow("blank") << "1"
                               << " " << QString();
        QTest::newRow("not finite") << "inf"
                                    << "1" << QString();
    }
    void marginsMustBeNumbers()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, stored);
        Office office;
        office.fill();
        D dialog(office.folder.path());
        ztest::ScriptedMessages messages;
        const int result = run(dialog, [&](ztest::DialogDriver &d) {
            // A good change beside the margins, to show that one bad margin holds back the whole
            // row and not just its own column.
            d.type(D::IDC_FEDERAL_TAX_ID, QStringLiteral("11-1111111"));
            d.type(D::IDC_X_MARGIN, x);
            d.type(D::IDC_Y_MARGIN, y);
            d.click(D::IDC_SAVE);
            // Still open after Save means refused. A good row has closed the dialog by now and
            // skips this block.
            if (dialog.isVisible()) {
                // Refused: told once, nothing written, the dialog still open.
                QCOMPARE(messages.texts(), QStringList{D::NumberMessage()});
                QCOMPARE(office.sql(QStringLiteral("SELECT m_str25FederalTaxID, m_dXMargin FROM HCFA")),
                         QStringLiteral("36-1234567|1.5"));
                // Cancel asks about the typed changes, so the answer must be ready before the
                // click.
                messages.answer(zui::IdYes);
                d.click(D::IDC_CANCEL);
            }
        });
        if (stored.isEmpty()) {
            QCOMPARE(result, int(zui::IdCancel));
            return;
        }
        QCOMPARE(result, int(zui::IdOk));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(office.sql(QStringLiteral("SELECT m_dXMargin, m_dYMargin FROM HCFA")), stored);
        // The caller can read the saved values from the dialog once it has closed.
        QCOMPARE(dialog.m_settings.m_str25FederalTaxID, QStringLiteral("11-1111111"));
    }

    // Cancel is tried twice, first answered with No and then with Yes, and neither may touch the
    // row.
    void cancelWritesNothing()
    {
        Office office;
        office.fill();
        // The whole row as it was, so that a change in any edited column would be seen.
        const QString before = office.sql(AllColumns);
        D dialog(office.folder.path());
        ztest::ScriptedMessages messages;
        const int result = run(dialog, [&](ztest::DialogDriver &d) {
            d.type(D::IDC_PIN, QStringLiteral("changed"));
            // Cancel asks before what was typed goes: No keeps the dialog
            // with it, Yes lets it go.
            messages.answer(zui::IdNo);
            d.click(D::IDC_CANCEL);
            QVERIFY(dialog.isVisible());
            QCOMPARE(d.text(D::IDC_PIN), QStringLiteral("changed"));
            messages.answer(zui::IdYes);
            d.click(D::IDC_CANCEL);
        });
        // Each Cancel asked once. The extra parentheses keep the comma inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(messages.texts(), (QStringList{zui::dropChangesQuestion(), zui::dropChangesQuestion()}));
        QCOMPARE(result, int(zui::IdCancel));
        QCOMPARE(office.sql(AllColumns), before);
    }

    // Missing values must open as an empty or zero setting and not as a failed load.
    void nullColumnsShowEmpty()
    {
        Office office;
        // One margin is NULL and the other an empty text; both are shown as 0.
        office.exec(QStringLiteral("UPDATE HCFA SET m_n25FedTaxID_SSN = NULL, m_dXMargin = NULL, m_dYMargin = ''"));
        D dialog(office.folder.path());
        run(dialog, [&](ztest::DialogDriver &d) {
            QCOMPARE(d.text(D::IDC_PATIENT_SIGNATURE), QString());
            QVERIFY(!d.as<QCheckBox>(D::IDC_SSN)->isChecked());
            QCOMPARE(d.text(D::IDC_X_MARGIN), QStringLiteral("0"));
            QCOMPARE(d.text(D::IDC_Y_MARGIN), QStringLiteral("0"));
            // Nothing was typed, so Cancel closes without a question and no answer is prepared.
            d.click(D::IDC_CANCEL);
        });
    }

    // After a failed load the boxes are empty. Saving them would wipe the stored setup, so Save
    // must stay refused even when the database works again.
    void aFailedLoadIsNeverSavedOver()
    {
        Office office;
        office.fill();
        // The database held by nothing but broken: the table is missing.
        office.exec(QStringLiteral("ALTER TABLE HCFA RENAME TO HCFA_kept"));
        D dialog(office.folder.path());
        ztest::ScriptedMessages messages;
        const int result = run(dialog, [&](ztest::DialogDriver &d) {
            // The load has already failed and been told by the time the action runs.
            QCOMPARE(messages.count(), 1);
            QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line, QStringLiteral("Error in HCFA load"));
            QVERIFY2(
                ztest::splitFailure(messages.texts().at(0))
                    .cause.startsWith(QLatin1String("The HCFA form setup could not be read: the database answered")),
                qPrintable(messages.texts().at(0)));
            QVERIFY(!dialog.isLoaded());
            QCOMPARE(d.text(D::IDC_FEDERAL_TAX_ID), QString());
            // The table is put back before Save, so a write would now succeed. Only the dialog's
            // own memory of the failed load can hold it back.
            office.exec(QStringLiteral("ALTER TABLE HCFA_kept RENAME TO HCFA"));
            d.click(D::IDC_SAVE);
            // Save tells the reason again instead of closing, so the user learns that nothing was
            // stored.
            QCOMPARE(messages.count(), 2);
            QVERIFY(messages.lastText().startsWith(QLatin1String("The HCFA form setup could not be read")));
            QVERIFY(dialog.isVisible());
            d.click(D::IDC_CANCEL);
        });
        QCOMPARE(result, int(zui::IdCancel));
        QCOMPARE(office.sql(QStringLiteral("SELECT m_str25FederalTaxID FROM HCFA")), QStringLiteral("36-1234567"));
    }

    // The same when another workstation holds the database past the wait
    // while the dialog opens and has let go by Save.
    void aLockedReadIsNeverSavedOver()
    {
        Office office;
        office.fill();
        // Read before the other process takes the database, since this read would meet the lock as
        // well.
        const QString before = office.sql(AllColumns);
        // In place before the dialog opens, because the load is what has to run into the lock and
        // give up.
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        QVERIFY(other.holdDatabase(office.folder.filePath(MainDatabase)));
        D dialog(office.folder.path());
        ztest::ScriptedMessages messages;
        const int result = run(dialog, [&](ztest::DialogDriver &d) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line, QStringLiteral("Error in HCFA load"));
            QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                         .cause.startsWith(QLatin1String("The HCFA form setup could not be read: another "
                                                         "program or workstation is using \"ORVO_DataBase.mdb\"")),
                     qPrintable(messages.texts().at(0)));
            QCOMPARE(d.text(D::IDC_FEDERAL_TAX_ID), QString());
            // Released before Save for the same reason as the table above: the write would succeed
            // if the dialog let it through.
            other.release();
            d.type(D::IDC_PIN, QStringLiteral("P-1"));
            d.click(D::IDC_SAVE);
            QCOMPARE(messages.count(), 2);
            QVERIFY(messages.lastText().startsWith(QLatin1String("The HCFA form setup could not be read")));
            QVERIFY(dialog.isVisible());
            // A PIN was typed here, so Cancel asks. In the test above nothing was typed and no
            // answer is needed.
            messages.answer(zui::IdYes);
            d.click(D::IDC_CANCEL);
        });
        QCOMPARE(result, int(zui::IdCancel));
        QCOMPARE(office.sql(AllColumns), before);
    }

    // Opening without the row is quiet, but Save finds no row to update, and that must be told as
    // a failure and not pass as a save.
    void aTableWithoutItsRowIsAFailure()
    {
        Office office;
        office.exec(QStringLiteral("DELETE FROM HCFA"));
        D dialog(office.folder.path());
        ztest::ScriptedMessages messages;
        // Filled inside the action and compared after the dialog has closed, together with its
        // messages.
        bool stayedOpen = false;
        QString typed;
        const int result = run(dialog, [&](ztest::DialogDriver &d) {
            QCOMPARE(messages.count(), 0);
            d.type(D::IDC_FEDERAL_TAX_ID, QStringLiteral("36-1234567"));
            d.click(D::IDC_SAVE);
            // Nothing was stored: the dialog stays with what was typed.
            stayedOpen = dialog.isVisible();
            typed = d.text(D::IDC_FEDERAL_TAX_ID);
            messages.answer(zui::IdYes);
            d.click(D::IDC_CANCEL);
        });
        // The save's failure comes first, then the question from Cancel. Opening the dialog added
        // none.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.lastText(), zui::dropChangesQuestion());
        // The save's messages spell it HFCA.
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line, QStringLiteral("Error in HFCA save"));
        QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                     .cause.startsWith(QLatin1String("The HCFA form setup could not be saved: the database answered")),
                 qPrintable(messages.texts().at(0)));
        QVERIFY(stayedOpen);
        QCOMPARE(typed, QStringLiteral("36-1234567"));
        QCOMPARE(result, int(zui::IdCancel));
        // The save has not put in a row of its own either.
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM HCFA")), QStringLiteral("0"));
    }

    // Made smaller than its design the dialog scrolls, and the size grip gives way while it does.
    void scrollsWhenMadeSmaller()
    {
        Office office;
        D dialog(office.folder.path());
        run(dialog, [&](ztest::DialogDriver &d) {
            QVERIFY(dialog.grip()->isVisible());
            // The width stays as designed, so only vertical scrolling is called for.
            dialog.resize(dialog.designRect().width(), dialog.designRect().height() - 100);
            // Waits instead of checking at once, because the new size may take effect only after
            // further events.
            ZENTA_TRY_VERIFY(dialog.vertMax() > 0);
            QVERIFY(!dialog.grip()->isVisible());
            dialog.OnVScroll(CScrollDialog::SbPageDown);
            // The dialog lacks just 100 pixels of height, so one page down reaches the end and
            // must stop there.
            QCOMPARE(dialog.vertPos(), dialog.vertMax());
            d.click(D::IDC_CANCEL);
        });
    }
};

// As the class has Q_OBJECT and is declared in this .cpp, its moc output is included after it.
ZENTA_TEST_CLASS(tst_HcfaSetup)
#include "tst_hcfasetup.moc"
