// The photo profile and the grid settings dialogs.

#include "photo/viewer/CDlgGridSettings.h"
#include "photo/viewer/CDlgPhotoProfile.h"
#include "platform/ui/DialogClosing.h"
#include "shared/patients/RemovedPatients.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Used as text only: the tests store it in the Photos table and hand the same string to the
// dialog, which finds the row by it.
const QString Photo = QStringLiteral("/office/Images/SJ000001/SJ000001-120.jpg");

// Must stay equal to the ID written out in the INSERT statements for Photos, or the profile would
// belong to another patient than the stored row.
const QString Patient = QStringLiteral("SJ000001");

// The photos and their notes are in this file, while the patients are in the main database, so a
// test of a stored note fills both.
QString photoDb(const ztest::TestDataFolder &data)
{
    return data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
}

// The photo's patient, as the thumbnail list tells the profile of it.
PhotoDescription patientOf(const ztest::TestDataFolder &data)
{
    // Besides building the description this adds the patient to the main database, so a test calls
    // it once for its data folder. Only the patient ID is set; a test that wants names or a doctor
    // shown fills them in itself.
    ztest::sqlite(
        data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
        QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('%1', 'Smith', 'John')")
            .arg(Patient));
    PhotoDescription description;
    description.patientId = Patient;
    return description;
}

} // namespace

// The dialogs run modally, so each test queues its steps with a zero timer before opening one;
// they run once the dialog's event loop has started. They type and click through DialogDriver,
// where 1 is OK and 2 is Cancel. After the dialog returns, the test checks its result, the stored
// note and the messages shown.
class tst_PhotoDialogs : public QObject
{
    Q_OBJECT

private slots:
    void gridSettingsOpenWithTheStep()
    {
        CDlgGridSettings grid(QColor(10, 20, 30), 7);
        ztest::DialogDriver d(&grid);
        QTimer::singleShot(0, &grid, [&] {
            ztest::saveScreenshot(&grid, QStringLiteral("photo_grid_settings"));
            QCOMPARE(d.text(CDlgGridSettings::IDC_STEP), QStringLiteral("7"));
            d.click(1);
        });
        QCOMPARE(grid.exec(), int(QDialog::Accepted));
        // OK without a change hands back the step and the colour that the constructor was given.
        QCOMPARE(grid.m_nGridStep, 7);
        QCOMPARE(grid.m_gridColor, QColor(10, 20, 30));

        // Starts from 5, so the 0 checked at the end can only come from choosing the first entry
        // of the step list.
        CDlgGridSettings other(Qt::gray, 5);
        ztest::DialogDriver o(&other);
        QTimer::singleShot(0, &other, [&] {
            auto *steps = o.as<QComboBox>(CDlgGridSettings::IDC_STEP);
            QCOMPARE(steps->count(), 11);
            steps->setCurrentIndex(0);
            o.click(1);
        });
        QCOMPARE(other.exec(), int(QDialog::Accepted));
        QCOMPARE(other.m_nGridStep, 0);
    }

    void profileStoresTheNote_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        // 1024 characters is the longest note that is stored; one more is refused.
        QTest::newRow("1024 characters") << 1024 << true;
        QTest::newRow("1025 characters") << 1025 << false;
    }
    void profileStoresTheNote()
    {
        QFETCH(int, length);
        QFETCH(bool, stored);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // A note refused: told, then Cancel asks before it goes.
        messages.answer({zui::IdOk, zui::IdYes});
        ztest::sqlite(photoDb(data), QStringLiteral("INSERT INTO Photos (ID, Photo, Note) VALUES ('SJ000001', '%1', 'before')").arg(Photo));
        PhotoDescription description = patientOf(data);
        description.lastName = QStringLiteral("Smith");
        description.mi = QStringLiteral("Q");
        description.firstName = QStringLiteral("John");
        description.dob = QStringLiteral("1/2/1970");
        description.doctor = QStringLiteral("Miller, Ann");
        description.procedure = QStringLiteral("Rhinoplasty");
        CDlgPhotoProfile profile(data.path(), Photo, description);
        ztest::DialogDriver d(&profile);
        const QString note(length, QLatin1Char('n'));
        // Set inside the timer's steps but declared outside, because it is checked after the
        // dialog has closed.
        bool stayedOpen = false;
        QTimer::singleShot(0, &profile, [&] {
            QCOMPARE(d.text(CDlgPhotoProfile::IDC_NOTE), QStringLiteral("before"));
            QCOMPARE(d.text(CDlgPhotoProfile::IDC_DOCTOR), QStringLiteral("Miller, Ann"));
            ztest::saveScreenshot(&profile, QStringLiteral("photo_profile"));
            d.as<QPlainTextEdit>(CDlgPhotoProfile::IDC_NOTE)->setPlainText(note);
            d.click(1);
            // The click has been handled by the time it returns, so a dialog still visible here
            // means that OK was refused. Only then is Cancel needed to end DoModal.
            stayedOpen = profile.isVisible();
            if (stayedOpen)
                d.click(2);
        });
        profile.DoModal();
        QCOMPARE(stayedOpen, !stored);
        // The length shows which note is stored: 1024 for the new one, or 6 for the untouched
        // "before".
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT length(Note) FROM Photos")),
                 QString::number(stored ? length : 6));
        QCOMPARE(messages.count(), stored ? 0 : 2);
        if (!stored)
            QCOMPARE(messages.lastText(), zui::dropChangesQuestion());
    }

    // Another workstation holds the photo database past the wait at OK:
    // one plain message, the note stays in the open dialog, OK then stores it.
    void profileNoteWhoseSaveFailsStaysOpen()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        ztest::sqlite(
            photoDb(data),
            QStringLiteral("INSERT INTO Photos (ID, Photo, Note) VALUES ('SJ000001', '%1', 'before')").arg(Photo));
        const PhotoDescription description = patientOf(data);
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        CDlgPhotoProfile profile(data.path(), Photo, description);
        ztest::DialogDriver d(&profile);
        // Filled while the dialog is open and checked after DoModal has returned.
        ztest::HeldSave seen;
        QTimer::singleShot(0, &profile, [&] {
            d.type(CDlgPhotoProfile::IDC_NOTE, QStringLiteral("healed well"));
            // Gets the OK click as one function and, as another, the check that the typed note is
            // still in the dialog. Nothing else here presses OK, so the Accepted result below
            // comes from this click as well.
            seen = ztest::pressWhileHeld(
                other, photoDb(data), &profile, messages, [&] { d.click(1); },
                [&] { return d.text(CDlgPhotoProfile::IDC_NOTE) == QLatin1String("healed well"); });
            // Ends the modal loop if the note was still not stored. DoModal then returns Rejected
            // and the comparison below fails, instead of the test waiting for ever.
            if (profile.isVisible())
                profile.reject();
        });
        QCOMPARE(profile.DoModal(), int(QDialog::Accepted));
        QCOMPARE(seen.told.size(), 1);
        QCOMPARE(ztest::splitFailure(seen.told.first()).line, QStringLiteral("Error in --Profile--"));
        QVERIFY2(ztest::splitFailure(seen.told.first())
                     .cause.startsWith(QLatin1String("The photo's note could not be saved: another program or "
                                                     "workstation is using \"ORVO_Photo_DataBase.mdb\"")),
                 qPrintable(seen.told.first()));
        QVERIFY(seen.stayedOpen);
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT Note FROM Photos")),
                 QStringLiteral("healed well"));
    }

    // Without a row in Photos the dialog opens with an empty note. OK still closes it as accepted
    // and without a message, but the count of 0 shows that saving does not create a row.
    void profileOfAPhotoWithoutARow()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        CDlgPhotoProfile profile(data.path(), Photo, patientOf(data));
        ztest::DialogDriver d(&profile);
        QTimer::singleShot(0, &profile, [&] {
            QCOMPARE(d.text(CDlgPhotoProfile::IDC_NOTE), QString());
            d.as<QPlainTextEdit>(CDlgPhotoProfile::IDC_NOTE)->setPlainText(QStringLiteral("x"));
            d.click(1);
        });
        QCOMPARE(profile.DoModal(), int(QDialog::Accepted));
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
        QCOMPARE(messages.count(), 0);
    }

    // A photo told of no patient is nobody's: its profile is refused with
    // the message of a command without a patient, each time, and nothing
    // is shown or stored.
    void profileOfNoPatient()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        // The row has an empty ID, the same as the empty description below, so a search by patient
        // and photo could find it. The refusal must therefore come from the missing patient, not
        // from a missing row.
        ztest::sqlite(photoDb(data),
                      QStringLiteral("INSERT INTO Photos (ID, Photo, Note) VALUES ('', '%1', 'before')").arg(Photo));
        // The second round shows that the message comes again and is not told just once.
        for (int time = 1; time <= 2; ++time) {
            bool shown = false;
            CDlgPhotoProfile profile(data.path(), Photo, {});
            // Runs only if the dialog opens after all; it then presses OK so that DoModal ends and
            // the checks below can report it.
            QTimer::singleShot(0, &profile, [&] {
                shown = profile.isVisible();
                if (shown)
                    ztest::DialogDriver(&profile).click(1);
            });
            QCOMPARE(profile.DoModal(), int(QDialog::Rejected));
            QVERIFY(!shown);
            QCOMPARE(messages.count(), time);
            QCOMPARE(messages.lastText(), zshared::NoPatientText());
        }
        QCOMPARE(ztest::sqlite(photoDb(data), QStringLiteral("SELECT Note FROM Photos")), QStringLiteral("before"));
    }
};

ZENTA_TEST_MAIN(tst_PhotoDialogs)
#include "tst_photodialogs.moc"
