#include "console/CZentaConsoleApp.h"

#include "platform/os/GroupFileModes.h"
#include "platform/os/ProgramStart.h"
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
    QApplication app(argc, argv);
    const bool painting = zui::keepPaintingThreads();
    zshared::setSuiteProgram(zshared::SuiteProgram::Console);
    QApplication::setApplicationName(QStringLiteral("Zenta_Console"));
    // Message boxes carry the program's name in words; its windows carry
    // their own titles only.
    zui::setMessageCaption(QStringLiteral("Zenta Console"));
    zui::installResponderFromEnvironment();
    // A log-out, a shutdown or a closed terminal asks what the close box
    // asks, in place of ending the program in the middle of the typing.
    zui::EndRequests::take();
    // Told as every start that fails is told.
    const QString name = QStringLiteral("Zenta Console");
    if (!painting)
        zshared::tellShortMemoryAtStart(name);
    // Its start takes some 3 MiB of address space beyond what it holds here.
    constexpr std::size_t StartRoom = std::size_t(16) << 20;
    return zshared::runTellingShortMemory(name, StartRoom, [] {
        CZentaConsoleApp theApp;
        theApp.InitInstance();
        return theApp.ExitCode();
    });
}
