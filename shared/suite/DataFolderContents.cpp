#include "shared/suite/DataFolderContents.h"

#include "platform/db/DatabaseTables.h"
#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/NoFollowFolder.h"
#include "schema/SchemaFiles.h"

#include <QDir>

#include <cerrno>
#include <QFileInfo>

namespace zshared {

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

QString DataFolderContents::strayNoteCure(const QString &again) const
{
    if (m_noteWriter != uid_t(-1)) {
        const QString writer = zos::userName(m_noteWriter);
        return QStringLiteral("Every member of the office's group may write in the data folder, so the set-up's "
                              "note counts only where the account that reads it, the folder's owner or root wrote "
                              "it. If a run of the set-up by %1 was stopped there, have %1 run it again; else "
                              "remove that file and %2")
            .arg(writer, again);
    }
    return QStringLiteral("The set-up did not write it for this folder, or any member of the office's group could "
                          "have changed it since: remove that file and %1")
        .arg(again);
}

DataFolderContents DataFolderContents::of(const QString &folder)
{
    DataFolderContents contents;
    const auto other = [&contents](const QString &found) {
        contents.m_kind = Kind::Other;
        contents.m_found = found;
        return contents;
    };
    const zos::NoFollowFolder dir = zos::NoFollowFolder::open(folder, QString());
    if (!dir.isOpen()) {
        if (dir.isMissing()) {
            contents.m_kind = Kind::Missing;
            return contents;
        }
        // A folder that could not be opened now (the account's limit of
        // open files, a lack of memory, a disk that failed) is not known to
        // be none: what its open answered is told.
        const int error = dir.error();
        if (error == EMFILE || error == ENFILE || error == ENOMEM || error == EIO) {
            contents.m_kind = Kind::Unread;
            contents.m_found = QStringLiteral("%1: %2").arg(folder, zos::systemErrorText(error));
            return contents;
        }
        // decides only the words
        return other(QFileInfo(folder).isDir() ? QStringLiteral("it cannot be read (%1)").arg(dir.problem())
                                               : QStringLiteral("it is no folder"));
    }
    // A folder the system would not list now is none that is known to be
    // empty: never taken for one.
    const auto unread = [&contents](const QString &what) {
        contents.m_kind = Kind::Unread;
        contents.m_found = what;
        return contents;
    };
    int listed = 0;
    const QList<zos::NoFollowFolder::Entry> entries = dir.entries(&listed);
    if (listed != 0)
        return unread(QStringLiteral("%1: %2").arg(folder, zos::systemErrorText(listed)));
    QStringList names;
    for (const zos::NoFollowFolder::Entry &entry : entries)
        names << entry.name;
    // A disk of its own mounted there brings its lost+found, which is the
    // file system's, not anyone's files.
    names.removeAll(QStringLiteral("lost+found"));
    QString noteProblem;
    const bool unfinished = names.contains(QLatin1String(SetUpNote::FileName))
                            && SetUpNote::read(dir.fd(), &contents.m_note, &noteProblem, &contents.m_noteWriter);
    if (unfinished) {
        contents.m_kind = Kind::Unfinished;
        return contents;
    }
    // Whatever else the folder holds, that one file is what stops the
    // set-up and the programs.
    if (!noteProblem.isEmpty()) {
        contents.m_kind = Kind::StrayNote;
        contents.m_found = noteProblem;
        return contents;
    }
    if (names.isEmpty()) {
        contents.m_kind = Kind::Empty;
        return contents;
    }

    // Each database there is looked into, and every one that is not the
    // suite's named.
    QStringList notOurs;
    QStringList notRead;
    bool main = false;
    for (const zschema::SchemaFile &file : zschema::schemaFiles()) {
        if (!names.contains(file.databaseFile))
            continue;
        QStringList tables;
        QString why;
        bool unreadable = false;
        bool locked = false;
        int systemError = 0;
        const QString path = QDir(folder).filePath(file.databaseFile);
        if (!zdb::tablesOfFile(path, &tables, &why, &unreadable, &locked, &systemError)) {
            if (systemError != 0)
                notRead << QStringLiteral("%1: %2").arg(path, zos::systemErrorText(systemError));
            else if (locked)
                contents.m_inUse << file.databaseFile;
            else if (unreadable)
                contents.m_unreadable << file.databaseFile;
            else if (const QString foreign = zos::folderFileCause(QDir(folder).filePath(file.databaseFile));
                     !foreign.isEmpty())
                // A link, a second name of a file elsewhere, a FIFO: named
                // with its owner and the cure.
                notOurs << foreign;
            else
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
    // Not read, not known: whatever else was found may be its doing.
    if (!notRead.isEmpty()) {
        contents.m_unreadable.clear();
        contents.m_inUse.clear();
        return unread(notRead.join(QStringLiteral("; ")));
    }
    if (!notOurs.isEmpty()) {
        contents.m_unreadable.clear();
        contents.m_inUse.clear();
        return other(notOurs.join(QStringLiteral("; ")));
    }
    if (!contents.m_unreadable.isEmpty()) {
        contents.m_inUse.clear();
        return other(QStringLiteral("%1 may not be read").arg(someOf(contents.m_unreadable)));
    }
    // Held by a program at work on them (a long save, one that hangs):
    // neither the suite's nor anyone else's as far as can be told now.
    if (!contents.m_inUse.isEmpty()) {
        contents.m_kind = Kind::InUse;
        return contents;
    }
    if (!anyDatabase)
        return other(QStringLiteral("it holds %1").arg(someOf(names)));
    if (!main)
        return other(
            QStringLiteral("it holds %1, and not the suite's main database %2").arg(someOf(names), mainDatabase()));
    for (const QString &name : zschema::databaseFileNames())
        if (!names.contains(name))
            contents.m_missing << name;
    contents.m_kind = contents.m_missing.isEmpty() ? Kind::DataFolder : Kind::Incomplete;
    return contents;
}

} // namespace zshared
