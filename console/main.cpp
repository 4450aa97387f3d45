#include "console/CZentaConsoleApp.h"

#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Console);
    QApplication::setApplicationName(QStringLiteral("Zenta_Console"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Console"));
    zui::installResponderFromEnvironment();
    CZentaConsoleApp theApp;
    theApp.InitInstance();
    return 0;
}
