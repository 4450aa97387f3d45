#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace ztest {

// A runtime folder of its own for this test (and the programs it starts):
// the shared block and the single-instance locks live there, so tests that
// run side by side never see each other's console. Restores the old
// XDG_RUNTIME_DIR when destroyed.
class IsolatedRuntime
{
public:
    IsolatedRuntime();
    ~IsolatedRuntime();
    IsolatedRuntime(const IsolatedRuntime &) = delete;
    IsolatedRuntime &operator=(const IsolatedRuntime &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace ztest
