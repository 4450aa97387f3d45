#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/suite/ModuleStart.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Photo);
    QApplication::setApplicationName(QStringLiteral("ZentaPhoto"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Photo"));
    zui::installResponderFromEnvironment();
    // Started by the console only: the data folder comes from its block.
    zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
    if (!start.open())
        return 1;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta Photo"));
    window.show();
    return app.exec();
}
