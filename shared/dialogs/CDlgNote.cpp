/*
 * Edits one long text and tracks whether it differs from what was loaded, so that closing can ask
 * about unsaved changes.
 */
#include "shared/dialogs/CDlgNote.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"

#include <QPlainTextEdit>

using namespace zui;

static const DialogResource Note148{
    148, QStringLiteral("Note"), 478, 250,
    {
        {1073, ControlKind::MultiEdit, QString(), 7, 7, 464, 211, WantReturn | VScroll},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 421, 229, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 229, 50, 14},
    }};

CDlgNote::CDlgNote(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(Note148);
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { accept(); });
    auto *edit = control<QPlainTextEdit>(this, NoteId);
    edit->setTabChangesFocus(true);
    // A longer text set by the caller stays as it is (and fails the save).
    DialogBuilder::limitPlainText(edit, MaxChars, [this] { return m_bSettingText; });
    edit->setFocus();
}

bool CDlgNote::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    // Must follow the base call, which fills the edit; marked earlier, the loaded text itself
    // could count as a change.
    m_shown.markUnchanged();
    return true;
}

void CDlgNote::DoDataExchange(bool save)
{
    // Raised only while loading, so the limiter's callback can tell the caller's text from typing.
    if (!save)
        m_bSettingText = true;
    DDX_Text(save, NoteId, m_strNote);
    m_bSettingText = false;
    // Checks the text just read back: 2000 characters pass, 2001 keep the dialog open.
    DDV_MaxChars(save, m_strNote, MaxChars);
}
