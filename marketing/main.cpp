#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/suite/ModuleStart.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Marketing);
    QApplication::setApplicationName(QStringLiteral("Zenta_Marketing"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Marketing"));
    zui::installResponderFromEnvironment();
    // Started by the console only: the data folder comes from its block.
    zshared::ModuleStart start(QStringLiteral("ZentaMarketing"));
    if (!start.open())
        return 1;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta Marketing"));
    window.show();
    return app.exec();
}
