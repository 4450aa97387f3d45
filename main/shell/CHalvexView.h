#pragma once

#include "main/shell/CEmployeeList.h"
#include "main/shell/CFormHost.h"

#include "platform/ui/ScaledPicture.h"
#include "shared/FtpSettings.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class CFTPthread;
class CHalvexDoc;
class CMultiColumnCombo;
class QTimer;

namespace zshared {
class ChangePoller;
class CImageButton;
class ProfileFile;
}

// The main program's view. It fills the main window: a header picture with
// the category buttons, six sub-buttons relabelled by category, the web,
// help and close buttons and the three patient selectors (by name,
// identifier and social security number); below the header it shows one
// working screen at a time. It holds the current patient, the office's
// staff list for the screens, and runs the program's timers and the
// statistics upload. It is the screens' host (CFormHost): what they see of
// the program.
class CHalvexView : public QWidget, public CFormHost
{
    Q_OBJECT

public:
    enum { IDD = 101 };

    // Commands of the view's buttons.
    enum Command {
        ID_PATIENT = 12300,
        ID_SUB1 = 12310,     // 12310 to 12315: sub-buttons 1 to 6
        ID_BILLING = 12400,
        ID_SENDMAIL = 12500,
        ID_STARTWORD = 12600,
        ID_GROUPMAIL = 12700,
        ID_PRINT = 12800,
        ID_ADMINISTRATION = 12810,
        ID_WEB = 12811,
        ID_HELP = 12812,
        ID_CLOSE = 12813,
    };
    static constexpr int SubButtonCount = 6;

    // The patient selectors.
    enum { IDC_BYNAME = 1091, IDC_BYID = 1092, IDC_BYSSN = 1093 };

    // The view's timers.
    enum Timer {
        ID_TIMER_FTP_RETRY = 1,         // after a failed statistics upload
        ID_TIMER_REFRESH = 2,           // close request and change flag, every 5000 ms
        ID_TIMER_PROFILE_FILES = 4,     // profile files put into the data folder
    };

    // The hosted screens, by slot.
    enum Screen {
        PatientInformation = 1,
        VisitInfo,
        VisitInfoModule,
        Quotes,
        Charges,
        ChargesCompany,
        Finance,
        Profile,
        Mail,
        MailAll,
        General,
        Personal,
        Contacts,
        HCFA,
        // The state's ambulatory-surgery abstract, offered under Administration.
        MIRCal,
        ScreenCount = MIRCal
    };

    // One hosted screen: made on first use and kept; shown is 1 while it is
    // the screen on view.
    struct FormSlot
    {
        CHostedForm *form = nullptr;
        int shown = 0;
    };

    explicit CHalvexView(CHalvexDoc *document, QWidget *parent = nullptr);
    ~CHalvexView() override;

    CHalvexDoc *GetDocument() const { return m_pDocument; }

    // The start-up: layout, patient list, clean-up of two code lists, staff
    // list, first screen, timers, change flag and statistics upload. Once it
    // has completed for the program, a later call does nothing.
    void OnInitialUpdate();
    // Prints what the view shows (Ctrl+P).
    void OnFilePrint();

    // ---- hosted screens
    // Asks the screens to save (PromptToLeave, another screen), then hides
    // every screen; false (nothing hidden) when a save the user asked for
    // failed.
    bool HideAllForms();
    // The screens' save questions for a way out (another screen by
    // default), each screen asked unless it keeps its changes over that
    // way; false when a save the user asked for failed: its screen is then
    // the one on view, with what was typed.
    bool ScreensMayBeLeft();
    bool ScreensMayBeLeft(CHostedForm::WayOut way);
    // Before the program ends (Close, File > Exit, the window's close box,
    // the console's close request): every screen's save question.
    bool CanClose();
    // Whether CanClose would find a screen holding typing nobody saved.
    bool HoldsUnsavedChanges() const;
    // The shown patient screen loads the patient, after the screens' save
    // questions; false (nothing loaded) when a save asked for failed.
    bool SetupID(const QString &patientId);
    void ShowPatientInformation();
    void ShowVisitInfo();
    void ShowVisitInfoModule();
    void ShowQuotes();
    void ShowCharges();
    void ShowChargesCompany();
    void ShowFinance();
    void ShowMail();
    void ShowMailAll(int category);
    void ShowGeneral();
    void ShowPersonal();
    void ShowContacts();
    void ShowHCFA();
    void ShowMIRCal();
    // Start Word, Print Profile and Print Label (the profile screen is never shown).
    void ShowProfile();
    void PrintProfile();
    void PrintLabel();
    void ShowAppointmentHistory();
    // The screen of a slot, nullptr until it was first needed.
    CHostedForm *form(Screen screen) const { return m_slots.at(screen).form; }
    const FormSlot &slot(Screen screen) const { return m_slots.at(screen); }
    // The top of every screen: the header picture's height (0 without one).
    int HeaderHeight() const { return m_header.isNull() ? 0 : m_header.height(); }

    // ---- navigation
    void OnCommand(int command);
    void DisableSubButtons();
    zshared::CImageButton *button(int command) const { return m_buttons.value(command); }
    // Login Setup: an administrator changes the stored logins.
    void SaveLogin();

    // ---- patients
    // Rebuilds the three selectors from PatientInformation and makes selectId
    // the current patient (empty: none). The screens are not told.
    void FillPatientList(const QString &selectId) override;
    // The display name of a listed patient ("Last, First MI"); empty when
    // the identifier is not listed, NULL or empty.
    QString GetPatientName(const QVariant &patientId) const;
    // A deleted patient leaves the selectors; no patient is current then.
    void RemovePatient(const QString &patientId);
    // No patient is current: the selectors show none, and the screens are not told.
    void SelectNoPatient() override;
    // The current patient was deleted at another workstation: no patient is
    // current, every screen forgets the patient and what was typed for it
    // (CHostedForm::DropPatient), without a question, and a screen of the
    // patient's own on view gives way to the empty patient screen.
    void DropRemovedPatient();
    CMultiColumnCombo *selector(int id) const;

    // ---- the screens' host
    const CEmployeeList &Staff() const override { return EmployeeList; }
    QString CurrentPatientId() const override { return currentPatientId; }
    QString PatientName(const QString &patientId) const override { return GetPatientName(patientId); }
    // The patient leaves the selectors and the count is taken again.
    void PatientDeleted(const QString &patientId) override;
    QString DataFolder() const override;
    zshared::ReportRequestBlock *ReportBlock() const override;
    const zshared::ErasePassword &ErasePassword() const override;
    void RaiseChangeFlags() override;

    // ---- start-up pieces
    // Each read tells its failure once (zshared::ReportReadFailure) and
    // passes it on.
    void ReadEmployees();
    void RemoveDuplicateDescriptions();
    void ReadFtpConfig();

    // ---- timers and profile records
    // The view's timers run once per start (single shot). The refresh
    // timer is the suite's change poller (zshared::ChangePoller).
    void SetTimer(int timer, int milliseconds);
    void KillTimer(int timer);
    bool IsTimerActive(int timer) const;
    // The period a timer was last started with (-1 when it never was).
    int TimerPeriod(int timer) const;
    // A timer fired: the console's close request closes the program after
    // the screens' questions (once: a program kept open by a failed save is
    // not asked again until the request is raised anew); the refresh tick
    // reloads the patients another program changed; the
    // profile-file tick offers the profile files put into the data folder.
    // Every tick re-arms the refresh timer and, while profile files remain,
    // brings the next profile-file tick closer.
    void OnTimer(int timer);
    // A profile file of the data folder (a name in it, or a full path): its
    // patient is offered for adding and the file deleted once it was added.
    // 1 when the file held a proper profile record (whatever became of it),
    // 0 otherwise; the file then stays for the next scan.
    int ReadRemoteFile(const QString &fileName);
    // Shows the record in the remote patient dialog for checking and, on
    // "Add to database", adds the patient with its insurance rows. A
    // duplicate refused or declined, or an add that failed, keeps the dialog
    // open with the corrections. True when the patient was added (so the
    // file it came from may go); false when the user cancelled or the
    // dialog was already open. showNewPatient: the new patient becomes the
    // current one, shown in the patient information screen. sourceFile (a
    // profile file of the data folder) is removed right after the patient's
    // rows were committed, before the lists and screens are refreshed.
    bool AddRemoteRecord(const zshared::ProfileFile &record, bool showNewPatient,
                         const QString &sourceFile = QString());
    // Closes the main window the normal way, once no modal dialog is open
    // any more (so a dialog in use ends first); refused runs when the window
    // stayed open (a save asked for failed).
    void PostCloseToMainWindow(const std::function<void()> &refused = {});
    zshared::ChangePoller *poller() const { return m_poller; }

    // The office's staff, read at start.
    CEmployeeList EmployeeList;

    // The current patient.
    QString currentPatientId;
    int currentRow = -1;
    int patientCount = 0;
    int refillBusy = 0;
    int pollChanges = 1;
    int selectorsReady = 1;
    int suppressSelectorEvents = 0;
    int currentCategory = -1;
    int profileCountdown = 3;
    int importBusy = 0;
    // The monthly statistics upload is due; cleared once it went out.
    int uploadDue = 0;
    // Set once the upload thread's FTP connection stands.
    int m_ftpProgress = 0;
    zshared::FtpSettings m_ftp;

protected:
    // The screen of a slot, made the first time: by the program's screen
    // factory (CHalvexApp::screenFactory) by default.
    virtual CHostedForm *CreateForm(Screen screen);
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildLayout();
    // The start's patient list: every patient, none chosen.
    void FillAllPatients();
    void CreateButtons();
    CHostedForm *EnsureForm(Screen screen);
    void ShowForm(Screen screen, const std::function<void(CHostedForm *)> &prepare = {});
    // Places the made screen of a slot below the header, shows it and makes
    // it the screen on view.
    void PlaceForm(Screen screen);
    // A screen kept for its unsaved changes comes on view as it is (no
    // question, nothing read again).
    void ShowKeptScreen(Screen screen);
    // Hides every screen but except (0: none), none of them shown then.
    void HideScreens(int except);
    // The shown patient-bound screen loads the patient (no question).
    void LoadShownScreen(const QString &patientId);
    // The same, a failure told once (the read again after a change).
    void ReadShownScreenAgain(const QString &patientId);
    // The patient the screens were last given (SetupID): the same one again
    // is read again, another one is another patient.
    QString m_strScreensPatient;
    // Highlights the tab of the category's row that shows the screen.
    void HighlightTabOf(Screen screen);
    // A screen that comes on view under another category's row (the one
    // before, brought back; a patient shown from a dropped profile) takes
    // its own category's row with it.
    void BringNavigationInStep(Screen screen);
    // The category, its row and its highlights and the screen on view, as a
    // command that shows nothing of its own (Start Word) found them.
    struct NavigationState
    {
        int category = -1;
        QHash<int, int> checks;       // by command
        QList<bool> enabled;          // the sub-buttons
        int screen = 0;               // a Screen; 0 for none
    };
    NavigationState TakeNavigationState() const;
    void RestoreNavigationState(const NavigationState &state);
    std::optional<NavigationState> m_beforeStartWord;
    // A sub-button whose screen or action needs a patient, while none is
    // chosen: told, and nothing changes.
    bool RefuseTabWithoutPatient(int index, zshared::CImageButton *pressed);
    int m_mailAllTab = 0;         // the Group Mail tab of the list on view
    // After a command that leaves no screen of its own (Start Word, the
    // claims site, the appointment history) or a screen that closed itself:
    // the screen shown before, or the patient screen.
    void ShowScreenBefore();
    bool eventFilter(QObject *watched, QEvent *event) override;
    int m_screenBefore = 0;       // a Screen; 0 for none
    bool m_bHidingForms = false;
    // The patient list's failed read was told, and no read has worked since.
    bool m_bPatientListFailureTold = false;
    void OnCategory(int category, zshared::CImageButton *pressed = nullptr);
    void OnSubButton(int index);
    void OnSendMailOrWord(int command);
    void OnWeb();
    void OnHelp();
    void BlankSubButtons();
    void SetSubButtons(int category);
    bool RefuseWithoutPatient(zshared::CImageButton *pressed = nullptr);
    bool RefuseWhileUnsaved(zshared::CImageButton *pressed);
    // The selectors show the patient again, without telling the screens.
    void ShowPatientInSelectors(const QString &patientId);
    void OnSelectName();
    void OnSelectIdOrSsn(CMultiColumnCombo *combo, int idColumn);
    // The selector shows the current patient; a text typed there and not
    // chosen is told.
    void SettleSelector(CMultiColumnCombo *combo, int idColumn);
    void StartUpload();
    // One tick of the refresh timer: the change flag, then the profile timer.
    // What another workstation saved updates the selectors and the screen on
    // view, without a question and without touching what is typed here.
    void PollChanges();
    // The screen on view reads its patient again, unless it holds typing:
    // then it is read again once the typing is saved or dropped, or when
    // the screen is left (it is read anew when shown again).
    void ReloadShownScreen();
    bool m_bReloadDue = false;
    // Patients on view here that another workstation deleted: the clerk is
    // told at the next act of the clerk's own (a click in the program, a way
    // out of the screen, a save), never in the middle of typing, and the
    // screens of the patient are emptied then.
    void NoteRemovedPatients();
    QStringList m_removedUntold;
    // Tells them (emptying their screens first); false when none was due.
    bool TellRemovedPatients();
    // The application's filter that hears the clerk's next click meanwhile.
    QObject *m_pClickWatch = nullptr;
    bool ClerkClicked(QObject *watched, QEvent *event);
    void StopClickWatch();
    // At the program's end nobody is told: the screens of the patients
    // forget them, and no question is asked about typing kept for nobody.
    void ForgetRemovedPatients();
    // The profile-file timer after a tick: shortened while files remain.
    void ShortenProfileTimer();

    CHalvexDoc *m_pDocument;
    std::array<FormSlot, ScreenCount + 1> m_slots{};
    zui::ScaledPicture m_background;
    QPixmap m_header;
    bool m_bLayoutBuilt = false;
    QHash<int, zshared::CImageButton *> m_buttons;
    CMultiColumnCombo *m_pByName = nullptr;
    CMultiColumnCombo *m_pById = nullptr;
    CMultiColumnCombo *m_pBySsn = nullptr;
    QHash<int, QTimer *> m_timers;
    zshared::ChangePoller *m_poller = nullptr;
    CFTPthread *m_pThread = nullptr;
};
