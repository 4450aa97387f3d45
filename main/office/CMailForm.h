#pragma once

#include "main/shell/CFormHost.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

namespace zdb {
class Database;
}
namespace zui {
class PictureButton;
class PvComboBox;
class Text3DLabel;
} // namespace zui

// What the two mail screens (one patient, groups of patients) share: the
// mail types of table MailTypes with their stored bodies, the subject and
// body boxes, saving a body under its type, closing, the sender's name
// and the sending of one e-mail with its progress window.
//
// The mail types are read and rewritten, never added or removed: a type is
// chosen from the box (or its name typed and Enter pressed), its stored
// body fills the body box, Save stores the body back under that type.
class CMailForm : public CHostedForm
{
    Q_OBJECT

public:
    enum ControlId {
        IDC_TITLE = 1029,
        IDC_MAILTYPE = 1073,
        IDC_SUBJECT = 1080,
        IDC_BODY = 1099,
        IDC_LETTER = 1032,
        IDC_EMAIL = 1066,
        IDC_SAVE = 1052,
        IDC_CLOSE = 1034,
    };
    // The body box holds at most this many characters.
    static constexpr int BodyLimit = 30000;
    // The position of no chosen mail type.
    static constexpr int NoMailType = -5;

    explicit CMailForm(QWidget *parent = nullptr);
    ~CMailForm() override;

    // ---- the mail-type box
    // Fills the box with the types in table order (passes a failure on,
    // after telling a database error).
    void LoadMailTypes();
    void OnSelectMailType();
    // Enter looks the typed name up among the types: found, it is chosen;
    // otherwise the user is told that no new type can be made here.
    void OnMailTypeKeyDown(int &keyCode, int &shift);
    // The remembered choice back in the box (when the field loses the focus).
    void RestoreMailTypeSelection();
    // The mail-type box shows the chosen type again; a name typed there is
    // told: false when one was.
    bool SettleMailType();
    // Stores the body under the chosen type; nothing without one.
    void OnClickSave();
    // False when storing failed (the user was told; the body stays).
    bool SaveMailType();
    // The body of the chosen type differs from what was read or stored
    // under it: asks "Save changes to the mail type "<type>" ?"; Yes stores
    // it (a failed store keeps the screen). A mail typed without a type and
    // neither sent nor printed: asks before it is lost (No keeps the
    // screen). Before another patient only an address typed is asked about.
    void SaveChangesPrompt() override;
    // The subject and the body wait, hidden, over another screen and go on
    // to another patient; the program's end and Close ask.
    bool KeepsChangesOver(WayOut way) const override;
    bool HasUnsavedChanges() const override;
    bool bodyChanged() const;
    // Empties the body, unselects the type in the box and hides the screen,
    // after the questions above.
    void OnClickClose();

    int mailTypePosition() const { return m_nMailTypePos; }
    QString mailTypeName() const { return m_strMailType; }
    QString sender() const { return m_strSender; }
    // What the progress window told of the last sending.
    QString sendResult() const { return m_strSendResult; }

    // The body's lines as its box shows them after word wrapping, each cut
    // to maxLength characters.
    QStringList BodyLines(int maxLength) const;

    // How long the result of a sending stays on show (milliseconds).
    static int resultPause();
    static void setResultPause(int milliseconds);

protected:
    // Binds the shared controls and sets their pictures; after building.
    void BindMailControls();
    // The boxes' texts into the form, and back.
    void TakeTexts();
    void ShowTexts();
    // Step one of every showing: the types read again, the remembered
    // choice kept.
    void ReloadMailTypes();
    // "Email From" of the office's configuration.
    QString ReadSender(zdb::Database &db);
    // Sends one e-mail with its progress window and tells the result there.
    // Throws on a failure of the database.
    void SendWithProgress(const QStringList &recipients);
    // An address typed for this letter that differs from the patient's.
    virtual bool AddressChanged() const;
    // The mail was sent, or its typing lost at the user's word: what is
    // shown now, an address typed included, is the starting point.
    virtual void MarkMailUnchanged();
    // The mail as it stands is the starting point, unless something was
    // typed since the last one.
    void MarkLetterUnchanged();

    QString m_strBody;
    QString m_strSubject;
    QString m_strSender;
    QString m_strMailType;
    QString m_strSendResult;
    int m_nMailTypePos = NoMailType;
    bool m_bLoading = false;
    // The chosen type's body as read or last stored.
    QString m_strTypeBody;

    zui::Text3DLabel *m_pTitle = nullptr;
    zui::PvComboBox *m_pMailTypes = nullptr;
    QLineEdit *m_pSubject = nullptr;
    QPlainTextEdit *m_pBody = nullptr;
    zui::PictureButton *m_pLetter = nullptr;
    zui::PictureButton *m_pEmail = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::PictureButton *m_pClose = nullptr;
};
