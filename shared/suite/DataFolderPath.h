#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace zshared {

// How long the path of the data folder may be. The programs open their
// databases there by path, and SQLite opens a file by a path of at most 512
// bytes (zdb::Database::pathLimitBytes), the journal's too: the database's
// path with "-journal" at its end. So the longest database name of the
// folder sets the limit. Every other file of the folder and its sub-folders
// (reports, profiles, photos and thumbnails, letters, claims, the change-flag
// file) is opened by the system, which takes paths of 4095 bytes and names
// of 255: those fit wherever the databases do. The console hands the folder
// to the modules in a field of 511 bytes (ReportRequestBlock), more than the
// databases leave.
class DataFolderPath
{
public:
    // The databases every installation has in the data folder.
    static QStringList databaseFiles();
    // The folders the suite makes in the data folder, everything in them
    // the suite's too ("PDFReport", "Images", ...).
    static QStringList suiteFolders();
    // The statistics copy the main program makes at its start, and opens,
    // when the installation has an identifier (Zenta.ini, InstallationId):
    // "FTP-" + the identifier + the day ("-MM-dd-yyyy") + ".mdb". Empty for
    // an identifier installationIdProblem() refuses: no copy is made then.
    static QString statisticsCopyName(const QString &installationId, const QDate &day);
    // Why the identifier cannot name the statistics copy, in plain words
    // ("it holds \"/\""); empty when it can, and for an empty one (no
    // copy). Every office account may write Zenta.ini, and the copy's name
    // is a path the programs write, upload and remove: the identifier is
    // taken only where that name is one plain name of a file of the data
    // folder, by the suite's rule of a file's name (zpdf::isUnsafeInFileName:
    // no "/", "\", control character, ...), with room for its journal's
    // ending. Every identifier a statistics copy could ever be made for
    // (letters of any language, digits, blanks, dots, dashes, "..") stays.
    static QString installationIdProblem(const QString &installationId);
    // The most bytes (UTF-8) an identifier may have.
    static int installationIdMaxBytes();
    // What a program that would make the copy tells of the identifier read
    // from the folder's settings, with the setting, its file and the cure:
    // "InstallationId in ... no statistics copy is made. Correct ...". Empty where the
    // identifier names a copy, or is empty.
    static QString installationIdRefusal(const QString &folder, const QString &installationId);
    // The longest name of a database the programs open in the data folder
    // of an installation with this identifier (empty: none).
    static QString longestDatabaseName(const QString &installationId);
    // The longest path, in bytes (UTF-8), of a data folder in which the
    // programs can open every database of an installation with this
    // identifier, and its journal.
    static int maxBytes(const QString &installationId = QString());
    // The folder's path as the system and SQLite reach it: links resolved
    // (where they count SQLite counts the bytes of their targets), and the
    // part of it still to be made appended as given. Empty for an empty
    // name, which names no folder (a relative one is taken from the
    // current folder).
    static QString resolved(const QString &folder);
    // The folders above an absolute path, the nearest first and "/" last
    // ("/srv/zenta/Data": "/srv/zenta", "/srv", "/"); none above "/", nor
    // for a path that is not absolute. Every walk up a path goes by this
    // list, so every one ends.
    static QStringList above(const QString &path);
    // Why a name given for the data folder (an argument of a command) names
    // none, in plain words ("no folder is named: the name is empty"); empty
    // when it names one. An empty name (a variable that is not set) would
    // otherwise be the current folder, and a name of blanks or one holding a
    // line break or another control character is a slip that no office
    // names its folder by.
    static QString nameProblem(const QString &name);
    // Why the folder (its resolved path) cannot be the data folder, and what
    // to do, in plain words ("its path is 485 bytes long, ...\nMove ...");
    // empty when it can. Reads the installation identifier of the folder's
    // Zenta.ini, when there is one. Covers ReportRequestBlock's own reasons.
    static QString problem(const QString &folder);
    // The whole message a program that cannot use the folder shows: "The data
    // folder ... cannot be used: <problem> Then start the console there."
    static QString refusal(const QString &folder, const QString &problem);
};

} // namespace zshared
