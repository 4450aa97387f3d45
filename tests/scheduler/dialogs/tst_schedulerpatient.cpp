// The scheduler's patient dialog: a new patient from an appointment, the
// suite's duplicate rules and identifiers, changes and deletion.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/security/Password.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/NetworkFlags.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using P = CDlgPatient;

namespace {

// Reads patient rows back from the main database as text, columns joined by "|", in the order they
// were inserted. The condition goes into the statement as it stands, so a caller passes the word
// WHERE and the quotes around values itself; without it every patient is returned.
QString patients(const QString &folder, const QString &columns, const QString &where = QString())
{
    return ztest::sqlite(folder + QStringLiteral("/ORVO_DataBase.mdb"),
                         QStringLiteral("SELECT %1 FROM PatientInformation %2 ORDER BY rowid").arg(columns, where));
}

} // namespace

// Each test that opens the patient dialog hands whenModal a lambda before the call that shows the
// dialog, because DoModal, or the click that leads to it, returns only once the dialog has closed.
// Registered later, the lambda would come too late to type or press anything. A QVERIFY or
// QCOMPARE that fails inside such a lambda leaves only the lambda, not the test function. Control
// 1 is the button that saves or confirms.
class tst_SchedulerPatient : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so that the settings cleared by init() are those of the
    // tests' own folder.
    void initTestCase() { useOwnSettingsFolder(); }
    // Runs before every test function and every data row, so no row starts with settings left by
    // the one before.
    void init() { clearSettings(); }

    // "New/Add/Modify Patients" from an appointment: the new patient gets the
    // next identifier, is chosen for the appointment, and the other programs
    // are told.
    void newPatientFromAnAppointment()
    {
        // The stations are registered in the office's folder because the end of the test reads
        // change flags for this workstation and for OtherStation.
        ztest::SchedulerFixture s([](const QString &folder) { registerStations(folder); });
        const QString db = s.folder() + QStringLiteral("/ORVO_DataBase.mdb");
        // The counter holds the last number given out. With 41 here the new patient must get 42,
        // which shows in the identifier SW000042: initial of the last name, initial of the first
        // name, six digits.
        ztest::sqlite(db, QStringLiteral("UPDATE Configuration SET \"nNumber of Patients\" = 41"));
        V *view = s.view();
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        // The date is typed as bare digits. The staff view and Monday must be set before slotRect
        // is asked below, since the slot belongs to Smith's column on that day.
        ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
        const QRect slot = view->Schedule()->slotRect(Monday, Smith, QTime(10, 0));
        QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, slot.center());
        // The booking dialog does not block: the double click returns with the dialog open, so the
        // test can press its button and later read its members. The cast is unchecked and relies
        // on the staff view having been chosen above.
        auto *staff = static_cast<CDlgStaffAppointment *>(view->StaffDialog());
        QVERIFY(staff->isVisible());
        ztest::ScriptedMessages messages;
        // Set up before IDC_NEWPATIENT is clicked, as that click does not return until the patient
        // dialog is closed.
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            // A new patient: no selector, no Delete.
            QVERIFY(!d.widget(P::IDC_SELECTOR)->isVisible() && !d.widget(P::IDC_DELETE)->isVisible());
            // Both names are still empty, yet one press gives one message, the one about the first
            // name. The press after "Walter" gives the one about the last name, and the third
            // press saves.
            d.click(1);
            d.type(P::IDC_FIRSTNAME, QStringLiteral("Walter"));
            d.click(1);
            d.type(P::IDC_LASTNAME, QStringLiteral("Stone"));
            d.type(P::IDC_DOB, QStringLiteral("03151960"));
            d.type(P::IDC_PHONE, QStringLiteral("5555550177"));
            d.type(P::IDC_EMAIL, QStringLiteral("walter@example.org"));
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_patient_dialog"));
            d.click(1);
        });
        ztest::DialogDriver(staff).click(CDlgStaffAppointment::IDC_NEWPATIENT);
        // Exactly two messages in this order: the checks stop at the first missing name, and the
        // final press adds nothing.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("You must have a valid first name"),
                                                QStringLiteral("You must have a valid last name")}));
        // The values were typed as digits and are stored formatted: 03151960 becomes 03/15/1960
        // and 5555550177 becomes (555)555-0177.
        QCOMPARE(patients(s.folder(), QStringLiteral("ID, LastName, FirstName, DateofBirth, HomePhoneNumber"),
                          QStringLiteral("WHERE LastName = 'Stone'")),
                 QStringLiteral("SW000042|Stone|Walter|03/15/1960|(555)555-0177"));
        // Adding the patient also writes the counter back, 41 to 42; otherwise the next new
        // patient would be given the same number.
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT \"nNumber of Patients\" FROM Configuration")), QStringLiteral("42"));
        // The appointment takes over the new patient without a further choice: identifier, name as
        // "Last, First" and e-mail address.
        QCOMPARE(staff->m_strPatientId, QStringLiteral("SW000042"));
        QCOMPARE(staff->m_strPatientName, QStringLiteral("Stone, Walter"));
        QCOMPARE(staff->m_strEmail, QStringLiteral("walter@example.org"));
        // The main program and the photo program of every workstation reload.
        QCOMPARE(flag(s.folder(), zshared::PatientChangeMain, OtherStation), QStringLiteral("1"));
        QCOMPARE(flag(s.folder(), zshared::PatientChangeMain), QStringLiteral("1"));
        QCOMPARE(flag(s.folder(), zshared::PatientChangePhoto), QStringLiteral("1"));
        ztest::DialogDriver(staff).click(CDlgStaffAppointment::IDC_CLOSE);
    }

    // The duplicate rules of the suite, a change of a patient, and a
    // deletion behind the erase password.
    void changeDuplicatesAndDelete()
    {
        ztest::TestDataFolder folder;
        seed(folder.path());
        const QString db = folder.path() + QStringLiteral("/ORVO_DataBase.mdb");
        // Jane Doe gets a number for the duplicate check to find, and the erase password is stored
        // as a hash, not as the word itself.
        ztest::sqlite(db, QStringLiteral("UPDATE PatientInformation SET SocialSecurityNumber = '123-45-6789' WHERE ID = 'DJ000001';"
                                         "UPDATE Configuration SET Password10 = '%1'")
                              .arg(zsec::hashPassword(QStringLiteral("Secret"), zsec::HashCost::Quick)));
        ztest::ScriptedMessages messages;
        P dialog(folder.path());
        // Lower case on purpose: the dialog must still find RR000002, and after Save the member
        // holds the identifier in its stored spelling.
        dialog.m_strPatientId = QStringLiteral("rr000002");
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            QCOMPARE(d.text(P::IDC_LASTNAME), QStringLiteral("Roe"));
            QCOMPARE(d.as<QComboBox>(P::IDC_SEX)->currentText(), QStringLiteral("Male"));
            // Another patient's number.
            d.type(P::IDC_SSN, QStringLiteral("123-45-6789"));
            // Save is refused because the number belongs to DJ000001. The dialog stays open, so
            // the same driver can type another number and press again.
            d.click(1);
            QVERIFY(shown->isVisible());
            d.type(P::IDC_SSN, QStringLiteral("987-65-4321"));
            d.type(P::IDC_CITY, QStringLiteral("Springfield"));
            d.click(1);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        // A single message proves that the second Save passed the duplicate check, although the
        // patient's own record was already in the table.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("A record with the same social security number already exists")});
        QCOMPARE(dialog.m_strPatientId, QStringLiteral("RR000002"));
        QCOMPARE(patients(folder.path(), QStringLiteral("SocialSecurityNumber, HomeAddressCity, Email"),
                          QStringLiteral("WHERE ID = 'RR000002'")),
                 QStringLiteral("987-65-4321|Springfield|richard@example.org"));

        // Delete: a wrong password is refused, the right one deletes.
        messages.clear();
        P again(folder.path());
        again.m_strPatientId = QStringLiteral("RR000002");
        ztest::whenModal([](QWidget *shown) {
            // The password dialog opens inside the click on Delete, so its lambda has to be
            // registered before that click. The two lambdas nest in the same way as the dialogs.
            ztest::whenModal([](QWidget *ask) {
                ztest::DialogDriver a(ask);
                // Differs from the stored password only in the case of its first letter, so the
                // comparison must be case-sensitive. The password dialog stays open after the
                // refusal and takes the second try.
                a.type(CDlgPassword::PasswordId, QStringLiteral("secret"));
                a.click(1);
                a.type(CDlgPassword::PasswordId, QStringLiteral("Secret"));
                a.click(1);
            });
            ztest::DialogDriver(shown).click(P::IDC_DELETE);
        });
        // A deletion ends with IDOK just as a save does. The caller tells the two apart by
        // m_strPatientId, which is empty after a deletion.
        QCOMPARE(again.DoModal(), int(IDOK));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper password to proceed.")});
        QVERIFY(again.m_strPatientId.isEmpty());
        // count(*) gives a row even when nothing matches, so the deleted patient shows as "0" and
        // not as an empty text.
        QCOMPARE(patients(folder.path(), QStringLiteral("count(*)"), QStringLiteral("WHERE ID = 'RR000002'")),
                 QStringLiteral("0"));
    }

    // A deletion while another workstation holds the photo database: the
    // patient is deleted, the dialog ends as after any deletion, and the
    // user is told that the photo records are left for the next start.
    void deleteWithThePhotoDatabaseHeld()
    {
        ztest::TestDataFolder folder;
        seed(folder.path());
        ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("UPDATE Configuration SET Password10 = '%1'")
                          .arg(zsec::hashPassword(QStringLiteral("Secret"), zsec::HashCost::Quick)));
        const QString photoDb = folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        // The photo row has to be inserted before the other process takes hold of this database,
        // or the insert would meet the lock itself.
        ztest::sqlite(photoDb, QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('RR000002', "
                                              "'Images/RR000002/RR000002-1.jpg')"));
        // A picture file in the patient's own image folder, so that the last check can see whether
        // the deletion removed the folder.
        ztest::writeFile(folder.filePath(QStringLiteral("Images/RR000002/RR000002-1.jpg")));
        ztest::ScriptedMessages messages;
        // Must live until DoModal has returned: the deletion waits for the held database under it,
        // and the message expected below names a limit of 1 second.
        const ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        QVERIFY(other.holdDatabase(photoDb));
        P dialog(folder.path());
        dialog.m_strPatientId = QStringLiteral("RR000002");
        ztest::whenModal([](QWidget *shown) {
            ztest::whenModal([](QWidget *ask) {
                ztest::DialogDriver(ask).type(CDlgPassword::PasswordId, QStringLiteral("Secret"));
                ztest::DialogDriver(ask).click(1);
            });
            ztest::DialogDriver(shown).click(P::IDC_DELETE);
            // A dialog that stayed is closed for the checks to tell it.
            if (shown->isVisible())
                static_cast<QDialog *>(shown)->reject();
        });
        // The held photo database does not turn the deletion into a failure: result and emptied
        // identifier are the same as in changeDuplicatesAndDelete.
        QCOMPARE(dialog.DoModal(), int(IDOK));
        QVERIFY(dialog.m_strPatientId.isEmpty());
        // The sentence around the reason comes from DeletedText, so this check fixes the reason
        // and the number of messages, while the sentence may be reworded in one place.
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRecords::DeletedText({QStringLiteral(
                                       "another program or workstation is using \"ORVO_Photo_DataBase.mdb\" and kept "
                                       "it locked for longer than 1 second")})});
        QCOMPARE(patients(folder.path(), QStringLiteral("count(*)"), QStringLiteral("WHERE ID = 'RR000002'")),
                 QStringLiteral("0"));
        // The image folder is gone although the photo database could not be written; only its
        // records stay behind.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Images/RR000002"))));
    }

    // The number and the phone take the main program's masks and are
    // stored in its form; a number already stored in either form is caught
    // as a duplicate; a number of fewer digits is refused. A stored phone
    // the mask cannot show whole is kept as it was.
    void numbersInTheMainProgramsForm_data()
    {
        // Both rows are the same nine digits and must lead to the same refusal, whichever way the
        // number was stored. Qt Test finds this table by the test's name with "_data" added, so
        // the two functions must be renamed together.
        QTest::addColumn<QString>("stored");
        QTest::newRow("stored by the main program") << QStringLiteral("111-22-3333");
        QTest::newRow("stored without hyphens") << QStringLiteral("111223333");
    }
    void numbersInTheMainProgramsForm()
    {
        QFETCH(QString, stored);
        ztest::TestDataFolder folder;
        seed(folder.path());
        // Jane Doe gets the number in the row's form, and Richard Roe a phone of only seven
        // digits, which the second half of the test needs.
        ztest::sqlite(folder.path() + QStringLiteral("/ORVO_DataBase.mdb"),
                      QStringLiteral("UPDATE PatientInformation SET SocialSecurityNumber = '%1' WHERE ID = 'DJ000001';"
                                     "UPDATE PatientInformation SET HomePhoneNumber = '555-0102' WHERE ID = 'RR000002'")
                          .arg(stored));
        ztest::ScriptedMessages messages;
        P dialog(folder.path());
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            d.type(P::IDC_FIRSTNAME, QStringLiteral("Walter"));
            d.type(P::IDC_LASTNAME, QStringLiteral("Stone"));
            d.type(P::IDC_PHONE, QStringLiteral("5551234567"));
            // Jane Doe's number, in digits alone.
            d.type(P::IDC_SSN, QStringLiteral("111223333"));
            // The mask puts in the hyphens. In the row stored as 111223333 the text in the box
            // therefore differs from the stored text, and the duplicate is found only if the
            // comparison does not depend on the hyphens.
            QCOMPARE(d.text(P::IDC_SSN), QStringLiteral("111-22-3333"));
            d.click(1);
            QVERIFY(shown->isVisible());
            // Five digits of nine. Typing replaces what the box held, so this is an incomplete
            // number and not an addition to the refused one.
            d.type(P::IDC_SSN, QStringLiteral("98765"));
            d.click(1);
            QVERIFY(shown->isVisible());
            d.type(P::IDC_SSN, QStringLiteral("987654321"));
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_patient_masks"));
            d.click(1);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        // One message for each refused press, in the order of the presses; the third press saves
        // silently.
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("A record with the same social security number already exists"),
                              QStringLiteral("Incomplete social security number entered. Please enter all 9 digits or "
                                             "leave it empty.")}));
        QCOMPARE(patients(folder.path(), QStringLiteral("SocialSecurityNumber, HomePhoneNumber"),
                          QStringLiteral("WHERE LastName = 'Stone'")),
                 QStringLiteral("987-65-4321|(555)123-4567"));

        // Richard Roe's seven-digit phone, saved with another change only.
        P change(folder.path());
        // Only the city is changed in this dialog. The phone must come back as 555-0102, which
        // shows that Save does not write the masked text of a box nobody touched.
        change.m_strPatientId = QStringLiteral("RR000002");
        ztest::whenModal([](QWidget *shown) {
            ztest::DialogDriver d(shown);
            d.type(P::IDC_CITY, QStringLiteral("Springfield"));
            d.click(1);
        });
        QCOMPARE(change.DoModal(), int(IDOK));
        QCOMPARE(patients(folder.path(), QStringLiteral("HomePhoneNumber, HomeAddressCity"),
                          QStringLiteral("WHERE ID = 'RR000002'")),
                 QStringLiteral("555-0102|Springfield"));
    }

    // Another workstation holds the main database past the wait at Save:
    // one message in plain words, the dialog stays with what was typed;
    // Save then stores the patient.
    void aFailedSaveIsToldOnceAndTheDialogStays()
    {
        ztest::TestDataFolder folder;
        seed(folder.path());
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        ztest::ScriptedMessages messages;
        P dialog(folder.path());
        // Declared outside the lambda because it is filled while the dialog runs and checked after
        // DoModal has returned.
        ztest::HeldSave seen;
        ztest::whenModal([&](QWidget *shown) {
            ztest::DialogDriver d(shown);
            d.type(P::IDC_FIRSTNAME, QStringLiteral("Walter"));
            d.type(P::IDC_LASTNAME, QStringLiteral("Stone"));
            // The first callback presses Save, the second tells whether the typed last name is
            // still in the box. The lambda presses nothing afterwards, so the IDOK expected below
            // depends on this helper letting Save succeed once the database is free again.
            seen = ztest::pressWhileHeld(
                other, folder.path() + QStringLiteral("/ORVO_DataBase.mdb"), shown, messages, [&] { d.click(1); },
                [&] { return d.text(P::IDC_LASTNAME) == QLatin1String("Stone"); });
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        // One press may touch the database several times, for the duplicate check and for the
        // write, but the user is told of the failure only once.
        QCOMPARE(seen.told.size(), 1);
        // The duplicate check reads first: its line leads.
        QCOMPARE(ztest::splitFailure(seen.told.first()).line, QStringLiteral("Error in Add "));
        // Only the beginning of the cause is compared: what could not be done, then which database
        // is in use. The whole text is printed if the check fails.
        QVERIFY2(ztest::splitFailure(seen.told.first())
                     .cause.startsWith(QLatin1String("The patient could not be saved: another program or "
                                                     "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(seen.told.first()));
        QVERIFY(seen.stayedOpen);
        // The failure checked above was handed over in seen.told, so any text here would be a
        // further message.
        QCOMPARE(messages.texts(), QStringList());
        // A single "Walter" also shows that the failed attempt left no row behind; a second row
        // would appear in the result.
        QCOMPARE(patients(folder.path(), QStringLiteral("FirstName"), QStringLiteral("WHERE LastName = 'Stone'")),
                 QStringLiteral("Walter"));
    }

    // Both phone boxes take the phone mask: typed digits show and are
    // stored in the main program's form, a stored number shows in the
    // mask, and a stored number the mask cannot show whole, left as it
    // was, is kept as stored.
    void phoneBoxesTakeTheMask_data()
    {
        // Each row pairs a box with the column it is stored in, so one test body serves both
        // phones. The casts give the values the exact type int that the column is declared with,
        // as Qt Test requires.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("column");
        QTest::newRow("Phone") << int(P::IDC_PHONE) << QStringLiteral("HomePhoneNumber");
        QTest::newRow("Cell Phone") << int(P::IDC_CELL) << QStringLiteral("CellPhone");
    }
    void phoneBoxesTakeTheMask()
    {
        QFETCH(int, box);
        QFETCH(QString, column);
        ztest::TestDataFolder folder;
        seed(folder.path());
        // Both occurrences of %1 are replaced by the column under test. Jane Doe's number has a
        // space after the bracket, which the mask does not show, and Richard Roe's has only seven
        // digits.
        ztest::sqlite(folder.path() + QStringLiteral("/ORVO_DataBase.mdb"),
                      QStringLiteral("UPDATE PatientInformation SET %1 = '(555) 555-0101' WHERE ID = 'DJ000001';"
                                     "UPDATE PatientInformation SET %1 = '555-0102' WHERE ID = 'RR000002'")
                          .arg(column));
        ztest::ScriptedMessages messages;
        P dialog(folder.path());
        ztest::whenModal([box](QWidget *shown) {
            ztest::DialogDriver d(shown);
            d.type(P::IDC_FIRSTNAME, QStringLiteral("Walter"));
            d.type(P::IDC_LASTNAME, QStringLiteral("Stone"));
            d.type(box, QStringLiteral("5551234567"));
            QCOMPARE(d.text(box), QStringLiteral("(555)123-4567"));
            // The mask takes digits only.
            d.type(box, QStringLiteral("555x12y34567z"));
            // The letters x, y and z are dropped and the ten digits 5551234567 remain, so the box
            // shows the same text as before.
            QCOMPARE(d.text(box), QStringLiteral("(555)123-4567"));
            ztest::saveScreenshot(shown, QStringLiteral("scheduler_patient_phones"));
            d.click(1);
        });
        QCOMPARE(dialog.DoModal(), int(IDOK));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(patients(folder.path(), column, QStringLiteral("WHERE LastName = 'Stone'")),
                 QStringLiteral("(555)123-4567"));

        // Stored numbers: shown in the mask, and kept as stored when left
        // alone (Save writes only what was changed in the dialog), also the
        // one the mask cannot show whole.
        for (const auto &[id, shownText, kept] :
             {std::tuple{QStringLiteral("DJ000001"), QStringLiteral("(555)555-0101"), QStringLiteral("(555) 555-0101")},
              std::tuple{QStringLiteral("RR000002"), QStringLiteral("(555)010-2"), QStringLiteral("555-0102")}}) {
            // A new dialog for each patient, so that the boxes are filled from the database and
            // not from an earlier run.
            P change(folder.path());
            change.m_strPatientId = id;
            QString shownThere;
            ztest::whenModal([&, box](QWidget *shown) {
                ztest::DialogDriver d(shown);
                // Read before anything is typed, and checked only after the dialog has closed.
                shownThere = d.text(box);
                d.type(P::IDC_CITY, QStringLiteral("Springfield"));
                d.click(1);
            });
            QCOMPARE(change.DoModal(), int(IDOK));
            // Compares the first nine characters only, up to and including the hyphen: "(555)555-"
            // for Jane Doe. Richard Roe's 5550102 fills the mask from the left, which gives 555,
            // 010 and then 2, so "(555)010-" is expected.
            QVERIFY2(shownThere.startsWith(shownText.left(9)), qPrintable(shownThere));
            // The city proves that Save did write the record, and the phone beside it that the
            // stored form survived: the space in the one number, the missing area code in the
            // other.
            QCOMPARE(patients(folder.path(), column + QStringLiteral(", HomeAddressCity"),
                              QStringLiteral("WHERE ID = '%1'").arg(id)),
                     kept + QStringLiteral("|Springfield"));
        }
    }

    // The birth dates are reckoned from today, so the expected ages hold in any year. A birthday
    // tomorrow has not been reached, hence 39 and not 40. Less than a full year gives an empty
    // text, not "0", and so do an empty date and one that cannot be read.
    void age_data()
    {
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("age");
        const QDate today = QDate::currentDate();
        const QString f = QStringLiteral("MM/dd/yyyy");
        QTest::newRow("birthday today") << today.addYears(-40).toString(f) << QStringLiteral("40");
        QTest::newRow("birthday tomorrow") << today.addYears(-40).addDays(1).toString(f) << QStringLiteral("39");
        QTest::newRow("this year") << QDate(today.year(), 1, 1).toString(f) << QString();
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("not a date") << QStringLiteral("13/45/19x") << QString();
    }
    void age()
    {
        QFETCH(QString, born);
        // Needs no dialog or data folder, as CalculateAge is called on the class. QTEST compares
        // the result with the row's "age" column.
        QTEST(P::CalculateAge(born), "age");
    }
};

ZENTA_OFFICE_TEST_CLASS(tst_SchedulerPatient)
#include "tst_schedulerpatient.moc"
