#include "platform/ui/MultiLineEdit.h"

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
// here.
void MultiLineEdit::insertFromMimeData(const QMimeData *source)
{
    const Input input(m_nInput);
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace zui
