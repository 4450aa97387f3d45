#pragma once

#include <QString>

namespace ztest {

// A folder on a disk that is full: a small file system of its own (tmpfs)
// mounted on it and filled to its last byte, so that a file written there
// fails as on an office's full disk (ENOSPC), while every other file of the
// test (the databases beside it) is written as usual. Mounting needs the
// superuser, as the tests run on the build machines; elsewhere problem()
// says why it could not be done (the test then skips). The folder is
// unmounted when this goes, and what was in it before is there again.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Empty when the folder is full now.
    QString problem() const { return m_problem; }

private:
    QString m_folder;
    QString m_problem;
    bool m_mounted = false;
};

} // namespace ztest

// Skips the running test where a full disk cannot be made.
#define ZTEST_FULL_DISK(name, folder) \
    ztest::FullDisk name(folder); \
    if (!name.problem().isEmpty()) \
    QSKIP(qPrintable(name.problem()))
