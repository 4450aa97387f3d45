/*
 * Runs the photo program: process-wide setup first, then the application object, then Qt's event
 * loop, whose result becomes the exit code.
 */
#include "photo/shell/COrvoPhotoApp.h"

#include "platform/os/GroupFileModes.h"
#include "platform/os/ProgramStart.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintingThreads.h"
#include "shared/SuiteProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    zos::startSuiteProgram();
    // What the program makes in the shared data folder stays the group's.
    zos::useGroupFileModes();
    QApplication app(argc, argv);
    zui::keepPaintingThreads();
    zshared::setSuiteProgram(zshared::SuiteProgram::Photo);
    QApplication::setApplicationName(QStringLiteral("ZentaPhoto"));
    zui::installResponderFromEnvironment();
    // Declared after app, so it is destroyed first, while the QApplication still exists.
    COrvoPhotoApp theApp;
    if (!theApp.InitInstance()) {
        // A failed start still goes through ExitInstance, and the process ends with 1.
        theApp.ExitInstance();
        return 1;
    }
    const int result = app.exec();
    theApp.ExitInstance();
    return result;
}
