// The main view's profiles: dropped on the window, found in the profile folder, imported from a
// document or a file asked for, in either encoding, offscreen on a 1024 x 768 display.

#include "tests/main/shell/HalvexViewFixture.h"
#include "tests/support/WindowWaits.h"

#include "platform/ui/DialogClosing.h"

using namespace halvexview;

// Drives the main view's profile import from end to end and checks the outcome in the database, on
// disk and in the messages shown. Each test builds its own Fixture, so no patient or file carries
// over to the next. The answer to a modal dialog is set up before the call that opens it, because
// that call returns only once the dialog is closed. The answering lambda notes what it sees in
// local variables, and the checks follow after the call. Timer ticks are delivered by calling
// OnTimer directly, so no test waits out the real periods.
class tst_HalvexViewProfiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so a login set in the developer's environment
    // cannot reach any of them.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Follows one profile the whole way: a tick finds the file, the dialog takes a note, and the
    // patient is stored, selected and shown. The note is typed in the dialog, so finding it in the
    // database shows that the dialog's own fields are stored along with the profile's values.
    void droppedProfileIsOfferedAddedAndDeleted()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        TestView *view = f.start();
        const QString file = f.folder.filePath(QStringLiteral("Smith_john.zta"));
        QVERIFY(ztest::sampleProfile().write(file));

        ztest::ScriptedMessages messages;
        QString title;
        int rows = 0;
        // The file is gone as soon as the patient is stored: before the
        // lists are filled and the new patient shown.
        bool fileLeftWhenShown = true;
        // The observer looks at the disk at the very moment the patient's form is set up; a check
        // after the tick could not tell the order. The flag starts as true, so the test also fails
        // if that call never comes or is logged with another ID.
        view->log.observer = [&](const QString &call) {
            if (call == QLatin1String("PatientInformation SetupID SJ000001"))
                fileLeftWhenShown = QFileInfo::exists(file);
        };
        // The grid is read here because the dialog exists only while it is open. Title and row
        // count go into locals and are compared after the tick.
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            rows = static_cast<CDlgRemotePatient *>(dialog)->grid()->rowCount();
            ztest::DialogDriver driver(dialog);
            driver.type(CDlgRemotePatient::IDC_NOTE, QStringLiteral("From Dr. Wu's office"));
            driver.click(zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(title, QStringLiteral("Remote Patient Record"));
        // The grid of a profile file holds the insurance rows as well as the patient's own. A text
        // profile, in documentImportOfATextProfile, shows only PatientRows.
        QCOMPARE(rows, 85);
        QCOMPARE(messages.count(), 0);
        // The import must have let go of its busy state by the time the tick returns.
        QCOMPARE(view->importBusy, 0);

        // One patient with its two insurance rows; the file has gone.
        const QString db = f.folder.filePath(MainDatabase);
        // The ID is made of the first letters of last and first name, in capitals, and a six-digit
        // number: Smith, john gives SJ000001.
        QCOMPARE(
            ztest::sqlite(db, QStringLiteral("SELECT ID || '|' || FirstName || '|' || Note FROM PatientInformation "
                                             "WHERE SocialSecurityNumber = '123-45-6789'")),
            QStringLiteral("SJ000001|john|From Dr. Wu's office"));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT group_concat(Type, '|') FROM FinancialCompanies "
                                                  "WHERE \"Patient ID\" = 'SJ000001'")),
                 QStringLiteral("Primary Insurance|Secondary Insurance"));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!fileLeftWhenShown);
        // The lambda holds references to locals declared after the fixture, which are destroyed
        // before it. Clearing the observer keeps a call logged while the view is torn down from
        // reaching them.
        view->log.observer = nullptr;
        // The new patient is the current one, in the patient information screen.
        QCOMPARE(view->currentPatientId, QStringLiteral("SJ000001"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYNAME), QStringLiteral("Smith, john J"));
        QCOMPARE(f.shown(), view->form(CHalvexView::PatientInformation));
        QCOMPARE(f.shown()->geometry(), QRect(5, view->HeaderHeight(), 600, 450));
        QCOMPARE(view->log.calls.last(), QStringLiteral("PatientInformation SetupID SJ000001"));
        // No file left: the next scan in 20 seconds.
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 20000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));
    }

    // A profile from outside with values its fields would not take had they
    // been typed (a date of birth that is no day of the calendar, a letter
    // in a phone number, a sex that is no entry of the list): "Add to
    // database" as it is shown stores the patient without them.
    // The values its fields take are shown and stored as the fields hold
    // them: a phone given as bare digits ("2175550134", "555") in the mask's
    // form, a state in capitals.
    void droppedProfileStoresOnlyWhatItsFieldsTake_data()
    {
        // Slots count from one and grid rows from zero, so slot 10, the home phone, is row 9. The
        // test relies on this when it reads the cell at slot - 1.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored"); // the column's value as a query on the stored rows
        QTest::addColumn<QString>("kept");   // shown and stored; empty: refused
        // quote() keeps an empty text apart from NULL: the first gives '' and the second the word
        // NULL. Without it, joining a NULL with || would make the whole result NULL and lose the
        // ID too.
        const QString patient = QStringLiteral("SELECT ID || '|' || quote(%1) FROM PatientInformation");
        QTest::newRow("February 30") << int(ProfileFile::DateOfBirthSlot) << "02/30/2026"
                                     << patient.arg(QStringLiteral("DateofBirth")) << "";
        QTest::newRow("thirteenth month")
            << int(ProfileFile::DateOfBirthSlot) << "13/01/2026" << patient.arg(QStringLiteral("DateofBirth")) << "";
        QTest::newRow("phone number with letters")
            << 10 << "(217) CALL-NOW" << patient.arg(QStringLiteral("HomePhoneNumber")) << "";
        // Ten digits where the mask has room for nine: the value is refused as a whole, not cut
        // down to a number that fits.
        QTest::newRow("social security number too long") << int(ProfileFile::SocialSecuritySlot) << "123-45-67890"
                                                         << patient.arg(QStringLiteral("SocialSecurityNumber")) << "";
        QTest::newRow("sex that is no entry") << 15 << "Robot" << patient.arg(QStringLiteral("Sex")) << "";
        QTest::newRow("state spelled out") << 6 << "Illinois" << patient.arg(QStringLiteral("HomeAddressState")) << "";
        // The insured's sex sits in another table and is reached by an offset from the start of
        // the primary insurance block. The same list rule is thereby checked beyond the patient's
        // own rows.
        QTest::newRow("insured's sex that is no entry")
            << int(ProfileFile::PrimaryBase) + ztest::InsuredSexColumn << "X"
            << QStringLiteral("SELECT [Patient ID] || '|' || quote([Insured Sex]) FROM FinancialCompanies "
                              "WHERE Type = 'Primary Insurance'")
            << "";
        QTest::newRow("home phone, ten digits")
            << 10 << "2175550134" << patient.arg(QStringLiteral("HomePhoneNumber")) << "(217)555-0134";
        // An unfinished number is kept as far as it goes: "555" fills the area code and stays
        // "(555", with no closing bracket or trailing blanks.
        QTest::newRow("home phone, three digits")
            << 10 << "555" << patient.arg(QStringLiteral("HomePhoneNumber")) << "(555";
        QTest::newRow("work phone, ten digits")
            << 21 << "2175550199" << patient.arg(QStringLiteral("WorkPhoneNumber")) << "(217)555-0199";
        QTest::newRow("pager, three digits") << 26 << "555" << patient.arg(QStringLiteral("Pager")) << "(555";
        // Blanks between the digits are no reason to refuse: "217 555 0177" falls into the mask as
        // if it had been given as 2175550177.
        QTest::newRow("cell phone with blanks")
            << 27 << "217 555 0177" << patient.arg(QStringLiteral("CellPhone")) << "(217)555-0177";
        QTest::newRow("social security, digits alone")
            << int(ProfileFile::SocialSecuritySlot) << "123456789"
            << patient.arg(QStringLiteral("SocialSecurityNumber")) << "123-45-6789";
        QTest::newRow("state in small letters") << 6 << "il" << patient.arg(QStringLiteral("HomeAddressState")) << "IL";
        QTest::newRow("date of birth without zeros") << int(ProfileFile::DateOfBirthSlot) << "7/4/1965"
                                                     << patient.arg(QStringLiteral("DateofBirth")) << "07/04/1965";
    }

    // Changes a single slot of the sample profile for each data row, accepts the dialog untouched,
    // and compares the cell shown and the value stored with the same expected text.
    void droppedProfileStoresOnlyWhatItsFieldsTake()
    {
        QFETCH(int, slot);
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        Fixture f;
        TestView *view = f.start();
        zshared::ProfileFile record = ztest::sampleProfile();
        record.setSlot(slot, given);
        QVERIFY(record.write(f.folder.filePath(QStringLiteral("Smith_john.zta"))));
        ztest::ScriptedMessages messages;
        // The start value is neither empty nor a possible result. If no dialog opened, a row that
        // expects an empty cell would otherwise pass.
        QString shown = QStringLiteral("not asked");
        ztest::whenModal([&](QWidget *dialog) {
            shown = ztest::DialogDriver(dialog).cellText(CDlgRemotePatient::IDC_GRID, slot - 1, 0);
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(shown, kept);
        QCOMPARE(messages.count(), 0);
        // The quotes come from quote() in the query. A refused value gives SJ000001|'' and a
        // three-digit phone SJ000001|'(555', so the patient must be stored in either case.
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase), stored), QStringLiteral("SJ000001|'%1'").arg(kept));
    }

    // One cancelled profile must not hold up the others found by the same scan, and only the
    // cancelled one may bring the reminder.
    void cancelledProfileStaysAndTheNextIsStillOffered()
    {
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        ProfileFile jones = ztest::sampleProfile();
        jones.setSlot(ProfileFile::LastNameSlot, QStringLiteral("Jones"));
        // Both profiles come from the same sample, so Jones gets a number of his own to be a
        // different patient from Smith.
        jones.setSlot(ProfileFile::SocialSecuritySlot, QStringLiteral("999-88-7777"));
        QVERIFY(jones.write(f.folder.filePath(QStringLiteral("Jones_john.zta"))));
        QVERIFY(ztest::sampleProfile().write(f.folder.filePath(QStringLiteral("Smith_john.zta"))));

        // Both in the same tick, whichever comes first: Jones is cancelled.
        QStringList offered;
        // Two dialogs open within a single tick, so the answer is chosen by the name in the first
        // cell and not by the order in which they come.
        RemoteDialogAnswerer answer([&](CDlgRemotePatient *dialog) {
            const QString last = dialog->grid()->text(0, 0);
            offered << last;
            ztest::DialogDriver(dialog).click(last == QLatin1String("Jones") ? zui::IdCancel : zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        // The scan promises no order between the two files, so the names are sorted before they
        // are compared.
        offered.sort();
        QCOMPARE(offered, (QStringList{QStringLiteral("Jones"), QStringLiteral("Smith")}));
        // Comparing the whole list also checks the count: one reminder for Jones and none for
        // Smith.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral(
                     "You will be reminded again in about one minute to save the file.\nIf you do not wish to add the "
                     "patient file at this time, \nplease move it out of the Zenta folder and save it\nin a different "
                     "location. \nTo add it in te future, you can use menu File->Add Patient Remote Record... ")});
        QVERIFY(QFileInfo::exists(f.folder.filePath(QStringLiteral("Jones_john.zta"))));
        QVERIFY(!QFileInfo::exists(f.folder.filePath(QStringLiteral("Smith_john.zta"))));
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT group_concat(LastName) FROM PatientInformation")),
                 QStringLiteral("Smith"));
        // The one left is offered again in about 15 seconds.
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 15000);
    }

    // A dropped profile the user corrected (Last Name, D.O.B., Sex) that
    // meets a duplicate check, refused or declined at the middle-initial
    // question: the dialog stays open with every correction, the number or
    // a name is put right there, and "Add to database" stores the patient
    // as corrected (the file goes). Cancel then leaves the file and stores
    // nothing, after the reminder.
    void aDuplicateKeepsTheDialogWithTheCorrections_data()
    {
        // This text goes into the INSERT as it stands, so each row must bring its own SQL quotes
        // and keep the order of the five columns.
        QTest::addColumn<QString>("stored"); // LastName, MI, FirstName, DateofBirth, SocialSecurityNumber
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("answer"); // to the question, 0: none asked
        QTest::addColumn<int>("fixRow"); // -1: Cancel
        QTest::addColumn<QString>("fix");
        const QString ssnText = QStringLiteral("A record with the same social security number already exists");
        const QString sameText = QStringLiteral("A record with the same Last, first, MI and DOB already exists");
        const QString miText = QStringLiteral("A record with the same Last, first,and DOB already exists.\n"
                                              "The new record is only different in MI.\nDo you wish to continue ?");
        // Only the social security number matches the stored Baker. Row 11 is that number's row,
        // and the new digits typed there end up as 987-65-4321.
        QTest::newRow("same social security number")
            << "'Baker', '', 'Carl', '01/01/1950', '123-45-6789'" << ssnText << 0 << 11 << "987654321";
        // The stored number is empty, so the name check alone can refuse. It matches Smyth and
        // 07/04/1966, which are the user's corrections, so the check has to work on the edited
        // cells and not on the values from the file.
        QTest::newRow("same last, first, MI and date of birth")
            << "'Smyth', 'J', 'john', '07/04/1966', ''" << sameText << 0 << 2 << "Johnny";
        // The stored initial is K and the profile's is J, so the user is asked instead of refused.
        // No has to lead back to the open dialog, just as a refusal does.
        QTest::newRow("only the middle initial differs, No")
            << "'Smyth', 'K', 'john', '07/04/1966', ''" << miText << int(zui::IdNo) << 2 << "Johnny";
        QTest::newRow("same social security number, then Cancel")
            << "'Baker', '', 'Carl', '01/01/1950', '123-45-6789'" << ssnText << 0 << -1 << "";
    }
    // Runs two rounds in the same dialog: the first "Add to database" is turned down, then the
    // cause is put right or the dialog is cancelled. The dialog's state is noted between the two.
    void aDuplicateKeepsTheDialogWithTheCorrections()
    {
        QFETCH(QString, stored);
        QFETCH(QString, told);
        QFETCH(int, answer);
        QFETCH(int, fixRow);
        QFETCH(QString, fix);
        Fixture f;
        const QString db = f.folder.filePath(MainDatabase);
        // The patient to collide with is in the table before the view starts. Its ID begins with
        // XX so that later queries can leave it out.
        ztest::sqlite(db, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName, DateofBirth, "
                                         "SocialSecurityNumber) VALUES ('XX000001', %1)")
                              .arg(stored));
        TestView *view = f.start();
        const QString file = f.folder.filePath(QStringLiteral("Smith_john.zta"));
        QVERIFY(ztest::sampleProfile().write(file));
        ztest::ScriptedMessages messages;
        const QStringList corrected{QStringLiteral("Smyth"), QStringLiteral("07/04/1966"), QStringLiteral("Female")};
        // These rows match the list of corrected values one to one; both must be kept in the same
        // order for the comparison after the tick.
        const QList<int> correctedRows{0, CDlgRemotePatient::DateOfBirthRow, 14};
        QStringList shownAfterRefusal;
        bool openAfterRefusal = false;
        QStringList toldAtFirst;
        ztest::whenModal([&](QWidget *modal) {
            ztest::DialogDriver driver(modal);
            // The edits are typed as a user would type them and come back in the field's form:
            // 07041966 as 07/04/1966, and female as the list's entry Female.
            driver.editCell(CDlgRemotePatient::IDC_GRID, 0, 0, QStringLiteral("Smyth"));
            driver.editCell(CDlgRemotePatient::IDC_GRID, CDlgRemotePatient::DateOfBirthRow, 0,
                            QStringLiteral("07041966"));
            driver.editCell(CDlgRemotePatient::IDC_GRID, 14, 0, QStringLiteral("female"));
            // The answer has to be ready before the click, because the question is put and
            // answered while the click is still being handled. Rows with 0 expect a plain message
            // and prepare nothing.
            if (answer)
                messages.answer(answer);
            driver.click(zui::IdOk);
            // A copy is taken now, because the second round can add more messages to the same
            // list.
            toldAtFirst = messages.texts();
            openAfterRefusal = modal->isVisible();
            for (int row : correctedRows)
                shownAfterRefusal << driver.cellText(CDlgRemotePatient::IDC_GRID, row, 0);
            // A closed dialog has nothing left to fill in. The lambda just returns, and the check
            // after the tick reports the failure; a QVERIFY in here would leave only the lambda
            // and not the test.
            if (!openAfterRefusal)
                return;
            if (fixRow < 0) {
                // Cancelling with edited cells asks first whether the changes may be dropped. Yes
                // lets the dialog close, and the reminder follows.
                messages.answer(zui::IdYes); // drop the corrections
                driver.click(zui::IdCancel);
                return;
            }
            driver.editCell(CDlgRemotePatient::IDC_GRID, fixRow, 0, fix);
            driver.click(zui::IdOk);
        });
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(toldAtFirst, QStringList{told});
        QVERIFY(openAfterRefusal);
        QCOMPARE(shownAfterRefusal, corrected);
        QCOMPARE(view->importBusy, 0);
        const QString patients = QStringLiteral("SELECT group_concat(ID || '|' || LastName || '|' || FirstName || '|' "
                                                "|| DateofBirth || '|' || Sex || '|' || SocialSecurityNumber, ';') "
                                                "FROM PatientInformation WHERE ID <> 'XX000001'");
        // The Cancel row ends here: two more messages in a fixed order, no new patient, and the
        // file still in place.
        if (fixRow < 0) {
            // The first message is the refusal that toldAtFirst has already been compared with, so
            // it is skipped.
            QCOMPARE(messages.texts().mid(1),
                     (QStringList{zui::dropChangesQuestion(),
                                  QStringLiteral("You will be reminded again in about one minute to save the file.\n"
                                                 "If you do not wish to add the patient file at this time, \nplease "
                                                 "move it out of the Zenta folder and save it\nin a different "
                                                 "location. \nTo add it in te future, you can use menu File->Add "
                                                 "Patient Remote Record... ")}));
            // group_concat over no rows is NULL, which reads as an empty text here: the stored
            // Baker is still the only patient.
            QCOMPARE(ztest::sqlite(db, patients), QString());
            QVERIFY(QFileInfo::exists(file));
            return;
        }
        // Still just the one message: the second "Add to database" must pass without a word.
        QCOMPARE(messages.texts(), QStringList{told});
        // Only the repaired row differs from the first round. Row 2 gives Johnny with 123-45-6789,
        // row 11 gives john with 987-65-4321. Johnny also begins with J, so the ID is the same in
        // both cases.
        const QString first = fixRow == 2 ? fix : QStringLiteral("john");
        const QString ssn = fixRow == 11 ? QStringLiteral("987-65-4321") : QStringLiteral("123-45-6789");
        const QString id = QStringLiteral("SJ000001");
        QCOMPARE(ztest::sqlite(db, patients), QStringLiteral("%1|Smyth|%2|07/04/1966|Female|%3").arg(id, first, ssn));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(view->currentPatientId, id);
    }

    // Steps the timers by hand and records the period after each tick. In every value checked here
    // the period is the countdown times 5000 ms: 4 stands for 20000, 3 for 15000, and so on down
    // to 0.
    void profileFileTimerRhythm()
    {
        Fixture f;
        TestView *view = f.start();
        // The countdown starts at 3 while the profile timer is still off; it takes a tick that
        // finds a file to start it.
        QCOMPARE(view->profileCountdown, 3);
        QVERIFY(!view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        // Not a whole profile yet (still being copied in): left where it is,
        // without a word, and looked at again.
        const QString file = f.folder.filePath(QStringLiteral("incoming.ZTA"));
        ztest::writeFile(file);
        ztest::ScriptedMessages messages;

        // A refresh tick finds the file: the profile-file timer comes closer.
        view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
        // One step down from the starting 3 leaves 2, hence 10000. The refresh timer itself keeps
        // its 5000 and goes on running.
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 10000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_REFRESH), 5000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_REFRESH));

        // After a scan: 20000 ms, shortened at once to 15000 while the file
        // stays, then by every refresh tick (and the upload's retry tick).
        QList<int> periods;
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        periods << view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES);
        for (int tick : {CHalvexView::ID_TIMER_REFRESH, CHalvexView::ID_TIMER_FTP_RETRY, CHalvexView::ID_TIMER_REFRESH,
                         CHalvexView::ID_TIMER_REFRESH}) {
            view->OnTimer(tick);
            periods << view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES);
        }
        // The scan gives the 15000, and the four ticks after it give 10000, 5000, 0 and 0. The
        // last tick shows that the period stops at zero and does not go negative.
        QCOMPARE(periods, (QList<int>{15000, 10000, 5000, 0, 0}));
        // The retry tick was only delivered by hand; handling it must not leave that timer
        // running.
        QVERIFY(!view->IsTimerActive(CHalvexView::ID_TIMER_FTP_RETRY));
        QCOMPARE(messages.count(), 0);
        QVERIFY(QFileInfo::exists(file));

        // Without files the scan comes every 20 seconds and the refresh
        // ticks leave it alone.
        QVERIFY(QFile::remove(file));
        view->OnTimer(CHalvexView::ID_TIMER_PROFILE_FILES);
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 20000);
        view->OnTimer(CHalvexView::ID_TIMER_REFRESH);
        QCOMPARE(view->TimerPeriod(CHalvexView::ID_TIMER_PROFILE_FILES), 20000);
        QVERIFY(view->IsTimerActive(CHalvexView::ID_TIMER_PROFILE_FILES));
        // With no file there the countdown stays at its full 4, so the refresh tick before this
        // took nothing off.
        QCOMPARE(view->profileCountdown, 4);
    }

    // An open dialog still lets timer ticks through, so a second record can arrive in the middle
    // of the first. It must be turned away at once, with no second dialog and no message, while
    // the first is still added.
    void secondOfferWhileTheDialogIsOpenIsDropped()
    {
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        // Starts as true so that the check for false fails if the inner call is never reached.
        bool inner = true;
        ztest::whenModal([&](QWidget *dialog) {
            // A tick the open dialog lets through offers another record.
            inner = view->AddRemoteRecord(ztest::sampleProfile(), true);
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        // The last argument decides whether the new patient is shown: false stores the record and
        // leaves the selection empty.
        QVERIFY(view->AddRemoteRecord(ztest::sampleProfile(), false));
        QVERIFY(!inner);
        QCOMPARE(messages.count(), 0);
        // Added without being shown: no patient selected.
        QCOMPARE(view->currentPatientId, QString());
        // The one row shows two things: the list is filled again even when the patient is not
        // selected, and the record offered in between was not added.
        QCOMPARE(view->selector(CHalvexView::IDC_BYNAME)->GetRowCount(), 1);
    }

    void documentImportOfATextProfile()
    {
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        const QString file = f.folder.filePath(QStringLiteral("mail.txt"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The first line is none of the profile's keys and has to be passed over. The date has
        // dots and a two-digit year, and 3.9.05 must come out as 03/09/2005.
        text.write("From: the web site\r\nLastName: Adams\r\nMI: E\r\nFirstName: Eve\r\nHomeAddress: 1 Elm\r\n"
                   "HomeAddressCity: Salem\r\nHomeAddressState: OR\r\nHomeAddressZipCode: 97301\r\n"
                   "HomePhoneNumber: 555\r\nDateofBirth: 3.9.05\r\nEmail: eve@example.com\r\nSex: Female\r\n"
                   "Age: 20\r\nCellPhone: 556\r\n");
        // Closing writes out what is still buffered; the import opens the file by its name and
        // would otherwise find it incomplete.
        text.close();

        int rows = -1;
        ztest::whenModal([&](QWidget *dialog) {
            rows = static_cast<CDlgRemotePatient *>(dialog)->grid()->rowCount();
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        // False is the result even when the import succeeds, because the profile never becomes the
        // open document. Success is therefore read from the database and the selected patient.
        QVERIFY(!f.doc.OnOpenDocument(file));
        // Shown with the patient's rows and added with two empty insurance
        // rows, each value as its field holds it; the file the user opened
        // stays where it is.
        QCOMPARE(rows, CDlgRemotePatient::PatientRows);
        QCOMPARE(messages.count(), 0);
        const QString db = f.folder.filePath(MainDatabase);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT ID || '|' || DateofBirth || '|' || CellPhone "
                                                  "FROM PatientInformation")),
                 QStringLiteral("AE000001|03/09/2005|(556"));
        // Two rows with empty types give "2|". Were both types NULL, group_concat would be NULL as
        // well, and the joined result would come out empty.
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*) || '|' || group_concat(Type, '') "
                                                  "FROM FinancialCompanies WHERE \"Patient ID\" = 'AE000001'")),
                 QStringLiteral("2|"));
        QCOMPARE(view->currentPatientId, QStringLiteral("AE000001"));
        QVERIFY(QFileInfo::exists(file));

        // A file that is no profile of either kind adds nothing.
        ztest::writeFile(file);
        // The same path now holds something that is no profile. No dialog answer is set up, since
        // the file must be refused with a message before any dialog opens.
        QVERIFY(!f.doc.OnOpenDocument(file));
        QCOMPARE(messages.lastText(), QStringLiteral("This file is not a proper Zenta Profile or email file."));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*) FROM PatientInformation")), QStringLiteral("1"));
    }

    // A text or e-mail profile has no type text, yet every value it brings
    // is shown in the checking dialog and held to the rules of typed input:
    // a sex that is no entry of the list is shown empty and marked and not
    // stored, a phone of bare digits is shown and stored in the mask's form.
    void textProfileValuesAreCheckedAsTyped_data()
    {
        QTest::addColumn<QByteArray>("head"); // what stands before the keys
        // With true, one other cell is edited before the dialog is accepted. The refused sex must
        // be kept out whether or not the user has changed anything.
        QTest::addColumn<bool>("touched");
        QTest::newRow("text profile") << QByteArray() << false;
        QTest::newRow("text profile, a cell changed") << QByteArray() << true;
        QTest::newRow("e-mail") << QByteArray("From: desk@example.com\r\nSubject: New patient\r\n"
                                              "Content-Type: text/plain\r\n\r\n")
                                << false;
    }

    void textProfileValuesAreCheckedAsTyped()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, touched);
        Fixture f;
        f.start();
        ztest::ScriptedMessages messages;
        const QString file = f.folder.filePath(QStringLiteral("Zenta Newman.txt"));
        // The values are chosen so that the fields have work to do: a state in small letters, bare
        // phone digits, a short date and a sex that is not in the list.
        writeBytes(file, head
                             + "LastName: Newman\r\nMI: \r\nFirstName: Nora\r\nHomeAddress: 1 Elm\r\n"
                               "HomeAddressCity: Salem\r\nHomeAddressState: or\r\nHomeAddressZipCode: 97301\r\n"
                               "HomePhoneNumber: 2175550134\r\nDateofBirth: 7/4/65\r\n"
                               "Email: nora@example.com\r\nSex: Banana\r\nAge: 60\r\nCellPhone: 555\r\n");
        QStringList shown;
        QColor sexColour;
        QString sexHint;
        ztest::whenModal([&](QWidget *dialog) {
            auto *remote = static_cast<CDlgRemotePatient *>(dialog);
            ztest::DialogDriver driver(dialog);
            // Every row is collected while the dialog is open; the checks below then pick out
            // single rows by their index.
            for (int r = 0; r < remote->grid()->rowCount(); ++r)
                shown << driver.cellText(CDlgRemotePatient::IDC_GRID, r, 0);
            // Colour and hint are read before the edit further down, so they show how the dialog
            // marks the cell on opening. An invalid colour would mean that no background had been
            // set.
            sexColour = remote->grid()->cellBackColor(14, 0);
            sexHint = remote->grid()->cellToolTip(14, 0);
            if (touched)
                driver.editCell(CDlgRemotePatient::IDC_GRID, 2, 0, QStringLiteral("Nora Jane"));
            driver.click(zui::IdOk);
        });
        QVERIFY(!f.doc.OnOpenDocument(file));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(shown.size(), CDlgRemotePatient::PatientRows);
        QCOMPARE(shown.at(0), QStringLiteral("Newman"));
        QCOMPARE(shown.at(5), QStringLiteral("OR"));
        QCOMPARE(shown.at(9), QStringLiteral("(217)555-0134"));
        QCOMPARE(shown.at(10), QStringLiteral("07/04/1965"));
        QCOMPARE(shown.at(14), QString());
        QVERIFY(sexColour.isValid());
        // The hint has to name the refused value, since the cell itself is empty and the user
        // could not otherwise see what the file said.
        QVERIFY2(sexHint.contains(QLatin1String("\"Banana\"")), qPrintable(sexHint));
        QCOMPARE(shown.at(26), QStringLiteral("(555"));
        // quote(Sex) shows that the refused value is stored as an empty text. The first name
        // depends on the row: Nora Jane where the cell was edited, Nora elsewhere.
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT ID, FirstName, HomeAddressState, HomePhoneNumber, DateofBirth, "
                                              "quote(Sex), CellPhone FROM PatientInformation")),
                 QStringLiteral("NN000001|%1|OR|(217)555-0134|07/04/1965|''|(555")
                     .arg(touched ? QStringLiteral("Nora Jane") : QStringLiteral("Nora")));
    }

    // A profile whose texts are all valid UTF-8 is read as UTF-8, any other
    // in the 8-bit code page of the format; the name is shown and stored as
    // it was written, whichever of the two.
    void namesOfProfilesInEitherEncoding_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("lastName"); // as the file holds it
        QTest::addColumn<QByteArray>("firstName");
        QTest::addColumn<QString>("name"); // as shown and stored
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("id");
        const QString muller = QStringLiteral("M\u00fcller");
        // A hex escape in C++ takes in every hex digit that follows it. These literals work
        // because the next letter is never a to f; a new name with such a letter there needs its
        // literal split in two.
        QTest::newRow("text profile in UTF-8") << "text" << QByteArray("M\xc3\xbcller") << QByteArray("Zo\xc3\xab")
                                               << muller << QStringLiteral("Zo\u00eb") << "MZ000001";
        // The same name in other bytes: \xfc can never occur in valid UTF-8, so this file has to
        // be read in the code page and must end up equal to the row above.
        QTest::newRow("text profile in Latin-1") << "text" << QByteArray("M\xfcller") << QByteArray("Zo\xeb") << muller
                                                 << QStringLiteral("Zo\u00eb") << "MZ000001";
        // Neither alphabet exists in Latin-1, so the names survive only if the file is read as
        // UTF-8. The ID takes its two letters from them unchanged, followed by the usual number.
        QTest::newRow("text profile, Greek and Cyrillic in UTF-8")
            << "text" << QByteArray("\xce\xa9mega") << QByteArray("\xd0\x96\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0")
            << QStringLiteral("\u03a9mega") << QStringLiteral("\u0416\u0430\u043d\u043d\u0430")
            << QStringLiteral("\u03a9\u0416000001");
        QTest::newRow("profile file in UTF-8")
            << "zta" << QByteArray("\xc5\x81uczak") << QByteArray("\xc3\x89mile") << QStringLiteral("\u0141uczak")
            << QStringLiteral("\u00c9mile") << QStringLiteral("\u0141\u00c9000001");
        // The byte \xc9 announces a second UTF-8 byte, but a plain m follows, so the text is not
        // valid UTF-8 and the code page applies.
        QTest::newRow("profile file in the code page")
            << "zta" << QByteArray("M\xfcller") << QByteArray("\xc9mile") << muller << QStringLiteral("\u00c9mile")
            << QStringLiteral("M\u00c9000001");
    }

    void namesOfProfilesInEitherEncoding()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, lastName);
        QFETCH(QByteArray, firstName);
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, id);
        Fixture f;
        TestView *view = f.start();
        ztest::ScriptedMessages messages;
        QString file;
        if (format == QLatin1String("text")) {
            file = f.folder.filePath(QStringLiteral("Zenta profile.txt"));
            // The names are joined in as raw bytes. Everything else in the file is plain ASCII,
            // which reads the same in both encodings, so the names alone decide which one is used.
            writeBytes(file, "LastName: " + lastName + "\r\nMI: \r\nFirstName: " + firstName
                                 + "\r\nHomeAddress: \r\nHomeAddressCity: \r\nHomeAddressState: \r\n"
                                   "HomeAddressZipCode: \r\nHomePhoneNumber: \r\nDateofBirth: 7/4/65\r\n"
                                   "Email: \r\nSex: Female\r\nAge: \r\nCellPhone: \r\n");
        } else {
            ProfileFile record;
            record.setTypeText(ProfileFile::typeTextWebForm());
            // setSlotBytes puts the bytes in as they are. setSlot takes a QString, so the test
            // could not choose the encoding through it.
            record.setSlotBytes(ProfileFile::LastNameSlot, lastName);
            record.setSlotBytes(ProfileFile::FirstNameSlot, firstName);
            record.setSlot(ProfileFile::DateOfBirthSlot, QStringLiteral("07/04/1965"));
            file = f.folder.filePath(QStringLiteral("profile.zta"));
            QVERIFY(record.write(file));
        }
        QString shownLast;
        QString shownFirst;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver driver(dialog);
            shownLast = driver.cellText(CDlgRemotePatient::IDC_GRID, 0, 0);
            shownFirst = driver.cellText(CDlgRemotePatient::IDC_GRID, 2, 0);
            driver.click(zui::IdOk);
        });
        // Both formats enter through the same call, so one set of checks serves the text profile
        // and the profile file.
        QVERIFY(!f.doc.OnOpenDocument(file));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(shownLast, name);
        QCOMPARE(shownFirst, first);
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT ID, LastName, FirstName FROM PatientInformation")),
                 QStringLiteral("%1|%2|%3").arg(id, name, first));
        QCOMPARE(view->currentPatientId, id);
    }

    // Sends the drag and drop events straight to the frame window, with three files in one drop,
    // and expects one dialog after the other in the order of the URLs.
    void filesDroppedOnTheWindowAreOfferedInTurn()
    {
        Fixture f;
        CMainFrame frame(&f.doc);
        frame.InitialUpdateFrame();
        frame.show();
        QVERIFY(ztest::waitForExposed(&frame));
        ztest::ScriptedMessages messages;
        // The files lie outside the profile folder, so the timer's scan cannot pick them up and
        // only the drop can offer them.
        QTemporaryDir elsewhere;
        QList<QUrl> urls;
        for (const char *last : {"Adams", "Baker", "Clark"}) {
            ProfileFile p = ztest::sampleProfile();
            p.setSlot(ProfileFile::LastNameSlot, QLatin1String(last));
            // All three come from the same sample. Left as it is, the shared social security
            // number would make the second and third duplicates of the first.
            p.setSlot(ProfileFile::SocialSecuritySlot, QString());
            const QString path = elsewhere.filePath(QLatin1String(last) + QStringLiteral(".zta"));
            QVERIFY(p.write(path));
            urls << QUrl::fromLocalFile(path);
        }
        QStringList offered;
        RemoteDialogAnswerer answer([&](CDlgRemotePatient *dialog) {
            offered << dialog->grid()->text(0, 0);
            ztest::DialogDriver(dialog).click(zui::IdOk);
        });
        // The events hold only a pointer to this object, so it has to outlive both of them.
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &drop);
        // The offers may still be going on after sendEvent has returned, so this keeps the event
        // loop running until the third dialog has been seen.
        ZENTA_TRY_COMPARE(offered.size(), 3);
        QCOMPARE(offered, (QStringList{QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Clark")}));
        // A name is noted before its dialog is accepted, so the third patient may not be stored
        // yet when the wait above ends. The numbers run on across patients whatever their letters:
        // AJ000001, BJ000002, CJ000003.
        ZENTA_TRY_COMPARE(ztest::sqlite(f.folder.filePath(MainDatabase),
                                        QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")),
                          QStringLiteral("AJ000001,BJ000002,CJ000003"));
        QCOMPARE(messages.count(), 0);
        // Files the user dropped are the user's: they stay.
        for (const QUrl &url : urls)
            QVERIFY(QFileInfo::exists(url.toLocalFile()));
    }

    // Checks only how the file dialog is set up: title, filters and starting folder. It is closed
    // without a choice, so no profile is read.
    void addPatientFromProfileCommandAsksForTheFile()
    {
        Fixture f;
        QString title;
        QStringList filters;
        QString folder;
        ztest::whenModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            // If some other dialog came up, the cast would give null, the filters would stay empty
            // and the comparison below would fail instead of the test crashing.
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                filters = files->nameFilters();
                folder = files->directory().absolutePath();
            }
            dialog->close();
        });
        f.app.OnAddPatientFromProfile();
        QCOMPARE(title, QStringLiteral("Open Profile file"));
        QCOMPARE(filters, (QStringList{QStringLiteral("Zenta Profile files (*.zta *.msg *.html *.htm *.txt)"),
                                       QStringLiteral("All files (*)")}));
        // Both sides go through QDir::absolutePath, so a different spelling of the same folder,
        // such as a trailing slash, does not count as a difference.
        QCOMPARE(folder, QDir(f.folder.path()).absolutePath());
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file; without
// it the class's meta-object code would be missing when linking.
ZENTA_OFFICE_DISPLAY_MAIN(tst_HalvexViewProfiles)

#include "tst_halvexviewprofiles.moc"
