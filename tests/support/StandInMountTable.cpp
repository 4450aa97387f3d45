/*
 * Writes mount tables into a temporary folder and points ZENTA_MOUNT_TABLE at them, the last
 * successful call deciding which one is read.
 */
#include "tests/support/StandInMountTable.h"

#include <QFile>

#include <sys/stat.h>

namespace ztest {

StandInMountTable::StandInMountTable() = default;

StandInMountTable::~StandInMountTable()
{
    qunsetenv("ZENTA_MOUNT_TABLE");
}

QString StandInMountTable::path() const
{
    return m_folder.filePath(QStringLiteral("mountinfo"));
}

bool StandInMountTable::write(const QByteArray &table)
{
    QFile file(path());
    // QFile buffers, so a full disk may show only at flush(); the variable is set after that, and
    // a failed write leaves it as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size() || !file.flush())
        return false;
    qputenv("ZENTA_MOUNT_TABLE", QFile::encodeName(path()));
    return true;
}

bool StandInMountTable::mount(const QString &folder, const QString &fileSystem)
{
    return write("22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n36 22 0:44 / "
                 + field(QFile::encodeName(folder)) + " rw,relatime shared:2 - " + fileSystem.toUtf8() + "\n");
}

QByteArray StandInMountTable::field(const QByteArray &bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        // A space is 32, octal 40, padded to \040, so "/a b" becomes "/a\040b" and stays one
        // field.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

void StandInMountTable::missing()
{
    qputenv("ZENTA_MOUNT_TABLE", QFile::encodeName(m_folder.filePath(QStringLiteral("none"))));
}

bool StandInMountTable::fifo()
{
    const QString fifo = m_folder.filePath(QStringLiteral("fifo"));
    // mkfifo() fails on an existing name, so a second call on the same object returns false.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return false;
    qputenv("ZENTA_MOUNT_TABLE", QFile::encodeName(fifo));
    return true;
}

} // namespace ztest
