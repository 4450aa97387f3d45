/*
 * Asks for a title bar with or without a close button, first through Qt's window flags, then on X
 * by writing the Motif hints onto the native window. The second step replaces the whole property,
 * so it has to follow Qt's own writing of it.
 */
#include "platform/ui/TitleButtons.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace zui {

namespace {

// The Motif window manager hints, as window managers read them.
enum : uint32_t {
    HintsFunctions = 1u << 0,
    HintsDecorations = 1u << 1,
    FunctionMove = 1u << 2,
    FunctionClose = 1u << 5,
    DecorationBorder = 1u << 1,
    DecorationTitle = 1u << 3,
    DecorationMenu = 1u << 4,
};

} // namespace

void setTitleButtons(QWidget *window, TitleButtons buttons)
{
    // CustomizeWindowHint turns off Qt's default title bar hints, so that the ones named here
    // decide.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons == TitleButtons::Close)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
}

void askForTitleButtons(QWidget *window, TitleButtons buttons)
{
    // internalWinId() gives 0 for a window not yet created, where winId() would create it.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->internalWinId())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return;
    // Flags, functions, decorations, input mode, status.
    const uint32_t hints[5] = {
        HintsFunctions | HintsDecorations,
        FunctionMove | (buttons == TitleButtons::Close ? FunctionClose : 0u),
        DecorationBorder | DecorationTitle | (buttons == TitleButtons::Close ? DecorationMenu : 0u),
        0,
        0,
    };
    // With Close the functions come to 4 + 32 = 36 and the decorations to 2 + 8 + 16 = 26; without
    // it, to 4 and 10.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->internalWinId()), atom->atom,
                        atom->atom, 32, 5, hints);
    std::free(atom);
    // xcb buffers its requests; the flush sends the hints off now.
    xcb_flush(connection);
}

} // namespace zui
