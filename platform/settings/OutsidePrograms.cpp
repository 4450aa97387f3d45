/*
 * Settles which outside program may run for a setting and words what the user is told otherwise.
 * The three public functions differ only in the key and default they pass to one lookup, which
 * asks the administrator's file first and opens the data folder's file only when that names
 * nothing. The result carries its key and file path, so its message methods need no second lookup.
 */
#include "platform/settings/OutsidePrograms.h"

#include "platform/settings/AdminSettings.h"
#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"

#include <QDir>
#include <QFileInfo>

namespace zset {

namespace {

OutsideProgram outsideProgram(const QString &dataFolder, const char *key, const QString &fallback)
{
    const AdminSettings admin;
    OutsideProgram program;
    program.key = QLatin1String(key);
    program.adminFile = admin.filePath();
    QString named;
    try {
        named = admin.value(program.key).toString().trimmed();
    } catch (const zos::FileReadError &e) {
        program.notRead = e.cause();
        return program;
    }
    // The value was trimmed, so a setting of blanks alone counts as unnamed and falls through to
    // the default.
    if (!named.isEmpty()) {
        // QDir::filePath leaves an absolute path as it is; "bin/report" is joined to the settings
        // file's folder, whatever the working directory.
        program.path = QFileInfo(admin.filePath()).dir().filePath(named);
        return program;
    }
    program.path = fallback;
    program.namedInPassedOver = admin.passedOverNames(program.key);
    // Read only to tell the office that a program it named there is not
    // run; where the file cannot be read that is not known, and the
    // administrator's program (or none) runs all the same.
    QString shared;
    try {
        shared = InstallSettings(dataFolder).value(program.key).toString().trimmed();
    } catch (const zos::FileReadError &) {
    }
    // A shared value equal to the default is nothing to report; with an empty default, any name
    // there is.
    if (!shared.isEmpty() && shared != fallback)
        program.notRun = shared;
    return program;
}

} // namespace

QString OutsideProgram::notRunMessage() const
{
    // One arg() call fills all three places in a single pass, so a "%2" inside the program's path
    // stays as written.
    return QStringLiteral("The program %1 named in Zenta.ini of the data folder is not run: every office account "
                          "may change that file.\nThe administrator names the program as %2 in %3.")
        .arg(notRun, key, QDir::toNativeSeparators(adminFile));
}

QString OutsideProgram::notReadMessage() const
{
    return QStringLiteral("No program is run for %1: the administrator's settings could not be read (%2).")
        .arg(key, notRead);
}

QString OutsideProgram::passedOverMessage() const
{
    return passedOverText(QStringLiteral("The program named there as %1 is not run.").arg(key));
}

QString OutsideProgram::passedOverText(const QString &consequence) const
{
    return AdminSettings(adminFile).passedOverText(consequence);
}

OutsideProgram creditCardProgram(const QString &dataFolder)
{
    return outsideProgram(dataFolder, InstallSettings::KeyCreditCardProgram,
                          QLatin1String(InstallSettings::DefaultCreditCardProgram));
}

OutsideProgram reportProgram(const QString &dataFolder)
{
    return outsideProgram(dataFolder, InstallSettings::KeyReportProgram, QString());
}

OutsideProgram sendmailProgram(const QString &dataFolder)
{
    return outsideProgram(dataFolder, InstallSettings::KeySendmailPath,
                          QLatin1String(InstallSettings::DefaultSendmailPath));
}

} // namespace zset
