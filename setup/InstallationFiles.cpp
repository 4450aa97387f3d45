/*
 * Puts files, pictures and the local help into the data folder without replacing what is there.
 * Pictures are encoded in memory and then take the same way as other content, through
 * writeNewFile. A folder below the data folder has to be made with makeInstallFolder before a file
 * is written into it. Failures leave as exceptions that carry a text for the user, except a lack
 * of memory.
 */
#include "setup/InstallationFiles.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zsetup {

bool writeNewFile(const QString &path, const QByteArray &content)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    QString why;
    // The file's folder is opened by name from the folder above it: for
    // "/data/orvo_help/index.htm" that is "orvo_help" in "/data".
    const zos::NoFollowFolder into = zos::NoFollowFolder::open(folder.absolutePath(), folder.fileName());
    // The file it was to hold named, with why its folder could not be
    // reached (the account's limit of open files, say).
    if (!into.isOpen() && into.error() != 0)
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, zos::systemErrorText(into.error())).toStdString());
    if (into.createWholeFile(file.fileName(), content, &why))
        return true;
    // errno still has to be the one createWholeFile left, so no other call may come between. A
    // name already taken is a normal result, not a failure.
    if (errno == EEXIST)
        return false;
    // The reason names the file already.
    if (why.isEmpty())
        why = QStringLiteral("%1: %2").arg(path, zos::systemErrorText(errno));
    throw std::runtime_error(QStringLiteral("cannot write %1").arg(why).toStdString());
}

bool writeNewPicture(const QString &path, const QImage &image, const char *format, int quality)
{
    // A picture made with its size is empty only where its pixels found no
    // memory: that is told as a lack of memory, not as a fault of drawing.
    if (image.isNull())
        throw std::bad_alloc();
    // Encoding into memory first means that a picture that cannot be encoded leaves nothing at
    // path.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(QStringLiteral("cannot draw %1: %2").arg(path, writer.errorString()).toStdString());
    return writeNewFile(path, bytes);
}

void makeInstallFolder(const QString &folder, const QString &name)
{
    // The opened folder is only tested here; writeNewFile opens it again by itself.
    const zos::NoFollowFolder made = zos::NoFollowFolder::open(folder, name, zos::NoFollowFolder::Missing::Create);
    if (!made.isOpen())
        throw std::runtime_error(QStringLiteral("cannot make the folder %1: %2")
                                     .arg(QDir(folder).filePath(name), made.problem())
                                     .toStdString());
}

void installHelp(const QString &folder)
{
    // Has to come first, as writeNewFile opens this folder to put the page in it. Its result is
    // not looked at: a help page already there simply stays.
    makeInstallFolder(folder, QStringLiteral("orvo_help"));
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
