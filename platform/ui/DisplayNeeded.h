#pragma once

namespace zui {

// A program that is a window needs a graphical session. Where it can open
// no display (neither DISPLAY nor WAYLAND_DISPLAY set, a display that does
// not answer), Qt ends it in the making of its application object with an
// abort and the advice to reinstall it. Held over that making, this tells
// the program's own plain words on standard error instead (which session is
// missing, and the cure) and ends the program with status 1. Qt's warnings
// before it (the display it tried) still go where they went.
//
//     zui::DisplayNeeded display("Zenta_Console", "the console");
//     QApplication app(argc, argv);
//     display.opened();
class DisplayNeeded
{
public:
    // program: the name the words begin with; what: what needs the session.
    DisplayNeeded(const char *program, const char *what);
    ~DisplayNeeded();
    // The application object is made: Qt's messages go as before.
    void opened();

    DisplayNeeded(const DisplayNeeded &) = delete;
    DisplayNeeded &operator=(const DisplayNeeded &) = delete;
};

} // namespace zui
