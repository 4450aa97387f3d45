// A patient deleted at another workstation (a process of its own) while the
// photo program shows the patient's photos or holds the patient in its
// add/modify dialog: the reload empties them and tells the user once, and
// no photo, row or file is stored for the patient, also by a Save pressed
// before the reload came. A photo of the patient opened, its note stored
// or the viewer printed in the moment before the reload is refused with the
// same message: nothing is opened, stored or sent to the printer.

#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/store/PhotoSave.h"
#include "photo/viewer/CDlgPhotoProfile.h"
#include "photo/viewer/CPhotoViewer.h"
#include "platform/ui/DateEdit.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/Logins.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/photo/shell/PhotoViewFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Before the application object: the viewer draws with OpenGL.
ztest::VirtualDisplay g_display;

const QString Station = ztest::PhotoStation;

QString picture(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "JPG");
    return path;
}

// Each case its own patient: the user is told once per patient and program.
QString nextPatientId()
{
    static int serial = 10;
    return QStringLiteral("LA0000%1").arg(++serial);
}

// An office with one patient who has a photo, and the photo program's view
// on it, the patient's photo on view.
struct PhotoOffice
{
    ztest::TestDataFolder data;
    QTemporaryDir chosen;
    QString patient = nextPatientId();
    std::unique_ptr<ztest::PhotoView> shown;
    COrvoPhotoView *view = nullptr;

    // Another patient of the office, never deleted, with a photo too.
    static inline const QString Other = QStringLiteral("OB000001");

    explicit PhotoOffice(bool withOther = false)
    {
        const QString db = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                         "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) "
                                         "VALUES ('%1', 'Lee', 'Ann', 'Miller, Ann')")
                              .arg(patient));
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), Station);
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::otherStation());
        PhotoSaveRequest request;
        request.dataFolder = data.path();
        request.patientId = patient;
        request.date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        request.procedure = QStringLiteral("Rhinoplasty");
        request.doctor = QStringLiteral("Miller, Ann");
        request.files = {picture(chosen, QStringLiteral("a.jpg"), Qt::darkRed)};
        PhotoSave::StorePhotos(request);
        if (withOther) {
            ztest::sqlite(db, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) "
                                             "VALUES ('%1', 'Owen', 'Bea', 'Miller, Ann')")
                                  .arg(Other));
            request.patientId = Other;
            request.files = {picture(chosen, QStringLiteral("o.jpg"), Qt::darkGreen)};
            PhotoSave::StorePhotos(request);
        }

        shown = std::make_unique<ztest::PhotoView>(data.path());
        view = shown->view.get();
        view->OnInitialUpdate();
        // The reloads are the tests' own (PollChanges): the timer's would
        // hide what a command did by itself before it.
        view->pauseRefresh();
        // The patient (after the empty row and "All Patients").
        view->patientSelector()->SetCurRow(2);
    }
    // Every photo of the list in the viewer, one after the other (the
    // caption names the last).
    void viewAll()
    {
        QListWidget *list = view->thumbnailList();
        for (int i = 0; i < list->count(); ++i)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    }
    QString photoRows() const
    {
        return ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                             QStringLiteral("SELECT count(*) FROM Photos WHERE ID = '%1'").arg(patient));
    }
    // The add/modify dialog in modify mode on the patient, a new photo chosen.
    CDlgAddModifyPhotos *modify()
    {
        if (!view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY))
            return nullptr;
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        CMultiColumnCombo *patients = dialog->patientCombo();
        patients->FillList();
        patients->SetCurRow(patients->FindRow(1, patient));
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_NOTE, QStringLiteral("after the operation"));
        d.as<zui::DateEdit>(CDlgAddModifyPhotos::IDC_PHOTODATE)->setValue(QDate::currentDate());
        auto *procedure = d.as<QComboBox>(CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        emit procedure->activated(0);
        dialog->m_strPhotoFiles = {picture(chosen, QStringLiteral("b.jpg"), Qt::darkCyan)};
        return dialog->m_strPatientId == patient ? dialog : nullptr;
    }
};

// How a print or a preview of the viewer is asked for, and when the other
// workstation deletes the patient.
enum class PrintWay {
    PrintAfterDelete,    // Print pressed after the delete
    DeleteInPrintDialog, // the delete while the print dialog is open, then its OK
    ReloadInPrintDialog, // the delete and the reload while the print dialog is open
    PreviewAfterDelete,  // Print Preview pressed after the delete
    DeleteInPreview,     // the delete while the preview is open, its pages drawn again
    ReloadInPreview,     // the delete and the reload while the preview is open
};

// What a print dialog or preview saw: whether one opened, and whether it
// was still open after what the test did in it.
struct PrintSeen
{
    bool opened = false;
    bool stayedOpen = false;
};

} // namespace

Q_DECLARE_METATYPE(PrintWay)

namespace {

// Runs action once on the first modal dialog that opens while it lives: a
// command that should open none ends its look with the test's scope, so no
// later dialog is taken for it.
class ModalWatch
{
public:
    explicit ModalWatch(std::function<void(QWidget *)> action)
        : m_action(std::move(action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            m_timer.stop();
            m_action(modal);
        });
        m_timer.start(10);
    }

private:
    std::function<void(QWidget *)> m_action;
    QTimer m_timer;
};

} // namespace

class tst_PhotoRemovedPatient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The photos on view and the viewer: emptied by the reload, told once.
    void photosOnView()
    {
        PhotoOffice office;
        QListWidget *list = office.view->thumbnailList();
        QCOMPARE(list->count(), 1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(office.view->viewer()->photoCount(), 1);
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        office.view->PollChanges();
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(list->count(), 0);
        QCOMPARE(office.view->viewer()->photoCount(), 0);
        QCOMPARE(office.view->m_strPatientId, QString());
    }

    // "All Patients" on view, photos of two patients in the list and the
    // viewer: the reload after one patient's delete takes only that
    // patient's photos out; the other's stay, with "All Patients" chosen,
    // also through a later reload.
    void allPatientsOnView()
    {
        PhotoOffice office(true);
        CMultiColumnCombo *patients = office.view->patientSelector();
        patients->SetCurRow(1);
        QCOMPARE(office.view->m_strPatientId, QStringLiteral("All Patients"));
        QListWidget *list = office.view->thumbnailList();
        QCOMPARE(list->count(), 2);
        for (int i = 0; i < 2; ++i)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
        QCOMPARE(office.view->viewer()->photoCount(), 2);
        QString othersPhoto;
        for (const PhotoListEntry &entry : office.view->entries())
            if (entry.row.id == PhotoOffice::Other)
                othersPhoto = entry.row.photo;
        QVERIFY(!othersPhoto.isEmpty());
        ztest::saveScreenshot(office.view, QStringLiteral("photo_all_patients_before_delete"));

        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        office.view->PollChanges();
        QCOMPARE(list->count(), 1);
        QCOMPARE(office.view->entries().size(), 1);
        QCOMPARE(office.view->entries().constFirst().row.id, PhotoOffice::Other);
        // The patient's photos were on view: the user is told.
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Owen")));
        QCOMPARE(office.view->viewer()->photoCount(), 1);
        QVERIFY(office.view->viewer()->RemovePhoto(othersPhoto));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(office.view->viewer()->photoCount(), 1);
        QCOMPARE(office.view->m_strPatientId, QStringLiteral("All Patients"));
        QCOMPARE(patients->GetCurSelData(), 1);
        QCOMPARE(patients->GetWindowText().trimmed(), QStringLiteral("All Patients"));
        ztest::saveScreenshot(office.view, QStringLiteral("photo_all_patients_after_delete"));

        // A change at another workstation that removed no one: all stays.
        zshared::NetworkMonitorFile::raise(office.data.path(), ztest::otherStation(), {},
                                           {zshared::PatientChangePhoto});
        office.view->PollChanges();
        QCOMPARE(list->count(), 1);
        QCOMPARE(office.view->viewer()->photoCount(), 1);
        QCOMPARE(office.view->m_strPatientId, QStringLiteral("All Patients"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::filesNaming(office.data.path(), office.patient), QStringList());
    }

    // A photo's profile open when the reload comes: it closes with the
    // patient, told once, and its note is stored nowhere.
    void photoProfileOpenAtTheReload()
    {
        PhotoOffice office;
        QListWidget *list = office.view->thumbnailList();
        QCOMPARE(list->count(), 1);
        ztest::ScriptedMessages messages;
        bool closed = false;
        ztest::whenModal([&](QWidget *profile) {
            ztest::DialogDriver(profile).keysToFocus(QStringLiteral("seen again"));
            QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
            office.view->PollChanges();
            QCoreApplication::processEvents();
            closed = !profile->isVisible();
            if (!closed)
                static_cast<QDialog *>(profile)->reject();
        });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(closed);
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(list->count(), 0);
        QCOMPARE(office.photoRows(), QStringLiteral("0"));
        QCOMPARE(ztest::filesNaming(office.data.path(), office.patient), QStringList());
    }

    // The add/modify dialog holding the patient with a new photo chosen.
    void addModifyDialog_data()
    {
        QTest::addColumn<bool>("reloadFirst");
        QTest::newRow("reload, then Save") << true;
        QTest::newRow("Save before the reload") << false;
    }
    void addModifyDialog()
    {
        QFETCH(bool, reloadFirst);
        PhotoOffice office;
        CDlgAddModifyPhotos *dialog = office.modify();
        QVERIFY(dialog);
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        const QString removed = zshared::PatientRemovedText(office.patient);
        if (reloadFirst) {
            office.view->PollChanges();
            QCOMPARE(messages.texts(), QStringList{removed});
            QCOMPARE(dialog->m_strPatientId, QString());
            QCOMPARE(dialog->m_strPhotoFiles, QStringList());
            QCOMPARE(ztest::DialogDriver(dialog).text(CDlgAddModifyPhotos::IDC_LASTNAME), QString());
        }
        ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_SAVE);
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts().count(removed), 1);
        // Emptied once the Save has returned.
        ZENTA_TRY_COMPARE(dialog->m_strPatientId, QString());
        if (!reloadFirst) {
            // The reload that follows tells nothing more.
            office.view->PollChanges();
            QCOMPARE(messages.texts().count(removed), 1);
        }
        QCOMPARE(office.photoRows(), QStringLiteral("0"));
        QCOMPARE(ztest::filesNaming(office.data.path(), office.patient), QStringList());
        QCOMPARE(ztest::sqlite(office.data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 QStringLiteral("0"));
    }

    // "All Patients" on view, a thumbnail of the patient chosen, the dialog
    // holding the patient with another procedure and a new photo: the Save
    // refused after the delete leaves the view's search as it was. From the
    // reload on the view shows every remaining patient's photos, with "All
    // Patients" still chosen, and so does any other patient chosen after.
    void aRefusedSaveLeavesTheViewsSearch_data()
    {
        QTest::addColumn<bool>("patientsThumbnail");
        QTest::newRow("the patient's thumbnail chosen") << true;
        QTest::newRow("the other patient's thumbnail chosen") << false;
    }
    void aRefusedSaveLeavesTheViewsSearch()
    {
        QFETCH(bool, patientsThumbnail);
        PhotoOffice office(true);
        // The dialog's first procedure is one no photo has, its doctor one
        // the other patient's photo does not name.
        const QString db = office.data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(db, QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('05', 'Facelift');"
                                         "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                         "VALUES ('JB000000', 'Doctor', 'Jones', 'Bob');"
                                         "UPDATE PatientInformation SET Doctor = 'Jones, Bob' WHERE ID = '%1'")
                              .arg(office.patient));
        CMultiColumnCombo *patients = office.view->patientSelector();
        patients->SetCurRow(1);
        QListWidget *list = office.view->thumbnailList();
        QCOMPARE(list->count(), 2);
        int chosen = -1;
        for (int i = 0; i < list->count(); ++i)
            if ((office.view->entries().at(i).row.id == office.patient) == patientsThumbnail)
                chosen = i;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(chosen)).center());
        QCOMPARE(office.view->selectedEntry(), chosen);
        office.view->addModifyDialog()->BuildPatientList();
        CDlgAddModifyPhotos *dialog = office.modify();
        QVERIFY(dialog);
        QCOMPARE(dialog->m_strProcedure, QStringLiteral("Facelift"));
        QCOMPARE(dialog->m_strDoctor, QStringLiteral("Jones, Bob"));

        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        ztest::DialogDriver(dialog).click(CDlgAddModifyPhotos::IDC_SAVE);
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        office.view->PollChanges();
        QCOMPARE(messages.count(), 1);
        ZENTA_TRY_COMPARE(dialog->m_strPatientId, QString());

        const auto showsTheOthersPhoto = [&] {
            QCOMPARE(list->count(), 1);
            QCOMPARE(office.view->entries().size(), 1);
            QCOMPARE(office.view->entries().constFirst().row.id, PhotoOffice::Other);
        };
        showsTheOthersPhoto();
        QCOMPARE(office.view->m_strPatientId, QStringLiteral("All Patients"));
        QCOMPARE(patients->GetCurSelData(), 1);
        // The other patient's thumbnail stays chosen; the patient's went.
        QCOMPARE(office.view->selectedEntry(), patientsThumbnail ? -1 : 0);
        ztest::saveScreenshot(office.view, QStringLiteral("photo_refused_save_after_reload"));
        patients->SetCurRow(patients->FindRow(1, PhotoOffice::Other));
        showsTheOthersPhoto();
        patients->SetCurRow(1);
        showsTheOthersPhoto();
        QCOMPARE(office.photoRows(), QStringLiteral("0"));
        QCOMPARE(ztest::filesNaming(office.data.path(), office.patient), QStringList());
    }

    // Only changed at the other workstation: the dialog keeps the patient and
    // what was typed, and nothing is told.
    void changedElsewhereKeepsWhatWasTyped()
    {
        PhotoOffice office;
        CDlgAddModifyPhotos *dialog = office.modify();
        QVERIFY(dialog);
        ztest::ScriptedMessages messages;
        ztest::sqlite(
            office.data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
            QStringLiteral("UPDATE PatientInformation SET FirstName = 'Anne' WHERE ID = '%1'").arg(office.patient));
        zshared::NetworkMonitorFile::raise(office.data.path(), ztest::otherStation(), {},
                                           {zshared::PatientChangePhoto});
        office.view->PollChanges();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(dialog->m_strPatientId, office.patient);
        ztest::DialogDriver d(dialog);
        QCOMPARE(d.text(CDlgAddModifyPhotos::IDC_NOTE), QStringLiteral("after the operation"));
        QCOMPARE(dialog->m_strPhotoFiles.size(), 1);
    }

    // A photo double-clicked in the moment between the delete and the
    // reload: not opened in the viewer, told with the message of the
    // removed patient; the patient's photos leave the list (with every
    // patient on view, only the patient's).
    void photoOpenedAfterTheDelete_data()
    {
        QTest::addColumn<bool>("allPatients");
        QTest::newRow("the patient chosen") << false;
        QTest::newRow("All Patients") << true;
    }
    void photoOpenedAfterTheDelete()
    {
        QFETCH(bool, allPatients);
        PhotoOffice office(allPatients);
        if (allPatients)
            office.view->patientSelector()->SetCurRow(1);
        QListWidget *list = office.view->thumbnailList();
        int row = -1;
        for (int i = 0; i < office.view->entries().size(); ++i)
            if (office.view->entries().at(i).row.id == office.patient)
                row = i;
        QVERIFY(row >= 0);
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(office.view->viewer()->photoCount(), 0);
        ZENTA_TRY_COMPARE(list->count(), allPatients ? 1 : 0);
        if (allPatients)
            QCOMPARE(office.view->entries().constFirst().row.id, PhotoOffice::Other);
        // The reload that follows tells nothing more.
        office.view->PollChanges();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::filesNaming(office.data.path(), office.patient), QStringList());
    }

    // The photo's profile, from the thumbnail's right click or the viewer's
    // "Profile...": opened after the delete it is refused; open at the
    // delete, its OK stores nothing and says so, and it closes. Either way
    // the patient's photos leave the list and the viewer.
    void profileAfterTheDelete_data()
    {
        QTest::addColumn<bool>("fromViewer");
        QTest::addColumn<bool>("openBeforeDelete");
        QTest::newRow("thumbnail's profile, OK after the delete") << false << true;
        QTest::newRow("thumbnail's profile opened after the delete") << false << false;
        QTest::newRow("viewer's profile, OK after the delete") << true << true;
        QTest::newRow("viewer's profile opened after the delete") << true << false;
    }
    void profileAfterTheDelete()
    {
        QFETCH(bool, fromViewer);
        QFETCH(bool, openBeforeDelete);
        PhotoOffice office;
        QListWidget *list = office.view->thumbnailList();
        CPhotoViewer *viewer = office.view->viewer();
        office.viewAll();
        QCOMPARE(viewer->photoCount(), 1);
        if (fromViewer) {
            // The one photo fills the viewer: a click on its middle picks it.
            QTest::mouseClick(viewer, Qt::LeftButton, {}, viewer->rect().center());
            QCOMPARE(viewer->selectedName(), 0);
        }
        const auto openProfile = [&] {
            if (fromViewer)
                QVERIFY(viewer->OnCommand(CPhotoViewer::ID_PROFILE));
            else
                QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(0)).center());
        };
        ztest::ScriptedMessages messages;
        bool shown = false;
        bool closed = false;
        const ModalWatch watch([&](QWidget *profile) {
            shown = true;
            ztest::DialogDriver d(profile);
            d.as<QPlainTextEdit>(CDlgPhotoProfile::IDC_NOTE)->setPlainText(QStringLiteral("seen again"));
            if (openBeforeDelete)
                QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
            d.click(1);
            ZENTA_TRY_VERIFY(!profile->isVisible());
            closed = true;
        });
        if (!openBeforeDelete)
            QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        openProfile();
        if (!openBeforeDelete) {
            QVERIFY(!shown);
        } else {
            QVERIFY(shown);
            QVERIFY(closed);
        }
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        ZENTA_TRY_COMPARE(list->count(), 0);
        QCOMPARE(viewer->photoCount(), 0);
        office.view->PollChanges();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(office.photoRows(), QStringLiteral("0"));
        QCOMPARE(ztest::filesNaming(office.data.path(), office.patient), QStringList());
    }

    // The viewer's Print and Print Preview in the moment between the delete
    // and the reload, or with the dialog open at the delete: nothing is
    // drawn for the printer or the preview, told with the message of the
    // removed patient; the reload closes a dialog still open.
    void printAfterTheDelete_data()
    {
        QTest::addColumn<PrintWay>("way");
        QTest::newRow("Print after the delete") << PrintWay::PrintAfterDelete;
        QTest::newRow("the delete while the print dialog is open") << PrintWay::DeleteInPrintDialog;
        QTest::newRow("the reload while the print dialog is open") << PrintWay::ReloadInPrintDialog;
        QTest::newRow("Print Preview after the delete") << PrintWay::PreviewAfterDelete;
        QTest::newRow("the delete while the preview is open") << PrintWay::DeleteInPreview;
        QTest::newRow("the reload while the preview is open") << PrintWay::ReloadInPreview;
    }
    void printAfterTheDelete()
    {
        QFETCH(PrintWay, way);
        PhotoOffice office;
        CPhotoViewer *viewer = office.view->viewer();
        office.viewAll();
        QCOMPARE(viewer->photoCount(), 1);
        const bool preview = way == PrintWay::PreviewAfterDelete || way == PrintWay::DeleteInPreview
                             || way == PrintWay::ReloadInPreview;
        const bool deleteFirst = way == PrintWay::PrintAfterDelete || way == PrintWay::PreviewAfterDelete;
        const bool reload = way == PrintWay::ReloadInPrintDialog || way == PrintWay::ReloadInPreview;
        const QString pdf = office.chosen.filePath(QStringLiteral("printed.pdf"));
        ztest::ScriptedMessages messages;
        PrintSeen seen;
        // The picture last drawn for a printer or a preview when the
        // patient was deleted: none is drawn after.
        qint64 drawnAtDelete = -1;
        const auto removeElsewhere = [&] {
            QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
            drawnAtDelete = viewer->GL().PrintImage().cacheKey();
        };
        const ModalWatch watch([&](QWidget *dialog) {
            seen.opened = true;
            if (!deleteFirst)
                removeElsewhere();
            if (reload)
                office.view->PollChanges();
            // The preview's pages drawn again, as a change of its page
            // set-up or its Print does.
            if (auto *widget = dialog->findChild<QPrintPreviewWidget *>(); widget && way == PrintWay::DeleteInPreview)
                widget->updatePreview();
            QCoreApplication::processEvents();
            seen.stayedOpen = dialog->isVisible();
            if (!seen.stayedOpen)
                return;
            if (auto *print = qobject_cast<QPrintDialog *>(dialog)) {
                // OK, printing to a file the test reads.
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(pdf);
                print->done(QDialog::Accepted);
            } else {
                static_cast<QDialog *>(dialog)->reject();
            }
        });
        if (deleteFirst)
            removeElsewhere();
        QVERIFY(viewer->OnCommand(preview ? CPhotoViewer::ID_FILE_PRINT_PREVIEW : CPhotoViewer::ID_FILE_PRINT));
        if (deleteFirst) {
            QVERIFY(!seen.opened);
        } else {
            QVERIFY(seen.opened);
            // Only the print dialog is left to the user's OK; the reload
            // closes the dialogs, the preview closes when it draws.
            QCOMPARE(seen.stayedOpen, way == PrintWay::DeleteInPrintDialog);
        }
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        // Nothing went to the printer, nor was drawn for the preview.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(viewer->GL().PrintImage().cacheKey(), drawnAtDelete);
        ZENTA_TRY_COMPARE(viewer->photoCount(), 0);
        QCOMPARE(office.view->thumbnailList()->count(), 0);
        office.view->PollChanges();
        QCOMPARE(messages.count(), 1);
    }

    // Every patient's photos on view, the caption naming the patient then
    // deleted: the reload takes the caption with the patient's photos, and
    // the other patient's photo prints without the name.
    void printedCaptionGoesWithThePatient()
    {
        PhotoOffice office(true);
        office.view->patientSelector()->SetCurRow(1);
        QListWidget *list = office.view->thumbnailList();
        QCOMPARE(list->count(), 2);
        // The other patient's photo first, the patient's last: the caption
        // names the patient.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < list->count(); ++i)
                if ((office.view->entries().at(i).row.id == PhotoOffice::Other) == (pass == 0))
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                                       list->visualItemRect(list->item(i)).center());
        CPhotoViewer *viewer = office.view->viewer();
        QCOMPARE(viewer->photoCount(), 2);
        QVERIFY(viewer->m_strPrintCaption.startsWith(QStringLiteral("Lee")));
        ztest::ScriptedMessages messages;
        QVERIFY(ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), office.patient));
        office.view->PollChanges();
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(office.patient)});
        QCOMPARE(viewer->photoCount(), 1);
        const QString pdf = office.chosen.filePath(QStringLiteral("printed.pdf"));
        ztest::whenModal([&](QWidget *dialog) {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            QVERIFY(print);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        });
        QVERIFY(viewer->OnCommand(CPhotoViewer::ID_FILE_PRINT));
        QVERIFY(QFile::exists(pdf));
        const QString text = ztest::pdfText(pdf);
        QVERIFY2(!text.contains(QStringLiteral("Lee")), qPrintable(text));
        QCOMPARE(messages.count(), 1);
    }
};

ZENTA_TEST_MAIN(tst_PhotoRemovedPatient)
#include "tst_photoremovedpatient.moc"
