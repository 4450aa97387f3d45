#include "shared/suite/ReportRequestBlock.h"

#include "shared/suite/FixedText.h"

#include <QtEndian>

#include <atomic>

namespace zshared {

const char *const ReportRequestBlock::Name = "ApplicationSpecificFileMappingName";

ReportRequestBlock::Result ReportRequestBlock::create(const QString &dataFolder)
{
    if (!fitsFixedText(dataFolder, DataFolderWidth)) {
        m_error = QStringLiteral("the data folder's path does not fit the shared block: %1").arg(dataFolder);
        return Result::Failed;
    }
    const auto r = m_memory.create(QLatin1String(Name), Size);
    if (r == zos::NamedSharedMemory::Result::Failed || r == zos::NamedSharedMemory::Result::Missing) {
        m_error = m_memory.errorString();
        return Result::Failed;
    }
    setDataFolder(dataFolder);
    return Result::Ok;
}

ReportRequestBlock::Result ReportRequestBlock::open()
{
    switch (m_memory.open(QLatin1String(Name), Size)) {
    case zos::NamedSharedMemory::Result::Created:
    case zos::NamedSharedMemory::Result::Attached:
        return Result::Ok;
    case zos::NamedSharedMemory::Result::Missing:
        m_error = m_memory.errorString();
        return Result::Missing;
    case zos::NamedSharedMemory::Result::Failed:
        break;
    }
    m_error = m_memory.errorString();
    return Result::Failed;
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

QString ReportRequestBlock::dataFolder() const { return text(DataFolderOffset, DataFolderWidth); }
void ReportRequestBlock::setDataFolder(const QString &folder) { setText(DataFolderOffset, DataFolderWidth, folder); }
QString ReportRequestBlock::reportDatabase() const { return text(ReportDatabaseOffset, ReportDatabaseWidth); }
void ReportRequestBlock::setReportDatabase(const QString &name) { setText(ReportDatabaseOffset, ReportDatabaseWidth, name); }
QString ReportRequestBlock::reportName() const { return text(ReportNameOffset, ReportNameWidth); }
void ReportRequestBlock::setReportName(const QString &name) { setText(ReportNameOffset, ReportNameWidth, name); }
QString ReportRequestBlock::profilePath() const { return text(ProfilePathOffset, ProfilePathWidth); }
void ReportRequestBlock::setProfilePath(const QString &path) { setText(ProfilePathOffset, ProfilePathWidth, path); }

QString ReportRequestBlock::reportParameter(int index) const
{
    if (index < 0 || index >= ReportParameterCount)
        return QString();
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
    auto *cell = reinterpret_cast<qint32 *>(const_cast<char *>(data) + ReportRequestBlock::CloseRequestOffset);
    return std::atomic_ref<qint32>(*cell);
}

qint32 ReportRequestBlock::closeRequest() const
{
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
