#include "main/app/CMainProgramScreens.h"
#include "main/shell/CHalvexApp.h"

#include "platform/os/GroupFileModes.h"
#include "platform/os/ProgramStart.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintingThreads.h"
#include "shared/SuiteProgram.h"
#include "shared/suite/ShortOfMemory.h"

#include <QApplication>

int main(int argc, char **argv)
{
    zos::startSuiteProgram();
    // What the program makes in the shared data folder stays the group's.
    zos::useGroupFileModes();
    zos::RuntimeFolderForQt forQt;
    QApplication app(argc, argv);
    forQt.done();
    const bool painting = zui::keepPaintingThreads();
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    QApplication::setApplicationName(QStringLiteral("Zenta"));
    // No display name: the desktop would add it to the main window's title.
    zui::installResponderFromEnvironment();
    // A log-out, a shutdown or a closed terminal asks what the close box
    // asks, in place of ending the program in the middle of the typing.
    zui::EndRequests::take();
    const QString name = QStringLiteral("Zenta");
    if (!painting)
        zshared::tellShortMemoryAtStart(name);
    // Its start takes some 40 MiB of address space beyond what it holds here.
    constexpr std::size_t StartRoom = std::size_t(64) << 20;
    return zshared::runTellingShortMemory(name, StartRoom, [&app] {
        CHalvexApp theApp;
        theApp.SetScreenFactory(std::make_unique<CMainProgramScreens>());
        if (!theApp.InitInstance(app.arguments().mid(1))) {
            theApp.ExitInstance();
            // Ended at the desktop's request before its window stood (the
            // log-in left open): nothing failed.
            return zui::EndRequests::endedOnRequest() ? 0 : 1;
        }
        zshared::startDone();
        const int result = app.exec();
        theApp.ExitInstance();
        return result;
    });
}
