/*
 * Translates keys between Qt's codes and the virtual codes, and lets a handler drop or replace a
 * key press. hook hands the code and shift state to the handler by reference and compares what
 * comes back with what it gave. A changed key is turned back into a Qt event and sent to the
 * target in place of the first.
 */
#include "platform/ui/VirtualKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zui {

namespace {
struct Pair { int qt; int code; };
// The order counts: toQt takes the first match, so 9 gives Key_Tab and not Key_Backtab, and 13
// gives Key_Return and not Key_Enter.
constexpr Pair Named[] = {
    {Qt::Key_Backspace, VirtualKey::Back},  {Qt::Key_Tab, VirtualKey::Tab},
    {Qt::Key_Backtab, VirtualKey::Tab},     {Qt::Key_Return, VirtualKey::Return},
    {Qt::Key_Enter, VirtualKey::Return},    {Qt::Key_Shift, VirtualKey::Shift},
    {Qt::Key_Control, VirtualKey::Control}, {Qt::Key_Alt, VirtualKey::Menu},
    {Qt::Key_Escape, VirtualKey::Escape},   {Qt::Key_Space, VirtualKey::Space},
    {Qt::Key_PageUp, VirtualKey::Prior},    {Qt::Key_PageDown, VirtualKey::Next},
    {Qt::Key_End, VirtualKey::End},         {Qt::Key_Home, VirtualKey::Home},
    {Qt::Key_Left, VirtualKey::Left},       {Qt::Key_Up, VirtualKey::Up},
    {Qt::Key_Right, VirtualKey::Right},     {Qt::Key_Down, VirtualKey::Down},
    {Qt::Key_Insert, VirtualKey::Insert},   {Qt::Key_Delete, VirtualKey::Delete},
};
} // namespace

int VirtualKey::fromQt(int qtKey)
{
    for (const Pair &p : Named)
        if (p.qt == qtKey)
            return p.code;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    // Key_F5 gives 112 + 4 = 116, though the enum has no name for it.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return F1 + (qtKey - Qt::Key_F1);
    return None;
}

int VirtualKey::toQt(int code)
{
    for (const Pair &p : Named)
        if (p.code == code)
            return p.qt;
    if (code >= '0' && code <= '9')
        return Qt::Key_0 + (code - '0');
    if (code >= 'A' && code <= 'Z')
        return Qt::Key_A + (code - 'A');
    if (code >= F1 && code < F1 + 24)
        return Qt::Key_F1 + (code - F1);
    return 0;
}

int VirtualKey::shiftState(Qt::KeyboardModifiers m)
{
    // Ctrl and Shift together give 3; the keypad and Meta modifiers are lost here.
    return ((m & Qt::ShiftModifier) ? ShiftMask : 0) | ((m & Qt::ControlModifier) ? CtrlMask : 0)
        | ((m & Qt::AltModifier) ? AltMask : 0);
}

Qt::KeyboardModifiers VirtualKey::modifiers(int s)
{
    Qt::KeyboardModifiers m;
    if (s & ShiftMask)
        m |= Qt::ShiftModifier;
    if (s & CtrlMask)
        m |= Qt::ControlModifier;
    if (s & AltMask)
        m |= Qt::AltModifier;
    return m;
}

bool VirtualKey::hook(QWidget *target, QKeyEvent *event, const Handler &handler)
{
    // A replacement key sent below comes back here: it is not told again.
    static bool replacing = false;
    if (replacing)
        return false;
    const int original = fromQt(event->key());
    if (original == None)
        return false;
    int code = original;
    int shift = shiftState(event->modifiers());
    const int originalShift = shift;
    handler(code, shift);
    if (code == None) {
        event->accept();
        return true;
    }
    // An untouched key is left to the caller with its event as it came, so a Backtab stays one.
    if (code == original && shift == originalShift)
        return false;
    // Qt's edit fields insert an event's text, not its key, so a letter needs it: code 65 gives
    // "a", or "A" with ShiftMask.
    QString text;
    if (code == Return)
        text = QStringLiteral("\r");
    else if (code == Tab)
        text = QStringLiteral("\t");
    else if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        text = (shift & ShiftMask) ? QString(QChar(code)) : QString(QChar(code)).toLower();
    QKeyEvent other(QEvent::KeyPress, toQt(code), modifiers(shift), text);
    // sendEvent returns once the target has handled the key, so the flag covers the whole delivery
    // and the event can live on the stack.
    replacing = true;
    QCoreApplication::sendEvent(target, &other);
    replacing = false;
    return true;
}

} // namespace zui
