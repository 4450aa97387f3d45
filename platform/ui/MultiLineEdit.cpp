#include "platform/ui/MultiLineEdit.h"

#include <QMimeData>

namespace zui {

namespace {
struct Input
{
    explicit Input(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~Input() { --m_depth; }
    int &m_depth;
};
} // namespace

void MultiLineEdit::keyPressEvent(QKeyEvent *event)
{
    const Input input(m_nInput);
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const Input input(m_nInput);
    QPlainTextEdit::inputMethodEvent(event);
}

// Pastes (keys, the context menu, the middle button) and drops all come
// here. A clipboard that holds nothing at all (nothing copied since the
// desktop started, or the program that copied it gone) offers data of no
// kind, and the text control of Qt 6.4 reads its first kind without looking
// whether there is one: such a paste ended the program. It pastes nothing.
void MultiLineEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || source->formats().isEmpty())
        return;
    const Input input(m_nInput);
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace zui
