/*
 * Runs a helper program that holds a shared block, a file or a database, so that a test meets
 * something another process has taken. The three hold calls go through start(), which kills an
 * earlier helper and returns true only when the new one reports that it is ready. pressWhileHeld()
 * uses this to press a save twice, first against the held database and then after its release.
 */
#include "tests/support/HolderProcess.h"

#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/WindowWaits.h"

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

namespace ztest {

HolderProcess::~HolderProcess()
{
    kill();
}

bool HolderProcess::start(const QStringList &arguments)
{
    kill();
    m_process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-holder")),
                    arguments);
    if (!m_process.waitForStarted(Patience))
        return false;
    // A line can arrive in pieces, so this waits until one is whole; a helper that ends or stays
    // silent past Patience counts as not holding.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(Patience))
            return false;
    }
    return m_process.readLine().trimmed() == "ready";
}

bool HolderProcess::holdBlock(const QString &name, int size)
{
    return start({QStringLiteral("block"), name, QString::number(size)});
}

bool HolderProcess::holdFile(const QString &path)
{
    return start({QStringLiteral("file"), path});
}

bool HolderProcess::holdDatabase(const QString &path)
{
    return start({QStringLiteral("database"), path});
}

void HolderProcess::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(Patience))
        kill();
}

void HolderProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(Patience);
    }
}

HeldSave pressWhileHeld(HolderProcess &other, const QString &database, QWidget *window, ScriptedMessages &messages,
                        const std::function<void()> &press, const std::function<bool()> &kept)
{
    HeldSave seen;
    if (!other.holdDatabase(database)) {
        // qFail() only records the failure and does not leave the function, hence the return after
        // it.
        QTest::qFail("the database could not be held", __FILE__, __LINE__);
        return seen;
    }
    messages.clear();
    press();
    seen.told = messages.texts();
    seen.stayedOpen = window->isVisible() && (!kept || kept());
    other.release();
    // Cleared so that messages afterwards holds only the boxes of the second press.
    messages.clear();
    press();
    return seen;
}

ShortDatabaseWait::ShortDatabaseWait(int milliseconds)
    : m_previous(zdb::Database::busyTimeout())
{
    zdb::Database::setBusyTimeout(milliseconds);
}

ShortDatabaseWait::~ShortDatabaseWait()
{
    zdb::Database::setBusyTimeout(m_previous);
}

} // namespace ztest
