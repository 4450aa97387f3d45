#include "platform/settings/ProgramSettings.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/WriteAll.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zset {

namespace {

// Why the settings file could not be written. Qt writes it whole beside
// itself and renames it into place (a failure leaves it as it was), having
// read it again first, and says only that it could not: its steps are tried
// again here, changing nothing, for the cause. The file read; a file made
// in its folder (Qt's lock file and the file written beside it), never
// named, as large as the settings would be, and synced.
QString writeCause(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const QString folder = QFileInfo(path).absolutePath();
    struct stat st
    {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return zos::folderWriteCause(folder, errno);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != ENOENT)
        return zos::fileReadCause(path, errno);
    qint64 size = 0;
    if (fd >= 0) {
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            size = st.st_size;
        else
            size = -1;
        ::close(fd);
        if (size < 0)
            return zos::fileReadCause(path, EINVAL);
    }
    do {
        fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR ? zos::fileWriteCause(path, 0) : zos::fileWriteCause(path, errno);
    int code = zos::writeAll(fd, QByteArray(int(size) + 4096, '\n'));
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    ::close(fd);
    return zos::fileWriteCause(path, code);
}

// Told once a run for each file: the programs store their choices at every
// change of view, and the choices made hold until the program ends.
void tellNotStored(const QString &path)
{
    static QSet<QString> told;
    if (told.contains(path))
        return;
    told.insert(path);
    QString cause = writeCause(path);
    if (!cause.isEmpty())
        cause[0] = cause.at(0).toUpper();
    const QString text =
        QStringLiteral("This program's settings could not be stored; the choices made hold until it is closed.\n\n%1.")
            .arg(cause);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        zui::messageBox(text, zui::MbOk | zui::MbIconExclamation);
    else
        qWarning("%s", qPrintable(text));
}

// Told once a run for each file: the program goes on with the choices it
// starts with when nothing was stored (its first start's), and says that
// those it stored could not be read, and why.
void tellNotRead(const QString &path, int error)
{
    static QSet<QString> told;
    if (told.contains(path))
        return;
    told.insert(path);
    QString cause = zos::fileReadCause(path, error);
    if (!cause.isEmpty())
        cause[0] = cause.at(0).toUpper();
    const QString text = QStringLiteral("This program's settings could not be read; it shows what it shows at its "
                                        "first start until it is closed.\n\n%1.")
                             .arg(cause);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        zui::messageBox(text, zui::MbOk | zui::MbIconExclamation);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace

ProgramSettings::ProgramSettings(const QString &key, const QString &program, const QString &section)
    : m_key(key)
    , m_program(program)
    , m_section(section)
{
    // The file is read as the settings are made: what its open or read
    // answered is kept for the first value asked.
    errno = 0;
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, key, program);
    // (A status left by a store that failed earlier in the run, whose
    // values this run still holds, is no read: nothing was asked of the
    // system now.)
    const int error = errno;
    if (m_settings->status() == QSettings::AccessError
        && (error == EMFILE || error == ENFILE || error == EACCES || error == EPERM || error == EIO
            || error == ENOMEM))
        m_readError = error;
    if (!m_section.isEmpty())
        m_settings->beginGroup(m_section);
}

ProgramSettings::~ProgramSettings() = default;
ProgramSettings::ProgramSettings(ProgramSettings &&) noexcept = default;
ProgramSettings &ProgramSettings::operator=(ProgramSettings &&) noexcept = default;

QString ProgramSettings::filePath() const
{
    return m_settings->fileName();
}

bool ProgramSettings::contains(const QString &name) const
{
    return m_settings->contains(name);
}

bool ProgramSettings::readable() const
{
    if (m_readError == 0)
        return true;
    tellNotRead(m_settings->fileName(), m_readError);
    return false;
}

int ProgramSettings::Int(const QString &name, int fallback) const
{
    if (!readable())
        return fallback;
    bool ok = false;
    const int value = m_settings->value(name).toInt(&ok);
    return ok ? value : fallback;
}

QString ProgramSettings::Text(const QString &name, const QString &fallback) const
{
    if (!readable())
        return fallback;
    const QVariant value = m_settings->value(name);
    return value.isValid() ? value.toString() : fallback;
}

void ProgramSettings::SetInt(const QString &name, int value)
{
    // A value that is stored already is not written again: each write
    // replaces the file and waits for the disk, and the programs store
    // their choices at every change of view.
    bool ok = false;
    if (m_settings->contains(name) && m_settings->value(name).toInt(&ok) == value && ok)
        return;
    m_settings->setValue(name, value);
    store();
}

void ProgramSettings::SetText(const QString &name, const QString &value)
{
    m_settings->setValue(name, value);
    store();
}

void ProgramSettings::Remove(const QString &name)
{
    m_settings->remove(name);
    store();
}

bool ProgramSettings::store()
{
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    tellNotStored(m_settings->fileName());
    return false;
}

} // namespace zset
