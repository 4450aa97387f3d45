#include "setup/InstallationFiles.h"

#include "platform/os/NoFollowFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace zsetup {

bool writeNewFile(const QString &path, const QByteArray &content)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    return zos::NoFollowFolder::open(folder.absolutePath(), folder.fileName()).createFile(file.fileName(), content);
}

bool writeNewPicture(const QString &path, const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) && writeNewFile(path, bytes);
}

void installHelp(const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("orvo_help"));
    writeNewFile(QDir(folder).filePath(QStringLiteral("orvo_help/index.htm")),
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
