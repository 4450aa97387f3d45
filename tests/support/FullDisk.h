#pragma once

#include "tests/support/OrdinaryUser.h"

#include <QString>

namespace ztest {

// A folder on a disk of its own that the test can fill up, as an office's
// server disk fills: writes there then fail with "No space left on device"
// while the rest of the data folder (its databases) stays writable. The
// disk is a small tmpfs mounted at the folder in a mount namespace of this
// process alone (made at the first use), so nothing outside the test sees
// it, and it goes with the process even when the test crashes. Needs the
// right to mount, which root has (as CI runs). Another account has it in
// namespaces of its own (a user namespace, in which it keeps its user and
// group ids and may mount, and a mount namespace), which only a process of
// one thread may enter, so before the test program starts its threads: a
// test function that makes a FullDisk begins (in the rows that make one)
// with ZTEST_WHERE_DISKS_MOUNT(). Else isAvailable() is false, with why().
//
//   ZTEST_WHERE_DISKS_MOUNT();
//   ztest::FullDisk disk(data.filePath("Images"));
//   if (!disk.isAvailable()) QSKIP(qPrintable(disk.why()));
//   disk.fill();      // every write in the folder now fails for room
//   disk.makeRoom();  // and works again
class FullDisk
{
public:
    // Mounts a disk of the given size at folder (made when missing; what
    // it held is hidden while the disk is mounted). names: how many files
    // and folders it holds at most, the disk's own folder among them (0:
    // as many as the system gives a disk of its own), for fillNames().
    explicit FullDisk(const QString &folder, int kilobytes = 512, int names = 0);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isAvailable() const { return m_mounted; }
    QString why() const { return m_why; }

    // Takes every byte left with a file of its own (its name begins with
    // ".filler"), or all but leftKilobytes; false when the disk is not
    // mounted or did not fill.
    bool fill(int leftKilobytes = 0);
    // Takes every name left (empty files of its own, theirs beginning with
    // ".filler"), as a disk whose table of files is full: a new file or
    // folder then fails for room however many bytes are free. Only on a
    // disk of a few names; false when it did not fill.
    bool fillNames();
    // Removes those files.
    void makeRoom();

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
};

// As root the test function simply goes on. As another account it runs the
// same test function (with the same data row) again in a child process of
// the test program that entered such namespaces first thing
// (tests/support/TestRun.cpp), passes, fails or is skipped with it and goes
// no further itself. In those namespaces the accounts and groups other than
// its own are not known: what they own shows as the overflow account's and
// group's (65534, nobody and nogroup), root's folders on the way among it.
OrdinaryUserRun runWhereDisksMount();

} // namespace ztest

#define ZTEST_WHERE_DISKS_MOUNT() \
    do { \
        const ztest::OrdinaryUserRun whereDisksMount_ = ztest::runWhereDisksMount(); \
        if (!whereDisksMount_.skipped.isEmpty()) \
            QSKIP(qPrintable(whereDisksMount_.skipped)); \
        if (!whereDisksMount_.here) { \
            QVERIFY2(whereDisksMount_.passed, qPrintable(whereDisksMount_.output)); \
            return; \
        } \
    } while (false)
