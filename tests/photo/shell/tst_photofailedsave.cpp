// A save of the add/modify dialog that fails (the disk of the data folder
// full, a database another workstation holds locked): the dialog stays with
// everything entered, one message says what failed (the routine's words
// first, the cause after them), nothing is left half stored, and Save
// pressed again stores it all.

#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/COrvoPhotoView.h"
#include "platform/ui/DateEdit.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/photo/shell/PhotoViewFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"

#include <QComboBox>
#include <QDirIterator>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Before the application object: the viewer draws with OpenGL.
ztest::VirtualDisplay g_display;

// Writes a real JPEG of one flat colour. The file goes when `dir` does, so the caller keeps its
// folder until the second Save has read the pictures.
QString picture(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "JPG");
    return path;
}

// The files below "Images" (what a full disk holds of its own left out).
QStringList imageFiles(const QString &folder)
{
    // Hidden files are listed too, so a leftover of a failed save counts even if its name begins
    // with a dot. A missing Images folder gives an empty list.
    QStringList files;
    QDirIterator it(QDir(folder).filePath(QStringLiteral("Images")), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(QLatin1String(".filler")))
            files << QDir(folder).relativeFilePath(path);
    }
    // Directory order isn't defined; sorting makes the lists comparable.
    files.sort();
    return files;
}

} // namespace

// One data-driven test: each row makes Save fail in one way, checks what the dialog and the disk
// hold, takes the cause away and presses Save again in the same dialog.
class tst_PhotoFailedSave : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the QStandardPaths locations to test folders, away from the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aFailedSaveKeepsTheDialog_data()
    {
        QTest::addColumn<bool>("newPatient");
        // Selects the branch that sets up the failure. The words must match those compared in the
        // test, since any other text ends in the branch that holds the photo database.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told");
        const QString fullDisk = QStringLiteral(
            "Error in saving the picture.\nThe disk that holds the data folder is full");
        const QString photoDbHeld = QStringLiteral("Error in Save Photo routine\nAnother program or workstation is "
                                                   "using \"ORVO_Photo_DataBase.mdb\"");
        // The duplicate check before the save meets it first: its line, then
        // the plain words.
        const QString mainDbHeld = QStringLiteral("Error in Add \n\nThe patient and the photos could not be saved: "
                                                  "another program or workstation is using \"ORVO_DataBase.mdb\"");
        // The new patient's row itself, after the check: the save's line.
        const QString patientRefused = QStringLiteral("Error in Save routine\n\nThe patient and the photos could not "
                                                      "be saved: the database answered \"refused\"");
        // Both modes with three causes each give six rows; the refused row below makes seven.
        for (bool newPatient : {true, false}) {
            const char *mode = newPatient ? "new patient" : "patient modified";
            QTest::addRow("%s, full disk", mode) << newPatient << "full disk" << fullDisk;
            QTest::addRow("%s, photo database held", mode) << newPatient << "photo database" << photoDbHeld;
            QTest::addRow("%s, main database held", mode) << newPatient << "main database" << mainDbHeld;
        }
        // For a new patient only: the trigger behind this cause fires on INSERT, and a patient
        // being modified is already in the table.
        QTest::addRow("new patient, patient's row refused") << true << "patient refused" << patientRefused;
    }
    void aFailedSaveKeepsTheDialog()
    {
        QFETCH(bool, newPatient);
        QFETCH(QString, cause);
        QFETCH(QString, told);
        if (cause == QLatin1String("full disk"))
            ZTEST_WHERE_DISKS_MOUNT();
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        const QString mainDb = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString photoDb = data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        // One procedure and one known doctor and patient, for the first rows chosen from the lists
        // further down.
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                             "('MA000000', 'Doctor', 'Miller', 'Ann');"
                                             "INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty');"
                                             "INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) VALUES "
                                             "('AA000001', 'Adams', 'Amy', 'Miller, Ann')"));
        // Stays null for the other causes, and the steps below test it for that. Declared after
        // `data`, it is destroyed before the folder it lies in.
        std::unique_ptr<ztest::FullDisk> disk;
        if (cause == QLatin1String("full disk")) {
            disk = std::make_unique<ztest::FullDisk>(data.filePath(QStringLiteral("Images")));
            if (!disk->isAvailable())
                QSKIP(qPrintable(disk->why()));
        }
        ztest::PhotoView view(data.path());
        view->OnInitialUpdate();
        ztest::ScriptedMessages messages;

        QVERIFY(view->OnCommand(newPatient ? COrvoPhotoView::ID_PHOTO_NEW : COrvoPhotoView::ID_PHOTO_MODIFY));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        if (newPatient) {
            d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Cora"));
            d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Cole"));
            dialog->doctorCombo()->FillList();
            dialog->doctorCombo()->SetCurRow(0);
        } else {
            // The list is filled first so that there is a row 0 to choose; the comparison then
            // proves the dialog has taken that patient over.
            dialog->patientCombo()->FillList();
            dialog->patientCombo()->SetCurRow(0);
            QCOMPARE(dialog->m_strPatientId, QStringLiteral("AA000001"));
        }
        auto *procedure = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(), so it is emitted by hand.
        emit procedure->activated(0);
        d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->setValue(QDate::currentDate());
        d.type(CDlgAddModifyPhotos::IDC_NOTE, QStringLiteral("before surgery"));
        const QStringList files{picture(chosen, QStringLiteral("a.jpg"), Qt::darkRed),
                                picture(chosen, QStringLiteral("b.jpg"), Qt::darkCyan)};
        // Set directly, in place of a choice in a file dialog.
        dialog->m_strPhotoFiles = files;
        // Taken before the first Save; both later counts are measured from it, whatever rows the
        // folder started with.
        const QString patientsBefore = ztest::sqlite(mainDb, QStringLiteral("SELECT count(*) FROM PatientInformation"));

        ztest::HolderProcess other;
        ztest::ShortDatabaseWait shortWait;
        // With these causes the patient's part fails before the pictures' turn, so the message has
        // no list of pictures.
        const bool patientFailed = cause == QLatin1String("main database") || cause == QLatin1String("patient refused");
        // The failure starts only now, with the dialog open and filled in, so that it meets Save
        // and not the loading of the lists. The trigger stops inserts alone; reads of the table
        // still work.
        if (disk)
            QVERIFY(disk->fill());
        else if (cause == QLatin1String("patient refused"))
            ztest::sqlite(mainDb, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PatientInformation BEGIN "
                                                 "SELECT RAISE(ABORT, 'refused'); END"));
        else
            QVERIFY(other.holdDatabase(cause == QLatin1String("main database") ? mainDb : photoDb));
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        // Exactly one: a message for each of the two pictures would fail here.
        QCOMPARE(messages.count(), 1);
        const QString said = messages.lastText();
        if (patientFailed) {
            QVERIFY2(said.startsWith(told), qPrintable(said));
        } else {
            QVERIFY2(said.startsWith(told), qPrintable(said));
            // Both full paths, in the order chosen. The two-argument arg() replaces both places in
            // one pass, so a percent sign in a path does no harm.
            QVERIFY2(said.contains(
                         QStringLiteral("These pictures were not stored:\n%1\n%2\n").arg(files.at(0), files.at(1))),
                     qPrintable(said));
            QVERIFY2(said.endsWith(QLatin1String("press Save again to store them.")), qPrintable(said));
        }

        // The dialog with everything entered.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->m_strPhotoFiles, files);
        QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_NOTE), QStringLiteral("before surgery"));
        QCOMPARE(procedure->currentText(), QStringLiteral("Rhinoplasty"));
        QCOMPARE(d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->value(), QDate::currentDate());
        // Cora was typed; Amy came from the patient's row when she was chosen.
        QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_FIRSTNAME),
                 newPatient ? QStringLiteral("Cora") : QStringLiteral("Amy"));
        ztest::saveScreenshot(dialog, QStringLiteral("photo_failed_save_kept"));
        // A new patient is stored only when the pictures failed after it
        // (their rows): the dialog then modifies that patient.
        const bool patientStored = newPatient && cause == QLatin1String("photo database");
        // For a new patient with the photo database held this is true && !true, so false: the next
        // Save must change Cole's row, not add a second. With the full disk the patient isn't
        // stored and the flag stays true.
        QCOMPARE(dialog->m_bNewPatient, newPatient && !patientStored);
        // Done before the counts below, which read the same databases that were held.
        if (disk)
            disk->makeRoom();
        else if (cause == QLatin1String("patient refused"))
            ztest::sqlite(mainDb, QStringLiteral("DROP TRIGGER refuse"));
        else
            other.release();
        // No photo is stored, nor any file of one.
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
        QCOMPARE(imageFiles(data.path()), QStringList());
        // For example, one patient before gives two here if the photo database was held for a new
        // patient, and one in every other case.
        QCOMPARE(ztest::sqlite(mainDb, QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 QString::number(patientsBefore.toInt() + (patientStored ? 1 : 0)));

        // The cause gone, Save stores it all, once.
        messages.clear();
        // Nothing is entered again: this Save works from what the dialog kept.
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        // The pointer is still used after the dialog closes, so the view must hide the dialog
        // here, not delete it at once.
        QVERIFY(!dialog->isVisible());
        // Counted from before the first Save, so a new patient stored by that one and added again
        // by this one would show as two.
        QCOMPARE(ztest::sqlite(mainDb, QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 QString::number(patientsBefore.toInt() + (newPatient ? 1 : 0)));
        // The test never sets the new patient's ID, so it is looked up by the name typed.
        const QString patient = newPatient ? ztest::sqlite(mainDb, QStringLiteral("SELECT ID FROM PatientInformation "
                                                                                  "WHERE LastName = 'Cole'"))
                                           : QStringLiteral("AA000001");
        // Both photos share patient, procedure and note, so the two lines are equal and row order
        // doesn't matter. One arg() fills both %1.
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT ID || '|' || Procedure || '|' || Note FROM Photos")),
                 QStringLiteral("%1|Rhinoplasty|before surgery\n%1|Rhinoplasty|before surgery").arg(patient));
        // Two pictures end as four files; remains of the failed attempt would raise the number.
        QCOMPARE(imageFiles(data.path()).size(), 4);
        // The view behind the dialog must show the new photos without being opened again.
        QCOMPARE(view->thumbnailList()->count(), 2);
    }
};

ZENTA_TEST_MAIN(tst_PhotoFailedSave)
#include "tst_photofailedsave.moc"
