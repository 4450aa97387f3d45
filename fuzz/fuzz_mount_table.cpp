// The system's mount table, whose mount points any account may name (a
// folder mounted by a user, a share named by its server): the reader must
// take any bytes, and split fields at blanks only, as the kernel writes
// them: a mount point of any bytes, written in the kernel's form (a blank,
// tab, line break or backslash escaped, every other byte as it is), reads
// back as it was, and what its mount does to locks with it.

#include "fuzz/FuzzSupport.h"
#include "platform/os/MountTable.h"

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Any table: read without a fault.
    for (const zos::MountEntry &entry : zos::parseMountInfo(bytes))
        require(!entry.fileSystem.isEmpty());

    // The bytes as the name of a folder that an NFS share without locks is
    // mounted at.
    QByteArray point = "/";
    for (const char c : bytes)
        if (c != '\0')
            point += c;
    QByteArray field;
    for (const char c : std::as_const(point)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            field += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        else
            field += c;
    }
    const QList<zos::MountEntry> read = zos::parseMountInfo(
        "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n36 22 0:44 / " + field + " rw,relatime shared:1 - nfs fs:/x rw,nolock\n");
    require(read.size() == 2);
    require(read.at(1).mountPoint == QString::fromUtf8(point));
    const std::optional<zos::MountEntry> holding = zos::mountHolding(read, read.at(1).mountPoint);
    require(holding && holding->fileSystem == QLatin1String("nfs") && !zos::locksStayLocal(*holding).isEmpty());
    return 0;
}
