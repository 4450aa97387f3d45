#pragma once

// For the targets whose readers need a GUI application (pictures, pixmaps):
// included once by the target's only source, it makes the application
// before the first input, on the offscreen platform. A replay run by the
// tests from a log-in that made no session runtime folder leaves nothing of
// Qt's look into one (platform/os/RuntimeFolder.h; its target lists
// platform/os/RuntimeFolder.cpp among its sources).

#include "platform/os/RuntimeFolder.h"

#include <QByteArray>
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zos::RuntimeFolderForQt forQt;
    static QGuiApplication app(*argc, *argv);
    forQt.done();
    return 0;
}
