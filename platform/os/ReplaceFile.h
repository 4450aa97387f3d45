#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zos {

// File names are at most 255 bytes on the file systems the suite meets.
inline constexpr int MaxFileNameBytes = 255;
// The names the suite makes for its files stay this much below the limit.
// (The temporary name a file is written under first holds as much of the
// file's name as fits beside its marker and random word.)
inline constexpr int TemporaryNameRoom = 16;

// A file is written under a temporary name beside its own first: a dot (the
// file stays out of the office's listings), as much of its name as fits,
// TemporaryNameMarker and a random word of TemporaryRandomLetters lowercase
// letters and digits, e.g. ".zenta_names.txt.zenta-unfinished-4kq2m7x9a3bc5d6e".
// The start's sweep (removeCutTemporaryFiles) takes only names of that form
// and no office names its own files so. The form before it,
// "<name>.<random>.tmp", is never taken: "minutes.final.tmp" or
// "claim.jan.tmp" look the same, and only the office knows which is whose.
inline constexpr char TemporaryNameMarker[] = ".zenta-unfinished-";
inline constexpr int TemporaryRandomLetters = 16;
// A new temporary name for a file of that name (a new random word each time).
QString temporaryNameFor(const QString &name);
// Whether the name is of that form.
bool isTemporaryName(const QString &name);

class NoFollowFolder;

// Puts a new file in the place of name in the folder held: written in full
// under a temporary name beside it (temporaryNameFor; made new, in the
// user's usual file mode), which then takes name's place. A failure at any step leaves what
// was there as it was and no temporary file behind; whatever stood at
// name, a symbolic link included, is replaced itself, never written
// through, and both steps name the file relative to the folder held, so a
// link put in the folder's place meanwhile is never followed (the folders
// the suite writes are written by every user of the office). A folder that
// no longer stands at its path when the file is written (moved away, a link
// or anything else put in its place) gets no new file: the write fails,
// told as what stands there now. write is
// handed the open temporary file and a path that reaches that very file
// while it is open (never through a folder), closes the file, and returns
// 0 or the error number that stopped it; an exception it throws is passed
// on (the temporary file removed). False with *error saying why in the
// office's words (fileWriteCause, FileWriteCause.h) and *errorNumber the
// system's error number of the step that failed (0 when the folder could
// not be reached).
bool replaceFile(const NoFollowFolder &folder, const QString &name,
                 const std::function<int(int fd, const QByteArray &temporary)> &write, QString *error = nullptr,
                 int *errorNumber = nullptr);
bool replaceFile(const NoFollowFolder &folder, const QString &name, const QByteArray &content,
                 QString *error = nullptr);

// The temporary files of the folder that no writer will finish: left by a
// writer that was killed or crashed (or by a computer that went off) while
// it wrote. Only regular files whose names are of the temporary form
// (isTemporaryName) are looked at; every other file is the office's. A writer holds a lock on its temporary file from the moment it
// makes it until the file has its name, and the lock goes with its
// program, so a file without one is cut; one still being written, by this
// computer or another workstation of the office, is left as it is.
// Returns the names removed.
QStringList removeCutTemporaryFiles(const NoFollowFolder &folder);
// The same for the temporary files whose name ofName chooses (a folder the
// suite shares with other programs, where only its own files' are taken).
QStringList removeCutTemporaryFiles(const NoFollowFolder &folder, const std::function<bool(const QString &)> &ofName);

// The same for the file at path inside base (the data folder, taken as
// given): the folders between base and the file are reached as
// NoFollowFolder::open does, a link where one belongs removed and a folder
// made in its place (a folder simply missing is a failure, as before), and
// the file replaced in the folder so held. A path outside base has its own
// folder taken as given. A failure is told as one of base, the data folder
// (its folders named from it, its set-up command for the administrator).
bool replaceFileIn(const QString &base, const QString &path,
                   const std::function<int(int fd, const QByteArray &temporary)> &write, QString *error = nullptr,
                   int *errorNumber = nullptr);
bool replaceFileIn(const QString &base, const QString &path, const QByteArray &content, QString *error = nullptr);

// The same with the file's own folder taken as given (a file the user
// chose, or a folder of the suite the caller holds no other way).
bool replaceFile(const QString &path, const std::function<int(int fd, const QByteArray &temporary)> &write,
                 QString *error = nullptr);
bool replaceFile(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace zos
