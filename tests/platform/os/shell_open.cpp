// Hands one document to the desktop, as a program does, and ends at once
// (tst_programlaunch): what the program leaves behind of an opener still at
// work is seen after its end. Arguments: the document and the data folder.
#include "platform/os/ProgramLaunch.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const bool handed = zos::shellOpen(args.at(1), args.at(2), [](const zos::OpenFailure &failure) {
        std::fprintf(stderr, "not opened: %s\n", qPrintable(failure.words));
    });
    if (!handed)
        return 1;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
