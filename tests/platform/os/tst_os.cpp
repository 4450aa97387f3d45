#include "platform/os/DesktopSession.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileLock.h"
#include "platform/os/NamedSharedMemory.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/StationIdentity.h"
#include "tests/support/HolderProcess.h"
#include "platform/ui/OpenDocument.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"
#include "platform/text/LiteralBytes.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using zos::NamedSharedMemory;

// Test table columns travel as QVariant values. Declaring the element type lets Qt carry
// QList<zos::AdapterInfo> as well, which computerAddress_data uses as a column.
Q_DECLARE_METATYPE(zos::AdapterInfo)

static bool waitForFile(const QString &path)
{
    // Waits for content, not for mere existence: a shell creates the target of a redirection
    // before the command writes to it, so a test could otherwise read an empty file.
    return QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, ztest::Patience);
}

// One object serves the whole run, so m_runtime outlives each single test and its path is the
// value to which the tests restore XDG_RUNTIME_DIR. A failed QCOMPARE or QVERIFY returns from the
// slot at once; cleanup that must happen regardless belongs in a scope guard or a destructor.
class tst_Os : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void runtimeFolderFollowsTheSession()
    {
        QCOMPARE(zos::runtimeFolder(), m_runtime.path() + QStringLiteral("/zenta"));
        // Keeps just the two bits of interest and compares them with the empty set, so the check
        // passes only if others cannot read the folder and the group cannot write it.
        QCOMPARE(QFileInfo(zos::runtimeFolder()).permissions() & (QFile::ReadOther | QFile::WriteGroup),
                 QFile::Permissions());
    }

    // What the programs share lives in a folder nobody else may rename or
    // replace while they run: the session's runtime folder itself must be
    // this user's alone, as the programs' folder in it is.
    void runtimeFolderIsTheUsersAlone_data()
    {
        // The modes are octal. 0755 is refused although others could only list and enter the
        // folder, and the sticky bit of 1777 does not redeem a folder that is open to all.
        QTest::addColumn<int>("holderMode");  // XDG_RUNTIME_DIR's mode
        QTest::addColumn<bool>("otherOwner"); // XDG_RUNTIME_DIR another user's
        QTest::addColumn<QString>("told");    // empty: the folder is used
        QTest::newRow("session folder 0700") << 0700 << false << QString();
        QTest::newRow("session folder 0777") << 0777 << false << "others may enter or change it (mode 0777";
        QTest::newRow("session folder 0755") << 0755 << false << "others may enter or change it (mode 0755";
        QTest::newRow("session folder 1777") << 01777 << false << "others may enter or change it (mode 1777";
        QTest::newRow("session folder of another user")
            << 0700 << true << "the runtime folder of another user (user id ";
    }
    void runtimeFolderIsTheUsersAlone()
    {
        QFETCH(int, holderMode);
        QFETCH(bool, otherOwner);
        QFETCH(QString, told);
        // The entry lives in storage that a later getpw call may overwrite, so it is used up by
        // the chown below before the code under test runs.
        const struct passwd *other = ::getpwnam("nobody");
        // Skipping comes before the first change to the environment, so a skipped row leaves
        // nothing to undo.
        if (otherOwner && (::geteuid() != 0 || !other))
            QSKIP("making a folder another user's takes the superuser and an account \"nobody\"");
        // Also runs when a check below fails and leaves the function early. Without it the later
        // tests would look for their runtime folder in a deleted temporary folder.
        const auto restore = qScopeGuard([this] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())); });
        QTemporaryDir holder;
        const QByteArray holderPath = QFile::encodeName(holder.path());
        // QTemporaryDir makes its folder for the owner alone. The mode is then set with chmod,
        // which the umask does not touch, so the folder has exactly the bits of the row.
        QCOMPARE(::chmod(holderPath.constData(), mode_t(holderMode)), 0);
        qputenv("XDG_RUNTIME_DIR", holderPath);
        if (otherOwner)
            QCOMPARE(::chown(holderPath.constData(), other->pw_uid, other->pw_gid), 0);

        QString problem;
        const QString folder = zos::runtimeFolder(&problem);
        const QString expected = holder.path() + QStringLiteral("/zenta");
        // An empty reason marks the rows in which the folder must be accepted. They end with the
        // return below; the checks after it belong to the refused rows.
        if (told.isEmpty()) {
            QCOMPARE(folder, expected);
            QCOMPARE(problem, QString());
            // All six group and other bits are masked out together and must be clear, which is the
            // same as mode & 077 being 0.
            QCOMPARE(QFileInfo(folder).permissions()
                         & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
            QCOMPARE(zos::privateRuntimeFolder(QStringLiteral("upgrade")), expected + QStringLiteral("/upgrade"));
            return;
        }
        QCOMPARE(folder, QString());
        QVERIFY2(problem.contains(told), qPrintable(problem));
        // The message must name the session's folder itself, since that is the one the user has to
        // put right, not the programs' folder inside it.
        QVERIFY2(problem.contains(holder.path()), qPrintable(problem));
        QVERIFY(problem.contains(QStringLiteral("start the console again")));
        // Refusal has to come before anything is made: a folder created first and rejected
        // afterwards would stay behind in a place that others control.
        QVERIFY(!QFileInfo::exists(expected));
        QCOMPARE(zos::privateRuntimeFolder(QStringLiteral("upgrade")), QString());
        // The problem text is optional. Asked without it, the function refuses just the same and
        // returns an empty path.
        QCOMPARE(zos::runtimeFolder(), QString());
    }

    // Without a session runtime folder (a log-in that makes none) the
    // programs' folder is a private one of the account's home, one for
    // each computer that shares the home, and never anything in the
    // temporary folder, where any other account could make its name first.
    // A home that others may write, or that is another's, or a folder of
    // that name there that is not the account's alone, is told in one
    // message naming the folder, why, and the cure.
    void runtimeFolderWithoutASessionIsInTheHome_data()
    {
        // The rows vary two folders, the home and the private one in it. When otherOwner is set,
        // the private folder is given away if the row makes one, else the home.
        QTest::addColumn<int>("homeMode");    // 0: no home there
        QTest::addColumn<int>("privateMode"); // ~/.zenta-runtime made beforehand (0: not made)
        QTest::addColumn<bool>("otherOwner"); // that one (or else the home) another user's
        QTest::addColumn<QString>("told");    // empty: the folder is used
        QTest::addColumn<QString>("named");   // the folder the message names: "home", "base"
        QTest::newRow("a home of the user's alone") << 0700 << 0 << false << QString() << QString();
        // A home with mode 0755 is accepted, while a session folder with 0755 is refused above.
        // Reading a home does not let others make names in it, and the private folder inside is
        // closed to them anyway.
        QTest::newRow("a home others may read") << 0755 << 0 << false << QString() << QString();
        QTest::newRow("made before, the user's alone") << 0700 << 0700 << false << QString() << QString();
        QTest::newRow("a home open to all") << 0777 << 0 << false << "others may make names in it (mode 0777"
                                            << "home";
        QTest::newRow("a home with the sticky bit, open to all")
            << 01777 << 0 << false << "others may make names in it (mode 1777"
            << "home";
        QTest::newRow("a home the group may write") << 0770 << 0 << false << "others may make names in it (mode 0770"
                                                    << "home";
        QTest::newRow("a home of another user") << 0700 << 0 << true << "it belongs to another user (user id "
                                                << "home";
        // HOME still names a path in this row, but no folder is made there, so the reason told is
        // the system's own text for a missing file.
        QTest::newRow("no home") << 0 << 0 << false << "it cannot be read (No such file or directory)"
                                 << "home";
        // The home passes here with 0700; it is the folder already inside it that is refused. An
        // existing folder with the wrong mode is reported, not quietly tightened.
        QTest::newRow("made before, open to others")
            << 0700 << 0777 << false << "others may enter or change it (mode 0777"
            << "base";
        QTest::newRow("made before by another user") << 0700 << 0700 << true << "it belongs to another user (user id "
                                                     << "base";
        // A local socket's path is at most 107 bytes.
        QTest::newRow("a home whose path leaves no room for a socket")
            << 0700 << 0 << false << "its path is too long for the programs' sockets ("
            << "long";
    }
    void runtimeFolderWithoutASessionIsInTheHome()
    {
        QFETCH(int, homeMode);
        QFETCH(int, privateMode);
        QFETCH(bool, otherOwner);
        QFETCH(QString, told);
        QFETCH(QString, named);
        const struct passwd *other = ::getpwnam("nobody");
        if (otherOwner && (::geteuid() != 0 || !other))
            QSKIP("making a folder another user's takes the superuser and an account \"nobody\"");
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        // An unset variable and an empty one both read as an empty value, so whether TMPDIR was
        // set has to be remembered apart from its value.
        const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
        const auto restore = qScopeGuard([this, oldHome, oldTemporary, hadTemporary] {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
            qputenv("HOME", oldHome);
            hadTemporary ? qputenv("TMPDIR", oldTemporary) : qunsetenv("TMPDIR");
        });
        QTemporaryDir top;
        // TMPDIR points to a fresh, empty folder, so that a listing at the end shows whether
        // anything was made in the temporary place.
        const QString temporary = top.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(temporary));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        // In the long row the home's name has 80 characters, and "/.zenta-runtime" adds 15. Of the
        // 107 bytes a socket path may have, 12 are left for the temporary folder's path in front
        // and for the computer's folder and the socket's name behind, which is too few.
        const QString home = top.filePath(named == QLatin1String("long") ? QString(80, QLatin1Char('h'))
                                                                         : QStringLiteral("home"));
        const QString base = home + QStringLiteral("/.zenta-runtime");
        const QByteArray homePath = QFile::encodeName(home);
        if (homeMode != 0) {
            // Made closed and then opened with chmod, because the umask takes bits away from the
            // mode given to mkdir: with a umask of 022, a request for 0777 would yield 0755 and
            // test another case.
            QCOMPARE(::mkdir(homePath.constData(), 0700), 0);
            QCOMPARE(::chmod(homePath.constData(), mode_t(homeMode)), 0);
        }
        if (privateMode != 0) {
            QCOMPARE(::mkdir(QFile::encodeName(base).constData(), 0700), 0);
            QCOMPARE(::chmod(QFile::encodeName(base).constData(), mode_t(privateMode)), 0);
        }
        if (otherOwner)
            QCOMPARE(
                ::chown(QFile::encodeName(privateMode != 0 ? base : home).constData(), other->pw_uid, other->pw_gid),
                0);
        // Without this variable the search turns to the home. It is removed only now that the home
        // and what lies in it are in the state of the row.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", homePath);

        QString problem;
        const QString folder = zos::runtimeFolder(&problem);
        if (told.isEmpty()) {
            QCOMPARE(problem, QString());
            // One folder of this computer's in the home's private one.
            QCOMPARE(QFileInfo(folder).path(), base);
            // The computer's folder needs a proper name of its own: an empty one would mean the
            // private folder itself, and a leading dot would let "." or ".." through.
            QVERIFY2(!QFileInfo(folder).fileName().isEmpty() && !QFileInfo(folder).fileName().startsWith('.'),
                     qPrintable(folder));
            // The first call made the folder and this one finds it there. Both must give the same
            // path, or programs started one after the other would not meet.
            QCOMPARE(zos::runtimeFolder(), folder);
            // Both levels are checked, since whoever could write the outer folder could rename or
            // replace the inner one.
            for (const QString &own : {base, folder}) {
                struct stat st
                {};
                // lstat does not follow links, so a symbolic link standing in for either folder
                // fails the directory test below instead of passing for its target.
                QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
                QVERIFY(S_ISDIR(st.st_mode));
                QCOMPARE(st.st_uid, ::getuid());
                // The mask 077 covers the group's and the others' bits: 0700 & 077 is 0, while
                // 0755 & 077 would be 055.
                QCOMPARE(st.st_mode & 077, mode_t(0));
            }
            QCOMPARE(zos::privateRuntimeFolder(QStringLiteral("upgrade")), folder + QStringLiteral("/upgrade"));
            // Nothing of it in the temporary folder.
            QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        QCOMPARE(folder, QString());
        // One message: where, what stands in the way and why, the cure.
        QVERIFY2(problem.contains(told), qPrintable(problem));
        // Each kind of refusal names a different path. In the long case the computer's folder name
        // follows the private folder, and as the test does not know that name it matches only up
        // to the slash.
        const QString where = named == QLatin1String("home")   ? QStringLiteral("your home %1 cannot be used").arg(home)
                              : named == QLatin1String("base") ? QStringLiteral("and %1 cannot be used").arg(base)
                                                               : QStringLiteral("and %1/").arg(base);
        QVERIFY2(problem.contains(where), qPrintable(problem));
        // Changing a mode or an owner does not help against a long path, so this refusal needs a
        // cure of its own.
        if (named == QLatin1String("long"))
            QVERIFY2(problem.contains(QStringLiteral("ask your administrator for a home with a shorter path")),
                     qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("XDG_RUNTIME_DIR is not set")), qPrintable(problem));
        QVERIFY2(problem.endsWith(QStringLiteral("then start the console again.")), qPrintable(problem));
        // Exactly one line break, thus two lines, whichever reason is given. A second message
        // joined to the first would raise the count.
        QCOMPARE(problem.count(QLatin1Char('\n')), 1);
        QCOMPARE(zos::privateRuntimeFolder(QStringLiteral("upgrade")), QString());
        // Nothing was made in a home that is not the user's alone.
        if (named == QLatin1String("home"))
            QVERIFY(!QFileInfo::exists(base));
    }

    // A home nothing can be made in (one the account may not write, a
    // read-only one, none at all: "nobody"'s is /nonexistent) is told, with
    // the home's cure.
    void runtimeFolderInAHomeNothingCanBeMadeIn_data()
    {
        QTest::addColumn<bool>("accountsOwn"); // HOME not set: the home the account's entry names
        QTest::newRow("a home closed to writing") << false;
        QTest::newRow("the account's entry's home") << true;
    }
    void runtimeFolderInAHomeNothingCanBeMadeIn()
    {
        // A folder's mode does not stop the superuser from writing, so the 0500 below closes the
        // home only to an ordinary account.
        ZTEST_AS_ORDINARY_USER();
        QFETCH(bool, accountsOwn);
        const QByteArray oldHome = qgetenv("HOME");
        const auto restore = qScopeGuard([this, oldHome] {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
            qputenv("HOME", oldHome);
        });
        QTemporaryDir top;
        QString home = top.filePath(QStringLiteral("home"));
        // The owner may list and enter this home but not write in it. Nobody else has rights
        // there, so the check for others' writing passes and it is the making of the private
        // folder that fails.
        QCOMPARE(::mkdir(QFile::encodeName(home).constData(), 0500), 0);
        qunsetenv("XDG_RUNTIME_DIR");
        if (accountsOwn) {
            // With HOME unset, the path must come from the account's entry. The test reads the
            // same entry to know which home the message should name.
            const struct passwd *account = ::getpwuid(::getuid());
            QVERIFY(account && account->pw_dir);
            home = QFile::decodeName(account->pw_dir);
            // In a writable home the call would succeed and leave a folder in the account's real
            // home, so this row stops before asking.
            if (QFileInfo(home).isWritable())
                QSKIP("this account's own home may be written: nothing here to tell");
            qunsetenv("HOME");
        } else {
            qputenv("HOME", QFile::encodeName(home));
        }
        QString problem;
        QCOMPARE(zos::runtimeFolder(&problem), QString());
        QVERIFY2(problem.contains(home), qPrintable(problem));
        // The two rows fail at different steps: a home that is there but closed lets nothing be
        // made in it, and one that does not exist cannot even be read. Either wording is accepted,
        // because the account's own home may be of either sort.
        QVERIFY2(problem.contains(QStringLiteral("cannot be made ("))
                     || problem.contains(QStringLiteral("cannot be read (")),
                 qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("ask your administrator for a home that only you may write")),
                 qPrintable(problem));
        QCOMPARE(problem.count(QLatin1Char('\n')), 1);
    }

    void lockExcludesOtherHolders()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        // Both locks belong to this one process and must still exclude each other. That works only
        // if a lock belongs to the single opening of the file; POSIX record locks, owned by the
        // process, would not conflict here.
        zos::FileLock a, b;
        // The first open creates the file, which the second one, in mode Existing, relies on.
        QCOMPARE(a.open(path, zos::FileLock::OpenMode::CreateIfMissing), zos::FileLock::Status::Ok);
        QCOMPARE(b.open(path, zos::FileLock::OpenMode::Existing), zos::FileLock::Status::Ok);
        QCOMPARE(a.tryLockExclusive(), zos::FileLock::Status::Ok);
        QCOMPARE(b.tryLockExclusive(), zos::FileLock::Status::Busy);
        // The argument false asks for an answer at once. A waiting call would hang here, as the
        // holder is in the same thread.
        QCOMPARE(b.lockShared(false), zos::FileLock::Status::Busy);
        QVERIFY(b.othersHoldLock());
        // Turned into a shared lock, others may share it, not take it.
        QCOMPARE(a.lockShared(false), zos::FileLock::Status::Ok);
        QCOMPARE(b.lockShared(false), zos::FileLock::Status::Ok);
        // Now both hold a shared lock, so each counts as another holder to the other.
        QVERIFY(a.othersHoldLock());
        a.close();
        // The second object still has its own shared lock but reports no others: what it holds
        // itself does not count. As the sole holder it can then go from shared to exclusive.
        QVERIFY(!b.othersHoldLock());
        QCOMPARE(b.tryLockExclusive(), zos::FileLock::Status::Ok);
    }

    void blockIsSharedWhileAHolderRuns()
    {
        NamedSharedMemory console;
        QCOMPARE(console.create(QStringLiteral("shared"), 6916), NamedSharedMemory::Result::Created);
        // A newly created block reads as zeros throughout, so a program that attaches early sees
        // zeros and no leftovers.
        QVERIFY(std::all_of(console.data(), console.data() + 6916, [](char c) { return c == 0; }));
        const QByteArray one = ztext::bytesOf("\x01\0\0\0");
        // Offset 6912 leaves room for exactly four bytes in a block of 6916, so the value copied
        // here may not be longer. Writing at the very end shows that the full size is mapped.
        std::memcpy(console.data() + 6912, one.constData(), size_t(one.size()));

        NamedSharedMemory module;
        // Opening needs the same name and size as the creation, and reports Attached because the
        // first object still holds the block.
        QCOMPARE(module.open(QStringLiteral("shared"), 6916), NamedSharedMemory::Result::Attached);
        QCOMPARE(module.data()[6912], '\x01');
        // Written through one mapping and read through the other: both show the same memory, not
        // copies taken when the block was opened.
        module.data()[0] = 'M';
        QCOMPARE(console.data()[0], 'M');
        // A second creation joins the live block and keeps what it holds.
        NamedSharedMemory again;
        QCOMPARE(again.create(QStringLiteral("shared"), 6916), NamedSharedMemory::Result::Attached);
        QCOMPARE(again.data()[0], 'M');
    }

    void blockIsMissingWithoutAHolder()
    {
        NamedSharedMemory module;
        // Opening does not create. Without a holder the answer is Missing, whether the block never
        // existed, as here, or was given up, as below.
        QCOMPARE(module.open(QStringLiteral("never-made"), 64), NamedSharedMemory::Result::Missing);
        {
            // The inner scope ends the only holder, and its destructor lets go of the block.
            NamedSharedMemory console;
            QCOMPARE(console.create(QStringLiteral("gone"), 64), NamedSharedMemory::Result::Created);
            console.data()[0] = 'X';
        }
        // The file is still there, but nobody holds it.
        QVERIFY(QFile::exists(NamedSharedMemory::filePath(QStringLiteral("gone"))));
        // Whether a block is alive depends on its holders, not on its file, so a file left behind
        // must not be taken for a running program.
        QCOMPARE(module.open(QStringLiteral("gone"), 64), NamedSharedMemory::Result::Missing);
        NamedSharedMemory next;
        // The leftover file is used again under the same name, but the result is Created and the
        // old 'X' is gone: a block without holders starts afresh.
        QCOMPARE(next.create(QStringLiteral("gone"), 64), NamedSharedMemory::Result::Created);
        QCOMPARE(next.data()[0], '\0');
    }

    void blockOfAKilledHolderIsMissing()
    {
        // The holder has to be a separate process, since the case is one that ends without running
        // its own cleanup.
        ztest::HolderProcess holder;
        QVERIFY(holder.holdBlock(QStringLiteral("crash"), 6916));
        NamedSharedMemory module;
        QCOMPARE(module.open(QStringLiteral("crash"), 6916), NamedSharedMemory::Result::Attached);
        // This object must let go first. As long as it is attached it counts as a holder itself,
        // and the block would outlive the killed process.
        module.detach();
        holder.kill();
        QCOMPARE(module.open(QStringLiteral("crash"), 6916), NamedSharedMemory::Result::Missing);
    }

    void blockOutlivesItsCreatorWhileAnotherHolds()
    {
        // Declared outside the inner scope so that it outlives the creator and is the only holder
        // left when the third object opens the block.
        NamedSharedMemory module;
        {
            NamedSharedMemory console;
            QCOMPARE(console.create(QStringLiteral("outlive"), 64), NamedSharedMemory::Result::Created);
            console.data()[5] = 'C';
            QCOMPARE(module.open(QStringLiteral("outlive"), 64), NamedSharedMemory::Result::Attached);
        }
        NamedSharedMemory later;
        QCOMPARE(later.open(QStringLiteral("outlive"), 64), NamedSharedMemory::Result::Attached);
        // The creator's byte is still there, so the end of the creator neither cleared nor
        // replaced the block.
        QCOMPARE(later.data()[5], 'C');
    }

    void fileHeldElsewhereIsBusy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("NetworkMonitor.net"));
        zos::ExclusiveFile missing;
        // The plain open does not create a missing file; only CreateIfMissing may do that.
        QCOMPARE(missing.open(path), zos::ExclusiveFile::Status::Missing);
        // Makes an empty file. The temporary QFile is destroyed at the end of the statement, so
        // this process keeps no handle that could disturb the checks.
        QFile(path).open(QIODevice::WriteOnly);

        ztest::HolderProcess other;
        QVERIFY(other.holdFile(path));
        zos::ExclusiveFile file;
        QCOMPARE(file.open(path), zos::ExclusiveFile::Status::Busy);
        // CreateIfMissing changes nothing for a file that exists: held elsewhere, it is Busy and
        // not made anew.
        QCOMPARE(file.open(path, zos::ExclusiveFile::OpenMode::CreateIfMissing), zos::ExclusiveFile::Status::Busy);
        other.kill();
        QCOMPARE(file.open(path), zos::ExclusiveFile::Status::Ok);
        QVERIFY(file.writeFromStart("abc"));
        bool ok = false;
        // Ten bytes are asked for and three are there. The read begins at the start of the file
        // although a write came just before, and coming back with less than was asked is not a
        // failure.
        QCOMPARE(file.read(10, &ok), QByteArray("abc"));
        QVERIFY(ok);
    }

    void secondInstanceAsksTheFirstToRaise()
    {
        zos::SingleInstance first(QStringLiteral("Prog"));
        QVERIFY(first.isPrimary());
        // The spy has to be connected before the second instance asks, or the signal could pass
        // unseen.
        QSignalSpy raised(&first, &zos::SingleInstance::raiseRequested);
        {
            // The scope ends before the signal is awaited, so the request must reach the first
            // instance even though its sender is already gone.
            zos::SingleInstance second(QStringLiteral("Prog"));
            QVERIFY(!second.isPrimary());
            // Another program is not in the way.
            zos::SingleInstance other(QStringLiteral("OtherProg"));
            QVERIFY(other.isPrimary());
            // The first answers from its event loop; the second only sends.
            QVERIFY(second.askPrimaryToRaise());
        }
        // Waiting runs the event loop, in which the first instance receives the request; a plain
        // comparison here would come too early.
        ZENTA_TRY_COMPARE(raised.count(), 1);
    }

    void firstInstanceGoneLetsTheNextRun()
    {
        { zos::SingleInstance first(QStringLiteral("Again")); QVERIFY(first.isPrimary()); }
        // The first instance was destroyed at the end of its block, which must free the name at
        // once, within the same process too.
        zos::SingleInstance next(QStringLiteral("Again"));
        QVERIFY(next.isPrimary());
    }

    void computerAddress_data()
    {
        QTest::addColumn<QList<zos::AdapterInfo>>("adapters");
        QTest::addColumn<QString>("expected");
        // The loopback adapter comes first in the list and is passed over. Of the two that remain,
        // the earlier one wins, and its address is turned into upper case.
        QTest::newRow("first adapter") << QList<zos::AdapterInfo>{{QStringLiteral("lo"), QStringLiteral("00:00:00:00:00:00"), true},
                                                                   {QStringLiteral("eth0"), QStringLiteral("00:1a:2b:3c:4d:5e"), false},
                                                                   {QStringLiteral("eth1"), QStringLiteral("11:22:33:44:55:66"), false}}
                                       << QStringLiteral("00:1A:2B:3C:4D:5E");
        // An empty address and one of ten pairs are both skipped, as an identity has six. The
        // dashes of the third adapter become colons.
        QTest::newRow("adapters without address skipped")
            << QList<zos::AdapterInfo>{{QStringLiteral("tun0"), QString(), false},
                                       {QStringLiteral("ib0"), QStringLiteral("80:00:02:08:FE:80:00:00:00:00"), false},
                                       {QStringLiteral("wlan0"), QStringLiteral("a0-b1-c2-d3-e4-f5"), false}}
            << QStringLiteral("A0:B1:C2:D3:E4:F5");
    }
    void computerAddress()
    {
        QFETCH(QList<zos::AdapterInfo>, adapters);
        QFETCH(QString, expected);
        // The second argument is the text an identity is derived from when no adapter has a usable
        // address. These rows all have one, so it must leave no trace in the result.
        QCOMPARE(zos::computerAddress(adapters, "machine"), expected);
    }

    void computerAddressWithoutAdapterIsStable()
    {
        // Loopback alone offers nothing to use, which forces the identity to be derived from the
        // machine text.
        const QList<zos::AdapterInfo> none = {{QStringLiteral("lo"), QStringLiteral("00:00:00:00:00:00"), true}};
        const QString id = zos::computerAddress(none, "0123456789abcdef");
        QVERIFY(zos::isStationIdentity(id));
        QCOMPARE(zos::computerAddress(none, "0123456789abcdef"), id);
        // The derived identity depends on the machine text: the same text gives the same identity
        // and another text another one, so two computers without adapters stay apart.
        QVERIFY(zos::computerAddress(none, "another machine") != id);
        // Locally administered: never a real adapter's address.
        QCOMPARE(id.left(2).toInt(nullptr, 16) & 0x03, 0x02);
        // Asks for the real adapters of the computer that runs the test. Their number is unknown,
        // so only the form of the answer can be checked.
        QVERIFY(zos::isStationIdentity(zos::computerAddress()));
    }

    // Each account on each computer is a workstation of its own, the same
    // at every start: two people logged in at once on one computer never
    // share one, and one person on two computers is two.
    void everyAccountOnEveryComputerIsAWorkstation()
    {
        // The first two addresses differ in their last digit only. The third is locally
        // administered itself (0xA2 & 0x03 is 0x02, whereas 0x00 & 0x03 is 0), so setting that bit
        // alone would not tell an account's identity from this computer's address.
        const QStringList computers{QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("00:1A:2B:3C:4D:5F"),
                                    QStringLiteral("A2:E2:13:42:16:CF")};
        // Neighbouring numbers show that small differences count. The last one is just below
        // 4294967295, which as a user id means none, and it does not fit a signed int, so a
        // narrowing conversion would show.
        const QList<unsigned int> accounts{0, 1, 1000, 1001, 65534, 4294967294u};
        // Collects the identities of all 3 * 6 = 18 pairs, so that a clash is found between any
        // two of them and not only within one computer.
        QSet<QString> seen;
        for (const QString &computer : computers) {
            for (unsigned int uid : accounts) {
                const QString id = zos::accountStation(computer, uid);
                QVERIFY2(zos::isStationIdentity(id), qPrintable(id));
                // Asked again with the same input, the answer must not change, since a program has
                // to find its workstation again at its next start.
                QCOMPARE(zos::accountStation(computer, uid), id);
                // Locally administered and single-station, never a real
                // adapter's nor any computer's own address.
                QCOMPARE(id.left(2).toInt(nullptr, 16) & 0x03, 0x02);
                QVERIFY(!computers.contains(id));
                QVERIFY2(!seen.contains(id),
                         qPrintable(QStringLiteral("%1 for %2 on %3").arg(id).arg(uid).arg(computer)));
                seen.insert(id);
            }
        }
        // This process's own, without an identity given.
        qunsetenv("ZENTA_STATION_ID");
        // With nothing given, the identity is built from this computer's address and the real user
        // id, the same two inputs as above.
        QCOMPARE(zos::stationIdentity(), zos::accountStation(zos::computerAddress(), ::getuid()));
        QCOMPARE(zos::givenStationIdentity(), QString());
    }

    void isStationIdentity_data()
    {
        // Only the finished form passes: six pairs in upper case with colons, not all zero. Lower
        // case and dashes fail here, although stationIdentity accepts them from the environment
        // and converts them first.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("identity");
        QTest::newRow("the programs' form") << "02:1A:2B:3C:4D:5E" << true;
        QTest::newRow("lower case") << "02:1a:2b:3c:4d:5e" << false;
        QTest::newRow("dashes") << "02-1A-2B-3C-4D-5E" << false;
        QTest::newRow("all zeros") << "00:00:00:00:00:00" << false;
        QTest::newRow("five pairs") << "02:1A:2B:3C:4D" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isStationIdentity()
    {
        QFETCH(QString, text);
        QFETCH(bool, identity);
        QCOMPARE(zos::isStationIdentity(text), identity);
    }

    void desktopSessions_data()
    {
        // The text holds the log-in session, a tab and the display. Two desktops differ if a part
        // known on both sides is unequal; a part missing on either side says nothing. So "3\t:0"
        // and "3\t" do not differ, but "c2\t" and "c3\t" do.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("differ");
        QTest::newRow("the same session") << "3\t:0"
                                          << "3\t:0" << false;
        QTest::newRow("a remote desktop beside the screen") << "3\t:0"
                                                            << "7\t:10" << true;
        QTest::newRow("another display of one log-in") << "3\t:0"
                                                       << "3\t:1" << true;
        QTest::newRow("another log-in on one display") << "3\t:0"
                                                       << "4\t:0" << true;
        QTest::newRow("a terminal without a display") << "3\t:0"
                                                      << "3\t" << false;
        QTest::newRow("nothing known") << "\t"
                                       << "7\t:10" << false;
        QTest::newRow("a log-in session alone") << "c2\t"
                                                << "c3\t" << true;
    }
    void desktopSessions()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, differ);
        const zos::DesktopSession a = zos::DesktopSession::fromText(first);
        const zos::DesktopSession b = zos::DesktopSession::fromText(second);
        // Compared in both directions, as the answer must not depend on which of the two programs
        // asks.
        QCOMPARE(a.differsFrom(b), differ);
        QCOMPARE(b.differsFrom(a), differ);
        // What toText writes must survive being read and written again. It is compared with
        // itself, not with the text of the row, which leaves toText free to choose its form.
        QCOMPARE(zos::DesktopSession::fromText(a.toText()).toText(), a.toText());
    }

    void stationIdentityGivenByTheEnvironment_data()
    {
        // Each row ends in one of three ways: the value is taken in its finished form, it is
        // refused and reported word for word, or it is empty and counts as not given.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("identity");   // empty: this machine's own
        QTest::addColumn<QString>("refused");
        QTest::newRow("with dashes") << "0a-1b-2c-3d-4e-5f" << "0A:1B:2C:3D:4E:5F" << QString();
        QTest::newRow("with colons") << "00:1A:2B:3C:4D:5E" << "00:1A:2B:3C:4D:5E" << QString();
        QTest::newRow("empty") << "" << QString() << QString();
        // Anything but a hardware address is refused, not replaced in silence.
        QTest::newRow("a network address") << "10.0.0.1" << QString() << "10.0.0.1";
        QTest::newRow("a name") << "workstation 2" << QString() << "workstation 2";
        QTest::newRow("all zeros") << "00:00:00:00:00:00" << QString() << "00:00:00:00:00:00";
        QTest::newRow("five pairs") << "0a:1b:2c:3d:4e" << QString() << "0a:1b:2c:3d:4e";
    }
    void stationIdentityGivenByTheEnvironment()
    {
        QFETCH(QString, given);
        QFETCH(QString, identity);
        QFETCH(QString, refused);
        qunsetenv("ZENTA_STATION_ID");
        // Read while the variable is unset, to have the value that refused and empty settings must
        // fall back to.
        const QString own = zos::stationIdentity();
        QCOMPARE(zos::refusedStationIdentity(), QString());
        qputenv("ZENTA_STATION_ID", given.toUtf8());
        // A refused setting does not leave the program without an identity: it works under its
        // own, and the refusal is told separately. The variable was changed after the first call,
        // so the answer must not be remembered from there.
        QCOMPARE(zos::stationIdentity(), identity.isEmpty() ? own : identity);
        QCOMPARE(zos::givenStationIdentity(), identity);
        QCOMPARE(zos::refusedStationIdentity(), refused);
        qunsetenv("ZENTA_STATION_ID");
    }

    void startProgramRunsInTheWorkingFolder()
    {
        QTemporaryDir dir, work;
        const QString out = dir.filePath(QStringLiteral("out"));
        // The script writes its working folder and its number of arguments, which shows both where
        // it ran and that nothing was passed to it.
        const QString script = ztest::writeScript(dir.filePath(QStringLiteral("prog")),
                                           QStringLiteral("echo \"$(pwd) $#\" > '%1'").arg(out));
        QVERIFY(zos::startProgram(script, work.path()));
        QVERIFY(waitForFile(out));
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        // The shell may print the folder with its links resolved, so the expected path is resolved
        // too. The " 0" at the end is the count of arguments.
        QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QFileInfo(work.path()).canonicalFilePath() + QStringLiteral(" 0"));

        // A program that cannot be started is reported by the return value, both when the file is
        // missing and, below, when it lacks the execute right.
        QVERIFY(!zos::startProgram(dir.filePath(QStringLiteral("missing")), work.path()));
        QFile plain(dir.filePath(QStringLiteral("notes.txt")));
        plain.open(QIODevice::WriteOnly);
        plain.close();
        QVERIFY(!zos::startProgram(plain.fileName(), work.path()));
    }

    void shellOpenHandsTheTargetToTheOpener_data()
    {
        // An @ in the target or in the expected argument stands for the test's folder, whose path
        // is known only at run time.
        QTest::addColumn<QString>("target");    // relative to the folder
        QTest::addColumn<int>("answer");        // the opener's exit code
        QTest::addColumn<QStringList>("kinds"); // what the desktop has programs for
        QTest::addColumn<QString>("handed");    // what the opener gets; empty: not called
        QTest::addColumn<bool>("opened");
        const QStringList every = ztest::StandInOpener::everyKind();
        const QStringList browserOnly{QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/https")};
        QTest::newRow("document") << "notes.txt" << 0 << every << "@/notes.txt" << true;
        QTest::newRow("document as a file address") << "file://@/notes.txt" << 0 << every << "@/notes.txt" << true;
        QTest::newRow("web address") << "https://www.example.com/help" << 0 << every << "https://www.example.com/help"
                                     << true;
        // In this row and the next the opener does run and gets the target, then fails by its exit
        // code. That is why the handed column is filled although nothing was opened.
        QTest::newRow("the opener finds no program") << "notes.txt" << 3 << every << "@/notes.txt" << false;
        QTest::newRow("viewer failed") << "https://www.example.com/help" << 4 << every << "https://www.example.com/help"
                                       << false;
        // Nothing the desktop knows opens the kind: said at once, the
        // opener is not even asked.
        QTest::newRow("no program for the kind") << "report.pdf" << 0 << browserOnly << "" << false;
        QTest::newRow("no program at all") << "https://www.example.com/help" << 0 << QStringList() << "" << false;
        // HTML counts as a kind of plain text in the shared MIME database, so a program for
        // text/plain is enough to open the page.
        QTest::newRow("a kind it is a kind of")
            << "index.htm" << 0 << QStringList{QStringLiteral("text/plain")} << "@/index.htm" << true;
        QTest::newRow("the address's own kind")
            << "https://www.example.com/help" << 0 << browserOnly << "https://www.example.com/help" << true;
        QTest::newRow("missing file") << "gone.pdf" << 0 << every << "" << false;
        // The drive letter and its colon look like the scheme of an address. The path must still
        // be turned down without calling the opener.
        QTest::newRow("a Windows program path")
            << "C:\\Program Files\\X-Charge\\XCharge66.exe" << 0 << every << "" << false;
        QTest::newRow("nothing") << "" << 0 << every << "" << false;
    }
    void shellOpenHandsTheTargetToTheOpener()
    {
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(QStringList, kinds);
        QFETCH(QString, handed);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        // report.pdf does exist, so its row fails for want of a program and not for want of the
        // file; gone.pdf is the one left out.
        for (const char *name : {"notes.txt", "report.pdf", "index.htm"})
            ztest::writeFile(dir.filePath(QLatin1String(name)));
        ztest::StandInOpener opener(answer);
        opener.setProgramsFor(kinds);
        // Resolved once and used both for the call and for the expectation, so that a temporary
        // folder reached through a link does not make equal paths look different.
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        target.replace(QLatin1Char('@'), folder);
        handed.replace(QLatin1Char('@'), folder);
        int failures = 0;
        // The result says whether the opener was started, not whether the document was shown. With
        // exit code 4 the call returns true with no failure counted, and the callback brings the
        // count to 1 later.
        const bool started = zos::shellOpen(target, folder, [&failures] { ++failures; });
        QCOMPARE(started, !handed.isEmpty());
        // A failure known before the opener runs is told before the call returns.
        QCOMPARE(failures, started ? 0 : 1);
        QCOMPARE(opener.arguments(), handed.isEmpty() ? QStringList() : QStringList{handed});
        ZENTA_TRY_COMPARE(failures, opened ? 0 : 1);
    }

    // However long the desktop's opener takes to fail, the failure is told
    // when it comes; the program answers meanwhile.
    void aLateFailureIsToldAndTheWindowAnswersMeanwhile()
    {
        QTemporaryDir dir;
        ztest::writeFile(dir.filePath(QStringLiteral("report.pdf")));
        ztest::StandInOpener opener(3);
        // It fails once the window has been seen to answer.
        opener.setLingering(true);
        QPushButton window(QStringLiteral("Next"));
        int clicks = 0;
        QObject::connect(&window, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(ztest::waitForExposed(&window));
        int failures = 0;
        // The window given last ties the callback to its life: while it exists the failure is
        // told, and once it is destroyed the callback is dropped.
        QVERIFY(zos::shellOpen(
            QStringLiteral("report.pdf"), dir.path(), [&failures] { ++failures; }, &window));
        // The opener is still at work: the window takes a click.
        QCOMPARE(zos::runningOpeners(), 1);
        QTest::mouseClick(&window, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // Still no failure after the click, which proves that the click was handled while the
        // opener was running and not after it had ended.
        QCOMPARE(failures, 0);
        QCOMPARE(zos::runningOpeners(), 1);
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(failures, 1);
        // By the time the failure is told, the opener must already be off the count of running
        // ones, so no second wait is needed here.
        QCOMPARE(zos::runningOpeners(), 0);

        // A window gone before the failure comes hears nothing of it.
        opener.setLingering(true);
        // On the heap, so that it can be destroyed while the opener is still running.
        auto *gone = new QWidget;
        QVERIFY(zos::shellOpen(
            QStringLiteral("report.pdf"), dir.path(), [&failures] { ++failures; }, gone));
        delete gone;
        opener.setLingering(false);
        // Waits for the opener's end, as that is when a failure would be told. The count then
        // still stands at 1 from the first half of the test.
        ZENTA_TRY_COMPARE(zos::runningOpeners(), 0);
        QCOMPARE(failures, 1);
    }

    // A document removed before the opener fails on it (with its patient,
    // at another workstation) is told as gone, not as a missing reader.
    void aDocumentRemovedMeanwhileIsToldSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const QString noReader = QStringLiteral("PDF Reader was not found to open the report.");
        ztest::writeFile(path);
        ztest::StandInOpener opener(4);
        // It fails once the document is gone (or not).
        opener.setLingering(true);
        ztest::ScriptedMessages messages;
        // The document is there when the call is made, so the opener starts and the call reports
        // success. What to tell is settled only when the opener fails.
        QVERIFY(zui::openDocument(path, dir.path(), noReader));
        // Removed while the opener is held back, so the failure is certain to come after the
        // document is gone.
        QVERIFY(QFile::remove(path));
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), zui::documentGoneText(path));
        // Still there, named relative to the folder: the reader's failure.
        ztest::writeFile(path);
        opener.setLingering(true);
        // A bare name has to be looked up in the folder passed along. Looked up in the process's
        // working folder, the document would seem gone and the wrong message would appear.
        QVERIFY(zui::openDocument(QStringLiteral("report.pdf"), dir.path(), noReader));
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(messages.count(), 2);
        QCOMPARE(messages.lastText(), noReader);
    }

    void shellOpenNeverRunsTheDocument_data()
    {
        // Covers names with an ending that tells the kind and one without any, where a file with
        // the execute right could most easily be taken for a program.
        QTest::addColumn<QString>("name");
        QTest::newRow("help page") << "index.htm";
        QTest::newRow("report") << "JD000012_Visit.pdf";
        QTest::newRow("no ending") << "charge";
    }
    void shellOpenNeverRunsTheDocument()
    {
        // A data file with the execute right, as a share shows every file,
        // or as someone who may write the data folder left it there.
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The script leaves this file behind if it is ever run, so its absence at the end is the
        // proof.
        const QString ran = dir.filePath(QStringLiteral("ran"));
        const QString file = ztest::writeScript(dir.filePath(name), QStringLiteral("echo yes > '%1'").arg(ran));
        // Makes sure that the file could really be run; otherwise the test would pass without
        // showing anything.
        QVERIFY(QFileInfo(file).isExecutable());
        ztest::StandInOpener opener;
        QVERIFY(zos::shellOpen(name, dir.path()));
        // The opener got it as a document; it answered, so everything the
        // call started has ended.
        QCOMPARE(opener.arguments(), QStringList{QFileInfo(file).absoluteFilePath()});
        QVERIFY(!QFile::exists(ran));
    }

    void shellOpenLeavesABusyOpenerRunning()
    {
        // An opener that shows the document itself until the viewer is
        // closed: the program goes on after a short wait.
        QTemporaryDir dir;
        ztest::writeFile(dir.filePath(QStringLiteral("notes.txt")));
        ztest::StandInOpener opener;
        opener.setLingering(true);
        QVERIFY(zos::shellOpen(QStringLiteral("notes.txt"), dir.path()));
        QCOMPARE(zos::runningOpeners(), 1);
        // The call may return before the opener has noted its argument, so this waits for it
        // before the opener is allowed to end.
        ZENTA_TRY_COMPARE(opener.arguments().size(), 1);
        // The viewer closed: the opener ends and is cleaned up.
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(zos::runningOpeners(), 0);
    }

    void noOpenerIsAFailure()
    {
        QTemporaryDir dir, empty;
        ztest::writeFile(dir.filePath(QStringLiteral("notes.txt")));
        const QByteArray path = qgetenv("PATH");
        // The opener is looked up by name through PATH, and an empty folder there offers none.
        qputenv("PATH", QFile::encodeName(empty.path()));
        int failures = 0;
        const bool opened = zos::shellOpen(QStringLiteral("notes.txt"), dir.path(), [&failures] { ++failures; });
        // Put back before the first check, because a failing check would leave the function and
        // later tests would run without their programs.
        qputenv("PATH", path);
        QVERIFY(!opened);
        // The callback reports the failure once, in addition to the return value, and without the
        // event loop having to run.
        QCOMPARE(failures, 1);
    }
};


// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it; without it the slots could not be found and run.
ZENTA_TEST_MAIN(tst_Os)
#include "tst_os.moc"
