#include "shared/suite/ChangeFlags.h"

#include "platform/ui/MessageBox.h"

namespace zshared {

ChangeFlags::ChangeFlags(const QString &dataFolder, const QString &stationId, NetworkFlagColumn ownPatientColumn)
    : m_dataFolder(dataFolder)
    , m_stationId(stationId)
    , m_own(ownPatientColumn)
{
}

void ChangeFlags::tell(NetworkMonitorFile::Access access)
{
    if (access == NetworkMonitorFile::Access::Failed)
        zui::messageBox(QStringLiteral("Error in getting NetworkFile info."));
}

void ChangeFlags::RaisePatientChange() const
{
    const QList<int> all{PatientChangeMain, PatientChangePhoto, PatientChangeScheduler};
    QList<int> own = all;
    own.removeAll(int(m_own));
    tell(NetworkMonitorFile::raise(m_dataFolder, m_stationId, own, all));
}

void ChangeFlags::RaiseForOthers(const QList<int> &columns) const
{
    tell(NetworkMonitorFile::raise(m_dataFolder, m_stationId, {}, columns));
}

void ChangeFlags::Clear(int given) const
{
    tell(NetworkMonitorFile::clear(m_dataFolder, m_stationId, column(given)));
}

QString ChangeFlags::Read(int given) const
{
    QString value;
    tell(NetworkMonitorFile::readFlag(m_dataFolder, m_stationId, column(given), &value));
    return value;
}

} // namespace zshared
