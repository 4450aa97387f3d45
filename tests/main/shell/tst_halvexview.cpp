// The main view as a user meets it: its screens, the patient commands and the buttons, offscreen on a
// 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"
#include "tests/support/WindowWaits.h"

using namespace halvexview;

// Drives the view with simulated clicks and keystrokes and checks what the user would see,
// together with a log of the calls its screens receive. Every test builds its own Fixture, whose
// folder holds the database and data files, so no test depends on what another left behind. That
// folder has to be filled before the view starts, because the view reads patients, flags and the
// header image from it while starting. The screens are recording forms that write Initialize,
// SetupID, AdjustLayout and SaveChangesPrompt into one shared log; tests clear it just before the
// step they measure, so that exact lists and counts can be compared. Message boxes are caught by
// ScriptedMessages, and modal dialogs are handled by a callback registered before the click that
// opens them.
class tst_HalvexView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so a ZENTA_LOGIN value inherited from the
    // shell reaches none of them.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void startUpShowsThePatientInformationScreen()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        // Has to exist before the view starts: the check of ID_TIMER_PROFILE_FILES below relies on
        // this file being found.
        ztest::writeFile(f.folder.filePath(QStringLiteral("dropped.zta")));
        // This workstation's flag was raised before the start.
        zshared::NetworkMonitorFile::resetAndRegister(f.folder.path(), QStringLiteral("2007.1"), f.app.StationId);
        // Raised for PatientChangeMain, the same flag read back after the start. Finding "0" there
        // shows that starting the view took the flag down.
        zshared::NetworkMonitorFile::raise(f.folder.path(), QStringLiteral("AA:BB:CC:DD:EE:FF"), {},
                                           {zshared::PatientChangeMain});
        // Created before the start so that a message shown during start-up is counted too.
        ztest::ScriptedMessages messages;
        TestView *view = f.start();
        QVERIFY(f.app.m_bViewStarted);
        QCOMPARE(messages.count(), 0);

        // The Patient category with the patient information screen, empty for a new patient.
        QCOMPARE(view->currentCategory, int(CHalvexView::ID_PATIENT));
        QCOMPARE(view->button(CHalvexView::ID_PATIENT)->GetCheck(), 1);
        QCOMPARE(view->button(CHalvexView::ID_SUB1)->GetCheck(), 1);
        // The sixth button has no caption here, which is why five buttons, not six, are enabled.
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("Patient Information"), QStringLiteral("Visit History"),
                                            QStringLiteral("Progress Notes"), QStringLiteral("Price Quotes"),
                                            QStringLiteral("Appointment History"), QString()}));
        QCOMPARE(f.enabledSubButtons(), 5);
        QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 600, 450));
        // The whole log is compared, so a second load or a different order fails. Initialize has
        // to come before SetupID, and the entry ends in a space because the patient ID after it is
        // empty.
        QCOMPARE(view->log.calls, (QStringList{QStringLiteral("PatientInformation Initialize"),
                                               QStringLiteral("PatientInformation SetupID ")}));
        QVERIFY(view->HeaderHeight() > 0);

        // Every patient listed, none selected.
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 4);
        // With nobody chosen the ID is empty and the row is -1; row 0 would be a patient in the
        // list.
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->currentRow, -1);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
        // A profile file waits in the data folder: its timer is armed.
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        QString flag;
        zshared::NetworkMonitorFile::readFlag(f.folder.path(), f.app.StationId, zshared::PatientChangeMain, &flag);
        QCOMPARE(flag, QStringLiteral("0"));
        // No statistics copy: nothing is due, yet the thread still connects
        // (and, without a server, fails and arms its retry).
        QCOMPARE(view->uploadDue, 0);
        // The attempt to connect runs on a thread and ends at some later moment, so this polls for
        // the timer instead of checking once.
        ZENTA_TRY_VERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_FTP_RETRY));

        // A second initial update (after an import) builds nothing again.
        view->OnInitialUpdate();
        // The counts would show a rebuild: three more selectors would make six, and the patient
        // screen would log a second Initialize.
        QCOMPARE(view->findChildren<CMultiColumnCombo *>().size(), 3);
        QCOMPARE(view->log.matching(QStringLiteral("Initialize")).size(), 1);
    }

    // Saves and then deletes a patient through the real controls of the patient screen, checking
    // after each that the view's ID, row, count and selectors agree with the database change.
    void aPatientSavedOnItsScreenIsChosenInTheSelectors()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        zdb::Database::open(f.folder.path(), MainDatabase)
            .exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Patients\" = 60"));
        // The log-in keeps the record-erase password.
        f.app.CheckLogin(TestLogins::AdminUser, TestLogins::AdminPassword);
        // Follows the change to Configuration and the log-in, so the view starts with both in
        // place. The stored number 60 makes the next patient number 61, and with the initials of
        // smith and anna the ID becomes SA000061.
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        const ztest::DialogDriver screen(view->form(CHalvexView::PatientInformation));
        // Each box is clicked before typing so that the keys go to it. The three parts come back
        // in the selector as last name, first name and middle initial: "smith, anna B".
        for (auto [id, text] : {std::pair{int(CFormPatienInformation::IDC_LASTNAME), "smith"},
                                std::pair{int(CFormPatienInformation::IDC_MI), "B"},
                                std::pair{int(CFormPatienInformation::IDC_FIRSTNAME), "anna"}}) {
            screen.click(id);
            screen.type(id, QLatin1String(text));
        }
        screen.click(CFormPatienInformation::IDC_SAVE);
        // The save itself must be silent. The same message list is compared again after the
        // deletion, where one text is expected, so a message from here would show up there as
        // well.
        QCOMPARE(messages.texts(), QStringList());
        // The selectors were filled again with the new patient chosen.
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000061"));
        // The four patients of the office and the new one.
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 5);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("smith, anna B"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYID), QStringLiteral("SA000061"));
        QCOMPARE(view->patientCount, 5);

        // Deleted on the same screen: out of the selectors, nobody chosen.
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(1079, TestLogins::ErasePassword);
            d.click(1);
        });
        // This click opens the password dialog and returns when that is closed, so the callback
        // that types the password has to be registered first.
        screen.click(CFormPatienInformation::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        QCOMPARE(view->currentPatientId, QString());
        QCOMPARE(view->currentRow, -1);
        QCOMPARE(view->patientCount, 4);
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 4);
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QString());
    }

    // A screen's form is made at its first showing and then kept: leaving the screen hides the
    // form, and coming back loads the patient into the same object.
    void sameScreenTwiceMakesOneForm()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        // Drops the entries from the start and from choosing Baker, so the counts below cover just
        // the three Show calls.
        view->log.calls.clear();

        view->ShowVisitInfo();
        CHostedForm *first = view->form(CHalvexView::VisitInfo);
        view->ShowQuotes();
        view->ShowVisitInfo();
        QCOMPARE(view->form(CHalvexView::VisitInfo), first);
        // Of the two showings of VisitInfo the first one builds the form, giving one Initialize,
        // while both load the patient and lay the form out, giving two SetupID and two
        // AdjustLayout.
        QCOMPARE(view->log.matching(QStringLiteral("VisitInfo Initialize")).size(), 1);
        QCOMPARE(view->log.matching(QStringLiteral("VisitInfo SetupID BC000007")).size(), 2);
        QCOMPARE(view->log.matching(QStringLiteral("VisitInfo AdjustLayout")).size(), 2);
        QCOMPARE(f.shown(), first);
        QCOMPARE(first->geometry(), QRect(5, view->HeaderHeight(), 650, 475));
        QVERIFY(first->isVisible());
        // The form of the screen that was left still exists, but hidden.
        QVERIFY(!view->form(CHalvexView::Quotes)->isVisible());
    }

    void switchingFromAModifiedScreenAsksFirst()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Mil"));
        ztest::ScriptedMessages messages;

        // Not modified: nothing asked.
        f.click(CHalvexView::ID_SUB1 + 1);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(f.shown(), view->form(CHalvexView::VisitInfo));

        // Goes back to the patient screen first, since the question is expected when that screen
        // is left with changes.
        f.click(CHalvexView::ID_PATIENT);
        // Setting the flag on the recording form makes it count as modified without an edit. The
        // log is cleared next, so the positions compared below belong to this one switch.
        view->recording<CFormPatienInformation>(CHalvexView::PatientInformation)->modified = true;
        view->log.calls.clear();
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Save changes to patient information ?")});
        // The question comes before the next screen loads the patient.
        const QStringList calls = view->log.calls;
        // A lower position in the log means an earlier call. Loading Finance first could let the
        // next screen read the patient before the changes were dealt with.
        QVERIFY(calls.indexOf(QStringLiteral("PatientInformation SaveChangesPrompt"))
                < calls.indexOf(QStringLiteral("Finance SetupID MD000013")));
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 640, 450));
    }

    // The order of the questions is fixed and does not follow the order in which the screens were
    // opened.
    void editableScreensAreAskedInTheirOrder()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Smith"));
        // Opened on purpose in another order than the expected one: Charges comes first here but
        // fifth in the list. The patient screen needs no call, as the start already made it.
        view->ShowCharges();
        view->ShowChargesCompany();
        view->ShowVisitInfoModule();
        view->ShowVisitInfo();
        view->ShowFinance();
        view->ShowMailAll(0);
        const QStringList order = {QStringLiteral("PatientInformation SaveChangesPrompt"),
                                   QStringLiteral("Finance SaveChangesPrompt"),
                                   QStringLiteral("VisitInfo SaveChangesPrompt"),
                                   QStringLiteral("VisitInfoModule SaveChangesPrompt"),
                                   QStringLiteral("Charges SaveChangesPrompt"),
                                   QStringLiteral("ChargesCompany SaveChangesPrompt")};
        // Opening the screens may have logged questions too; only those of HideAllForms are
        // wanted.
        view->log.calls.clear();
        view->HideAllForms();
        QCOMPARE(view->log.matching(QStringLiteral("SaveChangesPrompt")), order);
        QCOMPARE(f.shown(), nullptr);

        // A patient change while the group mail screen is shown: the six are
        // asked by the change, each once, and nobody loads the patient (the
        // group mail keeps its mail over another patient).
        view->ShowMailAll(0);
        view->log.calls.clear();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->currentPatientId, QStringLiteral("BC000007"));
        // Comparing the full list catches a screen that is left out, asked twice or asked out of
        // turn.
        QCOMPARE(view->log.matching(QStringLiteral("SaveChangesPrompt")), order);
        QCOMPARE(view->log.matching(QStringLiteral("SetupID")), QStringList());
    }

    void screensRefusedWithoutAPatient_data()
    {
        // command is the category button pressed first; subButton is the tab expected to be
        // refused, counted from 0. With -1 there, the category itself is the one refused.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("shownTab"); // a tab pressed first, -1 for none
        QTest::addColumn<int>("subButton");
        QTest::newRow("Billing") << int(CHalvexView::ID_BILLING) << -1 << -1;
        QTest::newRow("Print") << int(CHalvexView::ID_PRINT) << -1 << -1;
        QTest::newRow("Send Mail") << int(CHalvexView::ID_SENDMAIL) << -1 << -1;
        QTest::newRow("Start Word") << int(CHalvexView::ID_STARTWORD) << -1 << -1;
        QTest::newRow("Visit History") << int(CHalvexView::ID_PATIENT) << -1 << 1;
        QTest::newRow("Progress Notes") << int(CHalvexView::ID_PATIENT) << -1 << 2;
        QTest::newRow("Price Quotes") << int(CHalvexView::ID_PATIENT) << -1 << 3;
        // The rows named "over" open a permitted tab first, so that the refusal has a shown screen
        // and a highlighted tab to leave alone. Here tab 0 is opened and tab 2 is refused.
        QTest::newRow("Progress Notes over Patient Information") << int(CHalvexView::ID_PATIENT) << 0 << 2;
        QTest::newRow("MIRCal Abstract") << int(CHalvexView::ID_ADMINISTRATION) << -1 << 4;
        QTest::newRow("MIRCal Abstract over General Setup") << int(CHalvexView::ID_ADMINISTRATION) << 1 << 4;
        QTest::newRow("MIRCal Abstract over Contacts") << int(CHalvexView::ID_ADMINISTRATION) << 3 << 4;
    }

    void screensRefusedWithoutAPatient()
    {
        QFETCH(int, command);
        QFETCH(int, shownTab);
        QFETCH(int, subButton);
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        // Taken before any click, as the state a refused category must leave in place.
        const QStringList captions = f.captions();
        ztest::ScriptedMessages messages;
        f.click(command);
        if (shownTab >= 0)
            f.click(CHalvexView::ID_SUB1 + shownTab);
        // A refused tab changes nothing: the same screen with the same tab
        // highlighted, the same row.
        const QString navigation = f.navigation();
        if (subButton >= 0)
            f.click(CHalvexView::ID_SUB1 + subButton);
        // Exactly one message also shows that the permitted clicks before the refused one raised
        // none.
        QCOMPARE(messages.texts(), QStringList{SelectPatientFirst});
        if (subButton >= 0)
            QCOMPARE(f.navigation(), navigation);
        // Here the category was refused, so the view must still be as it was after the start:
        // Patient highlighted and its screen shown.
        if (subButton < 0) {
            // Nothing changed: the captions, the shown screen, the buttons.
            QCOMPARE(f.captions(), captions);
            QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
            QCOMPARE(view->button(command)->GetCheck(), 0);
            QCOMPARE(view->button(CHalvexView::ID_PATIENT)->GetCheck(), 1);
            QCOMPARE(view->currentCategory, int(CHalvexView::ID_PATIENT));
        }
        // No screen was made for it, and Start Word wrote no names file.
        for (int s = CHalvexView::VisitInfo; s <= CHalvexView::ScreenCount; ++s)
            if (shownTab < 0 || s == CHalvexView::MIRCal || s == CHalvexView::Profile)
                QVERIFY2(!view->form(CHalvexView::Screen(s)), qPrintable(QString::number(s)));
    }

    // Starts with no patients added. Unlike the screens that are refused, this one has to open
    // without a patient, since new patients are entered on it.
    void patientScreenOpensEmptyWithoutAPatient()
    {
        Fixture f;
        TestView *view = f.start();
        auto *patient = view->recording<CFormPatienInformation>(CHalvexView::PatientInformation);
        QCOMPARE(patient->patientId(), QString());
        QVERIFY(patient->isVisible());
    }

    void dialogsOfThePatientCommands()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QString title;
        // The callback writes into a local variable by reference. That works because the click
        // below waits until the dialog is closed.
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            ztest::DialogDriver(dialog).click(1);
        });
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(title, QStringLiteral("Appointment History for: Baker, Carl"));

        // Start Word: the profile screen takes the patient, then the office's
        // templates are offered.
        QString folder;
        // The folder is read while the dialog is still open. If something other than a QFileDialog
        // appears, folder stays empty and the comparison below fails.
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            if (auto *files = qobject_cast<QFileDialog *>(dialog))
                folder = files->directory().absolutePath();
            dialog->close();
        });
        f.click(CHalvexView::ID_STARTWORD);
        QCOMPARE(title, QStringLiteral("Open Zenta document template"));
        QCOMPARE(folder, QDir(f.folder.filePath(QStringLiteral("ZentaDocuments"))).absolutePath());
        // The profile form is made and given the patient, yet it is never shown: its slot stays at
        // 0 and the form hidden.
        QCOMPARE(view->recording<CFormProfile>(CHalvexView::Profile)->m_strID, QStringLiteral("BC000007"));
        QCOMPARE(view->slot(CHalvexView::Profile).shown, 0);
        QVERIFY(!view->form(CHalvexView::Profile)->isVisible());
    }

    void groupMailHasFiveThenSixSubButtons()
    {
        Fixture f;
        TestView *view = f.start();
        f.click(CHalvexView::ID_GROUPMAIL);
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("Full List"), QStringLiteral("State"), QStringLiteral("City"),
                                            QStringLiteral("Zip Code"), QStringLiteral("Referral"), QString()}));
        QCOMPARE(f.enabledSubButtons(), 5);
        // Pressing the category hides the patient screen but opens nothing; a list has to be
        // picked first.
        QCOMPARE(f.shown(), nullptr);

        f.click(CHalvexView::ID_SUB1 + 1);
        // Picking the first list enables the sixth button as well, although its caption stays
        // blank.
        QCOMPARE(f.enabledSubButtons(), 6);
        auto *mail = view->recording<CFormMailAll>(CHalvexView::MailAll);
        QCOMPARE(f.shown(), mail);
        QCOMPARE(mail->category(), int(CFormMailAll::States));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + 1)->GetCheck(), 1);
        // The blank sixth only hides the screens.
        f.click(CHalvexView::ID_SUB1 + 5);
        QCOMPARE(f.shown(), nullptr);
        QCOMPARE(f.enabledSubButtons(), 6);
        // Read through the pointer taken earlier: one mail form serves the different lists and
        // just changes its category, from States at tab 1 to ReferralSources at tab 4.
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(mail->category(), int(CFormMailAll::ReferralSources));
    }

    void sendMailLeavesNoSubButton()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        // Needed because Send Mail is refused while nobody is chosen.
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_SENDMAIL);
        QCOMPARE(f.captions(), QStringList(6, QString()));
        QCOMPARE(f.enabledSubButtons(), 0);
        QCOMPARE(f.shown(), view->form(CHalvexView::Mail));
        QCOMPARE(view->button(CHalvexView::ID_SENDMAIL)->GetCheck(), 1);
        QCOMPARE(view->log.matching(QStringLiteral("Mail SetupID BC000007")).size(), 1);
    }

    void billingCategoryOpensTheFinanceScreen()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        QCOMPARE(f.captions(), (QStringList{QStringLiteral("Ins./Fin. Information"), QStringLiteral("Invoice (cash)"),
                                            QStringLiteral("Invoice (Insurance)"), QStringLiteral("HCFA 1500"),
                                            QStringLiteral("E-Claims"), QString()}));
        QCOMPARE(view->button(CHalvexView::ID_SUB1)->toolTip(), QStringLiteral("Insrance & Finance Information"));
        // Pressing the category alone opens the screen of its first tab.
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        f.click(CHalvexView::ID_SUB1 + 1);
        QCOMPARE(f.shown(), view->form(CHalvexView::Charges));
        QCOMPARE(f.enabledSubButtons(), 5);
        // Sub-button 1 runs the category again.
        f.click(CHalvexView::ID_SUB1);
        QCOMPARE(f.shown(), view->form(CHalvexView::Finance));
        QCOMPARE(view->button(CHalvexView::ID_BILLING)->GetCheck(), 1);
    }

    void stateAbstractUnderAdministration()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_ADMINISTRATION);
        QCOMPARE(f.captions(),
                 (QStringList{QStringLiteral("Login Setup"), QStringLiteral("General Setup"),
                              QStringLiteral("Employee Information"), QStringLiteral("Contact Information"),
                              QStringLiteral("MIRCal Abstract"), QString()}));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + 4)->toolTip(),
                 QStringLiteral("State ambulatory-surgery abstract (MIRCal)..."));
        QCOMPARE(view->button(CHalvexView::ID_SUB1 + 1)->toolTip(), QStringLiteral("General Setup"));
        // Cleared so that the list compared below holds just the first opening: the form is made,
        // then loaded with Baker.
        view->log.calls.clear();
        f.click(CHalvexView::ID_SUB1 + 4);
        QCOMPARE(f.shown(), view->form(CHalvexView::MIRCal));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 650, 475));
        QCOMPARE(view->log.matching(QStringLiteral("MIRCal")),
                 (QStringList{QStringLiteral("MIRCal Initialize"), QStringLiteral("MIRCal SetupID BC000007")}));
        // A change of patient reaches it while it is shown.
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Mil"));
        // Only the last entry is compared, since the change of patient may log other calls of this
        // screen before the load.
        QCOMPARE(view->log.matching(QStringLiteral("MIRCal")).last(), QStringLiteral("MIRCal SetupID MD000013"));
        // Another screen hides it; then the patient change asks it about
        // what was entered for the patient it holds, and loads nothing in it.
        f.click(CHalvexView::ID_SUB1 + 1);
        QVERIFY(!view->form(CHalvexView::MIRCal)->isVisible());
        QCOMPARE(view->slot(CHalvexView::MIRCal).shown, 0);
        // Cleared while the screen is hidden, so that the one entry expected below can come only
        // from the change of patient.
        view->log.calls.clear();
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        QCOMPARE(view->log.matching(QStringLiteral("MIRCal")), QStringList{QStringLiteral("MIRCal SaveChangesPrompt")});
    }

    void claimFormRunsDownTheDisplay()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        // A header 100 pixels high, on a display 768 pixels high.
        QImage header(700, 100, QImage::Format_RGB32);
        header.fill(QColor(18, 52, 86));
        // The image of the fixture is replaced before the start. The result of the removal is not
        // checked; it is the save that must succeed.
        QFile::remove(f.folder.filePath(QStringLiteral("zenta_bkg.bmp")));
        QVERIFY(header.save(f.folder.filePath(QStringLiteral("zenta_bkg.bmp")), "BMP"));
        TestView *view = f.start();
        QCOMPARE(view->screen()->geometry().height(), 768);
        QCOMPARE(view->HeaderHeight(), 100);
        f.choose(CHalvexView::IDC_BYNAME, QStringLiteral("Bak"));
        f.click(CHalvexView::ID_BILLING);
        f.click(CHalvexView::ID_SUB1 + 3);
        QCOMPARE(f.shown(), view->form(CHalvexView::HCFA));
        // The form starts 20 pixels left of the view, so its right edge is at 750. It ends at 100
        // + 578 = 678, which is 90 short of the display's 768.
        QCOMPARE(f.shown()->geometry(), QRect(-20, 100, 770, 578));
    }

    void viewWithoutItsHeader()
    {
        Fixture f;
        // The check on the removal proves that the image was there, so the zero height below does
        // come from its absence.
        QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("zenta_bkg.bmp"))));
        TestView *view = f.start();
        QCOMPARE(view->HeaderHeight(), 0);
        QCOMPARE(f.shown()->geometry().top(), 0);
    }

    // Uses the real main window and its own view in place of the test view, so the patient is
    // chosen through actual focus and keystrokes.
    void mainWindowWithAPatient()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        CMainFrame frame(&f.doc);
        frame.InitialUpdateFrame();
        frame.resize(1024, 740);
        frame.show();
        // Focus and the selector's popup need a window that is on the display, so typing waits for
        // that.
        QVERIFY(ztest::waitForExposed(&frame));
        CHalvexView *view = frame.GetActiveView();
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        names->lineEdit()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Smith"));
        // Typing in the selector opens its list as a popup, and Return goes to that popup to
        // accept the matching row.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Zenta (Surgical Medical Office)"));
        ztest::saveScreenshot(&frame, QStringLiteral("main_window"));
        ztest::DialogDriver(view).click(CHalvexView::ID_BILLING);
        ztest::DialogDriver(view).click(CHalvexView::ID_SUB1 + 1);
        ztest::saveScreenshot(&frame, QStringLiteral("main_window_billing"));

        // Close leaves the program the normal way.
        ztest::DialogDriver(view).click(CHalvexView::ID_CLOSE);
        // Polls, because the window may go only after further events have been processed.
        ZENTA_TRY_VERIFY(!frame.isVisible());
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexView)

#include "tst_halvexview.moc"
