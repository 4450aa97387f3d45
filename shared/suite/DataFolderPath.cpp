#include "shared/suite/DataFolderPath.h"

#include "platform/db/Database.h"
#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"
#include "schema/SchemaFiles.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/PhotoFolders.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QDir>

#include <cerrno>
#include <QFile>
#include <QFileInfo>

namespace zshared {

namespace {
qsizetype bytesOf(const QString &text)
{
    return QFile::encodeName(text).size();
}

const QString StatisticsCopyPrefix = QStringLiteral("FTP-");
const QString StatisticsCopyEnd = QStringLiteral(".mdb");

// A text a member wrote, quoted as a message shows it: what no line shows
// (a control character, a line break) by its number, and no more than most
// characters of it.
QString shownText(const QString &text, qsizetype most = -1)
{
    QString shown;
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (most >= 0 && count >= most) {
            shown += QStringLiteral("...");
            break;
        }
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (zpdf::isUnsafeInFileName(code))
                shown += QStringLiteral("\\u{%1}").arg(uint(code), 0, 16);
            else
                shown += text.mid(i, 2);
            ++i;
            continue;
        }
        const bool unseen = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph
                            || c.isSurrogate();
        if (unseen)
            shown += QStringLiteral("\\u{%1}").arg(uint(c.unicode()), 0, 16);
        else
            shown += c;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}
} // namespace

QStringList DataFolderPath::databaseFiles()
{
    return zschema::databaseFileNames();
}

QStringList DataFolderPath::suiteFolders()
{
    return {QStringLiteral("PDFReport"),       QStringLiteral("Temp"),        QLatin1String(PhotoFolderName),
            QStringLiteral("ElectronicForms"), QStringLiteral("ReportsHtml"), QStringLiteral("ZentaDocuments"),
            QStringLiteral("orvo_help"),       QStringLiteral("Rejected")};
}

QString DataFolderPath::statisticsCopyName(const QString &installationId, const QDate &day)
{
    if (installationId.isEmpty() || !installationIdProblem(installationId).isEmpty())
        return QString();
    return StatisticsCopyPrefix + installationId + day.toString(QStringLiteral("-MM-dd-yyyy")) + StatisticsCopyEnd;
}

int DataFolderPath::installationIdMaxBytes()
{
    // The day and the ending are ASCII, as long on every day.
    const qsizetype around = bytesOf(StatisticsCopyPrefix + QStringLiteral("-01-01-2000") + StatisticsCopyEnd);
    return zpdf::MaxFileNameBytes - int(around) - int(qstrlen(zdb::Database::JournalSuffix));
}

QString DataFolderPath::installationIdProblem(const QString &installationId)
{
    for (qsizetype i = 0; i < installationId.size(); ++i) {
        char32_t code = installationId.at(i).unicode();
        qsizetype length = 1;
        if (installationId.at(i).isHighSurrogate() && i + 1 < installationId.size()
            && installationId.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(installationId.at(i), installationId.at(i + 1));
            length = 2;
        }
        if (zpdf::isUnsafeInFileName(code))
            return QStringLiteral("it holds %1, which no name of a file may hold")
                .arg(shownText(installationId.mid(i, length)));
        i += length - 1;
    }
    const qsizetype bytes = bytesOf(installationId);
    if (bytes > installationIdMaxBytes())
        return QStringLiteral("it is %1 bytes long, and the name of the statistics copy leaves it at most %2")
            .arg(bytes)
            .arg(installationIdMaxBytes());
    return QString();
}

QString DataFolderPath::installationIdRefusal(const QString &folder, const QString &installationId)
{
    const zset::InstallSettings settings(folder);
    const QString why = installationIdProblem(installationId);
    if (why.isEmpty())
        return QString();
    return QStringLiteral("InstallationId in %1 is %2, and %3: no statistics copy is made.\nCorrect InstallationId "
                          "there: a name of letters, digits, blanks, dots and dashes, without \\ / : * ? \" < > | "
                          "or control characters, of at most %4 bytes; empty for no statistics copy.")
        .arg(QDir::toNativeSeparators(settings.filePath()), shownText(installationId, 40), why)
        .arg(installationIdMaxBytes());
}

QString DataFolderPath::longestDatabaseName(const QString &installationId)
{
    QStringList names = databaseFiles();
    // Every day's name is as long as any other's; an identifier that names
    // no copy makes none.
    if (const QString copy = statisticsCopyName(installationId, QDate(2000, 1, 1)); !copy.isEmpty())
        names << copy;
    QString longest;
    for (const QString &name : std::as_const(names))
        if (bytesOf(name) > bytesOf(longest))
            longest = name;
    return longest;
}

int DataFolderPath::maxBytes(const QString &installationId)
{
    // The folder, a slash and the longest database's name make a path that
    // SQLite opens only with its journal's ending added.
    return zdb::Database::maxPathBytes() - 1 - int(bytesOf(longestDatabaseName(installationId)));
}

QString DataFolderPath::resolved(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The nearest folder there, the parts below it still to be made.
    QString existing = absolute;
    QStringList missing;
    if (!QFileInfo::exists(absolute)) {
        QString below = absolute;
        for (const QString &parent : above(absolute)) {
            missing.prepend(QFileInfo(below).fileName());
            existing = parent;
            if (QFileInfo::exists(parent))
                break;
            below = parent;
        }
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    QString path = canonical.isEmpty() ? existing : canonical;
    for (const QString &part : std::as_const(missing))
        path = QDir(path).filePath(part);
    return path;
}

QStringList DataFolderPath::above(const QString &path)
{
    QStringList folders;
    if (!path.startsWith(QLatin1Char('/')))
        return folders;
    // Each step takes away at least one name: the walk ends at "/".
    for (QString at = QDir::cleanPath(path); at != QLatin1String("/");) {
        const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
        at = slash <= 0 ? QStringLiteral("/") : at.left(slash);
        folders << at;
    }
    return folders;
}

QString DataFolderPath::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("no folder is named: the name is empty (a variable that is not set?)");
    if (name.trimmed().isEmpty())
        return QStringLiteral("no folder is named: the name is only blanks");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("its name holds a control character (a line break, a tab, ...): give the "
                                  "folder's name as it is");
    return QString();
}

QString DataFolderPath::problem(const QString &folder)
{
    // A name that is no UTF-8 has no length worth telling.
    if (folder.contains(QChar::ReplacementCharacter))
        return ReportRequestBlock::dataFolderProblem(folder);
    // The identifier names the longest file the programs open there; where
    // the settings cannot be read, that is the folder's problem.
    QString installationId;
    try {
        installationId = zset::InstallSettings(folder).installationId();
    } catch (const zos::FileReadError &e) {
        // A file this account may not read is told, with its cure, by the
        // look at who may use the folder that follows; the main program's
        // statistics copy reads the identifier again and stops where it
        // still cannot.
        if (e.errorNumber() != EACCES && e.errorNumber() != EPERM)
            return QStringLiteral("its settings could not be read: %1.").arg(e.cause());
    }
    const qsizetype bytes = bytesOf(folder);
    const int most = maxBytes(installationId);
    if (bytes > most) {
        const QString longest = longestDatabaseName(installationId);
        const QString copy = installationId.isEmpty() || databaseFiles().contains(longest)
                                 ? QString()
                                 : QStringLiteral(", the statistics copy of the installation identifier "
                                                  "InstallationId=%1 of Zenta.ini")
                                       .arg(installationId);
        return QStringLiteral("its path is %1 bytes long, and the programs can open their databases only in a folder "
                              "of at most %2 bytes: SQLite opens a file by a path of at most %3 bytes, and the longest "
                              "the programs open there is \"%4%5\" (the journal of \"%4\"%6).\nMove the data folder to "
                              "a shorter path, or mount it at one (every workstation may use a path of its own).")
            .arg(bytes)
            .arg(most)
            .arg(zdb::Database::pathLimitBytes())
            .arg(longest, QLatin1String(zdb::Database::JournalSuffix), copy);
    }
    return ReportRequestBlock::dataFolderProblem(folder);
}

QString DataFolderPath::refusal(const QString &folder, const QString &problem)
{
    return QStringLiteral("The data folder %1 cannot be used: %2 Then start the console there.")
        .arg(QDir::toNativeSeparators(folder), problem);
}

} // namespace zshared
