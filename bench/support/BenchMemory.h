#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Memory figures of this process as the kernel keeps them, read from
// /proc/self/status. The benchmarks take a process's peak as its own
// high-water mark (VmHWM): getrusage's maximum carries a parent's peak over
// fork and exec.
namespace zbench {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unreadable.
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The process's own peak resident memory in KiB.
inline qint64 peakKiB() { return statusKiB("VmHWM"); }

// The process's resident memory now, in KiB.
inline qint64 residentKiB() { return statusKiB("VmRSS"); }

} // namespace zbench
