#pragma once

#include <Qt>

#include <functional>

class QKeyEvent;
class QWidget;

namespace zui {

// The forms' key handlers were written against the desktop's virtual key
// codes (13 Enter, 9 Tab, 38 Up, 40 Down, ...) and a shift state of 1 Shift,
// 2 Ctrl, 4 Alt. The stand-in controls hand keys to the forms in that form
// and take back whatever code a handler puts in its place.
class VirtualKey
{
public:
    enum Code : int {
        None = 0,
        Back = 8,
        Tab = 9,
        Return = 13,
        Shift = 16,
        Control = 17,
        Menu = 18,
        Escape = 27,
        Space = 32,
        Prior = 33,
        Next = 34,
        End = 35,
        Home = 36,
        Left = 37,
        Up = 38,
        Right = 39,
        Down = 40,
        Insert = 45,
        Delete = 46,
        F1 = 112,
        F2 = 113,
        F4 = 115,
    };
    enum ShiftState : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

    // 0 for a key without a virtual code of its own.
    static int fromQt(int qtKey);
    static int toQt(int code);
    static int shiftState(Qt::KeyboardModifiers modifiers);
    static Qt::KeyboardModifiers modifiers(int shiftState);

    // Tells a form's handler of a key pressed in target (a field of a
    // control) and carries out its answer: true when the key was dropped
    // (code 0) or replaced by another one, which was then sent to target.
    using Handler = std::function<void(int &keyCode, int &shift)>;
    static bool hook(QWidget *target, QKeyEvent *event, const Handler &handler);
};

} // namespace zui
