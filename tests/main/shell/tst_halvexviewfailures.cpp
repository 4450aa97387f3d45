// The main view when the database is held by another workstation: screens and lists that cannot read
// tell it once and let go, dialogs whose save fails stay open, offscreen on a 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/WindowWaits.h"

using namespace halvexview;

class tst_HalvexViewFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Another workstation holds the main database past the wait while a
    // screen opens: one message, however many reads the screen makes. Its
    // first line is the line of the routine that failed, as the office and
    // its support know it (none where the routine has none for a database
    // error); after it the plain words (what could not be read, why, what to
    // do; no database code). Once the other workstation has let go, what was
    // typed does not keep the user there: the program closes with Yes to any
    // question (no save question whose Yes is refused).
    void aScreenThatCannotReadTellsOnceAndLetsGo_data()
    {
        QTest::addColumn<int>("category"); // -1: the patient chosen while the database is held
        QTest::addColumn<int>("subButton");
        QTest::addColumn<int>("box");    // typed into afterwards (-1: nothing)
        QTest::addColumn<int>("column"); // a grid's column, -1 for a box
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("line"); // the routine's line; empty: none
        const int patient = CHalvexView::ID_PATIENT;
        const int billing = CHalvexView::ID_BILLING;
        const int admin = CHalvexView::ID_ADMINISTRATION;
        QTest::newRow("patient information")
            << -1 << -1 << int(CFormPatienInformation::IDC_CITY) << -1 << QStringLiteral("The patient's record")
            << QStringLiteral("exceptions - SetupID -");
        QTest::newRow("visit history") << patient << 1 << -1 << -1 << QStringLiteral("The lists of the visit screen")
                                       << QStringLiteral("Error in reading status database (visitinfo)-status ");
        QTest::newRow("progress notes") << patient << 2 << -1 << -1
                                        << QStringLiteral("The lists of the progress notes screen")
                                        << QStringLiteral("Error in reading status database (visitinfo)-status ");
        QTest::newRow("price quotes") << patient << 3 << -1 << -1 << QStringLiteral("The procedure list")
                                      << QStringLiteral("Error in Getting procedure Info. ***Charges*** routine");
        QTest::newRow("insurance and finance") << billing << 0 << int(CFormFinance::IDC_GRID) << 0
                                               << QStringLiteral("The patient's insurance and finance companies")
                                               << QStringLiteral("Error in SetupID company data ***Finance*** routine");
        QTest::newRow("cash invoice") << billing << 1 << -1 << -1 << QStringLiteral("The procedure list")
                                      << QStringLiteral("Error in Getting procedure Info. ***Charges*** routine");
        QTest::newRow("insurance invoice")
            << billing << 2 << -1 << -1 << QStringLiteral("The patient's insurance and finance companies")
            << QStringLiteral("Error in SetupID company data ***Finance charges*** routine");
        QTest::newRow("claim") << billing << 3 << -1 << -1 << QStringLiteral("The diagnosis codes")
                               << QStringLiteral("Error in Getting procedure Info. ***Charges*** routine");
        QTest::newRow("send mail") << int(CHalvexView::ID_SENDMAIL) << -1 << -1 << -1
                                   << QStringLiteral("The mail types") << QString();
        QTest::newRow("group mail") << int(CHalvexView::ID_GROUPMAIL) << 0 << -1 << -1
                                    << QStringLiteral("The mail types") << QString();
        QTest::newRow("general setup") << admin << 1 << -1 << -1 << QStringLiteral("The general setup") << QString();
        QTest::newRow("employees") << admin << 2 << -1 << -1 << QStringLiteral("The employee list")
                                   << QStringLiteral("Error in setting up the employee table");
        QTest::newRow("contacts") << admin << 3 << -1 << -1 << QStringLiteral("The contact list")
                                  << QStringLiteral("Error in GetDB Contact routine");
        QTest::newRow("state abstract") << admin << 4 << -1 << -1 << QStringLiteral("The code lists of the abstract")
                                        << QStringLiteral("Error in Getting procedure Info. ***MIRCal*** routine");
    }

    void aScreenThatCannotReadTellsOnceAndLetsGo()
    {
        QFETCH(int, category);
        QFETCH(int, subButton);
        QFETCH(int, box);
        QFETCH(int, column);
        QFETCH(QString, what);
        QFETCH(QString, line);
        // Before the program opens its connection to the database.
        ztest::ShortDatabaseWait wait;
        Fixture f;
        addPatients(f.folder.path(), Office);
        CHalvexView *view = f.showMainWindow();
        // The category's row of tabs first; the screen opens with the
        // database held.
        if (category >= 0) {
            chooseByName(view, QStringLiteral("Smith"));
            if (subButton >= 0)
                ztest::DialogDriver(view).click(category);
        }
        ztest::ScriptedMessages messages;
        {
            ztest::HolderProcess other;
            QVERIFY(other.holdDatabase(f.folder.filePath(MainDatabase)));
            if (category < 0)
                chooseByName(view, QStringLiteral("Smith"));
            else
                ztest::DialogDriver(view).click(subButton >= 0 ? CHalvexView::ID_SUB1 + subButton : category);
        }
        QCOMPARE(messages.count(), 1);
        const QString whole = messages.texts().first();
        const QString told = line.isEmpty() ? whole : ztest::splitFailure(whole).cause;
        if (!line.isEmpty())
            QCOMPARE(ztest::splitFailure(whole).line, line);
        QVERIFY2(told.startsWith(what
                                 + QStringLiteral(" could not be read: another program or workstation is using "
                                                  "\"ORVO_DataBase.mdb\" and kept it locked for longer than ")),
                 qPrintable(whole));
        for (const char *word : {"Unhandle", "Error in", "Code = ", "exceptions", "***", "routine"})
            QVERIFY2(!told.contains(QLatin1String(word)), qPrintable(told));
        QVERIFY2(told.endsWith(QLatin1String(" again in a moment; until then nothing on this screen can be saved."))
                     || told.endsWith(QLatin1String(" again in a moment; until then nothing in it can be saved."))
                     || told.endsWith(QLatin1String("It is read again when the program is started again.")),
                 qPrintable(told));

        if (box >= 0) {
            CHostedForm *screen = shownScreen(view);
            QVERIFY(screen && screen->isVisible());
            ztest::DialogDriver d(screen);
            if (column >= 0) {
                d.editCell(box, 1, column, QStringLiteral("Salem"));
            } else {
                d.click(box);
                d.type(box, QStringLiteral("Salem"));
            }
        }
        messages.clear();
        messages.answer({zui::IdYes, zui::IdOk, zui::IdYes, zui::IdOk});
        QVERIFY2(f.frame->close(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    }

    // The lists the main window reads itself (the patient list at start and
    // at a change another workstation signalled, the procedure clean-up and
    // the employee list at start) tell a failed read once, in plain words,
    // and the program goes on: at start the patient screen shows and the
    // timers run; the program closes as usual.
    void aListTheWindowCannotReadTellsOnceAndLetsGo_data()
    {
        QTest::addColumn<QString>("when");  // "start" or "refill"
        QTest::addColumn<QString>("table"); // renamed away; empty: the database held
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("line"); // the routine's line
        const QString patientList = QStringLiteral("Error creating the patient list(MainView)");
        QTest::newRow("held at start") << QStringLiteral("start") << QString() << QStringLiteral("The patient list")
                                       << patientList;
        QTest::newRow("patient list") << QStringLiteral("start") << QStringLiteral("PatientInformation")
                                      << QStringLiteral("The patient list") << patientList;
        QTest::newRow("procedure clean-up")
            << QStringLiteral("start") << QStringLiteral("Procedures")
            << QStringLiteral("The procedure and consultation reason lists")
            << QStringLiteral("Unhandle exceptions - checking the procedures (MainView)");
        QTest::newRow("employee list") << QStringLiteral("start") << QStringLiteral("Employees")
                                       << QStringLiteral("The list of employees")
                                       << QStringLiteral("Error in Employee data base (MainView)");
        QTest::newRow("held at a signalled change")
            << QStringLiteral("refill") << QString() << QStringLiteral("The patient list") << patientList;
    }

    void aListTheWindowCannotReadTellsOnceAndLetsGo()
    {
        QFETCH(QString, when);
        QFETCH(QString, table);
        QFETCH(QString, what);
        QFETCH(QString, line);
        ztest::ShortDatabaseWait wait;
        Fixture f;
        addPatients(f.folder.path(), Office);
        zshared::NetworkMonitorFile::resetAndRegister(f.folder.path(), QStringLiteral("2007.1"), f.app.StationId);
        if (!table.isEmpty())
            ztest::sqlite(f.folder.filePath(MainDatabase), QStringLiteral("ALTER TABLE %1 RENAME TO Away").arg(table));
        ztest::ScriptedMessages messages;
        CHalvexView *view = nullptr;
        {
            ztest::HolderProcess other;
            if (when == QLatin1String("refill")) {
                view = f.showMainWindow();
                QVERIFY(messages.texts().isEmpty());
                chooseByName(view, QStringLiteral("Bak"));
                zshared::NetworkMonitorFile::raise(f.folder.path(), QStringLiteral("AA:BB:CC:DD:EE:FF"), {},
                                                   {zshared::PatientChangeMain});
            }
            if (table.isEmpty())
                QVERIFY(other.holdDatabase(f.folder.filePath(MainDatabase)));
            if (when == QLatin1String("refill")) {
                view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
                // The next tries while the database stays held say nothing more.
                view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
            } else
                view = f.showMainWindow();
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().first()).line, line);
        const QString told = ztest::splitFailure(messages.texts().first()).cause;
        QVERIFY2(told.startsWith(what + QStringLiteral(" could not be read: ")), qPrintable(told));
        QVERIFY2(told.contains(table.isEmpty() ? QStringLiteral("is using \"ORVO_DataBase.mdb\"") : table),
                 qPrintable(told));
        for (const char *word : {"Unhandle", "Error in", "Code = ", "exceptions", "routine", "MainView"})
            QVERIFY2(!told.contains(QLatin1String(word)), qPrintable(told));
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
        if (when == QLatin1String("start")) {
            // The window works: the patient screen is there (a screen whose
            // own reading failed with the rest opens at the next click).
            ztest::DialogDriver(view).click(CHalvexView::ID_PATIENT);
            QCOMPARE(shownScreen(view), view->form(CHalvexView::PatientInformation));
            QCOMPARE(messages.count(), 1);
        } else {
            // The change is still to be fetched: the next tick reads it.
            QString flag;
            zshared::NetworkMonitorFile::readFlag(f.folder.path(), f.app.StationId, zshared::PatientChangeMain, &flag);
            QCOMPARE(flag, QStringLiteral("1"));
            view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
            QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 4);
            QCOMPARE(messages.count(), 1);
        }
        messages.clear();
        messages.answer({zui::IdYes, zui::IdOk});
        QVERIFY2(f.frame->close(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    }

    // A dialog whose save fails (the database held by another workstation
    // past the wait) stays open with everything typed and says so once, in
    // plain words; its button then stores what was typed. Every dialog of
    // the main program that closed before it stored: the user accounts, a
    // patient from a profile file, a note of the progress notes.
    void aDialogWhoseSaveFailsStaysOpen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line"); // the routine's line
        QTest::newRow("user accounts") << QStringLiteral("accounts") << QStringLiteral("The user accounts")
                                       << QStringLiteral("Save")
                                       << QStringLiteral("SELECT Password3 FROM Configuration")
                                       << QStringLiteral("Data base connection could not be establised");
        QTest::newRow("patient from a profile file")
            << QStringLiteral("remote") << QStringLiteral("The patient") << QStringLiteral("Add to database")
            << QStringLiteral("SELECT Note FROM PatientInformation WHERE FirstName = 'john'")
            << QStringLiteral("Error in Add remote record");
        QTest::newRow("progress note") << QStringLiteral("note") << QStringLiteral("The note") << QStringLiteral("Save")
                                       << QStringLiteral("SELECT \"Doctor Note\" FROM VisitHistory")
                                       << QStringLiteral(" Error in viewing the visit history note");
    }

    void aDialogWhoseSaveFailsStaysOpen()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, what);
        QFETCH(QString, button);
        QFETCH(QString, stored);
        QFETCH(QString, line);
        ztest::ShortDatabaseWait wait;
        Fixture f;
        addPatients(f.folder.path(), Office);
        const QString db = f.folder.filePath(MainDatabase);
        ztest::sqlite(db, QStringLiteral("INSERT INTO VisitHistory (ID, \"Visit Number\", \"Visit Date\", "
                                         "\"Doctor Note\") VALUES ('SA000042', 'SA000042-VIS1', '01/02/2025', "
                                         "'first')"));
        CHalvexView *view = f.showMainWindow();
        chooseByName(view, QStringLiteral("Smith"));
        ztest::ScriptedMessages messages;
        ztest::HolderProcess other;
        ztest::HeldSave seen;
        bool pressed = false;
        // Types into the dialog's box, presses its button with the database
        // held, looks, lets go and presses again.
        const auto saveTwice = [&](QWidget *shown, int box, int saveButton) {
            ztest::DialogDriver d(shown);
            d.type(box, QStringLiteral("Salem"));
            seen = ztest::pressWhileHeld(
                other, db, shown, messages, [&] { d.click(saveButton); },
                [&] { return d.text(box) == QLatin1String("Salem"); });
            pressed = true;
        };
        if (dialog == QLatin1String("accounts")) {
            ztest::whenModal([&](QWidget *login) {
                ztest::DialogDriver d(login);
                d.type(CDlgLogIn::UserNameId, TestLogins::AdminUser);
                d.type(CDlgLogIn::PasswordId, TestLogins::AdminPassword);
                ztest::whenModal([&](QWidget *accounts) { saveTwice(accounts, CDlgUserAccounts::UserNameId, 1); });
                d.click(1);
            });
            ztest::DialogDriver(view).click(CHalvexView::ID_ADMINISTRATION);
            ztest::DialogDriver(view).click(CHalvexView::ID_SUB1);
        } else if (dialog == QLatin1String("remote")) {
            ztest::whenModal([&](QWidget *shown) { saveTwice(shown, CDlgRemotePatient::IDC_NOTE, zui::IdOk); });
            QVERIFY(view->AddRemoteRecord(ztest::sampleProfile(), false));
        } else {
            ztest::DialogDriver(view).click(CHalvexView::ID_PATIENT);
            ztest::DialogDriver(view).click(CHalvexView::ID_SUB1 + 2);
            CHostedForm *notes = shownScreen(view);
            QVERIFY(notes);
            ztest::whenModal([&](QWidget *shown) { saveTwice(shown, CDlgNote::NoteId, 1); });
            ztest::DialogDriver(notes).clickCell(CFormVisitInfoModule::IDC_VISITGRID, 0, CFormVisitInfoModule::ColNote);
        }
        ZENTA_TRY_VERIFY(pressed);
        QVERIFY2(seen.told.size() == 1, qPrintable(seen.told.join(QStringLiteral("||"))));
        QCOMPARE(ztest::splitFailure(seen.told.first()).line, line);
        const QString first = ztest::splitFailure(seen.told.first()).cause;
        QVERIFY2(first.startsWith(what
                                  + QStringLiteral(" could not be saved: another program or workstation is using "
                                                   "\"ORVO_DataBase.mdb\"")),
                 qPrintable(first));
        QVERIFY2(first.endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press %1 again to "
                                               "store it.")
                                    .arg(button)),
                 qPrintable(first));
        QVERIFY(seen.stayedOpen);
        ZENTA_TRY_COMPARE(ztest::sqlite(db, stored), QStringLiteral("Salem"));
        QVERIFY2(messages.texts().filter(QStringLiteral("could not")).isEmpty(),
                 qPrintable(messages.texts().join(QLatin1Char('|'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexViewFailures)

#include "tst_halvexviewfailures.moc"
