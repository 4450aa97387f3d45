#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Console);
    QApplication::setApplicationName(QStringLiteral("Zenta_Console"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Console"));
    zui::installResponderFromEnvironment();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta Console"));
    window.show();
    return app.exec();
}
