#include "platform/os/MountTable.h"

#include "platform/os/RegularFile.h"

#include <QFile>

namespace zos {

namespace {

// The table writes a blank, a tab, a line break and a backslash inside a
// field as a backslash and three octal digits.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && code < 256) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

bool hasOption(const MountEntry &mount, const QString &option)
{
    return mount.options.contains(option);
}

} // namespace

QList<MountEntry> parseMountInfo(const QByteArray &table)
{
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue":
    // mount and parent id, device, root, mount point, mount options,
    // optional fields up to "-", file system, source, its options.
    // The kernel puts one blank between fields and writes a blank, tab,
    // line break or backslash inside one as an escape; every other byte
    // (a vertical tab, a form feed, a carriage return) stands as it is in
    // a field, a mount point's name among them.
    QList<MountEntry> out;
    for (const QByteArray &line : table.split('\n')) {
        QList<QByteArray> fields = line.split(' ');
        fields.removeAll(QByteArray());
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.mountPoint = unescaped(fields.at(4));
        entry.fileSystem = unescaped(fields.at(dash + 1));
        entry.source = unescaped(fields.at(dash + 2));
        entry.options = unescaped(fields.at(5)).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (dash + 3 < fields.size())
            entry.options += unescaped(fields.at(dash + 3)).split(QLatin1Char(','), Qt::SkipEmptyParts);
        out << entry;
    }
    return out;
}

std::optional<MountEntry> mountHolding(const QList<MountEntry> &mounts, const QString &path)
{
    std::optional<MountEntry> best;
    for (const MountEntry &mount : mounts) {
        const QString &point = mount.mountPoint;
        const bool holds = point == QLatin1String("/") || path == point
                           || (path.startsWith(point) && path.at(point.size()) == QLatin1Char('/'));
        if (holds && (!best || point.size() >= best->mountPoint.size()))
            best = mount;
    }
    return best;
}

QString locksStayLocal(const MountEntry &mount)
{
    const QString &fs = mount.fileSystem;
    if (fs == QLatin1String("nfs") || fs == QLatin1String("nfs4")) {
        // nolock: no lock manager at all; local_lock: the named kinds of
        // lock are kept by this computer alone (flock is not the kind the
        // databases take).
        if (hasOption(mount, QStringLiteral("nolock")))
            return QStringLiteral("NFS mounted with nolock");
        for (const char *kind : {"all", "posix"})
            if (hasOption(mount, QStringLiteral("local_lock=") + QLatin1String(kind)))
                return QStringLiteral("NFS mounted with local_lock=") + QLatin1String(kind);
        return {};
    }
    if (fs == QLatin1String("cifs") || fs == QLatin1String("smb3")) {
        // nobrl: byte-range locks are not sent to the server.
        if (hasOption(mount, QStringLiteral("nobrl")))
            return QStringLiteral("SMB mounted with nobrl");
        return {};
    }
    if (fs == QLatin1String("fuse.sshfs"))
        return QStringLiteral("sshfs, which does not pass locks to the server");
    if (fs == QLatin1String("vboxsf"))
        return QStringLiteral("a VirtualBox shared folder, which does not pass locks on");
    return {};
}

bool accessDecidedByServer(const MountEntry &mount)
{
    // What this computer shows of a share is the server's word, and the
    // server checks each request against its own rights (NFS with its
    // exports, SMB with the account that mounted the share).
    static const QStringList servers{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs")};
    return servers.contains(mount.fileSystem);
}

QByteArray readMountTable()
{
    const QByteArray given = qgetenv("ZENTA_MOUNT_TABLE");
    QFile file(given.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : QFile::decodeName(given));
    // The table of /proc is no regular file, but the system's own.
    if (given.isEmpty() ? !file.open(QIODevice::ReadOnly) : !openRegularFile(file))
        return {};
    return file.readAll();
}

} // namespace zos
