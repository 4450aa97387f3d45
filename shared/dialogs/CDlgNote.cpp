#include "shared/dialogs/CDlgNote.h"

#include "platform/ui/DialogBuilder.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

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
    auto *edit = control<QPlainTextEdit>(this, NoteId);
    edit->setTabChangesFocus(true);
    connect(edit->document(), &QTextDocument::contentsChange, this, &CDlgNote::limitTyping);
    edit->setFocus();
}

void CDlgNote::DoDataExchange(bool save)
{
    if (!save)
        m_bSettingText = true;
    DDX_Text(save, NoteId, m_strNote);
    m_bSettingText = false;
    DDV_MaxChars(save, m_strNote, MaxChars);
}

void CDlgNote::limitTyping(int position, int removed, int added)
{
    // The edit takes at most MaxChars characters from the keyboard or a
    // paste: what goes beyond is dropped from the end of what came in. A
    // longer text set by the caller stays as it is (and fails the save).
    if (m_bSettingText || added <= removed)
        return;
    auto *edit = control<QPlainTextEdit>(this, NoteId);
    QTextDocument *doc = edit->document();
    const int length = doc->characterCount() - 1;  // less the closing paragraph mark
    const int excess = std::min(length - MaxChars, added - removed);
    if (excess <= 0)
        return;
    m_bSettingText = true;
    QTextCursor cursor(doc);
    cursor.setPosition(position + added - excess);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_bSettingText = false;
}
