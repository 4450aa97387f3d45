// A patient deleted at another workstation (a process of its own) while the
// photo program shows the patient's photos or holds the patient in its
// add/modify dialog: the reload empties them and tells the user once, and
// no photo, row or file is stored for the patient, also by a Save pressed
// before the reload came.

#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/store/PhotoSave.h"
#include "photo/viewer/CPhotoViewer.h"
#include "platform/ui/DateEdit.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/Logins.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/photo/shell/PhotoViewFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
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
        // The patient (after the empty row and "All Patients").
        view->patientSelector()->SetCurRow(2);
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
        QTRY_COMPARE(dialog->m_strPatientId, QString());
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
};

ZENTA_TEST_MAIN(tst_PhotoRemovedPatient)
#include "tst_photoremovedpatient.moc"
