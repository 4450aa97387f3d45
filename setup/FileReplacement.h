#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace zsetup {

// A file at the top of the data folder that a run of the set-up writes
// anew (the settings, the office's group): written whole under a name of
// its own ("Zenta.ini.set-up") and then put in the file's place, so that
// the file is never half written. The file it replaces is kept under that
// other name until the run ends, the same file (its content, rights and
// file number): a run that fails puts it back in its place as it was. Where
// the file system cannot swap two names in one step (a share), the file
// that was there is put back with the same content and mode under a new
// file number.
class FileReplacement
{
public:
    // The name a file of that name is written under first.
    static QString temporaryName(const QString &name);
    // Whether the name is one of those (the name it stands for in *of).
    static bool isTemporaryName(const QString &name, QString *of = nullptr);

    FileReplacement() = default;
    FileReplacement(FileReplacement &&other) noexcept;
    FileReplacement &operator=(FileReplacement &&other) noexcept;
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;
    // Keeps what was written (keep()) unless putBack() was called.
    ~FileReplacement();

    // Puts content in the place of the file `name` of the folder (a link
    // there is replaced itself, never followed), made with mode and, where
    // group is not gid_t(-1), that group. False, with the file and the
    // cause in *error, when it could not be written: the file there is then
    // as it was.
    bool replace(const QString &folder, const QString &name, const QByteArray &content, mode_t mode, gid_t group,
                 QString *error);
    // The run has finished: the file that was there goes.
    void keep();
    // The run failed: the file that was there is back in its place (where
    // there was none, the new one goes). False when it could not be, with
    // errno set.
    bool putBack();
    // The file it replaces.
    QString filePath() const;

private:
    QString m_folder;
    QString m_name;
    bool m_active = false;
    bool m_had = false;       // a file was there
    bool m_swapped = false;   // it is kept under the temporary name
    QByteArray m_oldContent;  // else its content and mode
    mode_t m_oldMode = 0;
    bool m_oldRegular = false;
};

// Makes a new file of that name in the folder held open as folderFd (never
// over an entry there), holding content, that its owner alone may write
// (mode 0640, the group given) from its first byte: nobody else ever holds
// it open for writing. False with errno set when it cannot (nothing is left
// then).
bool createOwnersFile(int folderFd, const QString &name, const QByteArray &content, gid_t group);

// What a file of the folder held open as folderFd holds, read as
// zos::openFolderFile opens one (a regular file of one name, never through
// a link), and its mode (where mode is given). False with errno set when it
// is no such file (ELOOP, EMLINK, ENXIO, EISDIR), is larger than most bytes
// (where most is not negative) or cannot be read whole.
bool readRegularFile(int folderFd, const QByteArray &name, QByteArray *content, mode_t *mode = nullptr,
                     qint64 most = -1);

} // namespace zsetup
