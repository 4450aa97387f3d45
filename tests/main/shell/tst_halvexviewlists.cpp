// The main view's patient selectors and lists, the log-in set-up, the pages and documents it opens and
// the names file, offscreen on a 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"

#include "tests/support/FileSizeLimit.h"

#include <optional>

using namespace halvexview;

// Drives a running main view by typing, clicking and calling its methods, then checks its state,
// its selectors, the log of calls to its forms and the message boxes. Each test body builds its
// own Fixture, whose folder holds the database, settings and documents, so no test sees another's
// data. Patients or settings the view is to find at once go into that folder before start(); later
// changes reach it by a refill, a timer tick or the next click. ScriptedMessages, StandInOpener
// and the whenModal handlers take the place of the clerk and the desktop, and have to be set up
// before the action that needs them. Slots ending in _data supply the rows for the slot of the
// same name.
class tst_HalvexViewLists : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test, so that a value left in the caller's environment does not
    // reach the views started here.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Chooses a patient by each of the three selectors in turn and checks that the other two, the
    // current identifier and the current row follow. Rows count from 0: Baker 0, Miller 1, the two
    // Smiths 2 and 3.
    void selectorsStayInStep()
    {
        Fixture f;
        // The patients have to be in the folder before start(), which fills the selectors from it.
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        // In last-name order; the same display name twice.
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        QCOMPARE(names->GetCellText(0, 0), QStringLiteral("Baker, Carl"));
        QCOMPARE(names->GetCellText(2, 0), QStringLiteral("Smith, Anna J"));
        QCOMPARE(names->GetCellText(3, 0), QStringLiteral("Smith, Anna J"));

        // Three letters are enough to find the row: "Mil" leads to "Miller, Dora".
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Mil"));
        QCOMPARE(view->currentPatientId, QStringLiteral("MD000013"));
        QCOMPARE(view->currentRow, 1);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Miller, Dora"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("MD000013"));
        // Miller has no social security number, so that selector goes blank instead of keeping an
        // earlier text.
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QString());
        QCOMPARE(view->recording<CFormPatienInformation>(CHalvexView::PatientInformation)->patientId(),
                 QStringLiteral("MD000013"));

        // By social security number: the second of the two Smiths.
        view->recording<CFormPatienInformation>(CHalvexView::PatientInformation)->modified = true;
        // Emptied here so that the first and last calls checked below belong to the next choice
        // and not to the one before.
        view->log.calls.clear();
        // Has to exist before the choice, because the form was just marked as modified and the
        // question about saving comes up while the choice is carried out.
        ztest::ScriptedMessages messages;
        f.choose(CHalvexView::IDC_BYSSN, QStringLiteral("555"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000050"));
        // Row 3 and not 2: both Smiths show the same name, so the row has to be found by something
        // other than the display name. A match by name alone would stop at SA000042.
        QCOMPARE(view->currentRow, 3);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("SA000050"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("555-66-7777"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Smith, Anna J"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Save changes to patient information ?")});
        // The order matters: the question comes while the form still holds Miller, and only
        // afterwards is the form set up for SA000050. The other way round, the changes asked about
        // would no longer be on the form.
        QCOMPARE(view->log.calls.first(), QStringLiteral("PatientInformation SaveChangesPrompt"));
        QCOMPARE(view->log.calls.last(), QStringLiteral("PatientInformation SetupID SA000050"));

        // By identifier.
        f.choose(CHalvexView::IDC_BYID, QStringLiteral("SA000042"));
        // Back to the first Smith, again told apart by identifier: the name selector's text is the
        // same for both, while row and number differ.
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(view->currentRow, 2);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("111-22-3333"));
        QCOMPARE(view->GetPatientName(QStringLiteral("SA000042")), QStringLiteral("Smith, Anna J"));
        // The scheduler and the photo program name it in any letter case.
        QCOMPARE(view->GetPatientName(QStringLiteral("sa000042")), QStringLiteral("Smith, Anna J"));
        QCOMPARE(view->GetPatientName(QStringLiteral("Bc000007")), QStringLiteral("Baker, Carl"));
        // An identifier no patient has, and a null value, both give an empty name.
        QCOMPARE(view->GetPatientName(QStringLiteral("XX999999")), QString());
        QCOMPARE(view->GetPatientName(QVariant()), QString());
    }

    // A selector left with Tab holding a text that is no patient's, or the
    // name of a patient typed (or completed by the list) and not chosen: the
    // clerk is told, the selector shows the current patient again with the
    // cursor back in it, and the screens stay on that patient.
    void aSelectorLeftWithATextNotChosenIsTold_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<QString>("typed");
        // Only the beginning of the message, since the test compares with startsWith.
        QTest::addColumn<QString>("told");
        QTest::newRow("a name of no patient") << int(CHalvexView::IDC_BYNAME) << QStringLiteral("Xyz")
                                              << QStringLiteral("\"Xyz\" is none of the patients of the list");
        // Typing "Mil" is completed by the list, so the message quotes the whole "Miller, Dora"
        // and not the three letters typed.
        QTest::newRow("a name not chosen") << int(CHalvexView::IDC_BYNAME) << QStringLiteral("Mil")
                                           << QStringLiteral("\"Miller, Dora\" was typed but not chosen");
        QTest::newRow("an identifier of no patient") << int(CHalvexView::IDC_BYID) << QStringLiteral("QQ1")
                                                     << QStringLiteral("\"QQ1\" is none of the patients of the list");
        QTest::newRow("a number of no patient") << int(CHalvexView::IDC_BYSSN) << QStringLiteral("999")
                                                << QStringLiteral("\"999\" is none of the patients of the list");
    }
    void aSelectorLeftWithATextNotChosenIsTold()
    {
        QFETCH(int, selector);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        // Gives the view a current patient to fall back on. In each row the typed text differs
        // from this patient's, so a change of patient would show.
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        // Taken after Baker was chosen, so it is what the selector under test shows for the
        // current patient and has to show again at the end.
        const QString before = selectorText(view, selector);
        ztest::ScriptedMessages messages;
        CMultiColumnCombo *combo = view->selector(selector);
        combo->lineEdit()->setFocus(Qt::MouseFocusReason);
        // With the old text selected, the typed letters replace it; otherwise they would be added
        // to it and the message would quote a mixture.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), typed);
        // Typing may have opened the completion list. An open popup takes the keyboard, so Tab is
        // sent to it as a real key press would be, and to the line edit only when no popup is
        // open.
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : combo->lineEdit(), Qt::Key_Tab);
        QCOMPARE(messages.count(), 1);
        // The second argument prints the message that really came when the comparison fails.
        QVERIFY2(messages.lastText().startsWith(told), qPrintable(messages.lastText()));
        QCOMPARE(selectorText(view, selector), before);
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        // Polled, because the cursor may return to the selector only after further events have
        // run.
        ZENTA_TRY_VERIFY(combo->lineEdit()->hasFocus());
    }

    // Follows FillPatientList through four cases: a patient in no selector row, a newly added one,
    // the timer after the refill, and a refill asked for while another one runs.
    void refillSelectsTheGivenPatient()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        // The fields are identifier, last name, first name, middle initial and social security
        // number, so here it is the first name that is empty.
        addPatients(f.folder.path(), {{"NO000099", "Nofirst", "", "", "999-99-9999"}});
        TestView *view = f.start();
        // A row without a first name is offered nowhere.
        QCOMPARE(view->selector(CHalvexView::IDC_BYID)->GetRowCount(), 4);
        // Counts the four office patients and the one without a first name, so it can be larger
        // than the number of selector rows. The two must not be used for one another.
        QCOMPARE(view->patientCount, 5);
        view->FillPatientList(QStringLiteral("NO000099"));
        // -1 means that no selector row belongs to the current patient. The identifier is kept all
        // the same, so code that needs the patient has to go by currentPatientId and not by the
        // row.
        QCOMPARE(view->currentRow, -1);
        QCOMPARE(view->currentPatientId, QStringLiteral("NO000099"));

        // A patient saved elsewhere: the refill lists it and selects it.
        addPatients(f.folder.path(), {{"AE000100", "Adams", "Eve", "", "333-44-5555"}});
        view->FillPatientList(QStringLiteral("AE000100"));
        // Adams sorts before Baker, so the new patient takes row 0 and the others move down by
        // one. A row number kept from before a refill would point to another patient.
        QCOMPARE(view->currentRow, 0);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Adams, Eve"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("AE000100"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("333-44-5555"));
        // The refresh timer has to be running after a refill, or changes from other workstations
        // would no longer be noticed.
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));

        // While a refill runs, another one is dropped.
        addPatients(f.folder.path(), {{"ZZ000101", "Zed", "Zoe", "", ""}});
        // Set by hand to look like a refill in progress. The call below then returns without
        // reading: Zed is not listed, the count stays at 5 (four office patients and Adams), and
        // the empty identifier passed does not clear the current patient.
        view->refillBusy = 1;
        view->FillPatientList(QString());
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 5);
        QCOMPARE(view->currentPatientId, QStringLiteral("AE000100"));
    }

    // Removes the patient who is the current one, so the selection has to go along with the row.
    void removedPatientLeavesTheSelectors()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        view->RemovePatient(QStringLiteral("BC000007"));
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->currentRow, -1);
        // Four rows become three in each selector, and none moves on to a neighbouring patient:
        // they are left blank.
        for (int id : {CHalvexView::IDC_BYNAME, CHalvexView::IDC_BYID, CHalvexView::IDC_BYSSN}) {
            QCOMPARE(view->selector(id)->GetRowCount(), 3);
            QCOMPARE(selectorText(view, id), QString());
        }
        QCOMPARE(view->GetPatientName(QStringLiteral("BC000007")), QString());
    }

    // Seeds two code tables with repeats and checks what start() leaves of them. Of the seven rows
    // four remain: one of the three equal 'Rhinoplasty' rows, 'rhinoplasty', 'Facelift' and the
    // NULL one.
    void repeatedDescriptionsAreRemovedAtStart()
    {
        Fixture f;
        const QString db = f.folder.filePath(MainDatabase);
        for (const char *table : {"Procedures", "ConsultationReason"})
            ztest::sqlite(db, QStringLiteral("DELETE FROM %1; INSERT INTO %1 (Code, Description) VALUES "
                                             "('1', 'Rhinoplasty'), ('2', 'Rhinoplasty'), ('3', 'rhinoplasty'), "
                                             "('4', ''), ('5', NULL), ('6', 'Facelift'), ('7', 'Rhinoplasty');")
                                  .arg(QLatin1String(table)));
        // The clean-up happens during start(), so the rows had to be inserted first.
        f.start();
        for (const char *table : {"Procedures", "ConsultationReason"}) {
            // The helper returns what the query prints, so the count is compared as text.
            QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Description = 'Rhinoplasty'")
                                           .arg(QLatin1String(table))),
                     QStringLiteral("1"));
            // Case variants stay; empty goes; NULL stays.
            QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COALESCE(Description, '<null>') FROM %1 "
                                                      "ORDER BY Description COLLATE BINARY")
                                           .arg(QLatin1String(table)))
                         .split(QLatin1Char('\n')),
                     (QStringList{QStringLiteral("<null>"), QStringLiteral("Facelift"), QStringLiteral("Rhinoplasty"),
                                  QStringLiteral("rhinoplasty")}));
        }
    }

    // Three employees with a different kind of gap each: a full row, one with NULL fields and one
    // with empty strings.
    void employeesAreReadForTheScreens()
    {
        Fixture f;
        const QString db = f.folder.filePath(MainDatabase);
        ztest::sqlite(
            db, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\", City) VALUES "
                               "('E1', 'Doctor', 'House', 'G', 'Greg', 'Princeton'), "
                               "('E2', 'Anesthesiologist', 'Grey', NULL, 'Meredith', NULL), "
                               "('E3', 'doctor', 'Quinn', '', 'Michaela', '')"));
        TestView *view = f.start();
        const CEmployeeList &staff = view->EmployeeList;
        QCOMPARE(staff.GetRowCount(), 3);
        // House is row 0 although Grey comes earlier in the alphabet, so the list is not in
        // last-name order.
        QCOMPARE(staff.GetCellText(0, CEmployeeList::City), QStringLiteral("Princeton"));
        // A NULL in the database reads as an empty string, as does the emergency contact on the
        // next line, a column the INSERT does not name.
        QCOMPARE(staff.GetCellText(1, CEmployeeList::MI), QString());
        QCOMPARE(staff.GetCellText(1, CEmployeeList::EmergencyContact), QString());
        // The title is compared without regard to letter case, so 'Doctor' and 'doctor' both
        // match. Names are built as last name, first name and initial; Quinn's empty initial
        // leaves no blank at the end.
        QCOMPARE(staff.NamesWithTitle(QStringLiteral("doctor")),
                 (QStringList{QStringLiteral("House, Greg G"), QStringLiteral("Quinn, Michaela")}));
    }

    void raisedFlagReloadsTheListAndIsReset_data()
    {
        // The value the test writes to the view's pollChanges: with 1 a tick handles the raised
        // flag, with 0 it leaves it alone.
        QTest::addColumn<int>("pollChanges");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("polling") << 1 << true;
        QTest::newRow("refill running elsewhere") << 0 << false;
    }

    // Raises the patient flag as another workstation would and lets one refresh tick run. With
    // polling on, the list is read again and the flag goes back to "0"; with polling off, neither
    // happens and the flag stays "1", so the change is still there for a later tick to find.
    void raisedFlagReloadsTheListAndIsReset()
    {
        QFETCH(int, pollChanges);
        QFETCH(bool, reloaded);
        Fixture f;
        addPatients(f.folder.path(), Office);
        // Registers this station in the monitor file, so that there is a flag of its own for the
        // other workstation to raise and for the test to read back.
        zshared::NetworkMonitorFile::resetAndRegister(f.folder.path(), QStringLiteral("2007.1"), f.app.StationId);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        // Drops the SetupID call from choosing Baker, which would otherwise be counted below.
        view->log.calls.clear();

        // Another workstation added a patient and raised this one's flag.
        addPatients(f.folder.path(), {{"AE000100", "Adams", "Eve", "", "333-44-5555"}});
        // The sender's address is another than this station's, as the raise has to come from
        // elsewhere.
        zshared::NetworkMonitorFile::raise(f.folder.path(), QStringLiteral("AA:BB:CC:DD:EE:FF"), {},
                                           {zshared::PatientChangeMain});
        view->pollChanges = pollChanges;
        // Called directly, so the test does not wait for the real interval and knows that exactly
        // this tick did the work.
        view->OnTimer(CHalvexView::ID_TIMER_REFRESH);

        QString flag;
        zshared::NetworkMonitorFile::readFlag(f.folder.path(), f.app.StationId, zshared::PatientChangeMain, &flag);
        QCOMPARE(flag, reloaded ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), reloaded ? 5 : 4);
        // The same patient stays, and the shown screen loads it again.
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Baker, Carl"));
        // Exactly one reload of the form: none would leave old data on the screen, and a second
        // would mean the form is set up twice for one change.
        QCOMPARE(view->log.matching(QStringLiteral("PatientInformation SetupID BC000007")).size(), reloaded ? 1 : 0);
        // The timer goes on in both cases; when polling was off, the next ticks are what will pick
        // the flag up.
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
    }

    // Goes through three dialogs in one click: a log-in refused for an ordinary user, a log-in
    // accepted for the administrator, and the accounts dialog. Afterwards it checks what was
    // stored.
    void loginSetupNeedsAnAdministrator()
    {
        Fixture f;
        f.start();
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_ADMINISTRATION);
        QCOMPARE(f.enabledSubButtons(), 5);
        // Filled inside the innermost handler and compared after the dialogs are closed.
        QString adminNameShown, adminPasswordShown, eraseShown;
        // A modal dialog holds up the click that opens it, so its handler has to be registered
        // beforehand. Each handler presses button 1 and then registers the one for the dialog that
        // follows.
        ztest::whenModal([&](QWidget *login) {
            ztest::DialogDriver d(login);
            QCOMPARE(d.text(CDlgLogIn::MessageId), QStringLiteral("Need administartor access to continue."));
            // An ordinary user is not enough.
            d.type(CDlgLogIn::UserNameId, TestLogins::User);
            d.type(CDlgLogIn::PasswordId, TestLogins::UserPassword);
            d.click(1);
            ztest::whenModal([&](QWidget *again) {
                ztest::DialogDriver d2(again);
                d2.type(CDlgLogIn::UserNameId, TestLogins::AdminUser);
                d2.type(CDlgLogIn::PasswordId, TestLogins::AdminPassword);
                d2.click(1);
                ztest::whenModal([&](QWidget *accounts) {
                    ztest::DialogDriver d3(accounts);
                    adminNameShown = d3.text(CDlgUserAccounts::AdminNameId);
                    adminPasswordShown = d3.as<QLineEdit>(CDlgUserAccounts::AdminPasswordId)->text();
                    eraseShown = d3.as<QLineEdit>(CDlgUserAccounts::ErasePasswordId)->text();
                    // The administrator's password field is left untouched on purpose: the check
                    // on Password2 below depends on it being empty when button 1 is pressed.
                    d3.type(CDlgUserAccounts::UserNameId, QStringLiteral("Desk"));
                    d3.type(CDlgUserAccounts::UserPasswordId, QStringLiteral("Desk-pass2"));
                    d3.type(CDlgUserAccounts::ErasePasswordId, QStringLiteral("Erase-pass2"));
                    d3.click(1);
                });
            });
        });
        const QString db = f.folder.filePath(MainDatabase);
        // Read while the handlers are only registered. No dialog opens before the click on the
        // next line, so this is the stored value from before the change.
        const QString adminHash = ztest::sqlite(db, QStringLiteral("SELECT Password2 FROM Configuration"));
        f.click(CHalvexView::ID_SUB1);
        // One message only, from the ordinary user's attempt; the administrator's log-in adds
        // none.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Need a proper Administrator user name and password to access.")});
        // No stored password is ever shown.
        QCOMPARE(adminNameShown, TestLogins::AdminUser);
        QCOMPARE(adminPasswordShown, QString());
        QCOMPARE(eraseShown, QString());

        zdb::Database config = zdb::Database::open(f.folder.path(), MainDatabase);
        zdb::Recordset row = config.openTable(QStringLiteral("Configuration"));
        // Go by the columns and not by their names: Password3 holds the user's name and Password4
        // what is stored for that user's password.
        QCOMPARE(row.text(QStringLiteral("Password3")), QStringLiteral("Desk"));
        QVERIFY(zsec::checkPassword(row.text(QStringLiteral("Password4")), QStringLiteral("Desk-pass2")));
        // The password typed must not be found as plain text in the stored value, which is
        // verified through checkPassword instead.
        QVERIFY(!row.text(QStringLiteral("Password4")).contains(QStringLiteral("Desk-pass2")));
        // An empty field leaves the stored password as it was.
        QCOMPARE(row.text(QStringLiteral("Password2")), adminHash);
        // The new record-erase password holds from now on.
        QVERIFY(f.app.CheckErasePassword(QStringLiteral("Erase-pass2")));
        // The former record-erase password is refused as soon as the new one is stored, without a
        // restart.
        QVERIFY(!f.app.CheckErasePassword(TestLogins::ErasePassword));
        // A successful log-in returns the kind of user as text.
        QCOMPARE(f.app.CheckLogin(QStringLiteral("Desk"), QStringLiteral("Desk-pass2")), QStringLiteral("User"));
    }

    // First opens the web site and the help page with good addresses, then spoils the settings
    // while the view is running and checks what the clerk is told.
    void webHelpAndClaimsPages()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        zset::InstallSettings settings(f.folder.path());
        settings.setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                          QStringLiteral("https://www.example.org/"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage),
                          QStringLiteral("https://www.example.org/help/index.htm"));
        TestView *view = f.start();
        // Takes the desktop opener's place and collects the addresses, so no browser starts. The
        // list grows over the whole test and is not emptied between clicks.
        ztest::StandInOpener catcher;
        f.click(CHalvexView::ID_WEB);
        QCOMPARE(catcher.urls(), QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/"))});
        QCOMPARE(view->button(CHalvexView::ID_WEB)->GetCheck(), 1);
        // The web command has no sub-commands, so the six sub-button captions are blank.
        QCOMPARE(f.captions(), QStringList(6, QString()));
        // The shown screen stays.
        QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        f.click(CHalvexView::ID_HELP);
        QCOMPARE(catcher.urls(), (QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/")),
                                              QUrl(QStringLiteral("https://www.example.org/help/index.htm"))}));
        QCOMPARE(view->currentCategory, int(CHalvexView::ID_HELP));

        // Pages that cannot be opened: a setting that names a file, not a
        // page of the web, is never handed to the desktop; one left empty
        // names none.
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage), QStringLiteral("nohelp/index.htm"));
        // Both settings are changed after start(), and the clicks below already act on the new
        // values: the view must read them when the command is given and not keep a copy from the
        // start.
        settings.setValue(QLatin1String(zset::InstallSettings::KeyElectronicClaimsPage), QString());
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_HELP);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Web/OnlineHelpPage in %1 is \"nohelp/index.htm\", which is no page of the "
                                            "web: nothing was opened.\nCorrect Web/OnlineHelpPage there: an address "
                                            "that begins with https:// (or http://), such as "
                                            "https://www.zentasuite.com/orvo_help/index.htm.")
                                 .arg(settings.filePath())});
        // Still the two addresses from before: the refused setting added nothing.
        QCOMPARE(catcher.urls().size(), 2);
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        // Sub-buttons are numbered from ID_SUB1, so + 4 is the fifth one of Billing, the
        // electronic claims.
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(messages.texts().last(), QStringLiteral("Electronic Claims site could not be found"));
    }

    // Two ways to fail are kept apart: the opener is asked and returns an exit code other than 0,
    // or no program is installed for the kind of document and the opener is not asked, which
    // leaves the handed list empty.
    void openerFailuresAreTold_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");         // the desktop opener's exit code
        QTest::addColumn<bool>("late");          // it answers once the window was seen to answer
        QTest::addColumn<QStringList>("kinds");  // what the desktop has programs for
        QTest::addColumn<QStringList>("handed"); // to the opener, in order
        QTest::addColumn<QString>("message");    // empty: none
        const QString site = QStringLiteral("https://www.example.org/");
        const QString help = QStringLiteral("https://www.example.org/help/index.htm");
        const QString claims = QStringLiteral("https://www.example.org/claims.htm");
        // The folder does not exist while the rows are built, so "@" holds its place; the test
        // puts the real path there once it has a Fixture.
        const QString letter = QStringLiteral("@/ZentaDocuments/letter.doc");
        const QStringList every = ztest::StandInOpener::everyKind();
        const QStringList browserOnly{QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/https")};
        const QString noSite = QStringLiteral("Zenta web site could not be found");
        const QString noHelp = QStringLiteral("Help files were not found");
        const QString noClaims = QStringLiteral("Electronic Claims site could not be found");
        const QString noWord = QStringLiteral("Either the file or Word application was not found");
        QTest::newRow("web") << "web" << 0 << false << every << QStringList{site} << QString();
        QTest::newRow("web, no browser") << "web" << 3 << false << every << QStringList{site} << noSite;
        QTest::newRow("web, no browser installed") << "web" << 0 << false << QStringList() << QStringList() << noSite;
        QTest::newRow("help") << "help" << 0 << false << every << QStringList{help} << QString();
        // Help is the one command here with a second try: when index.htm fails, the same address
        // with an "l" added, index.html, is handed over, and the message comes only after both
        // have failed.
        QTest::newRow("help, no browser")
            << "help" << 3 << false << every << QStringList{help, help + QLatin1Char('l')} << noHelp;
        QTest::newRow("help, no browser installed") << "help" << 0 << false << QStringList() << QStringList() << noHelp;
        QTest::newRow("e-claims") << "claims" << 0 << false << every << QStringList{claims} << QString();
        QTest::newRow("e-claims, no browser") << "claims" << 3 << false << every << QStringList{claims} << noClaims;
        QTest::newRow("e-claims, no browser installed")
            << "claims" << 0 << false << QStringList() << QStringList() << noClaims;
        QTest::newRow("Start Word") << "word" << 0 << false << every << QStringList{letter} << QString();
        QTest::newRow("Start Word, no word processor") << "word" << 4 << false << every << QStringList{letter} << noWord;
        // Nothing opens a letter where only a browser is installed: told at
        // once, the opener is not even asked.
        QTest::newRow("Start Word, no word processor installed")
            << "word" << 0 << false << browserOnly << QStringList() << noWord;
        // An opener that takes its time to fail: told when it does.
        QTest::newRow("Start Word, fails late") << "word" << 4 << true << every << QStringList{letter} << noWord;
    }

    // Sets up good addresses and a real letter, so that the outcome depends only on the opener and
    // the programs the row describes.
    void openerFailuresAreTold()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, late);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, handed);
        QFETCH(QString, message);
        Fixture f;
        addPatients(f.folder.path(), Office);
        zset::InstallSettings settings(f.folder.path());
        settings.setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                          QStringLiteral("https://www.example.org/"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage),
                          QStringLiteral("https://www.example.org/help/index.htm"));
        settings.setValue(QLatin1String(zset::InstallSettings::KeyElectronicClaimsPage),
                          QStringLiteral("https://www.example.org/claims.htm"));
        const QString letter = f.folder.filePath(QStringLiteral("ZentaDocuments/letter.doc"));
        ztest::writeFile(letter);
        // Replaces "@" by the absolute folder path; "@/ZentaDocuments/letter.doc" becomes the full
        // path of the letter written above.
        handed.replaceInStrings(QStringLiteral("@"), QFileInfo(f.folder.path()).absoluteFilePath());
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::StandInOpener opener(answer);
        opener.setProgramsFor(kinds);
        opener.setLingering(late);
        ztest::ScriptedMessages messages;
        if (command == QLatin1String("web")) {
            f.click(CHalvexView::ID_WEB);
        } else if (command == QLatin1String("help")) {
            f.click(CHalvexView::ID_HELP);
        } else if (command == QLatin1String("claims")) {
            f.click(CHalvexView::ID_BILLING);
            f.click(CHalvexView::ID_SUB1 + 4);
        } else {
            // The remaining command is "word", which first asks for a file in a modal dialog. The
            // handler is registered before the click and picks the letter as the clerk would.
            ztest::whenModal([&](QWidget *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                // QVERIFY inside the lambda leaves only the lambda; it keeps the next call from
                // being made with a null dialog.
                QVERIFY(files);
                ztest::chooseInFileDialog(files, letter);
            });
            f.click(CHalvexView::ID_STARTWORD);
        }
        if (late) {
            // The opener is still at work, and the window answers: the
            // patient's screen comes at a click. Then the opener fails.
            QCOMPARE(zos::runningOpeners(), 1);
            f.click(CHalvexView::ID_PATIENT);
            QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
            QCOMPARE(messages.count(), 0);
            // Checked again after the click, to make sure that the window answered while the
            // opener was still running and not after it had ended.
            QCOMPARE(zos::runningOpeners(), 1);
            // Lets the opener finish; its exit code 4 now arrives and brings the message.
            opener.setLingering(false);
        }
        QCOMPARE(opener.documents({letter}), handed);
        // Polled, because the failure may be reported some time after the click has returned. A
        // row with an empty message expects no box.
        ZENTA_TRY_COMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // After the names file failed, the screen Start Word was pressed on
    // takes the work area again, as after the templates are cancelled.
    void namesFileFailureShowsTheScreenBefore()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        const QString names = zshared::MailMergeNamesFile::filePath(f.folder.path());
        // The result is not checked, as there may be no such file yet. It has to be out of the
        // way, or the folder of the same name could not be made.
        QFile::remove(names);
        QVERIFY(QDir().mkpath(names));
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        // Moves away from the patient's screen first, so that coming back to Finance cannot be
        // mistaken for a return to the screen shown at the start.
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        ztest::StandInOpener opener(0);
        ztest::ScriptedMessages messages;
        f.click(CHalvexView::ID_STARTWORD);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("zenta_names.txt file was not found.\n\n\"%1\" is a folder, not a file.")
                                 .arg(names)});
        // Polled, since the form may take its place again only after the click has been handled.
        ZENTA_TRY_COMPARE(f.shown(), view->form(CHalvexView::Finance));
    }

    // A names file that cannot be written is told in one box, the line
    // first and why after it (a folder in its place; a file the system
    // would not let grow, as a full disk would not, and what it holds
    // now: the list it held before), and no template is
    // offered for letters it does not hold.
    void noLettersAfterTheNamesFileFailed_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        // "%1" stays in the text here and is filled in by the test, which alone knows the folder.
        QTest::addColumn<QString>("told"); // %1 the file
        QTest::newRow("a folder in its place")
            << true << QStringLiteral("zenta_names.txt file was not found.\n\n\"%1\" is a folder, not a file.");
        QTest::newRow("not written whole")
            << false
            << QStringLiteral("zenta_names.txt could not be written.\n\nThe file would be larger than this account "
                              "may write (\"%1\").\n\nIt still holds the list it held before, whole.");
    }
    void noLettersAfterTheNamesFileFailed()
    {
        QFETCH(bool, folderInItsPlace);
        QFETCH(QString, told);
        Fixture f;
        addPatients(f.folder.path(), Office);
        const QString names = zshared::MailMergeNamesFile::filePath(f.folder.path());
        QFile::remove(names);
        if (folderInItsPlace)
            QVERIFY(QDir().mkpath(names));
        else
            ztest::writeFile(names);
        f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        ztest::StandInOpener opener(0);
        ztest::ScriptedMessages messages;
        bool templatesOffered = false;
        QTimer watch;
        // Looks every 10 ms for a file dialog. Should one open against expectation, it would hold
        // up the click below for good; the timer still fires in the dialog's event loop, notes the
        // dialog and cancels it, so the test fails instead of hanging.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                templatesOffered = true;
                files->reject();
            }
        });
        watch.start(10);
        {
            // Files of this process may hold no more than a few bytes: the
            // patient's line does not go in whole.
            std::optional<ztest::FileSizeLimit> limit;
            // Only the second row needs the limit of 16 bytes, hence the optional. The block
            // around it ends the limit right after the click, so that files written later by this
            // process are not cut short as well.
            if (!folderInItsPlace)
                limit.emplace(16);
            f.click(CHalvexView::ID_STARTWORD);
        }
        QCOMPARE(messages.texts(), QStringList{told.arg(names)});
        // With no list written, the command has to stop before the templates, and the opener must
        // not have been given anything.
        QVERIFY(!templatesOffered);
        QCOMPARE(opener.arguments(), QStringList());
    }
};

// The class is declared with Q_OBJECT in a source file, so its moc output has to be included
// below; without it the program does not link.
ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexViewLists)

#include "tst_halvexviewlists.moc"
#include "tests/support/WindowWaits.h"
