// A record the photo program's user is typing in, changed meanwhile at
// another workstation (a process of its own, writing as its Save does):
// the patient of the add/modify dialog, a photo's note, the personnel
// table, the procedures. The user's Save stores what was typed here beside
// what the other workstation stored in the fields left alone here; a field
// both changed keeps the typing, and the user is told after the Save what
// the other workstation had stored in it, in the box every program shows.
// A row the other workstation added meanwhile stays. And a patient the
// photo program adds is entered on a date, as every program enters one.

#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/CDlgProcedures.h"
#include "photo/shell/CDlgSetup.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/store/PatientRows.h"
#include "photo/viewer/CDlgPhotoProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/photo/shell/PhotoViewFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Before the application object: the viewer draws with OpenGL.
ztest::VirtualDisplay g_display;

// The path holds the same ID as the patient, and the thumbnail path is built from it in the seed.
// Changing one of these constants means changing the seeded rows below, which spell LA000001 out.
const QString Lee = QStringLiteral("LA000001");
const QString Typed = QStringLiteral("Salem");
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString PhotoDatabase = QStringLiteral("ORVO_Photo_DataBase.mdb");
const QString Photo = QStringLiteral("Images/LA000001/1.jpg");

// An office of a doctor, procedures, two staff, a patient with a photo.
void seed(const ztest::TestDataFolder &data)
{
    // Staff and procedures are emptied first so that grid row 0 is known: the cases below edit row
    // 0 and expect the change in MA000000 or in code 10. City and Email are not set for the staff,
    // so they start as NULL.
    ztest::sqlite(data.filePath(MainDatabase),
                  QStringLiteral("DELETE FROM Procedures; DELETE FROM Employees;"
                                 "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                 "('MA000000', 'Doctor', 'Miller', 'Ann'), ('OB000001', 'Other', 'Otto', 'Ben');"
                                 "INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty'),"
                                 "('20', 'Facelift');"
                                 "INSERT INTO PatientInformation (ID, LastName, MI, FirstName, DateofBirth, "
                                 "SocialSecurityNumber, Sex, Doctor, HomeAddressCity) VALUES "
                                 "('LA000001', 'Lee', 'B', 'Ann', '03/04/1970', '123-45-6789', 'Female', "
                                 "'Miller, Ann', 'Old Town')"));
    // One arg call fills both markers, since QString::arg replaces every occurrence of the lowest
    // number: the photo becomes Images/LA000001/1.jpg and the thumbnail Images/LA000001/1.jpg.bmp.
    ztest::sqlite(data.filePath(PhotoDatabase),
                  QStringLiteral("INSERT INTO Photos (ID, Date, Procedure, Photo, ThumbNail, Doctor, Note) VALUES "
                                 "('LA000001', '1/2/2024', 'Rhinoplasty', '%1', '%1.bmp', 'Miller, Ann', 'before')")
                      .arg(Photo));
    zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::PhotoStation);
    zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::otherStation());
}

// Turns a flat list of column, value, column, value into pairs: {"Code", "30", "Description",
// "Otoplasty"} gives (Code, 30) and (Description, Otoplasty). An empty list gives no pairs, and a
// last column without a value is dropped.
QList<QPair<QString, QString>> pairsOf(const QStringList &changes)
{
    QList<QPair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < changes.size(); i += 2)
        pairs.append({changes.at(i), changes.at(i + 1)});
    return pairs;
}

// Runs a dialog's exec with act in it; act closes it.
template<class Dialog>
void runWith(Dialog &dialog, const std::function<void()> &act, const std::function<int()> &exec)
{
    // The timer is queued before exec blocks, so its body runs inside the dialog's own event loop.
    // The captured references stay valid because runWith does not return before exec does.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(ztest::waitForExposed(&dialog));
        act();
        // A failed check inside act returns from act alone and would leave the dialog open, with
        // exec never returning. Closing it here lets the test end and report the failure.
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    });
    // The caller passes the blocking call itself because the dialogs differ in it: the photo
    // profile is run with DoModal, the two grid dialogs with exec.
    exec();
}

} // namespace

// Both tests work on a fresh data folder filled by seed and read the result back from the database
// file, not from the dialog. The scripted messages collect the boxes that would otherwise wait for
// a person, so their texts can be compared as a whole list.
class tst_PhotoChangedElsewhere : public QObject
{
    Q_OBJECT

private slots:
    // In test mode QStandardPaths returns separate locations, so files kept under the user's own
    // settings and data paths are not touched by a run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aSaveKeepsWhatTheOtherWorkstationStored_data()
    {
        // Selects the dialog to drive. The names starting with "note" share one branch, and the
        // last branch, procedures, takes every name not matched before it.
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table"); // empty: the patient's own row
        QTest::addColumn<QString>("keyColumn");
        // With an empty key column and key the change is an added row, not an update, as in the
        // "procedures, one added" case.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("changes"); // column, value, ...; a row added after "+"
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told"); // "column: theirs"; empty: nothing told
        // Joining with || gives NULL as soon as one part is NULL, so this query relies on the seed
        // setting all three columns.
        const QString patientRow =
            QStringLiteral(
                "SELECT FirstName || '|' || LastName || '|' || HomeAddressCity FROM PatientInformation WHERE ID = '%1'")
                .arg(Lee);
        // Here only the first name is typed. The other workstation changes the last name and the
        // city, so the row ends as Salem from here with Leigh and New Town from there, and no box
        // is shown.
        QTest::newRow("patient, other fields") << "patient" << MainDatabase << QString() << QString() << Lee
                                               << QStringList{"LastName", "Leigh", "HomeAddressCity", "New Town"}
                                               << patientRow << "Salem|Leigh|New Town" << QString();
        // Both sides change FirstName: Salem is stored and Annie is told. The city, changed only
        // elsewhere, is taken over without being mentioned.
        QTest::newRow("patient, the same field too")
            << "patient" << MainDatabase << QString() << QString() << Lee
            << QStringList{"FirstName", "Annie", "HomeAddressCity", "New Town"} << patientRow << "Salem|Lee|New Town"
            << "FirstName: Annie";

        const QString noteRow = QStringLiteral("SELECT Note || '|' || Doctor FROM Photos");
        // The note is opened and saved without typing. The old text "before" still stands in the
        // box at Save and must not overwrite "healed well".
        QTest::newRow("photo note left alone")
            << "note, nothing typed" << PhotoDatabase << "Photos"
            << "ID" << Lee << QStringList{"Note", "healed well"} << noteRow << "healed well|Miller, Ann" << QString();
        QTest::newRow("photo note, typed too")
            << "note" << PhotoDatabase << "Photos"
            << "ID" << Lee << QStringList{"Note", "healed well"} << noteRow << "Salem|Miller, Ann"
            << "Note: healed well";

        // City and Email can be NULL, and group_concat skips NULL values. Without ifnull a person
        // lacking either would vanish from the result instead of showing as "OB000001::".
        const QString staffRows = QStringLiteral("SELECT group_concat(ID || ':' || ifnull(City, '') || ':' || "
                                                 "ifnull(Email, ''), ',') FROM Employees");
        // The pair before "+" updates Email of MA000000, and the four pairs after it add ZZ000009.
        // The City typed here lands beside the new Email, and the Save must not remove the person
        // it never loaded.
        QTest::newRow("personnel, another field and a person added")
            << "personnel" << MainDatabase << "Employees"
            << "ID"
            << "MA000000" << QStringList{"Email",  "ann@example.org", "+",    "ID",         "ZZ000009", "Title",
                                         "Doctor", "Last Name",       "Zeta", "First Name", "Zoe"}
            << staffRows << "MA000000:Salem:ann@example.org,OB000001::,ZZ000009::" << QString();
        // In a table of many rows the message names the row too, so the told column reads "City
        // (MA000000)", unlike the plain "FirstName" of the patient case.
        QTest::newRow("personnel, the same field too")
            << "personnel" << MainDatabase << "Employees"
            << "ID"
            << "MA000000" << QStringList{"City", "Boston"} << staffRows << "MA000000:Salem:,OB000001::"
            << "City (MA000000): Boston";

        const QString procedureRows = QStringLiteral(
            "SELECT group_concat(Code || ':' || Description, ',') FROM Procedures");
        // Code 30 is not in the grid the user saves, so a Save that rewrote the table from the
        // grid alone would lose it.
        QTest::newRow("procedures, one added") << "procedures" << MainDatabase << "Procedures" << QString() << QString()
                                               << QStringList{"Code", "30", "Description", "Otoplasty"} << procedureRows
                                               << "10:Salem,20:Facelift,30:Otoplasty" << QString();
        QTest::newRow("procedures, the same description")
            << "procedures" << MainDatabase << "Procedures"
            << "Code"
            << "10" << QStringList{"Description", "Nose job"} << procedureRows << "10:Salem,20:Facelift"
            << "Description (10): Nose job";
    }
    void aSaveKeepsWhatTheOtherWorkstationStored()
    {
        QFETCH(QString, save);
        QFETCH(QString, database);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QStringList, changes);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        ztest::TestDataFolder data;
        seed(data);
        ztest::ScriptedMessages messages;
        // Starts false and is checked after the dialog has closed, so the test also fails when the
        // other workstation's write was never reached.
        bool changed = false;
        const auto otherWorkstation = [&] {
            // Without a "+" the index is -1, and mid(0, -1) returns the whole list, so all pairs
            // belong to the first change. In the personnel case it is 2: one pair goes before it,
            // and mid(3) gives the rest.
            const qsizetype plus = changes.indexOf(QStringLiteral("+"));
            const QList<QPair<QString, QString>> first = pairsOf(changes.mid(0, plus));
            if (table.isEmpty())
                changed = ztest::changePatientElsewhere(data.path(), ztest::otherStation(), key, first);
            else
                changed = ztest::changeTableElsewhere(data.path(), ztest::otherStation(), database, table, keyColumn,
                                                      key, first);
            // The && keeps an earlier failure: if the first change did not succeed, the row is not
            // added and changed stays false.
            if (plus >= 0)
                changed = changed
                          && ztest::changeTableElsewhere(data.path(), ztest::otherStation(), database, table, QString(),
                                                         QString(), pairsOf(changes.mid(plus + 1)));
        };

        if (save == QLatin1String("patient")) {
            ztest::PhotoView shown(data.path());
            COrvoPhotoView *view = shown.view.get();
            view->OnInitialUpdate();
            view->pauseRefresh();
            QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
            CDlgAddModifyPhotos *dialog = view->addModifyDialog();
            CMultiColumnCombo *patients = dialog->patientCombo();
            // The list has to be filled before FindRow can find the patient's row in it. The check
            // of m_strPatientId then proves that choosing the row loaded this patient.
            patients->FillList();
            patients->SetCurRow(patients->FindRow(PatientRows::Id, Lee));
            QCOMPARE(dialog->m_strPatientId, Lee);
            ztest::DialogDriver d(dialog);
            d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, Typed);
            // The write has to fall between loading and Save. Done before the patient was chosen,
            // the dialog would simply load the new values and there would be nothing to merge.
            otherWorkstation();
            ztest::saveScreenshot(dialog, QStringLiteral("photochangedelsewhere_patient"));
            d.click(CDlgAddModifyPhotos::IDC_SAVE);
            QVERIFY(!dialog->isVisible());
        } else if (save.startsWith(QLatin1String("note"))) {
            // The description carries no note, so the text "before" checked below must have been
            // read by the dialog itself, ahead of the other workstation's write.
            PhotoDescription description;
            description.patientId = Lee;
            description.lastName = QStringLiteral("Lee");
            description.firstName = QStringLiteral("Ann");
            CDlgPhotoProfile profile(data.path(), data.filePath(Photo), description);
            ztest::DialogDriver d(&profile);
            runWith(
                profile,
                [&] {
                    QCOMPARE(d.text(CDlgPhotoProfile::IDC_NOTE), QStringLiteral("before"));
                    // Matches the exact name, so "note, nothing typed" goes on to Save with the
                    // note as it was loaded.
                    if (save == QLatin1String("note"))
                        d.as<QPlainTextEdit>(CDlgPhotoProfile::IDC_NOTE)->setPlainText(Typed);
                    otherWorkstation();
                    d.click(1);
                },
                [&] { return profile.DoModal(); });
        } else if (save == QLatin1String("personnel")) {
            CDlgSetup setup(data.path());
            ztest::DialogDriver d(&setup);
            runWith(
                setup,
                [&] {
                    // Column 6 of this grid is City and row 0 is MA000000, as the expected
                    // "MA000000:Salem" shows. A changed column order would need a new index here.
                    d.editCell(CDlgSetup::IDC_GRID, 0, 6, Typed);
                    otherWorkstation();
                    ztest::saveScreenshot(&setup, QStringLiteral("photochangedelsewhere_personnel"));
                    d.click(1);
                },
                [&] { return setup.exec(); });
        } else {
            CDlgProcedures procedures(data.path());
            ztest::DialogDriver d(&procedures);
            runWith(
                procedures,
                [&] {
                    // Row 0 is code 10 and column 1 its description, the same field the "same
                    // description" case changes elsewhere.
                    d.editCell(CDlgProcedures::IDC_GRID, 0, 1, Typed);
                    otherWorkstation();
                    d.click(1);
                },
                [&] { return procedures.exec(); });
        }
        QVERIFY(changed);
        // The told text is split at its first ": " only: "City (MA000000): Boston" gives the field
        // "City (MA000000)" and the value "Boston". Comparing the whole list also catches a second
        // or unexpected box.
        QCOMPARE(messages.texts(),
                 told.isEmpty()
                     ? QStringList()
                     : QStringList{zshared::ChangedElsewhereText(
                         {{told.section(QStringLiteral(": "), 0, 0), told.section(QStringLiteral(": "), 1)}})});
        QCOMPARE(ztest::sqlite(data.filePath(database), query), stored);
    }

    // A patient the photo program adds is entered today at 00:00, stored as
    // the main program and the scheduler store it; a row entered before by
    // the photo program (its date as text) reads as the same day.
    void aNewPatientIsEnteredOnADate()
    {
        ztest::TestDataFolder data;
        seed(data);
        // This row stands for the older form, the date as plain text without leading zeros, such
        // as 3/4/2024, and carries no time.
        ztest::sqlite(data.filePath(MainDatabase),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, EntryDate) VALUES "
                                     "('OT000002', 'Old', 'Text', '%1')")
                          .arg(QDate::currentDate().toString(QStringLiteral("M/d/yyyy"))));
        ztest::ScriptedMessages messages;
        ztest::PhotoView shown(data.path());
        COrvoPhotoView *view = shown.view.get();
        view->OnInitialUpdate();
        view->pauseRefresh();
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Nia"));
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("New"));
        CMultiColumnCombo *doctors = dialog->doctorCombo();
        doctors->FillList();
        doctors->SetCurRow(0);
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        // An empty list and a closed dialog show that the Save went through without a question or
        // an error, before the stored row is looked at.
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());

        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        // Reads the column raw, so the stored form itself is compared. The loop below would accept
        // either form, because it compares only what the text is read as.
        QCOMPARE(ztest::sqlite(data.filePath(MainDatabase),
                               QStringLiteral("SELECT EntryDate FROM PatientInformation WHERE LastName = 'New'")),
                 zdb::dateToText(today));
        zdb::Database db = zdb::Database::open(data.path(), MainDatabase);
        // Both rows must give the same moment through parseDateText and the same day through
        // dayOfValue. A text without a time has to read as 00:00 for the old row to match.
        for (const QString &last : {QStringLiteral("New"), QStringLiteral("Old")}) {
            zdb::Recordset row = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("LastName"), last);
            QVERIFY(!row.isEOF());
            QCOMPARE(zdb::parseDateText(row.text(QStringLiteral("EntryDate"))), today);
            QCOMPARE(zdb::dayOfValue(row.value(QStringLiteral("EntryDate"))), today.date());
        }
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below it; without
// that its Q_OBJECT members would be undefined at link time.
ZENTA_TEST_MAIN(tst_PhotoChangedElsewhere)
#include "tst_photochangedelsewhere.moc"
