#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Scheduler);
    QApplication::setApplicationName(QStringLiteral("ZentaAppointment"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Appointment"));
    zui::installResponderFromEnvironment();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta Appointment"));
    window.show();
    return app.exec();
}
