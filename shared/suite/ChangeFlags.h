#pragma once

#include "shared/suite/NetworkFlags.h"

#include <QList>
#include <QString>

namespace zshared {

// One program's use of the change flags of "NetworkMonitor.net": raising the
// patient flags after a patient was saved or deleted, and reading and
// clearing its own flags when it polls. Each program has its own patient
// column (the main program 0, the photo program 1, the scheduler 2): after
// its own change it raises the other two programs' columns of its own
// workstation and all three columns of every other registered workstation.
//
// A file missing or held by another program at that moment is skipped
// without a word (the next save or poll tries again); a file that could be
// opened but not read or written is told with "Error in getting
// NetworkFile info.". A raise whose file is there and could not be opened
// (the account's limit of open files, no right to it) is told with the
// file and the cause: the other workstations would miss the change untold.
class ChangeFlags
{
public:
    ChangeFlags() = default;
    ChangeFlags(const QString &dataFolder, const QString &stationId, NetworkFlagColumn ownPatientColumn);

    QString dataFolder() const { return m_dataFolder; }
    QString stationId() const { return m_stationId; }
    NetworkFlagColumn ownPatientColumn() const { return m_own; }

    // After a patient was saved or deleted.
    void RaisePatientChange() const;
    // "1" in columns of every other registered workstation (the scheduler's
    // appointment columns after its own change); this workstation's stay.
    void RaiseForOthers(const QList<int> &columns) const;
    // "0" in a column of this workstation's first slot (the program's own
    // patient column by default), once it has reloaded.
    void Clear(int column = -1) const;
    // The text of a column of this workstation's first slot ("1" raised,
    // "0" clear); empty when the file cannot be read or the workstation has
    // no slot.
    QString Read(int column = -1) const;
    // A column reads exactly "1".
    bool IsRaised(int column = -1) const { return Read(column) == QLatin1String("1"); }

private:
    int column(int given) const { return given < 0 ? int(m_own) : given; }
    static void tell(NetworkMonitorFile::Access access);
    static void tellRaise(NetworkMonitorFile::Access access, const QString &why);

    QString m_dataFolder;
    QString m_stationId;
    NetworkFlagColumn m_own = PatientChangeMain;
};

} // namespace zshared
