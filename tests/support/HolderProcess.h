#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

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
    // True once it holds the database locked for itself alone (an exclusive
    // transaction): every reader and writer waits and, past its wait, fails.
    bool holdDatabase(const QString &path);
    // Ends it cleanly (what it held is given back) and waits until it is gone.
    void release();
    // Kills it at once (SIGKILL) and waits until it is gone.
    void kill();

private:
    bool start(const QStringList &arguments);
    QProcess m_process;
};

class ScriptedMessages;

// What a window showed when its save was pressed while another process held
// the database (see pressWhileHeld).
struct HeldSave
{
    QStringList told;        // the boxes shown, in order
    bool stayedOpen = false; // the window still shown, and kept() true
};

// Presses a window's save (press) while other holds the database, notes what
// was told and whether the window stayed with what was typed (kept, when
// given), lets go, forgets the boxes and presses once more, as a clerk tries
// again. False from holdDatabase fails the calling test.
HeldSave pressWhileHeld(HolderProcess &other, const QString &database, QWidget *window, ScriptedMessages &messages,
                        const std::function<void()> &press, const std::function<bool()> &kept = {});

// The data layer's wait for a database another program holds, made short
// for a test (for connections opened from now on); the usual wait comes
// back when it goes.
class ShortDatabaseWait
{
public:
    explicit ShortDatabaseWait(int milliseconds = 300);
    ~ShortDatabaseWait();
    ShortDatabaseWait(const ShortDatabaseWait &) = delete;
    ShortDatabaseWait &operator=(const ShortDatabaseWait &) = delete;

private:
    int m_previous;
};

} // namespace ztest
