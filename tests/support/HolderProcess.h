#pragma once

#include <QProcess>
#include <QString>

namespace ztest {

// Another process that holds a shared block or a file for exclusive use, as
// a program of the suite on this or another workstation would. Killed (not
// ended cleanly) when the object goes, so what it held is dropped the way a
// crash drops it.
class HolderProcess
{
public:
    HolderProcess() = default;
    ~HolderProcess();

    // True once it holds the block (joined or made).
    bool holdBlock(const QString &name, int size);
    // True once it holds the file.
    bool holdFile(const QString &path);
    // Kills it at once (SIGKILL) and waits until it is gone.
    void kill();

private:
    bool start(const QStringList &arguments);
    QProcess m_process;
};

} // namespace ztest
