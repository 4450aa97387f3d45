#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ztest {

// The system's mount table as the programs started from now on (and this
// process) read it (ZENTA_MOUNT_TABLE), put back to the system's own when
// the object goes.
//
//   ztest::StandInMountTable table;
//   table.mount(folder, "cifs //fs/office rw,vers=3.1.1");  // folder on a share
//   table.write("garbage");                                  // or a table of any bytes
class StandInMountTable
{
public:
    StandInMountTable();
    ~StandInMountTable();
    StandInMountTable(const StandInMountTable &) = delete;
    StandInMountTable &operator=(const StandInMountTable &) = delete;

    // A table whose root is ext4 and that has folder mounted from
    // fileSystem ("ext4 /dev/sda2 rw", a share's "cifs //fs/office rw"), as
    // the kernel writes it. False when it could not be written.
    bool mount(const QString &folder, const QString &fileSystem);
    // A table of these bytes.
    bool write(const QByteArray &table);
    // A field as the kernel writes it into the table: a blank, tab, line
    // break or backslash as a backslash and three octal digits, every
    // other byte as it is.
    static QByteArray field(const QByteArray &bytes);
    // Names a table that is not there.
    void missing();
    // Names a FIFO, which no writer ever fills.
    bool fifo();
    // Its path (a regular file once written).
    QString path() const;

private:
    QTemporaryDir m_folder;
};

} // namespace ztest
