/*
 * Starts the scheduler: it names the program, opens the module start, shows the main window and
 * runs the event loop. If the start cannot be opened, main returns 1 before a window is made.
 */
#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/suite/ModuleStart.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Scheduler);
    QApplication::setApplicationName(QStringLiteral("ZentaAppointment"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta Appointment"));
    zui::installResponderFromEnvironment();
    // Started by the console only: the data folder comes from its block.
    zshared::ModuleStart start(QStringLiteral("ZentaAppointment"));
    if (!start.open())
        return 1;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zenta Appointment"));
    window.show();
    return app.exec();
}
