#include "shared/suite/OutsideProgram.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/suite/ReportFailure.h"

#include <cerrno>

namespace zshared {

ProgramStart startOutsideProgram(const zset::OutsideProgram &program, const QStringList &arguments,
                                 const QString &dataFolder)
{
    if (!program.notRead.isEmpty()) {
        zui::messageBox(program.notReadMessage(), zui::MbOk | zui::MbIconExclamation);
        return ProgramStart::NotRun;
    }
    if (program.namedInPassedOver) {
        zui::messageBox(program.passedOverMessage(), zui::MbOk | zui::MbIconExclamation);
        return ProgramStart::NotRun;
    }
    if (!program.notRun.isEmpty()) {
        zui::messageBox(program.notRunMessage(), zui::MbOk | zui::MbIconExclamation);
        return ProgramStart::NotRun;
    }
    // A program: started as one (opening a document never runs a file).
    if (program.path.isEmpty())
        return ProgramStart::Missing;
    zos::StartFailure failure;
    if (zos::startProgram(program.path, arguments, dataFolder, &failure))
        return ProgramStart::Started;
    // Only a program that is not there (or is none, or may not be run) is
    // missing; one that could not be started for a limit of the account,
    // memory or the folder is told by that cause.
    const int error = failure.error;
    if (failure.step == zos::StartFailure::Step::Program && (error == ENOENT || error == EACCES || error == ENOEXEC))
        return ProgramStart::Missing;
    zui::messageBox(WithCause(QStringLiteral("\"%1\" could not be started").arg(program.path),
                              zos::startFailureCause(failure)),
                    zui::MbOk | zui::MbIconExclamation);
    return ProgramStart::NotRun;
}

void showReport(const QString &dataFolder, const QString &pdfPath, const QString &viewerMissing, QWidget *window)
{
    const zset::OutsideProgram program = zset::reportProgram(dataFolder);
    const ProgramStart start = startOutsideProgram(program, {pdfPath}, dataFolder);
    if (start == ProgramStart::Started)
        return;
    if (start == ProgramStart::Missing && !program.path.isEmpty())
        zui::messageBox(QStringLiteral("Tabrix application could not be found"));
    zui::openDocument(pdfPath, dataFolder, viewerMissing, window);
}

} // namespace zshared
