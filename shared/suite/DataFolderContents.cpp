#include "shared/suite/DataFolderContents.h"

#include "platform/db/DatabaseTables.h"
#include "schema/SchemaFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The names in the folder held open, "." and ".." left out.
QStringList namesIn(int folderFd)
{
    QStringList names;
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

} // namespace

QString DataFolderContents::mainDatabase()
{
    return QStringLiteral("ORVO_DataBase.mdb");
}

QString DataFolderContents::someOf(QStringList names)
{
    names.sort();
    constexpr int Shown = 4;
    if (names.size() <= Shown)
        return names.join(QStringLiteral(", "));
    return QStringList(names.mid(0, Shown)).join(QStringLiteral(", "))
           + QStringLiteral(" and %1 more").arg(names.size() - Shown);
}

DataFolderContents DataFolderContents::of(const QString &folder)
{
    DataFolderContents contents;
    const auto other = [&contents](const QString &found) {
        contents.m_kind = Kind::Other;
        contents.m_found = found;
        return contents;
    };
    int fd;
    do {
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) {
            contents.m_kind = Kind::Missing;
            return contents;
        }
        return other(errno == ENOTDIR ? QStringLiteral("it is no folder")
                                      : QStringLiteral("it cannot be read: %1").arg(reason(errno)));
    }
    QStringList names = namesIn(fd);
    // A disk of its own mounted there brings its lost+found, which is the
    // file system's, not anyone's files.
    names.removeAll(QStringLiteral("lost+found"));
    QString noteProblem;
    const bool unfinished = names.contains(QLatin1String(SetUpNote::FileName))
                            && SetUpNote::read(fd, &contents.m_note, &noteProblem);
    ::close(fd);
    if (unfinished) {
        contents.m_kind = Kind::Unfinished;
        return contents;
    }
    if (!noteProblem.isEmpty())
        return other(QStringLiteral("it holds %1").arg(noteProblem));
    if (names.isEmpty()) {
        contents.m_kind = Kind::Empty;
        return contents;
    }

    // Each database there is looked into; the first that is not the
    // suite's tells.
    QStringList notOurs;
    bool main = false;
    for (const zschema::SchemaFile &file : zschema::schemaFiles()) {
        if (!names.contains(file.databaseFile))
            continue;
        QStringList tables;
        QString why;
        if (!zdb::tablesOfFile(QDir(folder).filePath(file.databaseFile), &tables, &why)) {
            notOurs << QStringLiteral("%1 is %2").arg(file.databaseFile, why);
            continue;
        }
        QStringList missing;
        for (const QString &table : file.tables)
            if (!tables.contains(table, Qt::CaseInsensitive))
                missing << table;
        if (missing.size() == file.tables.size())
            notOurs << QStringLiteral("%1 is an SQLite database without the suite's tables").arg(file.databaseFile);
        else if (!missing.isEmpty())
            notOurs << QStringLiteral("%1 lacks the suite's tables %2").arg(file.databaseFile, someOf(missing));
        else
            main = main || file.databaseFile == mainDatabase();
    }
    bool anyDatabase = false;
    for (const QString &name : zschema::databaseFileNames())
        anyDatabase = anyDatabase || names.contains(name);
    contents.m_databaseNames = anyDatabase;
    if (!notOurs.isEmpty())
        return other(notOurs.join(QStringLiteral("; ")));
    if (!anyDatabase)
        return other(QStringLiteral("it holds %1").arg(someOf(names)));
    if (!main)
        return other(QStringLiteral("it holds %1, and not the suite's main database %2")
                         .arg(someOf(names), mainDatabase()));
    contents.m_kind = Kind::DataFolder;
    return contents;
}

} // namespace zshared
