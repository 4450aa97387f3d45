#pragma once

// For the targets whose readers need a GUI application (pictures, pixmaps):
// included once by the target's only source, it makes the application
// before the first input, on the offscreen platform.

#include <QByteArray>
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
