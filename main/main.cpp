#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    QApplication::setApplicationName(QStringLiteral("Zenta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta"));
    zui::installResponderFromEnvironment();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta"));
    window.show();
    return app.exec();
}
