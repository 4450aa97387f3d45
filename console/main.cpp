#include "console/CZentaConsoleApp.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zenta_Console"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Console"));
    zui::installResponderFromEnvironment();
    CZentaConsoleApp theApp;
    theApp.InitInstance();
    return 0;
}
