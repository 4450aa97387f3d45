#pragma once

#include <QString>

namespace ztest {

// A folder on a disk of its own that the test can fill up, as an office's
// server disk fills: writes there then fail with "No space left on device"
// while the rest of the data folder (its databases) stays writable. The
// disk is a small tmpfs mounted at the folder in a mount namespace of this
// process alone (made at the first use), so nothing outside the test sees
// it, and it goes with the process even when the test crashes. Needs the
// right to mount, which root has (as CI runs); isAvailable() is false
// otherwise, with why().
//
//   ztest::FullDisk disk(data.filePath("Images"));
//   if (!disk.isAvailable()) QSKIP(qPrintable(disk.why()));
//   disk.fill();      // every write in the folder now fails for room
//   disk.makeRoom();  // and works again
class FullDisk
{
public:
    // Mounts a disk of the given size at folder (made when missing; what
    // it held is hidden while the disk is mounted).
    explicit FullDisk(const QString &folder, int kilobytes = 512);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isAvailable() const { return m_mounted; }
    QString why() const { return m_why; }

    // Takes every byte left with a file of its own (its name begins with
    // ".filler"), or all but leftKilobytes; false when the disk is not
    // mounted or did not fill.
    bool fill(int leftKilobytes = 0);
    // Removes that file.
    void makeRoom();

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace ztest
