#pragma once

#include "platform/os/FileLock.h"
#include "platform/os/NoFollowFolder.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace zshared {

// A note of work under way on the data folder's files and rows (a save of
// photos, a photo's or a patient's deletion), kept in the folder
// "Images/.saving" so that a crash, a kill or a power cut in the middle
// leaves enough behind for the next start to finish the work or take it
// back. The note is locked while its program works on it; the lock goes
// with the program, a crash included, and is how a start tells the work of
// a program that still runs (at this or another workstation: left alone)
// from work that was cut. Files the work sets aside lie beside the note,
// named after it (aside()), and go with it.
class WorkNote
{
public:
    // Where the notes and the files set aside lie, relative to the data
    // folder: a name no patient's folder can have (a dot in front of an
    // identifier is written "%2E"), on any file system.
    static const QString Folder;

    // ending: the kind of work, the end of its notes' names (".note").
    explicit WorkNote(QString ending);
    ~WorkNote();
    WorkNote(const WorkNote &) = delete;
    WorkNote &operator=(const WorkNote &) = delete;

    // Makes the folder and the note, locked. False with *error (an error
    // number) when either cannot be made.
    bool begin(const QString &dataFolder, int *error);
    bool isOpen() const { return m_lock.isOpen(); }
    const zos::NoFollowFolder &folder() const { return m_folder; }
    // The name of the n-th file set aside (kind: "photo", "thumbnail").
    QString aside(int n, const char *kind) const;
    // Writes the note whole, then to the disk with the folder's names,
    // before the rows it speaks of change. 0 or an error number.
    int write(const QByteArray &text);
    // The work is done: the note goes, and the files set aside that were
    // not placed.
    void end();
    // The work stays for the next start to finish: the note is kept and let
    // go of, as a crash would leave it.
    void leave();

    // What a start made of a note that no running program holds.
    enum class Outcome {
        Done,    // finished or taken back: the note and its files go
        Later,   // kept for the next start
        StopAll, // nothing can be finished now (a database out of reach)
    };
    // For each note of this ending that was cut (no program holds it):
    // finish is handed the folder, the note's token (the start of the names
    // of the files set aside beside it, with a dot after it) and the note's
    // text, the note locked meanwhile. Failures are left for the next start.
    static void FinishCut(const QString &dataFolder, const QString &ending,
                          const std::function<Outcome(const zos::NoFollowFolder &folder, const QString &token,
                                                      const QByteArray &text)> &finish);

private:
    QString name() const { return m_token + m_ending; }
    QString m_ending;
    zos::NoFollowFolder m_folder;
    zos::FileLock m_lock;
    QString m_token;
};

} // namespace zshared
