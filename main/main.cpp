#include "main/app/CMainProgramScreens.h"
#include "main/shell/CHalvexApp.h"

#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Main);
    QApplication::setApplicationName(QStringLiteral("Zenta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zenta"));
    zui::installResponderFromEnvironment();
    CHalvexApp theApp;
    theApp.SetScreenFactory(std::make_unique<CMainProgramScreens>());
    if (!theApp.InitInstance(app.arguments().mid(1))) {
        theApp.ExitInstance();
        return 1;
    }
    const int result = app.exec();
    theApp.ExitInstance();
    return result;
}
