#pragma once

#include "photo/store/PhotoDescription.h"
#include "photo/store/PhotoRecords.h"
#include "shared/suite/ChangeFlags.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class CComboRows;
namespace PhotoSave {
class Batch;
}
class CDlgAddModifyPhotos;
class CMultiColumnCombo;
class CPhotoViewer;
class QListWidget;
namespace zshared {
class CImageButton;
class ChangePoller;
class Logins;
}
namespace zui {
class DateEdit;
}

// What the photo program's view needs of the program: its data folder, the
// change flags of its workstation, the log-ins, the console's close request
// and the frame's full-screen mode.
struct PhotoProgramContext
{
    QString dataFolder;
    zshared::ChangeFlags flags;
    zshared::Logins *logins = nullptr;
    std::function<bool()> closeRequested;
    std::function<bool()> isFullScreen;
    std::function<void()> toggleFullScreen;
};

// One thumbnail of the list: the photo's row and what the viewer and the
// profile are told of it.
struct PhotoListEntry
{
    PhotoRow row;
    PhotoDescription description;
};

// The photo program's one view: the background band with its picture
// buttons, the patient, procedure and doctor selectors and the date range;
// below it the thumbnails of the photos found and the three-dimensional
// viewer. It runs the search whenever a criterion changes, opens the
// add/modify dialog, the personnel set-up and the log-in set-up, and polls
// the change flags and the console's close request.
class COrvoPhotoView : public QWidget
{
    Q_OBJECT

public:
    // The background picture was there and could not be read, and that
    // was told: the start stops.
    bool BackgroundTold() const { return m_bBackgroundTold; }
    enum {
        IDD = 101,
        IDC_PATIENTS = 1001, IDC_FROM = 1018, IDC_TO = 1019, IDC_PROCEDURES = 1033, IDC_DOCTORS = 1034,
        IDC_THUMBNAILS = 1139, IDC_VIEWER = 10000,
        ID_ADMIN = 22810, ID_WEB = 22811, ID_HELP = 22812, ID_CLOSE = 22813, ID_SUB_LOGIN = 22900,
        ID_SUB_SETUP = 22901,
        ID_PHOTO_NEW = 32771, ID_PHOTO_MODIFY = 32772, ID_PHOTO_DELETE = 32773, ID_LOGIN = 32795,
        ID_SETUP = 32796,
    };
    static constexpr int ThumbnailWidth = 60;
    static constexpr int ThumbnailHeight = 50;
    static constexpr int ListHeight = 120;
    static constexpr int ItemSpacing = 90;

    explicit COrvoPhotoView(const PhotoProgramContext &context, QWidget *parent = nullptr);
    ~COrvoPhotoView() override;

    // The first update: selectors, viewer, folders, buttons, lists, the
    // add/modify dialog, the dates and the refresh timer.
    void OnInitialUpdate();

    QString dataFolder() const { return m_context.dataFolder; }
    // The rows of the doctor selector ("All Doctors" first).
    QStringList doctorRows() const;

    void LoadDoctorList();
    // After the set-up: the doctor list still empty is explained.
    void TellIfNoDoctors() const;
    void LoadProcedureList();
    // tellNoDoctor false: a list without doctors is left as it is without a
    // word (the refresh after another workstation's change: the person here
    // asked for nothing).
    void BuildSearchList(bool tellNoDoctor = true);
    void BuildThumbnailList(const QString &patientId, const QString &procedure, const QString &doctor);
    // failure (when given, and empty) receives why a thumbnail that is there
    // could not be read.
    bool AddThumbnailItem(const QString &label, const QString &thumbnailPath, QString *failure = nullptr);
    QString GetPatientName(const QString &id) const;
    // The add/modify dialog's end: its Save (1), Cancel (2) or deletion (1000).
    void SavePhotos(int action, bool newPatient);
    void OnAddModifyDialogEnded();
    // The add/modify dialog shown again as the user left it (after a save
    // that stored nothing).
    void ShowAddModifyDialogAgain();
    // The same after a save of pictures that stored some or none of them,
    // with the one message about those not stored.
    void KeepAddModifyDialog(const PhotoSave::Batch &batch, const QString &newPatientId, bool patientStored,
                             bool photosStored);

    // Commands of the menus and buttons.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    void OnDeletePhoto();
    void SaveLogin();
    void OnSetup();
    void ResetButtons();
    // The frame entered or left full-screen mode.
    void SetFullScreen(bool on);
    // What a double click in the viewer runs: the frame's full-screen toggle.
    void setFullScreenToggle(std::function<void()> toggle) { m_context.toggleFullScreen = std::move(toggle); }

    // The rows of every patient that the last search-list build read for
    // all doctors, once: the Add/Modify dialog's build that follows it
    // shows the same rows instead of reading them again (none otherwise).
    std::shared_ptr<const CComboRows> TakeAllPatientRows() { return std::move(m_allPatientRows); }

    // Pauses the change poll while a patient list is rebuilt.
    void pauseRefresh();
    void resumeRefresh();
    // One poll now, as the timer's.
    void PollChanges();

    CPhotoViewer *viewer() const { return m_pViewer; }
    CDlgAddModifyPhotos *addModifyDialog() const { return m_pDialog.get(); }
    QListWidget *thumbnailList() const { return m_pThumbnails; }
    CMultiColumnCombo *patientSelector() const { return m_pPatients; }
    CMultiColumnCombo *procedureSelector() const { return m_pProcedures; }
    CMultiColumnCombo *doctorSelector() const { return m_pDoctors; }
    zui::DateEdit *fromDate() const { return m_pFrom; }
    zui::DateEdit *toDate() const { return m_pTo; }
    zshared::ChangePoller *poller() const { return m_pPoller; }
    const QList<PhotoListEntry> &entries() const { return m_entries; }
    int selectedEntry() const { return m_nSelectedEntry; }
    int bandHeight() const;

    QString m_strPatientId, m_strFirstName, m_strLastName, m_strMI, m_strDOB, m_strSex, m_strSSN, m_strNote,
        m_strPhotoDate, m_strDoctor = QStringLiteral("All Doctors"), m_strProcedure = QStringLiteral("All Procedures");
    bool m_bDatesReady = false;
    bool m_bHaveDoctors = false;
    bool m_bUpdating = true;
    // The first update came to its end (the personnel set-up was not cancelled).
    bool m_bSetUp = false;
    // The patient selector's rows were read again while the person typed in
    // it: the row it remembers is set again when the person leaves it.
    bool m_bPatientsRefilledUnderTyping = false;

signals:
    // The console asked the program to close.
    void closeRequested();
    // The close button: the program ends.
    void quitRequested();
    // The add/modify dialog is shown (true) or gone (false): the main window
    // is disabled meanwhile.
    void dialogShown(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnSelectPatient();
    // The patient list shows the patient the search goes by; another text
    // typed there is told when the list is left.
    void SettlePatient();
    void OnSelectProcedure();
    void OnSelectDoctor();
    void OnEditProcedure();
    void OnEditDoctor();
    void OnDateChanged();
    void Search();
    void ShowAddModifyDialog(bool addNew);
    void OnThumbnailDoubleClick(int item);
    void OnThumbnailRightClick(int item);
    void OnButton(int id);
    void PlaceControls();
    CMultiColumnCombo *MakeSelector(int id, int width, const QRect &place);
    void ShowProfile(const QString &photoPath, const PhotoDescription &description);
    // The patient whose photos are on view (none for "All Patients").
    QString ShownPatient() const;
    // That patient was deleted at another workstation: its photos leave the
    // list and the viewer.
    void DropPatient();
    // The reload: the photos on view of patients deleted at another
    // workstation leave the list and the viewer; the others stay until the
    // next search. Returns those patients (the user is still to be told).
    QStringList DropPhotosOfRemovedPatients();
    // The patients whose photos the list shows.
    QStringList PatientsOnView() const;
    // The patient's photos leave the list and the viewer; the others stay.
    void DropPhotosOf(const QString &patientId);

    PhotoProgramContext m_context;
    QPixmap m_background;
    bool m_bBackgroundTold = false;
    CMultiColumnCombo *m_pPatients = nullptr;
    CMultiColumnCombo *m_pProcedures = nullptr;
    CMultiColumnCombo *m_pDoctors = nullptr;
    // The search list's rows when it lists every patient (TakeAllPatientRows).
    std::shared_ptr<const CComboRows> m_allPatientRows;
    zui::DateEdit *m_pFrom = nullptr;
    zui::DateEdit *m_pTo = nullptr;
    QListWidget *m_pThumbnails = nullptr;
    CPhotoViewer *m_pViewer = nullptr;
    QList<zshared::CImageButton *> m_buttons;
    std::unique_ptr<CDlgAddModifyPhotos> m_pDialog;
    zshared::ChangePoller *m_pPoller = nullptr;
    QList<PhotoListEntry> m_entries;
    int m_nSelectedEntry = -1;
    bool m_bFullScreen = false;
};
