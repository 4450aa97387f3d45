#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/suite/ModuleStart.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    QApplication::setApplicationName(QStringLiteral("Zenta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta"));
    zui::installResponderFromEnvironment();
    // Started by the console only: the data folder comes from its block.
    zshared::ModuleStart start(QStringLiteral("Zenta"));
    if (!start.open())
        return 1;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta"));
    window.show();
    return app.exec();
}
