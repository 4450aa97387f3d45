#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zos {

// The file systems a folder lies on, as the system's mount table tells them
// (/proc/self/mountinfo): the workstations share their databases through a
// folder of a file server, and the databases are safe there only when the
// byte-range locks one workstation takes reach the others.
struct MountEntry
{
    QString mountPoint;
    QString fileSystem; // "ext4", "nfs4", "cifs", "fuse.sshfs", ...
    QString source;     // "server:/export", "//server/share", ...
    // The mount's own options and those of its file system, together.
    QStringList options;
};

// The entries of a table in the mountinfo form, in table order; lines that
// are not of that form are passed over. Fields are split at blanks only,
// as the kernel writes them.
QList<MountEntry> parseMountInfo(const QByteArray &table);

// The mount that holds the path: of the entries whose mount point is the
// path or a folder above it, the one with the longest mount point, and of
// those the last (a later mount covers an earlier one). The path is taken
// as given; the caller passes its canonical form.
std::optional<MountEntry> mountHolding(const QList<MountEntry> &mounts, const QString &path);

// Why byte-range locks taken on the mount stay on this computer, in a few
// words naming the file system and the option ("NFS mounted with nolock");
// empty when they reach the other computers that use the file server (NFS
// with locking, SMB with byte-range locks) or the file system is this
// computer's own (whose programs all see the same locks).
QString locksStayLocal(const MountEntry &mount);

// Whether a server decides who may read and write on the mount, whatever
// modes this computer shows: a share of the NFS or SMB family. Everywhere
// else (a disk of this computer, whatever its file system: ext4, tmpfs,
// FAT, an encrypted store such as ecryptfs or gocryptfs, a file system
// not known here) the modes and access lists shown are the ones this
// computer enforces.
bool accessDecidedByServer(const MountEntry &mount);

// The mount table of this process: the file named by ZENTA_MOUNT_TABLE when
// set (a test stands in a table of its own), else /proc/self/mountinfo.
// Empty when it cannot be read.
QByteArray readMountTable();

} // namespace zos
