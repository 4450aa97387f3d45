/*
 * Copies values between Qt types and fixed-width fields at fixed offsets of a shared memory block.
 * A program first attaches with create or open; until then the field getters give an empty string
 * or 0 and the setters do nothing. A failed attach leaves its message in m_error and, where the
 * system gave one, a number in m_errorNumber, which openCause turns into words. Field values are
 * not cached: a getter reads the block anew, so it sees what another program has stored since.
 */
#include "shared/suite/ReportRequestBlock.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/RuntimeFolder.h"

#include "shared/suite/FixedText.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <atomic>

namespace zshared {

const char *const ReportRequestBlock::Name = "ApplicationSpecificFileMappingName";

QString ReportRequestBlock::dataFolderProblem(const QString &dataFolder)
{
    // A name whose bytes are no UTF-8 reads with U+FFFD in their place: the
    // path read back names no folder.
    if (dataFolder.contains(QChar::ReplacementCharacter))
        return QStringLiteral("its path holds bytes that are no UTF-8 text (shown as \uFFFD), so the programs cannot "
                              "find it by its name.\nRename it in UTF-8 (convmv converts names from another character "
                              "set).");
    if (fitsFixedPath(dataFolder, DataFolderWidth))
        return QString();
    // The size is counted in encoded bytes, not characters, since an accented letter takes two
    // bytes in UTF-8. The limit told is 511, because the 512-byte field also holds the closing
    // NUL.
    return QStringLiteral("its path is %1 bytes long, and the console can hand the other programs a path of at most "
                          "%2 bytes.\nMove the data folder to a shorter path, or mount it at one (every workstation "
                          "may use a path of its own).")
        .arg(QFile::encodeName(dataFolder).size())
        .arg(DataFolderWidth - 1);
}

QString ReportRequestBlock::profilePathFor(const QString &dataFolder, const QString &profileFile)
{
    if (profileFile.isEmpty())
        return QString();
    if (fitsFixedPath(profileFile, ProfilePathWidth))
        return profileFile;
    const QString relative = QDir(dataFolder).relativeFilePath(profileFile);
    // A path that climbs out with "../" or stays absolute lies outside the data folder and is not
    // used. With a data folder of 300 bytes, "profiles/a.ini" still fits the 256-byte field
    // although the whole path does not.
    if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative)
        || !fitsFixedPath(relative, ProfilePathWidth))
        return QString();
    return relative;
}

ReportRequestBlock::Result ReportRequestBlock::create(const QString &dataFolder)
{
    // Reset first, so that a folder refused below leaves no number of an earlier attempt for
    // openCause to explain.
    m_errorNumber = 0;
    const QString problem = dataFolderProblem(dataFolder);
    if (!problem.isEmpty()) {
        m_error = problem;
        return Result::Failed;
    }
    const auto r = m_memory.create(QLatin1String(Name), Size);
    // Created and Attached both go on, and the other fields are not cleared here; a console that
    // needs empty parameters has to clear them itself.
    if (r == zos::NamedSharedMemory::Result::Failed || r == zos::NamedSharedMemory::Result::Missing) {
        m_error = m_memory.errorString();
        m_errorNumber = m_memory.errorNumber();
        return Result::Failed;
    }
    setDataFolder(dataFolder);
    return Result::Ok;
}

ReportRequestBlock::Result ReportRequestBlock::open()
{
    m_errorNumber = 0;
    const zos::NamedSharedMemory::Result opened = m_memory.open(QLatin1String(Name), Size);
    switch (opened) {
    case zos::NamedSharedMemory::Result::Created:
    case zos::NamedSharedMemory::Result::Attached:
        return Result::Ok;
    case zos::NamedSharedMemory::Result::Missing:
        // Missing keeps the error number at 0, so openCause stays empty for it.
        m_error = m_memory.errorString();
        return Result::Missing;
    case zos::NamedSharedMemory::Result::Failed:
        break;
    }
    m_error = m_memory.errorString();
    m_errorNumber = m_memory.errorNumber();
    return Result::Failed;
}

QString ReportRequestBlock::openCause() const
{
    if (m_errorNumber == 0)
        return QString();
    const QString path = zos::NamedSharedMemory::filePath(QLatin1String(Name));
    switch (m_errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
        // The block's room on the disk could not be taken: a write's cause,
        // with what mends it.
        return zos::runtimeFileProblem(path, m_errorNumber, QStringLiteral("start it again from the console"));
    default:
        return zos::fileReadCause(path, m_errorNumber);
    }
}

QString ReportRequestBlock::text(int offset, int width) const
{
    if (!isAttached())
        return QString();
    return readFixedText(m_memory.data() + offset, width);
}

void ReportRequestBlock::setText(int offset, int width, const QString &text)
{
    if (isAttached())
        writeFixedText(m_memory.data() + offset, width, text);
}

QString ReportRequestBlock::path(int offset, int width) const
{
    if (!isAttached())
        return QString();
    return readFixedPath(m_memory.data() + offset, width);
}

void ReportRequestBlock::setPath(int offset, int width, const QString &path)
{
    if (isAttached())
        writeFixedPath(m_memory.data() + offset, width, path);
}

QString ReportRequestBlock::dataFolder() const
{
    return path(DataFolderOffset, DataFolderWidth);
}
void ReportRequestBlock::setDataFolder(const QString &folder)
{
    // The length is not checked here: create runs dataFolderProblem before it calls this, and
    // another caller has to do the same.
    setPath(DataFolderOffset, DataFolderWidth, folder);
}
QString ReportRequestBlock::reportDatabase() const { return text(ReportDatabaseOffset, ReportDatabaseWidth); }
void ReportRequestBlock::setReportDatabase(const QString &name) { setText(ReportDatabaseOffset, ReportDatabaseWidth, name); }
QString ReportRequestBlock::reportName() const { return text(ReportNameOffset, ReportNameWidth); }
void ReportRequestBlock::setReportName(const QString &name) { setText(ReportNameOffset, ReportNameWidth, name); }
QString ReportRequestBlock::profilePath() const
{
    return path(ProfilePathOffset, ProfilePathWidth);
}
void ReportRequestBlock::setProfilePath(const QString &path)
{
    setPath(ProfilePathOffset, ProfilePathWidth, path);
}

QString ReportRequestBlock::reportParameter(int index) const
{
    if (index < 0 || index >= ReportParameterCount)
        return QString();
    // Parameter 3 starts at 1536 + 3 * 512 = 3072. An index of 10 would give 6656, the first byte
    // of ProfilePath, so the range check keeps a wrong index out of the neighbouring field.
    return text(ReportParametersOffset + ReportParameterWidth * index, ReportParameterWidth);
}

void ReportRequestBlock::setReportParameter(int index, const QString &value)
{
    if (index >= 0 && index < ReportParameterCount)
        setText(ReportParametersOffset + ReportParameterWidth * index, ReportParameterWidth, value);
}

void ReportRequestBlock::clearReportParameters()
{
    for (int i = 0; i < ReportParameterCount; ++i)
        setReportParameter(i, QString());
}

// The close request is one aligned 32-bit value that a program's timer reads
// while another program (or the console's own second thread) may write it.
static std::atomic_ref<qint32> closeRequestCell(const char *data)
{
    // atomic_ref needs a writable, aligned object: the const_cast serves the const getter, which
    // only loads, and offset 6912 is a multiple of 4, so the cell is aligned when the block's
    // start is.
    auto *cell = reinterpret_cast<qint32 *>(const_cast<char *>(data) + ReportRequestBlock::CloseRequestOffset);
    return std::atomic_ref<qint32>(*cell);
}

qint32 ReportRequestBlock::closeRequest() const
{
    // Without a block the answer is the same as for a stored 0; isAttached tells the two apart.
    if (!isAttached())
        return 0;
    return qFromLittleEndian(closeRequestCell(m_memory.data()).load());
}

void ReportRequestBlock::setCloseRequest(qint32 value)
{
    if (isAttached())
        closeRequestCell(m_memory.data()).store(qToLittleEndian(value));
}

} // namespace zshared
