#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Photo);
    QApplication::setApplicationName(QStringLiteral("ZentaPhoto"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Photo"));
    zui::installResponderFromEnvironment();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta Photo"));
    window.show();
    return app.exec();
}
