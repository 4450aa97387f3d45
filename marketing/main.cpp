#include "marketing/reports/CZentaMarketingApp.h"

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
    zshared::setSuiteProgram(zshared::SuiteProgram::Marketing);
    QApplication::setApplicationName(QStringLiteral("Zenta_Marketing"));
    // Message boxes carry the program's name in words; its windows carry
    // their own titles only.
    zui::setMessageCaption(QStringLiteral("Zenta Marketing"));
    zui::installResponderFromEnvironment();
    // The program's whole life is its main dialog; it ends with it.
    CZentaMarketingApp theApp;
    return theApp.InitInstance() ? 0 : 1;
}
