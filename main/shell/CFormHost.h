#pragma once

#include "main/shell/CEmployeeList.h"

#include "platform/ui/ShownState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CFormHost;

namespace zdb {
class Database;
}
namespace zshared {
class ErasePassword;
class ReportRequestBlock;
}

// The two halves of the contract between the main program's shell and its
// working screens (patient information, visits, billing, claims, mail,
// administration). This header is all of the shell a screen includes.
//
// CFormHost is what a screen sees of the program, handed over in
// Initialize: the staff list, the current patient and the patient
// selectors, the data folder and its databases, the record-erase password
// and the change flags. The main view implements it; a screen's test
// implements it with a small fixture (tests/support/FormHostFixture.h).
class CFormHost
{
public:
    virtual ~CFormHost();

    // ---- the staff, as read at start (table Employees)
    virtual const CEmployeeList &Staff() const = 0;

    // ---- the current patient and the selectors
    // The patient the selectors show (empty, or one blank: none).
    virtual QString CurrentPatientId() const = 0;
    // A patient is selected: the identifier is neither empty nor one blank.
    bool IsPatientSelected() const;
    // The patient's name as the name selector shows it ("Last, First MI");
    // empty when the identifier is not listed.
    virtual QString PatientName(const QString &patientId) const = 0;
    // Rebuilds the selectors from PatientInformation and makes selectId the
    // current patient (empty: none). The shown screen is not told.
    virtual void FillPatientList(const QString &selectId) = 0;
    // No patient is current; the selectors show none. Screens are not told.
    virtual void SelectNoPatient() = 0;
    // A deleted patient leaves the selectors (and the patient count); no
    // patient is current then.
    virtual void PatientDeleted(const QString &patientId) = 0;

    // ---- the data folder and its databases
    virtual QString DataFolder() const = 0;
    // A database of the data folder by its file name; "ORVO_DataBase.mdb"
    // (patients, visits, billing, office lists) by default. Throws zdb::DbError.
    // The host keeps the main database's connection (and the column lists
    // it has read) from one screen's read to the next; holding it idle
    // locks nothing for the other programs.
    zdb::Database OpenDatabase(const QString &fileName = QString()) const;
    // The console's block (the report program reads its requests there);
    // nullptr when the program runs without one.
    virtual zshared::ReportRequestBlock *ReportBlock() const = 0;

    // ---- deletions and changes
    // The record-erase password kept since the log-in.
    virtual const zshared::ErasePassword &ErasePassword() const = 0;
    // The question before a record is erased, with the screen's warning:
    // true when the user gave the right erase password (a wrong one was
    // told "Need a proper password to proceed.").
    bool ConfirmErase(QWidget *parent, const QString &warning) const;
    // After a save or a delete that the other programs and workstations
    // must see: raises their patient change flags.
    virtual void RaiseChangeFlags() = 0;

private:
    mutable std::unique_ptr<zdb::Database> m_mainDatabase;
};

// A working screen as the main view hosts it. The view makes each screen
// once, the first time it is needed, as a hidden child window below its
// header, and drives it through this contract:
//
//   OnInitialUpdate()   once, right after the window was made: the screen
//                       builds its controls (resource table), binds its
//                       typed pointers and connects its event table
//   Initialize(host)    once, after that: the screen keeps the host and
//                       builds its grids and lists (the staff list is
//                       filled by then)
//   SetupID(id)         every time a patient-bound screen is shown, and for
//                       the shown screen when the patient changes; an empty
//                       id means no patient is selected
//   AdjustLayout()      after each placement: fit grids to the client size
//   PromptToLeave(way)  before any screen is hidden, the patient changes or
//                       the program ends: unless the screen keeps its
//                       unsaved changes over that way out (KeepsChangesOver),
//                       runs SaveChangesPrompt, in which a screen with
//                       unsaved changes asks its question ("Save changes to
//                       ... ?") and saves on Yes. False when the save the
//                       user asked for failed (the screen called
//                       KeepScreen): the view then keeps the screen, its
//                       patient and the program as they are, so the typed
//                       text is not lost
//   DropPatient()       the patient on show was deleted at another
//                       workstation: the screen forgets the patient and
//                       what was typed for it, without a question (there
//                       is nobody left to save it for), and shows no
//                       patient. SetupID with none by default; a screen
//                       that keeps its patient over an empty SetupID, or
//                       asks before it is replaced, does it its own way
//   OnScreenCommand()   the few entry points of particular screens (the
//                       group-mail category, the profile's exports)
//
// Each operation has an empty default. A screen draws no background of its
// own: the view's picture shows through it, as behind the view's texts.
//
// A screen knows its unsaved changes by what it shows (m_shown, over every
// box, list, tick and grid of the screen, the cell still in its editor as
// typed), never by the events that reached it: it leaves out the controls
// that only choose what is shown (a history list, the record arrows) and
// marks what it shows as unchanged after every load, New, save and delete.
class CHostedForm : public QWidget
{
    Q_OBJECT

public:
    // The ways a screen is left that are not its own (its Close, New,
    // Delete ask themselves).
    enum class WayOut {
        OwnCommand,   // a command of the screen's own (Close, New, paging)
        OtherScreen,  // another screen takes the work area: this one is hidden
        OtherPatient, // another patient is chosen
        ReadAgain,    // the same patient chosen again in a selector
        ProgramEnd,   // the program closes
    };

    // The entry points the view calls on particular screens.
    enum class ScreenCommand {
        SetMailCategory,   // group mail: argument is the category
        LoadSettings,      // general set-up: read the office settings again
        WriteNamesFile,    // profile: the mail-merge names file (Start Word)
        PrintWithTabrix,   // profile: the profile through the report program
        PrintLabel,        // profile: the patient's address label
    };

    explicit CHostedForm(QWidget *parent = nullptr);
    ~CHostedForm() override;

    // Makes the screen a hidden child of the view and runs its initial update.
    void Create(QWidget *view);

    virtual void Initialize(CFormHost *host);
    virtual void SetupID(const QString &patientId);
    virtual void AdjustLayout();
    virtual void SaveChangesPrompt();
    virtual void DropPatient();
    // SaveChangesPrompt, then whether the screen may be left: false when the
    // user answered Yes and the save failed.
    bool PromptToLeave();
    // The same for a way out of the view: nothing is asked when the screen
    // keeps its changes over it.
    bool PromptToLeave(WayOut way);
    // Whether the screen keeps its unsaved changes over the way out, to be
    // shown again as they were (the screen then never reads over them): no
    // question is asked then. By default none is kept.
    virtual bool KeepsChangesOver(WayOut way) const;
    // What the screen shows differs from what it loaded or last stored.
    virtual bool HasUnsavedChanges() const;
    virtual void OnScreenCommand(ScreenCommand command, int argument = 0);
    // OnScreenCommand, then whether it did its work: false when the screen
    // called CommandFailed (the user has been told).
    bool RunScreenCommand(ScreenCommand command, int argument = 0);

    CFormHost *Host() const { return m_pHost; }

protected:
    virtual void OnInitialUpdate();
    // Called by SaveChangesPrompt when the save the user asked for failed:
    // the screen must not be left (its changes stay unsaved).
    void KeepScreen() { m_bKeepScreen = true; }
    // The save question as most screens ask it: nothing unsaved, nothing
    // asked (true); No throws the changes away, not to be asked about again
    // (true); Yes runs save, and is false when that failed (the changes
    // stay on the screen, unsaved).
    bool AskToSaveChanges(const QString &question, const std::function<bool()> &save);
    // The way out SaveChangesPrompt is asked for (OwnCommand outside the
    // view's ways).
    WayOut Leaving() const { return m_leaving; }
    // Called by OnScreenCommand when the command could not do its work, so
    // that the view does not go on as if it had (the letters after a names
    // file that was not written).
    void CommandFailed() { m_bCommandFailed = true; }

    CFormHost *m_pHost = nullptr;
    // What the screen shows against what it loaded or last stored.
    zui::ShownState m_shown{this};

    // Tab and Shift+Tab go round the screen's own controls, as on a form of
    // its own: from the last (first) one back to the first (last), never to
    // the view's buttons around it, which show no focus and take no text.
    bool focusNextPrevChild(bool next) override;

private:
    bool m_bKeepScreen = false;
    bool m_bCommandFailed = false;
    WayOut m_leaving = WayOut::OwnCommand;
};

// The face of a screen whose controls are not in this program yet: the
// screen's title, for a patient-bound screen the patient it was given, and
// a line of its own. It keeps the contract (nothing on it can be changed,
// so it has nothing to save) and stands where the real screen will stand.
class CPlaceholderForm : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDC_TITLE = 1029, IDC_PATIENT = 1001, IDC_NOTE = 1002 };

    CPlaceholderForm(const QString &title, bool patientBound, QWidget *parent = nullptr);
    ~CPlaceholderForm() override;

    void SetupID(const QString &patientId) override;

    QString title() const { return m_title; }
    // The patient of the last SetupID.
    QString patientId() const { return m_patientId; }
    QString note() const { return m_note; }

protected:
    void OnInitialUpdate() override;
    void SetNote(const QString &note);
    void paintEvent(QPaintEvent *event) override;

private:
    void ShowTexts();

    QString m_title;
    bool m_bPatientBound;
    QString m_patientId;
    QString m_note;
    QWidget *m_pTitle = nullptr;
    QWidget *m_pPatient = nullptr;
    QWidget *m_pNote = nullptr;
};
