#include "shared/suite/OutsideProgram.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"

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
    if (program.path.isEmpty() || !zos::startProgram(program.path, arguments, dataFolder))
        return ProgramStart::Missing;
    return ProgramStart::Started;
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
