#pragma once

#include "platform/os/FileLock.h"

#include <QString>

namespace zos {

// A block of memory that the programs of one desktop user share by name. It
// exists while any program holding it runs: every holder keeps a shared lock
// on the block's file in the user's runtime folder, and the system drops that
// lock when the holder ends, however it ends. A block whose holders have all
// gone is treated as missing, even though its file is still there, and the
// next creation starts it afresh, zero-filled.
//
// The block's room on the disk of the runtime folder is taken before the
// block is mapped, by its maker and again by each program that joins it (a
// block an earlier program made may hold pages it never took): a file only
// sized holds no room, and a write into a page the disk cannot give then
// ends the program at once (SIGBUS), in the middle of whatever was typed,
// without a word. A full disk or the account's limits are so told where the
// block is made or joined, by errorString and errorNumber.
class NamedSharedMemory
{
public:
    enum class Result {
        Created,    // a new, zero-filled block
        Attached,   // the block of a holder that still runs
        Missing,    // no running program holds a block of that name
        Failed,     // the block could not be made or mapped (see errorString)
    };

    NamedSharedMemory() = default;
    ~NamedSharedMemory();
    NamedSharedMemory(const NamedSharedMemory &) = delete;
    NamedSharedMemory &operator=(const NamedSharedMemory &) = delete;

    // Makes the block, or joins it when a running program holds it already
    // (its contents then stay as they are).
    Result create(const QString &name, int size);
    // Joins the block that a running program holds.
    Result open(const QString &name, int size);
    // Lets go of the block (also done when the object is destroyed).
    void detach();

    bool isAttached() const { return m_data != nullptr; }
    char *data() { return m_data; }
    const char *data() const { return m_data; }
    int size() const { return m_size; }
    QString errorString() const { return m_error; }
    // The system's error number of the step that failed (ENOSPC: the disk
    // of the runtime folder is full); 0 when the failure was no call's.
    int errorNumber() const { return m_errorNumber; }

    // Where the block of a name is kept.
    static QString filePath(const QString &name);

private:
    Result map(int size, bool fresh);
    Result failed(const QString &error, int errorNumber = 0);
    bool reserve(bool fresh, int size);

    FileLock m_lock;
    QString m_path;
    char *m_data = nullptr;
    int m_size = 0;
    QString m_error;
    int m_errorNumber = 0;
};

} // namespace zos
