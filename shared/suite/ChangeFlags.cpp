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

void ChangeFlags::tellRaise(NetworkMonitorFile::Access access, const QString &why)
{
    // A raise the file could not take leaves the other workstations
    // showing what they read before, untold: the user hears it at once.
    // (A flag not read or cleared now is read or cleared at the next poll.)
    if (access == NetworkMonitorFile::Access::NotOpened)
        zui::messageBox(QStringLiteral("This change was saved, but the other workstations could not be told of "
                                       "it: %1.\nThey show it once they read it again (another patient, a new "
                                       "search, their next start).")
                            .arg(why),
                        zui::MbOk | zui::MbIconExclamation);
    else
        tell(access);
}

void ChangeFlags::RaisePatientChange() const
{
    const QList<int> all{PatientChangeMain, PatientChangePhoto, PatientChangeScheduler};
    QList<int> own = all;
    own.removeAll(int(m_own));
    QString why;
    const NetworkMonitorFile::Access access = NetworkMonitorFile::raise(m_dataFolder, m_stationId, own, all, &why);
    tellRaise(access, why);
}

void ChangeFlags::RaiseForOthers(const QList<int> &columns) const
{
    QString why;
    const NetworkMonitorFile::Access access = NetworkMonitorFile::raise(m_dataFolder, m_stationId, {}, columns, &why);
    tellRaise(access, why);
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
