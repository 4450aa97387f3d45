/*
 * Loads the settings row of a data folder's database into a plain struct, and turns failures, of
 * the database or of the server connection, into texts for the user. Each read or write opens the
 * database anew, so a returned struct is a snapshot that later changes don't reach. Reading can
 * also write, as missing dates are filled in. Errors leave the reading and writing code as
 * exceptions; only ReadFtpConfig shows them, then passes them on.
 */
#include "shared/FtpSettings.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/settings/AdminSettings.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

namespace zshared {

namespace {

// Judged by the column's text whatever its type, so one test serves the strings, the numbers and
// the dates.
bool hasValue(const zdb::Recordset &row, const char *column)
{
    return !row.text(QLatin1String(column)).isEmpty();
}

} // namespace

FtpSettings FtpSettings::read(const QString &dataFolder, const QDateTime &now)
{
    zdb::Database db = zdb::Database::open(dataFolder, QLatin1String(DatabaseFile));
    zdb::Recordset row = db.openTable(QStringLiteral("Configuration"));
    FtpSettings s;
    // An empty column leaves the member at its default: an empty string here, 0 for the two
    // numbers.
    const auto text = [&row](const char *column, QString *into) {
        if (hasValue(row, column))
            *into = row.text(QLatin1String(column));
    };
    if (hasValue(row, "Days"))
        s.Days = row.value(QStringLiteral("Days")).toInt();
    if (hasValue(row, "Interval"))
        s.Interval = row.value(QStringLiteral("Interval")).toInt();
    text("HostName", &s.HostName);
    text("UserName", &s.UserName);
    text("PassWord", &s.PassWord);
    text("Directory", &s.Directory);
    text("FileName", &s.FileName);
    text("Home", &s.Home);
    // The folder must be writable when a date is missing, or the read fails with it. Both dates
    // take the same now: with both empty and now at 10:00, each is stored as 10:00, by an update
    // of its own.
    const auto date = [&row, &now](const char *column, QDateTime *into) {
        if (hasValue(row, column)) {
            *into = row.value(QLatin1String(column)).toDateTime();
        } else {
            *into = now;
            row.setValue(QLatin1String(column), now);
            row.update();
        }
    };
    date("LastDownLoadDate", &s.LastDownLoadDate);
    date("LastHelloDate", &s.LastHelloDate);
    return s;
}

void FtpSettings::writeUploadDate(const QString &dataFolder, const QDateTime &date)
{
    zdb::Database db = zdb::Database::open(dataFolder, QLatin1String(DatabaseFile));
    zdb::Recordset row = db.openTable(QStringLiteral("Configuration"));
    row.setValue(QStringLiteral("LastDownLoadDate"), date);
    row.update();
}

QStringList FtpSettings::errorMessages(const std::exception &error, int errorArea)
{
    return FailureTexts(error, QStringLiteral("Error in Read FTP routine (MainView)"),
                        QStringLiteral("Unhandle exceptions - Read FTP routine (MainView)"), errorArea);
}

FtpSettings FtpSettings::ReadFtpConfig(const QString &dataFolder, int errorArea)
{
    try {
        return read(dataFolder);
    } catch (const std::exception &e) {
        for (const QString &text : errorMessages(e, errorArea))
            zui::messageBox(text);
        // Rethrown bare, so the caller can still catch the error by its own type; no settings are
        // returned.
        throw;
    }
}

znet::FtpClient::Options FtpSettings::clientOptions()
{
    znet::FtpClient::Options options;
    // Options handed out earlier keep the value they were built with.
    options.allowPlain = zset::AdminSettings().allowsPlainFtp();
    return options;
}

QString FtpSettings::tlsAdvice(znet::FtpClient::Failure failure)
{
    using Failure = znet::FtpClient::Failure;
    const zset::AdminSettings admin;
    const QString guide = QStringLiteral("(see the administration guide, \"Statistics upload and upgrades\")");
    switch (failure) {
    case Failure::NoTls: {
        // The three texts go in with one arg() call, so a percent sign in the file path is not
        // taken for a placeholder.
        QString text = QStringLiteral(
                           "The server must offer TLS (explicit FTPS, \"AUTH TLS\"); for a server on the "
                           "office's own network only, the administrator may allow plain FTP instead: %1=true "
                           "in %2 %3.")
                           .arg(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), admin.filePath(), guide);
        const QString passedOver = admin.passedOverText(QStringLiteral("%1 set there does not count either.")
                                                            .arg(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp)));
        if (!passedOver.isEmpty())
            text += QLatin1Char('\n') + passedOver;
        return text;
    }
    case Failure::UntrustedCertificate:
        return QStringLiteral("A server whose certificate comes from the office's own certificate authority is "
                              "trusted once that authority's certificate is added to the system's certificate store "
                              "of this workstation %1.")
            .arg(guide);
    case Failure::TlsFailed:
        return QStringLiteral("The server's administrator checks its TLS set-up %1.").arg(guide);
    // The empty text tells failureText to add no second paragraph; a new TLS failure gets no
    // advice until it has a case here.
    default:
        return QString();
    }
}

QString FtpSettings::failureText(const QString &what, const znet::FtpClient &ftp)
{
    // With "Upload" and the reason "timed out" this gives "Upload: timed out."; the full stop is
    // added here.
    QString text = what + QStringLiteral(": ") + ftp.reasonText() + QLatin1Char('.');
    const QString advice = tlsAdvice(ftp.failure());
    if (!advice.isEmpty())
        text += QLatin1Char('\n') + advice;
    return text;
}

} // namespace zshared
