#include "console/CZentaConsoleApp.h"

#include "platform/os/GroupFileModes.h"
#include "platform/os/ProgramStart.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/ui/DisplayNeeded.h"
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
    // Started without a graphical session (a terminal of a text console,
    // ssh without X forwarding), it says so in plain words and ends.
    zui::DisplayNeeded display("Zenta_Console", "the console");
    // Qt's look into a session's runtime folder leaves nothing behind where
    // the session has none.
    zos::RuntimeFolderForQt forQt;
    QApplication app(argc, argv);
    forQt.done();
    display.opened();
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
