#include "setup/InstallationFiles.h"

#include <QDir>
#include <QFile>

namespace zsetup {

static void writeIfMissing(const QString &path, const QByteArray &content)
{
    if (QFile::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

void installHelp(const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("orvo_help"));
    writeIfMissing(QDir(folder).filePath(QStringLiteral("orvo_help/index.htm")),
                   "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Zenta Help</title></head>\n"
                   "<body>\n<h1>Zenta</h1>\n"
                   "<p>Start the suite with Zenta Console. Its buttons open the main program (patients, "
                   "visits, billing, claims, correspondence), the appointment scheduler, the marketing "
                   "reports and the patient photographs.</p>\n"
                   "<h2>Patients</h2>\n<p>Choose a patient by name, identifier or social security number "
                   "at the top of the main window. New patients are added on the Patient Information "
                   "screen: fill out the highlighted fields and press Save.</p>\n"
                   "<h2>Deleting records</h2>\n<p>Deletions ask for the record-erase password that the "
                   "administrator set up.</p>\n</body></html>\n");
}

} // namespace zsetup
