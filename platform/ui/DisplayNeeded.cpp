/*
 * Replaces Qt's message handler for as long as a DisplayNeeded is held, so that a fatal message
 * ends the program with a readable explanation and status 1. The constructor stores the words and
 * the previous handler in file-level variables, because a plain function handler carries no
 * object; hence one object at a time. opened() or the destructor puts the previous handler back.
 */
#include "platform/ui/DisplayNeeded.h"

#include "platform/os/RuntimeFolder.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace zui {

namespace {

// The pointers are kept, not the text, so both strings must outlive the time the handler is
// installed.
const char *g_program = nullptr;
const char *g_what = nullptr;
QtMessageHandler g_previous = nullptr;
bool g_held = false;

// An empty variable counts as unset; both give null.
const char *shown(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

// Non-fatal messages pass to the previous handler; a fatal one never returns from here, since Qt
// would abort afterwards.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_previous)
            g_previous(type, context, message);
        return;
    }
    // The one fatal message of an application object's making: no platform
    // could be opened, which for a window is the display.
    const char *display = shown("DISPLAY");
    const char *wayland = shown("WAYLAND_DISPLAY");
    if (!display && !wayland)
        std::fprintf(stderr,
                     "%s: %s needs a graphical session, and this one has none (neither DISPLAY nor WAYLAND_DISPLAY "
                     "is set): start it from the desktop or a terminal of it, or with DISPLAY naming the X display "
                     "to use.\n",
                     g_program, g_what);
    else
        std::fprintf(stderr,
                     "%s: %s needs a graphical session, and the display it was given could not be opened "
                     "(DISPLAY %s, WAYLAND_DISPLAY %s): start it from the desktop or a terminal of it, or with "
                     "DISPLAY naming an X display that runs and lets this account in.\n",
                     g_program, g_what, display ? display : "not set", wayland ? wayland : "not set");
    std::fflush(stderr);
    // Called explicitly because _Exit() runs no destructors or exit handlers.
    zos::RuntimeFolderForQt::doneNow();
    std::_Exit(1);
}

} // namespace

DisplayNeeded::DisplayNeeded(const char *program, const char *what)
{
    g_program = program;
    g_what = what;
    g_previous = qInstallMessageHandler(onMessage);
    g_held = true;
}

DisplayNeeded::~DisplayNeeded()
{
    opened();
}

void DisplayNeeded::opened()
{
    // Makes the restore happen once, so the destructor does not undo a handler installed after
    // opened().
    if (!g_held)
        return;
    qInstallMessageHandler(g_previous);
    g_held = false;
}

} // namespace zui
