// The photo program's main view and its add/modify dialog on a data folder:
// the first update, the dates, adding a patient with photos, the checks of
// the dialog, deleting a patient or a photo, and the change poll.

#include "photo/shell/CDlgAbout.h"
#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/CDlgProcedures.h"
#include "shared/controls/CImageButton.h"
#include "photo/shell/CDlgSetup.h"
#include "photo/shell/CMainFrame.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/store/PhotoSave.h"
#include "photo/viewer/CPhotoViewer.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/dialogs/SplashPicture.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/Logins.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/photo/shell/PhotoViewFixture.h"
#include "platform/ui/DialogClosing.h"
#include "shared/patients/PatientRecords.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPictures.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using ztest::TestLogins;

namespace {

// Before the application object: the viewer draws with OpenGL.
ztest::VirtualDisplay g_display;

// Station is the identity under which the view's own flags are read, and Other plays a second
// workstation. With the two kept apart, a test can tell which station's slot in the network
// monitor file a change raised.
const QString Station = ztest::PhotoStation;
const QString Other = QStringLiteral("AA:BB:CC:DD:EE:02");

// The main database holds staff, procedures, patients and the configuration counters. The photo
// rows are in ORVO_Photo_DataBase.mdb beside it, so a check of both sides of a save or a deletion
// has to query two files.
QString mainDb(const ztest::TestDataFolder &data)
{
    return data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
}

// The values are pasted straight into the SQL text, so a name with a single quote would break the
// statement. The fixed title Doctor is what lets the person into the doctor lists, which show
// Miller and Ann as "Miller, Ann"; patient rows name their doctor by that same text.
void addDoctor(const ztest::TestDataFolder &data, const QString &id, const QString &last, const QString &first)
{
    ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                               "VALUES ('%1', 'Doctor', '%2', '%3')").arg(id, last, first));
}

// Makes a real JPEG, because the photos pass through the program's own reading and thumbnail
// making. The lighter rectangle covers x 60 to 419 and y 60 to 299 of the 480 x 360 picture, which
// leaves a border of the given colour.
QString picture(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(60, 60, 360, 240, colour.lighter(150));
    // Painting has to end before the image is written, so that the file holds the finished
    // picture.
    p.end();
    const QString path = dir.filePath(name);
    image.save(path, "JPG");
    return path;
}

// Ann Lee, Dr Miller's patient, with one photo of today chosen from
// chosen: the photo's path, or empty when it was not stored.
QString storeOnePhoto(const ztest::TestDataFolder &data, const QTemporaryDir &chosen)
{
    addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
    ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) "
                                               "VALUES ('LA000001', 'Lee', 'Ann', 'Miller, Ann')"));
    // Stores through PhotoSave without the dialog, for tests that only need a photo to be there.
    // The request carries what the dialog would otherwise collect.
    PhotoSaveRequest request;
    request.dataFolder = data.path();
    request.patientId = QStringLiteral("LA000001");
    // Today lies inside the search's starting range, which runs from one year ago to today, so the
    // photo is found without touching the dates. The request takes the date as text with two-digit
    // month and day.
    request.date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    request.procedure = QStringLiteral("Rhinoplasty");
    request.doctor = QStringLiteral("Miller, Ann");
    request.files = {picture(chosen, QStringLiteral("a.jpg"), Qt::darkRed)};
    // Taking the value at 0 gives an empty string when the returned list is empty, so a failed
    // store reaches the caller as an empty path instead of an index out of range.
    return PhotoSave::StorePhotos(request).value(0);
}

using ztest::PhotoView;

// Reads the monitor file afresh on each call, so a test sees what is on disk and not a state the
// view keeps. The column is read in the slot found for the station, and the flag comes back as
// text: "1" raised, "0" not.
QString flag(const QString &folder, const QString &station, int column)
{
    zshared::NetworkMonitorRecord record;
    zshared::NetworkMonitorFile::read(folder, &record);
    return record.flag(column, record.slotOf(station));
}

// Dr. Ann Miller's patients Amy Adams (AA000001) and Ben Brown (BB000002).
void addAdamsAndBrown(const ztest::TestDataFolder &data)
{
    // Tests count on Adams coming before Brown: in the dialog's patient box row 0 is AA000001 and
    // row 1 is BB000002. A change to the names or identifiers here shifts which patient those
    // tests change or delete.
    addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
    ztest::sqlite(mainDb(data),
                  QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) VALUES "
                                 "('AA000001', 'Adams', 'Amy', 'Miller, Ann'), ('BB000002', 'Brown', "
                                 "'Ben', 'Miller, Ann')"));
}

// Delete Patient in the Add/Modify dialog, the erase password given.
void confirmPatientsDeletion(CDlgAddModifyPhotos *dialog)
{
    // The answer has to be prepared before the click, because the password box is modal and the
    // click does not return until it closes. Giving the password only records the confirmation for
    // the chosen patient; nothing is deleted until Save is pressed.
    ztest::whenModal([](QWidget *password) {
        ztest::DialogDriver(password).type(1079, TestLogins::ErasePassword);
        ztest::DialogDriver(password).click(1);
    });
    ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_DELETEPATIENT);
}

// Picks the doctor of that row in the dialog's doctor list with the keys.
void chooseDoctor(CDlgAddModifyPhotos *dialog, int row)
{
    // Rows count from the first doctor, as the dialog's list has no "All Doctors" entry: row 0
    // here is the doctor who stands in row 1 of the view's doctor selector.
    CMultiColumnCombo *doctors = dialog->doctorCombo();
    doctors->FillList();
    doctors->SetCurRow(row);
}

} // namespace

// Every test builds its own data folder and view, so nothing passes from one test to the next. The
// usual order is to prepare the databases by SQL, start the view with OnInitialUpdate, which reads
// the lists, then drive the dialog or the selectors and check databases, files, lists and
// messages. The messages are part of the checks: a box nobody expected fails the test.
class tst_PhotoView : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the paths from QStandardPaths to separate test locations, so a run does not
    // read or write the settings and data of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One doctor and one procedure are enough for a quiet start: with a doctor in the table the
    // personnel set-up does not come up, so no modal dialog has to be answered here.
    void firstUpdateSetsUpTheSelectorsAndDates()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QCOMPARE(messages.count(), 0);
        // A start that read all its lists leaves the view marked as set up and no longer as
        // updating. The tests of failing starts look at the same first mark to see that the start
        // did not finish.
        QVERIFY(view->m_bSetUp);
        QVERIFY(!view->m_bUpdating);
        // The selectors put general entries before the rows from the database. "All Doctors" is
        // row 0 and the first doctor row 1, while in the patient selector "All Patients" is row 1,
        // so a first patient comes at row 2.
        QCOMPARE(view->doctorRows(), (QStringList{QStringLiteral("All Doctors"), QStringLiteral("Miller, Ann")}));
        QCOMPARE(view->procedureSelector()->GetCellText(1, 0), QStringLiteral("Rhinoplasty"));
        QCOMPARE(view->patientSelector()->GetCellText(1, 0), QStringLiteral("All Patients"));
        // From is To one year before; To starts today.
        QCOMPARE(view->toDate()->value(), QDate::currentDate());
        // The expected date is worked out with addYears, which moves to the last valid day where
        // the day does not exist: on 29 February it gives 28 February of the year before.
        QCOMPARE(view->fromDate()->value(), QDate::currentDate().addYears(-1));
        QVERIFY(view->poller()->isActive());
        // The thumbnail folder has to exist once the view has started, even when no photo was ever
        // stored.
        QVERIFY(QDir(data.filePath(QStringLiteral("Images/thumbnails"))).exists());
        ztest::saveScreenshot(view.view.get(), QStringLiteral("photo_view_empty"));
    }

    // A list the start cannot read is told once, by its routine: one box
    // whose first line is the routine's, the line the office and its
    // support know; the start adds nothing, and the close request is still
    // heard.
    void aListTheStartCannotReadIsToldOnce_data()
    {
        QTest::addColumn<QString>("table"); // dropped from the main database
        QTest::addColumn<QString>("line");
        // Each row drops the table of one list and names the line that list's routine must tell.
        // The lines are compared letter for letter, so wording such as "Unhandle exceptions" has
        // to stay as it is in the program and here.
        QTest::newRow("doctors") << "Employees"
                                 << "Error in Employee data base (MainView)";
        QTest::newRow("procedures") << "Procedures"
                                    << "Unhandle exceptions - building the procedure list (MainView)";
        QTest::newRow("patients") << "PatientInformation"
                                  << "Error in building the patient list (MainView)";
    }
    void aListTheStartCannotReadIsToldOnce()
    {
        QFETCH(QString, table);
        QFETCH(QString, line);
        ztest::TestDataFolder data;
        // The doctor keeps the procedure and patient cases away from the personnel set-up, which
        // would otherwise come first. He is added before the table is dropped, since in the
        // doctors case there is no Employees table left to insert into afterwards.
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data), QStringLiteral("DROP TABLE %1").arg(table));
        ztest::ScriptedMessages messages;
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QCOMPARE(messages.count(), 1);
        // The told text is split into the routine's own line and the cause from the database. Only
        // the start of the cause is checked, as its remainder differs with the table that is gone.
        const ztest::ToldFailure told = ztest::splitFailure(messages.lastText());
        QCOMPARE(told.line, line);
        QVERIFY2(told.cause.startsWith(QLatin1String("Code = ")), qPrintable(messages.lastText()));
        // The failed start must not count as set up, yet the poller has to run: it is the poller
        // that passes on a close request, and without it the view would not hear one.
        QVERIFY(!view->m_bSetUp);
        QVERIFY(view->poller()->isActive());
    }

    // Both cases open the set-up and differ in how it ends. Saving a doctor lets the same start go
    // on to the finished lists; cancelling leaves the view without set-up and without an
    // add/modify dialog.
    void withoutDoctorsThePersonnelSetupComes_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void withoutDoctorsThePersonnelSetupComes()
    {
        QFETCH(bool, save);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        PhotoView view(data.path());
        // Prepared before OnInitialUpdate, because the set-up dialog opens inside that call and
        // blocks it until the dialog is closed. Button 2 cancels and button 1 saves.
        ztest::whenModal([save](QWidget *dialog) {
            ztest::saveScreenshot(dialog, QStringLiteral("photo_setup"));
            if (!save) {
                ztest::DialogDriver(dialog).click(2);
                return;
            }
            // In this grid column 1 is the title, column 2 the last name and column 4 the first
            // name, as the resulting "Jones, Bob" shows.
            auto *grid = ztest::DialogDriver(dialog).as<zui::DataTable>(1064);
            const int row = grid->addRow();
            grid->setText(row, 1, QStringLiteral("Doctor"));
            grid->setText(row, 2, QStringLiteral("Jones"));
            grid->setText(row, 4, QStringLiteral("Bob"));
            // The cells are set by the program and not typed, so the signal of an edit is given by
            // hand. It comes once, after the last cell, when the row is complete.
            emit grid->cellChanged(row, 4);
            ztest::DialogDriver(dialog).click(1);
        });
        view->OnInitialUpdate();
        // Asking for the value at 0 gives an empty string when no message came, so the comparison
        // fails with a readable difference instead of stopping on a bad index.
        QCOMPARE(messages.texts().value(0),
                 QStringLiteral("There are no doctors name in the database.\nIn the following setup table, please "
                                "enter at least\none doctor name."));
        QCOMPARE(view->m_bSetUp, save);
        if (save) {
            QCOMPARE(view->doctorRows(), (QStringList{QStringLiteral("All Doctors"), QStringLiteral("Jones, Bob")}));
            // A new identifier starts with the initials, last name first, followed by six digits:
            // Jones, Bob becomes JB000000.
            QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID FROM Employees")), QStringLiteral("JB000000"));
        } else {
            // Without set-up there is no dialog at all, so code that asks the view for it has to
            // expect a null pointer in this state.
            QVERIFY(!view->addModifyDialog());
        }
        // Set up or not, the console's close request is heard.
        QSignalSpy closing(view.view.get(), &COrvoPhotoView::closeRequested);
        view.closeRequest = true;
        // The tick is called directly, so the test does not wait for the timer and exactly one
        // poll takes place between the request and the count.
        view->poller()->tick();
        QCOMPARE(closing.count(), 1);
    }

    // A staff member typed in the set-up with a title of his own ("Dr.") is
    // no doctor here: the set-up's Title cell offers the titles the lists
    // look for, and the doctor lists that stay empty say which they take.
    void staffTitledOtherwiseAreNoDoctors()
    {
        // The folder starts without staff, so the set-up opens by itself as in the test before.
        // This time a person is saved whose title keeps him out of the doctor lists.
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        PhotoView view(data.path());
        QString offered;
        // The cell's offered titles are copied out while the dialog is open, because the grid
        // cannot be asked after the dialog has ended. They come as one string with tabs between
        // the titles.
        ztest::whenModal([&offered](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            auto *grid = d.as<zui::DataTable>(1064);
            const int row = grid->addRow();
            offered = grid->cellList(row, 1);
            // The cell also accepts a title that is not in its list, and the title is stored just
            // as typed. So the table can hold staff and the doctor lists still be empty.
            d.editCell(1064, row, 1, QStringLiteral("Dr."));
            d.editCell(1064, row, 2, QStringLiteral("Jones"));
            d.editCell(1064, row, 4, QStringLiteral("Bob"));
            d.click(1);
        });
        view->OnInitialUpdate();
        QCOMPARE(offered, QStringLiteral("Doctor\tSurgeon\tAnesthesiologist\tConsultant\tOther"));
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT Title FROM Employees")), QStringLiteral("Dr."));
        // The first message is the one asking for a doctor name, the second explains why the list
        // is still empty. The count is checked before the second text is read by index, which
        // would be out of range if it had not come.
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.texts().at(1).startsWith(QLatin1String("The doctor list shows the staff whose title is Doctor "
                                                                 "or Surgeon")),
                 qPrintable(messages.texts().at(1)));
        QVERIFY(messages.texts().at(1).contains(QLatin1String("Settings > Setup...")));
        QCOMPARE(view->doctorRows(), QStringList{QStringLiteral("All Doctors")});
        // The explanation stays available after its box is closed: the tool tip of the doctor
        // selector repeats the same text.
        QCOMPARE(view->doctorSelector()->toolTip(), messages.texts().at(1));

        view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW);
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        QVERIFY(dialog);
        // The view's selector still has its "All Doctors" row, but the dialog's list has no such
        // entry and is truly empty. The placeholder tells the reason in the field itself.
        QCOMPARE(dialog->doctorCombo()->GetRowCount(), 0);
        QCOMPARE(dialog->doctorCombo()->lineEdit()->placeholderText(),
                 QStringLiteral("(no staff titled Doctor or Surgeon)"));
        ztest::saveScreenshot(dialog, QStringLiteral("photo_dialog_no_doctors"));
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Ann"));
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Lee"));
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.count(), 3);
        // The ordinary refusal for a missing doctor is followed by a blank line and the same
        // explanation as at the start, since choosing another row could not help here. With a
        // doctor in the list the refusal stands alone, as the checks of the dialog show.
        QCOMPARE(messages.lastText(), QStringLiteral("You must have a valid doctor\n\n") + messages.texts().at(1));
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 QStringLiteral("0"));
    }

    void newPatientWithPhotos()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // Both stations need a slot in the monitor file before Save, because the test later reads
        // flags of each to see who was told.
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), Station);
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), Other);
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        // The usage count goes up by one for each stored photo, so the two photos saved below must
        // turn 120 into 122. A start value other than 0 shows that the count is continued and not
        // begun anew.
        ztest::sqlite(mainDb(data), QStringLiteral("UPDATE Configuration SET \"Usage Count\" = 120"));
        PhotoView view(data.path());
        view->OnInitialUpdate();

        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        // The command returns with the dialog still open, so the dialog is driven directly from
        // here and needs no handler for a modal box.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add New Information and Photos"));
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("John"));
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Smith"));
        d.type(CDlgAddModifyPhotos::IDC_MI, QStringLiteral("Q"));
        // Three days back differs from today's date, so the caption checked later proves that the
        // chosen date was stored. It still lies within the year the search covers.
        d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->setValue(QDate::currentDate().addDays(-3));
        chooseDoctor(dialog, 0);
        auto *procedure = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        // A QComboBox emits activated only for a choice made by the user, not when the index is
        // set by the program. The test emits it so that the dialog takes the procedure as chosen.
        emit procedure->activated(0);
        // The file list is filled directly in place of the file dialog, which has its own test.
        // One name ends in capital letters and the other in small ones, and both have to be
        // stored.
        dialog->m_strPhotoFiles = {picture(chosen, QStringLiteral("a.JPG"), Qt::darkRed),
                                   picture(chosen, QStringLiteral("b.jpg"), Qt::darkCyan)};
        ztest::saveScreenshot(dialog, QStringLiteral("photo_add_modify_dialog"));
        d.click(CDlgAddModifyPhotos::IDC_SAVE);

        // Comparing the texts and not only their number shows the wording of an unexpected message
        // when the test fails.
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
        // The query joins the columns with a bar. Smith, John gives the initials SJ, and as the
        // first patient he gets number 1, written with six digits.
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID, LastName, MI, FirstName, Doctor FROM PatientInformation")),
                 QStringLiteral("SJ000001|Smith|Q|John|Miller, Ann"));
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT \"Usage Count\" FROM Configuration")), QStringLiteral("122"));
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM Photos WHERE ID = 'SJ000001' AND Procedure = 'Rhinoplasty'")),
                 QStringLiteral("2"));
        // The search shows the saved patient's photos.
        QCOMPARE(view->m_strPatientId, QStringLiteral("SJ000001"));
        QCOMPARE(view->thumbnailList()->count(), 2);
        // The caption is the name with the middle initial, a line break, and the date without
        // leading zeros, unlike the two-digit form in which a save request carries it.
        QCOMPARE(view->thumbnailList()->item(0)->text(),
                 QStringLiteral("Smith, John Q\n") + QDate::currentDate().addDays(-3).toString(QStringLiteral("M/d/yyyy")));
        // The other programs hear of the new patient.
        QCOMPARE(flag(data.path(), Station, 0), QStringLiteral("1"));
        // Column 1 is the flag that makes a photo view read its patients again. It stays down for
        // the saving station, whose view already shows the patient, and is raised for the other
        // one.
        QCOMPARE(flag(data.path(), Station, 1), QStringLiteral("0"));
        QCOMPARE(flag(data.path(), Other, 1), QStringLiteral("1"));

        // A double click shows the photo in the viewer with its caption.
        QListWidget *list = view->thumbnailList();
        // visualItemRect gives coordinates of the list's viewport, so the mouse events have to go
        // to the viewport and not to the list. The same point serves for the click before the
        // deletion.
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(view->viewer()->photoCount(), 1);
        QVERIFY(view->viewer()->m_strPrintCaption.startsWith(QLatin1String("Smith, John Q ")));
        ztest::saveScreenshot(view.view.get(), QStringLiteral("photo_view_with_photos"));

        // Delete: the clicked thumbnail's row and files go.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // The index of the selected entry matches the row in the thumbnail list. Delete works on
        // this entry, so it has to be selected first.
        QCOMPARE(view->selectedEntry(), 1);
        // The path is copied before the deletion, since the entry that holds it is gone
        // afterwards.
        const QString photo = view->entries().at(1).row.photo;
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_DELETE));
        QCOMPARE(list->count(), 1);
        QVERIFY(!QFileInfo::exists(photo));
        // The deleted photo was the one on show, so the viewer must be emptied too. With the
        // thumbnail gone nothing is selected any more, which is why the Delete command is switched
        // off again.
        QCOMPARE(view->viewer()->photoCount(), 0);
        QVERIFY(!view->IsCommandEnabled(COrvoPhotoView::ID_PHOTO_DELETE));
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")), QStringLiteral("SELECT count(*) FROM Photos")),
                 QStringLiteral("1"));
    }

    // A patient whose identifier starts with a capital beyond ASCII (the
    // main program makes "ÅZ000002" for "ångström, Zoë") has her photos
    // listed right after Save and whenever she is chosen under "By Patient",
    // as a patient of plain letters has: the search compares identifiers
    // as every look-up does.
    void photosOfPatientsOfAnyInitials_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("id");
        // The identifier is made from the capital forms of the first letters, last name first:
        // "ångström" and "Zoë" give ÅZ. Names in small letters are used so that turning them into
        // capitals beyond ASCII is tested as well.
        QTest::newRow("\u00c5") << QStringLiteral("\u00e5ngstr\u00f6m") << QStringLiteral("Zo\u00eb")
                                << QStringLiteral("\u00c5Z000002");
        QTest::newRow("\u00c9") << QStringLiteral("\u00e9lodie") << QStringLiteral("\u00e8ve")
                                << QStringLiteral("\u00c9\u00c8000002");
        QTest::newRow("\u00d6") << QStringLiteral("\u00d6berg") << QStringLiteral("\u00f6rjan")
                                << QStringLiteral("\u00d6\u00d6000002");
        QTest::newRow("\u00c7") << QStringLiteral("\u00e7elik") << QStringLiteral("Can")
                                << QStringLiteral("\u00c7C000002");
        QTest::newRow("\u0141") << QStringLiteral("\u0142uczak") << QStringLiteral("\u0141ucja")
                                << QStringLiteral("\u0141\u0141000002");
        QTest::newRow("\u03a9") << QStringLiteral("\u03c9mega") << QStringLiteral("\u03b1nna")
                                << QStringLiteral("\u03a9\u0391000002");
        QTest::newRow("Cyrillic") << QStringLiteral("\u0436\u0443\u043a\u043e\u0432")
                                  << QStringLiteral("\u0430\u043d\u043d\u0430") << QStringLiteral("\u0416\u0410000002");
        // A row of plain letters as the measure: it has to pass in just the same way as the rows
        // above.
        QTest::newRow("plain letters") << QStringLiteral("smith") << QStringLiteral("john")
                                       << QStringLiteral("SJ000002");
    }
    void photosOfPatientsOfAnyInitials()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, firstName);
        QFETCH(QString, id);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data),
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        // A patient of plain letters the main program added before.
        ztest::sqlite(mainDb(data), QStringLiteral("UPDATE Configuration SET \"nNumber of Patients\" = 1"));
        // With the counter at 1 and this patient in the table, the next one gets number 2, which
        // is why every expected identifier ends in 000002. She has no photos, so she also serves
        // as the other choice in the search.
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) "
                                                   "VALUES ('AB000001', 'Able', 'Bea', 'Miller, Ann')"));
        PhotoView view(data.path());
        view->OnInitialUpdate();

        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, firstName);
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, lastName);
        d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->setValue(QDate::currentDate().addDays(-3));
        chooseDoctor(dialog, 0);
        auto *procedure = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        emit procedure->activated(0);
        dialog->m_strPhotoFiles = {picture(chosen, QStringLiteral("a.jpg"), Qt::darkRed),
                                   picture(chosen, QStringLiteral("b.jpg"), Qt::darkCyan)};
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        // Leaves out the patient put in by SQL, so the result is the one identifier the dialog
        // made.
        QCOMPARE(
            ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID FROM PatientInformation WHERE ID <> 'AB000001'")),
            id);
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM Photos WHERE ID = '%1'").arg(id)),
                 QStringLiteral("2"));

        // Right after Save: her photos.
        QCOMPARE(view->m_strPatientId, id);
        QCOMPARE(view->thumbnailList()->count(), 2);
        // The caption keeps the last name as it was typed, small first letter included; only the
        // identifier takes the capital.
        QVERIFY(view->thumbnailList()->item(0)->text().startsWith(lastName));

        // Chosen under "By Patient": the other patient's (none), then hers.
        CMultiColumnCombo *patients = view->patientSelector();
        // Column 1 of the patient selector holds the identifier. The look-up goes by that and not
        // by the shown name, and a missing row gives a negative number, so both rows are checked
        // before they are chosen.
        const int other = patients->FindExactRow(1, QStringLiteral("AB000001"));
        const int her = patients->FindExactRow(1, id);
        QVERIFY(other >= 0);
        QVERIFY(her >= 0);
        patients->FillList();
        // The new patient is already on show after Save. Choosing the other one first empties the
        // list, so the two photos that follow can only come from a new search under her
        // identifier.
        patients->SetCurRow(other);
        QCOMPARE(view->m_strPatientId, QStringLiteral("AB000001"));
        QCOMPARE(view->thumbnailList()->count(), 0);
        patients->SetCurRow(her);
        QCOMPARE(view->m_strPatientId, id);
        QCOMPARE(view->thumbnailList()->count(), 2);
        // One picture of the window is enough for all rows. The tag is compared as text, which
        // QString decodes from UTF-8.
        if (QTest::currentDataTag() == QStringLiteral("\u00c5"))
            ztest::saveScreenshot(view.view.get(), QStringLiteral("photo_view_by_patient_beyond_ascii"));
        QCOMPARE(messages.texts(), QStringList());
    }

    // The add/modify dialog is made once and kept; what another workstation
    // adds to the procedures or the doctors meanwhile can be chosen at the
    // next opening, or at once after OK in the procedures dialog (even with
    // nothing changed there), and the photos saved with it are found under
    // it in the search lists.
    void listsChangedElsewhereCanBeChosen_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("how");
        QTest::newRow("procedure, opened again") << "procedure" << "opened again";
        QTest::newRow("procedure, procedures dialog OK") << "procedure" << "procedures OK";
        QTest::newRow("doctor, opened again") << "doctor" << "opened again";
    }
    // The stored photo row and the view's search lists are both checked at the end, because an
    // entry that can be chosen in the dialog but is missing from the search would leave the photo
    // out of reach there.
    void listsChangedElsewhereCanBeChosen()
    {
        QFETCH(QString, list);
        QFETCH(QString, how);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        auto *procedures = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        // The starting state is one entry in each list, read when the dialog was first made.
        // Without this check the later counts of two would not prove that anything was read again.
        QCOMPARE(procedures->count(), 1);
        QCOMPARE(dialog->doctorCombo()->GetRowCount(), 1);

        // Another workstation adds one.
        if (list == QLatin1String("procedure"))
            ztest::sqlite(mainDb(data),
                          QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('05', 'Blepharoplasty')"));
        else
            addDoctor(data, QStringLiteral("BB000000"), QStringLiteral("Baker"), QStringLiteral("Bea"));
        if (how == QLatin1String("opened again")) {
            // Nothing has been typed yet, so Cancel closes the dialog without asking whether to
            // drop changes. The dialog object stays, and the pointers to it and its lists are used
            // again after it is reopened.
            d.click(CDlgAddModifyPhotos::IDC_CANCEL);
            QVERIFY(!dialog->isVisible());
            QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
        } else {
            // The procedures dialog is closed with OK and no edit, which alone has to bring the
            // other station's entry into the list behind it. The handler is set first because the
            // click blocks while that dialog is open.
            ztest::whenModal([](QWidget *shown) {
                QVERIFY(qobject_cast<CDlgProcedures *>(shown));
                ztest::DialogDriver(shown).click(1);
            });
            d.click(CDlgAddModifyPhotos::IDC_PROCEDURES);
        }
        QVERIFY(dialog->isVisible());
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("John"));
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Smith"));
        QString procedure = QStringLiteral("Rhinoplasty");
        QString doctor = QStringLiteral("Miller, Ann");
        if (list == QLatin1String("procedure")) {
            QCOMPARE(procedures->count(), 2);
            // The new procedure stands before "Rhinoplasty" although it was added later, so an
            // index remembered from before would now mean another procedure.
            QCOMPARE(procedures->itemText(0), QStringLiteral("Blepharoplasty"));
            procedure = QStringLiteral("Blepharoplasty");
            chooseDoctor(dialog, 0);
        } else {
            QCOMPARE(dialog->doctorCombo()->GetRowCount(), 2);
            QCOMPARE(dialog->doctorCombo()->GetCellText(0, 0), QStringLiteral("Miller, Ann"));
            // Unlike the new procedure, the new doctor comes last although Baker precedes Miller
            // in the alphabet. Row 1 is therefore the one to choose.
            QCOMPARE(dialog->doctorCombo()->GetCellText(1, 0), QStringLiteral("Baker, Bea"));
            doctor = QStringLiteral("Baker, Bea");
            chooseDoctor(dialog, 1);
        }
        // The procedure is looked up by its text, because its row depends on whether the second
        // procedure was added in this case.
        const int row = procedures->findText(procedure);
        procedures->setCurrentIndex(row);
        emit procedures->activated(row);
        dialog->m_strPhotoFiles = {picture(chosen, QStringLiteral("a.jpg"), Qt::darkRed)};
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT Procedure, Doctor FROM Photos")),
                 procedure + QLatin1Char('|') + doctor);
        // The search lists name them too, and the search finds the photo.
        QStringList searchProcedures;
        for (int r = 0; r < view->procedureSelector()->GetRowCount(); ++r)
            searchProcedures << view->procedureSelector()->GetCellText(r, 0);
        QVERIFY2(searchProcedures.contains(procedure), qPrintable(searchProcedures.join(QLatin1Char(','))));
        QVERIFY2(view->doctorRows().contains(doctor), qPrintable(view->doctorRows().join(QLatin1Char(','))));
        // The view searches by itself after Save, and exactly the one saved photo has to come up.
        QCOMPARE(view->thumbnailList()->count(), 1);
    }

    // Another workstation holds the main database past the wait when a
    // dialog's Save is pressed: one message in plain words, the dialog stays
    // with everything typed, nothing is stored; Save once the other
    // workstation let go stores it. The add/modify dialog, the procedures
    // and the personnel dialogs.
    void aDialogWhoseSaveFailsStaysOpen_data()
    {
        // Every case types "Salem" into one field, and the stored column is the query that must
        // return it at the end. The told column is the start of the plain sentence, which names
        // what could not be saved.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line"); // the routine's line before the plain words; empty: none
        // The routine's line is compared exactly, so the space at the end of "Error in Add "
        // belongs to it.
        QTest::newRow("add or modify") << QStringLiteral("addmodify") << QStringLiteral("The patient and the photos")
                                       << QStringLiteral("SELECT LastName FROM PatientInformation")
                                       << QStringLiteral("Error in Add ");
        QTest::newRow("procedures") << QStringLiteral("procedures") << QStringLiteral("The procedure list")
                                    << QStringLiteral("SELECT Description FROM Procedures WHERE Code = '20'")
                                    << QStringLiteral(
                                           "Unhandle exceptions - saving the procedure list (AddProcedureNew)");
        QTest::newRow("personnel") << QStringLiteral("personnel") << QStringLiteral("The personnel table")
                                   << QStringLiteral("SELECT \"Last Name\" FROM Employees WHERE \"First Name\" = 'Yan'")
                                   << QString();
    }
    void aDialogWhoseSaveFailsStaysOpen()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        QFETCH(QString, line);
        ztest::TestDataFolder data;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        // Shortens the time a locked database is waited for, so the refusal comes soon enough for
        // a test.
        ztest::ShortDatabaseWait wait;
        // The lock is held by a process of its own, as another program or workstation would hold
        // it, and not by a second connection in the test.
        ztest::HolderProcess other;
        ztest::ScriptedMessages messages;
        // Declared outside the branches, because it is filled while a dialog runs and read after
        // that dialog is gone.
        ztest::HeldSave seen;
        // Presses Save while the other process holds the main database and again after it let go.
        // The press and the question whether the typed text is still there are handed over as
        // functions, since both have to run at the right moment in between.
        const auto saveTwice = [&](QWidget *shown, int saveButton, const std::function<bool()> &typedKept) {
            seen = ztest::pressWhileHeld(
                other, mainDb(data), shown, messages, [&] { ztest::DialogDriver(shown).click(saveButton); }, typedKept);
        };
        std::unique_ptr<PhotoView> view;
        if (dialog == QLatin1String("addmodify")) {
            // Only the add/modify dialog belongs to a view. The other two dialogs need just the
            // data folder, so no view is made for them, and the pointer outside the branch keeps
            // this one alive until the checks are done.
            view = std::make_unique<PhotoView>(data.path());
            (*view)->OnInitialUpdate();
            QVERIFY((*view)->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
            CDlgAddModifyPhotos *d = (*view)->addModifyDialog();
            ztest::DialogDriver driver(d);
            driver.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("John"));
            driver.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Salem"));
            chooseDoctor(d, 0);
            saveTwice(d, CDlgAddModifyPhotos::IDC_SAVE,
                      [&] { return driver.text(CDlgAddModifyPhotos::IDC_LASTNAME) == QLatin1String("Salem"); });
        } else {
            std::unique_ptr<QDialog> shown;
            int column = 0;
            QString typed;
            if (dialog == QLatin1String("procedures")) {
                shown = std::make_unique<CDlgProcedures>(data.path());
                // This is the grid column in which "Salem" is typed: 1 is the description in the
                // procedures grid, and 2 the last name in the personnel grid.
                column = 1;
            } else {
                shown = std::make_unique<CDlgSetup>(data.path());
                column = 2;
            }
            const int gridId = dialog == QLatin1String("procedures") ? int(CDlgProcedures::IDC_GRID)
                                                                     : int(CDlgSetup::IDC_GRID);
            // Runs as soon as the event loop of exec has started, when the dialog is open.
            // Capturing by reference is sound here because exec does not return before the dialog
            // is closed, and so the variables outlive the function.
            QTimer::singleShot(0, shown.get(), [&] {
                ztest::DialogDriver d(shown.get());
                auto *grid = d.as<zui::DataTable>(gridId);
                grid->setFocus();
                // The key goes to whatever has the focus, hence the focus on the grid first.
                // Insert appends a row, so the new one is the last; for the procedures it follows
                // the rows already there.
                d.keyToFocus(Qt::Key_Insert);
                const int row = grid->rowCount() - 1;
                if (dialog == QLatin1String("procedures")) {
                    d.editCell(gridId, row, 0, QStringLiteral("20"));
                    d.editCell(gridId, row, 1, QStringLiteral("Salem"));
                } else {
                    d.editCell(gridId, row, 1, QStringLiteral("Doctor"));
                    d.editCell(gridId, row, 2, QStringLiteral("Salem"));
                    d.editCell(gridId, row, 4, QStringLiteral("Yan"));
                }
                saveTwice(shown.get(), 1, [&] { return grid->text(row, column) == QLatin1String("Salem"); });
                // If the second Save did not close the dialog, exec would never return and the
                // test would hang. Rejecting it lets the checks below report the failure.
                if (shown->isVisible())
                    shown->reject();
            });
            shown->exec();
        }
        // One message for the refused press and no more: the lock must not be told once by the
        // routine and again by the dialog.
        QCOMPARE(seen.told.size(), 1);
        if (!line.isEmpty())
            QCOMPARE(ztest::splitFailure(seen.told.first()).line, line);
        // Where the routine has a line of its own, the plain sentence is the cause that follows
        // it; otherwise it is the whole message. Either way it has to begin with what was not
        // saved and name the locked file.
        QVERIFY2((line.isEmpty() ? seen.told.first() : ztest::splitFailure(seen.told.first()).cause)
                     .startsWith(told
                                 + QStringLiteral(" could not be saved: another program or "
                                                  "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(seen.told.first()));
        // Staying open includes the dialog's text: the function handed over above checks that
        // "Salem" is still in its field.
        QVERIFY(seen.stayedOpen);
        QCOMPARE(ztest::sqlite(mainDb(data), stored), QStringLiteral("Salem"));
        // Only refusals are looked for, so a different message after the successful second Save
        // would not fail the test.
        QCOMPARE(messages.texts().filter(QStringLiteral("could not")), QStringList());
    }

    void patientNamedLikeAPathKeepsItsPhotosInTheDataFolder()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        // The photo takes the counter's value as the number in its file names, so a count of 5
        // leads to the names ending in -5 that are expected below.
        ztest::sqlite(mainDb(data), QStringLiteral("UPDATE Configuration SET \"Usage Count\" = 5"));
        // The listing is taken before the view exists and includes hidden and system entries, so
        // anything the save wrote directly at the root would show as a difference.
        const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        PhotoView view(data.path());
        view->OnInitialUpdate();

        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        // The identifier takes the first letters of both names and is used as a folder and file
        // name. A slash kept as the first letter would make it look like a path from the root.
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("/etc"));
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("passwd"));
        chooseDoctor(dialog, 0);
        auto *procedure = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        emit procedure->activated(0);
        dialog->m_strPhotoFiles = {picture(chosen, QStringLiteral("face.jpg"), Qt::darkRed)};
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());

        // The initial that cannot stand in a file name became "_".
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID, LastName, FirstName FROM PatientInformation")),
                 QStringLiteral("_P000001|/etc|passwd"));
        // Both files have to lie under the data folder, the photo in a folder named by the
        // identifier and the thumbnail, as a bitmap, in the common thumbnail folder. The name
        // itself is stored unchanged in the patient's row; only the identifier is altered.
        const QString photo = data.filePath(QStringLiteral("Images/_P000001/_P000001-5.jpg"));
        const QString thumbnail = data.filePath(QStringLiteral("Images/thumbnails/_P000001-5.bmp"));
        QVERIFY(QFileInfo::exists(photo));
        QVERIFY(QFileInfo::exists(thumbnail));
        // The database keeps the paths relative to the data folder and with forward slashes, so
        // the rows do not depend on where the folder lies.
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT ID, Photo, ThumbNail FROM Photos")),
                 QStringLiteral("_P000001|Images/_P000001/_P000001-5.jpg|Images/thumbnails/_P000001-5.bmp"));
        // Nothing was written at the file system's root.
        QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), rootBefore);
        QCOMPARE(view->thumbnailList()->count(), 1);
    }

    void checksOfTheDialog_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("doctor");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ssn");
        // Everything is missing in this row, yet only the first name is asked for: the checks run
        // in a fixed order and stop at the first that fails. Each further row fills in what the
        // earlier checks want, to reach the next one.
        QTest::newRow("first name first") << QString() << QString() << false << false
                                          << QStringLiteral("You must have a valid first name") << QString();
        QTest::newRow("last name") << QStringLiteral("Ann") << QString() << true << false
                                   << QStringLiteral("You must have a valid last name") << QString();
        QTest::newRow("doctor") << QStringLiteral("Ann") << QStringLiteral("Lee") << false << false
                                << QStringLiteral("You must have a valid doctor") << QString();
        // A procedure is only demanded when photos were chosen; the row after this one passes that
        // check without a procedure because it has no photos.
        QTest::newRow("procedure with photos") << QStringLiteral("Ann") << QStringLiteral("Lee") << true << true
                                               << QStringLiteral("You must have a valid procedure") << QString();
        // The main program's rule: all nine digits or none.
        QTest::newRow("incomplete number") << QStringLiteral("Ann") << QStringLiteral("Lee") << true << false
                                           << QStringLiteral("Incomplete social security number entered. Please enter "
                                                             "all 9 digits or leave it empty.")
                                           << QStringLiteral("12345");
    }
    void checksOfTheDialog()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, doctor);
        QFETCH(bool, photos);
        QFETCH(QString, message);
        QFETCH(QString, ssn);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW);
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, first);
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, last);
        if (!ssn.isEmpty())
            d.type(CDlgAddModifyPhotos::IDC_SSN, ssn);
        if (doctor)
            chooseDoctor(dialog, 0);
        // The file need not exist. Save is refused for the missing procedure before any photo is
        // read.
        if (photos)
            dialog->m_strPhotoFiles = {QStringLiteral("/a.jpg")};
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        // Exactly one message, and the dialog stays open so that the entry can be completed.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(dialog->isVisible());
        // Enter and Escape do not end it, and ask nothing; the close box is
        // Cancel, which asks after typing (No keeps it) and closes it when
        // nothing was given.
        d.key(CDlgAddModifyPhotos::IDC_FIRSTNAME, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        d.key(CDlgAddModifyPhotos::IDC_FIRSTNAME, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QCOMPARE(messages.texts(), QStringList{message});
        // The dialog asks before closing only when something was entered. In the first row nothing
        // was, so there it must close at once; every other row gives at least a first name and
        // gets the question.
        const bool given = !first.isEmpty() || !last.isEmpty() || !ssn.isEmpty() || doctor || photos;
        // The answer is laid ready before the close, as the question comes up inside that call. In
        // the row where nothing was given it is not used.
        messages.answer(zui::IdNo);
        // Closing through the window handle takes the way of the title bar's close box, so the
        // dialog's handling of a close event is tested and not its Cancel button.
        dialog->windowHandle()->close();
        QCOMPARE(dialog->isVisible(), given);
        QCOMPARE(messages.texts(), given ? (QStringList{message, zui::dropChangesQuestion()}) : QStringList{message});
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM PatientInformation")), QStringLiteral("0"));
    }

    // Add/Delete/Modify stores what was typed for the patient chosen in it.
    // Without one, Save says what to do (choose the patient, or add one with
    // New...) and stores nothing, each time it is pressed, never that
    // pressing it again would help. Once the patient is chosen, Save stores.
    void modifyNeedsAChosenPatient()
    {
        // The dialog is the same one New uses, opened here for existing patients. Names that
        // belong to nobody are typed into it before a patient is chosen.
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        addAdamsAndBrown(data);
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        CMultiColumnCombo *patients = dialog->patientCombo();
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Cora"));
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Cole"));
        chooseDoctor(dialog, 0);
        const QString told = QStringLiteral("Please choose the patient in \"Patient Select\" first.\nFor a patient "
                                            "who is not in the list, press Cancel and use \"New...\" in the \"Photo "
                                            "List\" menu.");
        // A second press must give the same answer as the first. The messages are cleared each
        // time, so each press is judged alone, and the typed name must survive both.
        for (int press = 0; press < 2; ++press) {
            messages.clear();
            d.click(CDlgAddModifyPhotos::IDC_SAVE);
            QCOMPARE(messages.texts(), QStringList{told});
            QVERIFY(dialog->isVisible());
            QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_FIRSTNAME), QStringLiteral("Cora"));
        }
        // The first names are still the two from the set-up, so neither press added a patient or
        // wrote "Cora" over an existing one.
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT group_concat(FirstName) FROM PatientInformation")),
                 QStringLiteral("Amy,Ben"));

        // The patient chosen (the names typed for nobody are asked about
        // first): the changes go to that patient's row.
        patients->FillList();
        messages.clear();
        // Choosing a patient replaces what is in the fields, so the dialog asks first. The answer
        // has to be there beforehand, because the question is put while the row is being set.
        messages.answer(zui::IdYes);
        patients->SetCurRow(0);
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRecords::OtherPatientQuestion()});
        QCOMPARE(dialog->m_strPatientId, QStringLiteral("AA000001"));
        // Typed only after the choice, since choosing loads that patient. Save then has an
        // identifier to write to and changes this one row.
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Amelia"));
        messages.clear();
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT FirstName FROM PatientInformation WHERE ID = "
                                                            "'AA000001'")),
                 QStringLiteral("Amelia"));
    }

    // "Patient Select" shows a patient only once one is chosen. Focus passing
    // through it, a refused Save, and the focus it is given back after the
    // message leave it empty: it never shows a name that Save then says is
    // not chosen. What was typed stays.
    void thePatientBoxShowsOnlyAChosenPatient()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) "
                                                   "VALUES ('AA000001', 'Adams', 'Amy', 'Miller, Ann')"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        // A widget has the focus only while its window is active. Without waiting for that, the
        // focus checks below could fail for reasons that have nothing to do with the patient box.
        QApplication::setActiveWindow(dialog);
        QVERIFY(ztest::waitForActive(dialog));
        CMultiColumnCombo *patients = dialog->patientCombo();
        // The focus goes to the text field inside the combo, so the test needs that child and
        // checks that it was found.
        auto *patientText = patients->findChild<QLineEdit *>();
        QVERIFY(patientText);
        ztest::DialogDriver d(dialog);
        // The note gives the test something to lose: it must still be there after the refused
        // saves, and it is the reason for the question when a patient is chosen.
        d.type(CDlgAddModifyPhotos::IDC_NOTE, QStringLiteral("Left side"));
        // Moves the focus away from the patient box and waits until it has arrived, as the box may
        // only react when it loses the focus.
        const auto toFirstName = [&d] {
            d.widget(CDlgAddModifyPhotos::IDC_FIRSTNAME)->setFocus();
            ZENTA_TRY_VERIFY(d.widget(CDlgAddModifyPhotos::IDC_FIRSTNAME)->hasFocus());
        };
        // The box is checked both while it has the focus and after it lost it, and twice over,
        // because a first pass could leave something behind that shows only in the second.
        for (int pass = 0; pass < 2; ++pass) {
            patientText->setFocus();
            ZENTA_TRY_VERIFY(patientText->hasFocus());
            QCOMPARE(patients->GetWindowText(), QString());
            toFirstName();
            QCOMPARE(patients->GetWindowText(), QString());
        }
        // The same after a refused Save, where the dialog itself hands the focus back. The text is
        // read right after the message and again once the focus has moved on.
        for (int press = 0; press < 2; ++press) {
            messages.clear();
            d.click(CDlgAddModifyPhotos::IDC_SAVE);
            QCOMPARE(messages.texts().size(), 1);
            QCOMPARE(patients->GetWindowText(), QString());
            toFirstName();
            QCOMPARE(patients->GetWindowText(), QString());
        }
        QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_NOTE), QStringLiteral("Left side"));
        // The empty box and the empty identifier belong together: a name shown without an
        // identifier would look chosen while Save refuses it.
        QCOMPARE(dialog->m_strPatientId, QString());

        // Chosen (the note typed is asked about first), the patient stays
        // shown as focus comes and goes.
        patients->FillList();
        messages.clear();
        messages.answer(zui::IdYes);
        patients->SetCurRow(0);
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRecords::OtherPatientQuestion()});
        QCOMPARE(dialog->m_strPatientId, QStringLiteral("AA000001"));
        patientText->setFocus();
        toFirstName();
        // Now the name has to stay, in the list's form of last name first, and the focus passing
        // through must change neither the text nor the identifier behind it.
        QCOMPARE(patients->GetWindowText(), QStringLiteral("Adams, Amy"));
        QCOMPARE(dialog->m_strPatientId, QStringLiteral("AA000001"));
    }

    // A photo is found by its date: one without a real date is refused at
    // Save, and stored once the date is typed.
    void photosNeedARealPhotoDate()
    {
        // Everything else Save asks for is given, so the photo date is the only reason left for a
        // refusal.
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        ztest::sqlite(mainDb(data),
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW);
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Ann"));
        d.type(CDlgAddModifyPhotos::IDC_LASTNAME, QStringLiteral("Lee"));
        chooseDoctor(dialog, 0);
        auto *procedure = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        emit procedure->activated(0);
        dialog->m_strPhotoFiles = {picture(chosen, QStringLiteral("a.jpg"), Qt::darkRed)};
        // The user empties the date with the keys.
        QLineEdit *date = d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->lineEdit();
        date->setFocus();
        // Select all and Delete, sent as keys, take the way the user's input takes through the
        // date field. It must end up empty and not fall back to an earlier date.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_Delete);
        QVERIFY(d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->isEmpty());
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("You must have a valid photo date")});
        QVERIFY(dialog->isVisible());
        // The refusal puts the focus into the date field, so the user can type on at once. The
        // patient is not stored either: the check comes before anything is written.
        QCOMPARE(dialog->focusWidget(), date);
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 QStringLiteral("0"));

        // Typed whole, the photo is stored and found under its date.
        messages.clear();
        const QDate yesterday = QDate::currentDate().addDays(-1);
        // Only the eight digits are typed, month first and without separators, and the field has
        // to make a whole date of them. The focus is still in it from the refused Save.
        QTest::keyClicks(date, yesterday.toString(QStringLiteral("MMddyyyy")));
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM Photos")),
                 QStringLiteral("1"));
        QCOMPARE(view->thumbnailList()->count(), 1);
        // Yesterday in the caption shows that the typed date was stored and not today's.
        QVERIFY(view->thumbnailList()->item(0)->text().endsWith(yesterday.toString(QStringLiteral("M/d/yyyy"))));
    }

    // A stored photo whose file can no longer be read (damaged, or too
    // large) is not shown without a word.
    void aPhotoThatCannotBeShownIsTold()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        // The photo is stored while it is still a good picture, so its row and thumbnail exist.
        // Only then is the file replaced by one whose header claims 30000 x 30000 pixels, which is
        // 900 megapixels against the limit of 120.
        const QString photo = storeOnePhoto(data, chosen);
        QVERIFY(!photo.isEmpty());
        ztest::writeJpegClaiming(photo, QSize(30000, 30000));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        // Row 1 is "All Patients", so the photo comes up without choosing its patient. The
        // thumbnail is a file of its own and is listed although the photo can no longer be opened.
        view->patientSelector()->SetCurRow(1);
        QListWidget *list = view->thumbnailList();
        QCOMPARE(list->count(), 1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("The photo cannot be shown.\nThe picture %1 is too large: 30000 x 30000 "
                                            "pixels. Pictures of up to 120 megapixels can be used.")
                                 .arg(photo)});
        // The viewer stays empty, so a failed photo is not counted as shown.
        QCOMPARE(view->viewer()->photoCount(), 0);
    }

    // A routine of the photos that the database refuses tells it in one
    // box, its line first and the database's text after it: the search of
    // the thumbnails, the profile's note, a photo's delete; and a patient
    // deleted whose list cannot be read again tells that alone (the delete
    // was done).
    void aFailedRoutineIsToldOnce_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cause");
        // Three of the cases break the photo database in the same way, and this part of the
        // database's text is common to them. The patient case needs another fault, as its failing
        // routine reads the main database.
        const QString photosGone = QStringLiteral("cannot find the input table or query 'Photos'");
        QTest::newRow("search") << "search"
                                << "Error in --BuildThumbnailList--" << photosGone;
        QTest::newRow("profile's note") << "profile"
                                        << "Error in --Profile--" << photosGone;
        QTest::newRow("photo deleted") << "delete photo"
                                       << "Error in Delete Photo routine" << photosGone;
        QTest::newRow("patient deleted") << "delete patient"
                                         << "Error in building the patient list (MainView)"
                                         << QStringLiteral("no such column: Sex");
    }
    void aFailedRoutineIsToldOnce()
    {
        QFETCH(QString, step);
        QFETCH(QString, line);
        QFETCH(QString, cause);
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        // The message recorder is made later, after a good start, so that only what the broken
        // step says is counted.
        QVERIFY(!storeOnePhoto(data, chosen).isEmpty());
        PhotoView view(data.path());
        view->OnInitialUpdate();
        view->patientSelector()->SetCurRow(1);
        QListWidget *list = view->thumbnailList();
        QCOMPARE(list->count(), 1);
        const QPoint item = list->visualItemRect(list->item(0)).center();
        // The damage is done after the view has started, so the start succeeds and the step under
        // test is the first to meet it. Dropping one column leaves the table usable for the
        // deletion but not for building the patient list, which reads that column.
        if (step == QLatin1String("delete patient"))
            ztest::sqlite(mainDb(data), QStringLiteral("ALTER TABLE PatientInformation DROP COLUMN Sex"));
        else
            ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                          QStringLiteral("ALTER TABLE Photos RENAME TO Elsewhere"));
        ztest::ScriptedMessages messages;
        if (step == QLatin1String("search")) {
            // Row 1 is already the current one. Choosing row 0 in between makes the choice of row
            // 1 a change again and so brings on a new search.
            view->patientSelector()->SetCurRow(0);
            view->patientSelector()->SetCurRow(1);
        } else if (step == QLatin1String("profile")) {
            // A right click on a thumbnail opens the patient's profile, which reads its note from
            // the photo database.
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, item);
        } else if (step == QLatin1String("delete photo")) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
            QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_DELETE));
        } else {
            QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
            CDlgAddModifyPhotos *dialog = view->addModifyDialog();
            dialog->patientCombo()->FillList();
            dialog->patientCombo()->SetCurRow(0);
            // The password alone deletes nothing; the click on Save after it does. The query that
            // follows shows that the patient is gone even though the list could not be built
            // again.
            confirmPatientsDeletion(dialog);
            ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_SAVE);
            QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM PatientInformation "
                                                                "WHERE ID = 'LA000001'")),
                     QStringLiteral("0"));
        }
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, line);
        // The cause holds more than this piece of text, so it is searched and not compared whole.
        QVERIFY2(said.cause.contains(cause), qPrintable(said.cause));
    }

    void getPhotosChoosesSeveralFiles()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        const QString a = picture(chosen, QStringLiteral("a.jpg"), Qt::red);
        const QString b = picture(chosen, QStringLiteral("b.jpg"), Qt::blue);
        PhotoView view(data.path());
        view->OnInitialUpdate();
        view->OnCommand(COrvoPhotoView::ID_PHOTO_NEW);
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        // Opens the file dialog through the dialog's button and answers it, with names to choose
        // or with a cancel. The handler runs inside the click, so the captured references are
        // valid for as long as it needs them.
        const auto choose = [&](const QString &names, bool accept) {
            ztest::whenModal([&](QWidget *files) {
                auto *fileDialog = qobject_cast<QFileDialog *>(files);
                QVERIFY(fileDialog);
                QCOMPARE(fileDialog->windowTitle(), QStringLiteral("Add pictures"));
                // The names given are bare file names, so the dialog has to stand in the folder
                // that holds them.
                fileDialog->setDirectory(chosen.path());
                if (accept)
                    ztest::chooseInFileDialog(fileDialog, names);
                else
                    fileDialog->reject();
            });
            ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_GETPHOTOS);
        };
        // Several files are entered as the file dialog writes them: each name in quotes, with a
        // space between. They must come back as full paths in the same order.
        choose(QStringLiteral("\"a.jpg\" \"b.jpg\""), true);
        QCOMPARE(dialog->m_strPhotoFiles, (QStringList{a, b}));
        // Cancel leaves none chosen, even after a choice.
        choose(QString(), false);
        // A cancelled dialog gives an empty choice, and that replaces the two files chosen before.
        // Photos picked earlier are then not saved by mistake.
        QCOMPARE(dialog->m_strPhotoFiles, QStringList());
        QCOMPARE(messages.count(), 0);
    }

    void deletionIsForThePatientItWasConfirmedFor()
    {
        ztest::TestDataFolder data;
        QTemporaryDir chosen;
        ztest::ScriptedMessages messages;
        addAdamsAndBrown(data);
        // The contents do not matter here, only whether the files are still there afterwards.
        // Ben's thumbnail lies in the same folder as Amy's, to show that the deletion picks by
        // patient.
        ztest::writeFile(data.filePath(QStringLiteral("Images/AA000001/AA000001-1.jpg")));
        ztest::writeFile(data.filePath(QStringLiteral("Images/thumbnails/AA000001-1.bmp")));
        ztest::writeFile(data.filePath(QStringLiteral("Images/thumbnails/BB000002-2.bmp")));
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('AA000001', 'x'), ('BB000002', 'y')"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        CMultiColumnCombo *patients = dialog->patientCombo();
        patients->FillList();
        patients->SetCurRow(0);
        QCOMPARE(dialog->m_strPatientId, QStringLiteral("AA000001"));
        confirmPatientsDeletion(dialog);
        // The confirmation is kept as the identifier it was given for, not as a mere yes, so it
        // can be tied to one patient.
        QCOMPARE(dialog->m_strDeleteConfirmedFor, QStringLiteral("AA000001"));
        // Another patient chosen: the confirmation is gone, Save saves.
        patients->SetCurRow(1);
        QVERIFY(dialog->m_strDeleteConfirmedFor.isEmpty());
        // With the confirmation gone this is an ordinary save. Both patients are still there, so
        // neither the confirmed nor the newly chosen one was deleted.
        ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM PatientInformation")), QStringLiteral("2"));

        view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY);
        // The dialog is reused, so the pointer to its patient box from before still holds. The
        // patient is chosen and confirmed anew, and this time Save follows with no change of
        // patient between.
        patients->FillList();
        patients->SetCurRow(0);
        confirmPatientsDeletion(dialog);
        ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID FROM PatientInformation")), QStringLiteral("BB000002"));
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")), QStringLiteral("SELECT ID FROM Photos")),
                 QStringLiteral("BB000002"));
        // The patient's whole folder goes, while in the common thumbnail folder only her own files
        // do.
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Images/AA000001"))));
        QCOMPARE(QDir(data.filePath(QStringLiteral("Images/thumbnails"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("BB000002-2.bmp")});
        // Two general rows and Ben: the view has built its list again without the deleted patient.
        QCOMPARE(view->patientSelector()->GetRowCount(), 3);
    }

    // A patient's deletion while another workstation holds the photo
    // database: the patient is deleted all the same, the view moves on as
    // after any deletion (the patient gone from its lists, the other
    // programs told), and the user is told that the photo records are left
    // for the next start.
    void deletionWithThePhotoDatabaseHeldMovesOn()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        addAdamsAndBrown(data);
        // Used several times below, by the holder as well as the queries; it is this file and not
        // the main database that will be locked.
        const QString photoDb = data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        ztest::writeFile(data.filePath(QStringLiteral("Images/AA000001/AA000001-1.jpg")));
        ztest::sqlite(photoDb, QStringLiteral("INSERT INTO Photos (ID, Photo) VALUES ('AA000001', "
                                              "'Images/AA000001/AA000001-1.jpg')"));
        // The station must be registered before the deletion, as the test later reads from its
        // slot whether the other programs were told.
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), Station);
        const ztest::ShortDatabaseWait wait;
        PhotoView view(data.path());
        view->OnInitialUpdate();
        QVERIFY(view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        dialog->patientCombo()->FillList();
        dialog->patientCombo()->SetCurRow(0);
        QCOMPARE(dialog->m_strPatientId, QStringLiteral("AA000001"));
        confirmPatientsDeletion(dialog);
        ztest::HolderProcess other;
        // The lock comes only after the password was given, so that choosing the patient and
        // confirming run undisturbed and Save is the one step that meets it.
        QVERIFY(other.holdDatabase(photoDb));
        ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_SAVE);
        // The only message is that of a finished deletion with a remainder, carrying the reason
        // with the shortened wait of 1 second; it is not told as a failure.
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRecords::DeletedText({QStringLiteral(
                                       "another program or workstation is using \"ORVO_Photo_DataBase.mdb\" and kept "
                                       "it locked for longer than 1 second")})});
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID FROM PatientInformation")),
                 QStringLiteral("BB000002"));
        // The picture files do not depend on the locked database, so they go at once, while the
        // photo row has to stay behind.
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Images/AA000001"))));
        QCOMPARE(view->patientSelector()->FindRow(1, QStringLiteral("AA000001")), -1);
        QVERIFY(view->patientSelector()->FindRow(1, QStringLiteral("BB000002")) >= 0);
        QCOMPARE(flag(data.path(), Station, zshared::PatientChangeMain), QStringLiteral("1"));
        // The lock is released before the photo database is queried again, as the query would
        // otherwise run into it.
        other.release();
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("1"));
        // Called directly in place of a new start. It removes the row whose patient no longer
        // exists, so the count falls from 1 to 0.
        PhotoSave::FinishInterruptedSaves(data.path());
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("0"));
    }

    void frameMenusFullScreenAndAbout()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        PhotoProgramContext context;
        context.dataFolder = data.path();
        auto *view = new COrvoPhotoView(context);
        CMainFrame frame(view, data.path());
        // The view has no direct tie to the frame's full screen. It asks through this function,
        // which is how the double click in the viewer further down gets the frame out of full
        // screen.
        view->setFullScreenToggle([&frame] { frame.ToggleFullScreen(); });
        frame.resize(1000, 700);
        // The frame is shown first, because a child of a hidden window never counts as visible and
        // the checks of tabs and thumbnails below would mean nothing.
        frame.show();
        view->OnInitialUpdate();
        QCOMPARE(frame.windowTitle(), QStringLiteral("ZentaPhoto"));
        // Each of these commands must have an action in the frame. The number is printed on
        // failure, since the condition alone would not say which one is absent.
        for (int id : {57607, 57609, 57606, 57665, 32771, 32772, 32773, 32780, 32781, 32776, 32777, 32778, 32779, 32795,
                       32796, 32793, 32794, 32782, 57664})
            QVERIFY2(frame.action(id), qPrintable(QString::number(id)));
        QCOMPARE(frame.action(32776)->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        // Print needs a photo in the viewer; Delete a chosen thumbnail.
        QVERIFY(!frame.IsCommandEnabled(57607));
        // All three commands are off on an empty folder: there is no photo in the viewer and no
        // thumbnail to choose.
        QVERIFY(!frame.IsCommandEnabled(32773));
        QVERIFY(!frame.IsCommandEnabled(32772));
        // No empty tab boxes: LogIn and Setup... come with Administration,
        // and Setup... is not left highlighted once its dialog closed.
        const auto tab = [&](int id) { return view->findChild<QAbstractButton *>(QString::number(id)); };
        // A tab is found by its command number, which is its object name. LogIn has the first
        // number and Setup... the one after it; the test asks that both exist, so a missing tab
        // does not pass for a hidden one.
        for (int id : {int(COrvoPhotoView::ID_SUB_LOGIN), COrvoPhotoView::ID_SUB_LOGIN + 1})
            QVERIFY(tab(id) && !tab(id)->isVisible());
        ztest::saveScreenshot(&frame, QStringLiteral("photo_main_window"));
        QTest::mouseClick(tab(COrvoPhotoView::ID_ADMIN), Qt::LeftButton);
        for (int id : {int(COrvoPhotoView::ID_SUB_LOGIN), COrvoPhotoView::ID_SUB_LOGIN + 1})
            QVERIFY(tab(id)->isVisible() && !tab(id)->text().isEmpty());
        // The dialog arrives as a plain widget, so its reject slot is called by name, without a
        // cast. It is prepared first because Setup... opens a modal dialog.
        ztest::whenModal([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
        QTest::mouseClick(tab(COrvoPhotoView::ID_SUB_LOGIN + 1), Qt::LeftButton);
        ZENTA_TRY_VERIFY(!QApplication::activeModalWidget());
        // The tab's checked state is what draws it highlighted, and it must be dropped once the
        // set-up has closed.
        QVERIFY(!static_cast<zshared::CImageButton *>(tab(COrvoPhotoView::ID_SUB_LOGIN + 1))->GetCheck());
        ztest::saveScreenshot(&frame, QStringLiteral("photo_main_window_administration"));

        QVERIFY(frame.OnCommand(CMainFrame::ID_VIEW_FULLSCREEN));
        QVERIFY(frame.isFullScreenMode());
        QVERIFY(frame.floatingToolBar());
        QCOMPARE(frame.floatingToolBar()->windowTitle(), QStringLiteral("double click to alternate"));
        // Full screen leaves only the viewer, which has to fill the whole area of the view, with
        // the tool bar floating apart from it.
        QVERIFY(!view->thumbnailList()->isVisible());
        QCOMPARE(view->viewer()->geometry(), view->rect());
        // A double click in the viewer leaves full screen again.
        QTest::mouseDClick(view->viewer(), Qt::LeftButton);
        QVERIFY(!frame.isFullScreenMode());
        QVERIFY(!frame.floatingToolBar());
        QVERIFY(view->thumbnailList()->isVisible());

        QString caption;
        bool oneVersion = false;
        // The results are carried out in variables, since the box and its picture exist only while
        // the handler runs.
        ztest::whenModal([&caption, &oneVersion](QWidget *about) {
            caption = about->windowTitle();
            // One version on the box: its own text, none in the picture.
            auto *picture = ztest::DialogDriver(about).as<QLabel>(CDlgAbout::PictureId);
            const QImage shown = picture->pixmap().toImage();
            // The second comparison gives the first its worth: if the pictures with and without
            // the version were the same, equality would prove nothing.
            oneVersion = shown == zshared::splashPicture(picture->size(), zshared::SplashVersion::Left).toImage()
                         && shown != zshared::splashPicture(picture->size()).toImage();
            ztest::saveScreenshot(about, QStringLiteral("photo_about"));
            ztest::DialogDriver(about).click(1);
        });
        QVERIFY(frame.OnCommand(CMainFrame::ID_APP_ABOUT));
        QCOMPARE(caption, QStringLiteral("About ZentaPhoto"));
        QVERIFY(oneVersion);
        QCOMPARE(messages.count(), 0);
    }

    void pollTakesInPatientsOfOtherPrograms()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), Station);
        addDoctor(data, QStringLiteral("MA000000"), QStringLiteral("Miller"), QStringLiteral("Ann"));
        PhotoView view(data.path());
        view->OnInitialUpdate();
        // Two general rows and no patient yet; this is the base for the counts that follow.
        QCOMPARE(view->patientSelector()->GetRowCount(), 2);
        ztest::sqlite(mainDb(data), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('CC000003', 'Cole', 'Cy')"));
        // The new row alone changes nothing. The poll goes by the flag in the monitor file and
        // does not read the patient table each time, so a program that adds a patient has to raise
        // the flag.
        view->PollChanges();
        QCOMPARE(view->patientSelector()->GetRowCount(), 2);
        // Raised in the name of the other station, as its program would do after adding a patient.
        // It is the view's own station that finds the flag set.
        zshared::NetworkMonitorFile::raise(data.path(), Other, {}, {1});
        QCOMPARE(flag(data.path(), Station, 1), QStringLiteral("1"));
        view->PollChanges();
        QCOMPARE(view->patientSelector()->GetRowCount(), 3);
        // The dialog's patient box is brought up to date by the same poll, although the dialog was
        // not opened. It has no general rows, so one patient makes one row.
        QCOMPARE(view->addModifyDialog()->patientCombo()->GetRowCount(), 1);
        // The poll lowers the flag after reading the list; left up, it would make every later poll
        // read the patients again.
        QCOMPARE(flag(data.path(), Station, 1), QStringLiteral("0"));
        QCOMPARE(messages.count(), 0);
    }
};

// The class is declared in a source file and not in a header, so its moc output has to be included
// after it. The test run finds the private slots, with their _data partners, through that
// meta-object.
ZENTA_TEST_MAIN(tst_PhotoView)
#include "tst_photoview.moc"
