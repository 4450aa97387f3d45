// The mail-merge names file as the programs replace it: whatever stops a
// write (a kill, a crash, a power cut), the file holds the earlier list or
// the new one, each whole, made anew as the office's whatever the earlier
// file's owner and rights; what a killed writer left beside it goes at the
// next start, a live writer's stays.

#include "shared/profile/MailMergeNamesFile.h"

#include "platform/os/ReplaceFile.h"
#include "platform/text/LiteralBytes.h"
#include "tests/support/AsAccount.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zshared::MailMergeNamesFile;

namespace {

// Patient i of a list: kind tells the lists apart in every field a merge
// shows.
QStringList patient(const QString &kind, int i)
{
    const QString n = QString::number(i);
    return {kind + n,
            QStringLiteral("Pat"),
            QStringLiteral("Q"),
            n + QStringLiteral(" Elm Street"),
            QStringLiteral("Boston"),
            QStringLiteral("MA"),
            QStringLiteral("02118"),
            kind.left(2).toUpper() + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("01/02/1970"),
            QStringLiteral("56"),
            QStringLiteral("F")};
}

QByteArray list(const QString &kind, int patients)
{
    QByteArray out = MailMergeNamesFile::headerLine();
    for (int i = 0; i < patients; ++i)
        out += MailMergeNamesFile::patientLine(patient(kind, i));
    return out;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What the process has handed its write calls so far, as the system counts
// it (-1 when it cannot be told).
qint64 bytesWritten(pid_t pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The writers' temporary files beside the names file (zos::isTemporaryName):
// the office's templates lie there too.
QStringList beside(const QString &names)
{
    return ztest::writersTemporaryFiles(QFileInfo(names).path());
}

// A writer of the new list in a child process, a copy of this one.
pid_t startWriter(const QString &dataFolder, const QString &kind, int patients,
                  const std::function<void(int)> &atLine = {})
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Its bytes written readable to the test (/proc/<pid>/io) also
        // where the test took another account's identity.
        ::prctl(PR_SET_DUMPABLE, 1);
        const MailMergeNamesFile::WriteOutcome outcome = MailMergeNamesFile::write(dataFolder, patients, [&](int i) {
            if (atLine)
                atLine(i);
            return patient(kind, i);
        });
        ::_exit(outcome.status == MailMergeNamesFile::WriteStatus::Ok ? 0 : 1);
    }
    return child;
}

} // namespace

class tst_NamesFile : public QObject
{
    Q_OBJECT

private slots:
    // A list of 30,000 patients replaced by one of 20,000, the writer killed
    // at random moments of its writing (a byte count drawn from a fixed
    // seed, some past the end): each time the file holds the earlier list
    // or the new one, byte for byte. Then a start removes what the killed
    // writers left beside it, while a writer still at work keeps its own.
    void aKilledWriteLeavesOneListWhole()
    {
        ztest::TestDataFolder data;
        const QString names = MailMergeNamesFile::filePath(data.path());
        const int newPatients = 20000;
        const QByteArray earlier = list(QStringLiteral("Earlier"), 30000);
        const QByteArray next = list(QStringLiteral("New"), newPatients);
        const quint32 seed = qEnvironmentVariableIsSet("ZENTA_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZENTA_KILL_SEED"))
                                 : 91;
        QRandomGenerator random(seed);
        int killedMidway = 0;
        int finished = 0;
        for (int round = 0; round < 30; ++round) {
            ztest::writeContent(names, earlier, 0660);
            const qint64 killAt = random.bounded(qint64(next.size()) * 6 / 5);
            const pid_t child = startWriter(data.path(), QStringLiteral("New"), newPatients);
            QVERIFY(child > 0);
            int status = 0;
            bool ended = false;
            qint64 written = 0;
            for (;;) {
                if (::waitpid(child, &status, WNOHANG) == child) {
                    ended = true;
                    break;
                }
                // Not yet readable while the child has not yet made it so.
                const qint64 now = bytesWritten(child);
                if (now < 0)
                    continue;
                written = now;
                if (written >= killAt) {
                    ::kill(child, SIGKILL);
                    break;
                }
            }
            if (!ended)
                QCOMPARE(::waitpid(child, &status, 0), child);
            const QByteArray now = contentOf(names);
            QVERIFY2(now == earlier || now == next,
                     qPrintable(QStringLiteral("seed %1, round %2: killed after %3 of %4 bytes; the file holds %5 "
                                               "bytes in %6 lines, of them %7 of the earlier list")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(written)
                                    .arg(next.size())
                                    .arg(now.size())
                                    .arg(now.count('\n'))
                                    .arg(now.count("\tEA"))));
            if (WIFSIGNALED(status) && written > 0 && written < next.size())
                ++killedMidway;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                ++finished;
        }
        qInfo("seed %u: %d kills part-way, %d writes finished", seed, killedMidway, finished);
        // The kills fell inside the writing, not only before or after it.
        QVERIFY2(killedMidway >= 10,
                 qPrintable(QStringLiteral("%1 kills part-way (the bytes a process wrote are read from "
                                           "/proc/<pid>/io)")
                                .arg(killedMidway)));
        const QStringList cut = beside(names);
        QVERIFY2(!cut.isEmpty(), "no killed writer left its temporary file");

        // A writer at work (here, waiting before its first line) and a start.
        int ready[2];
        int go[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(go) == 0);
        const pid_t live = startWriter(data.path(), QStringLiteral("Live"), 50, [&](int i) {
            if (i != 0)
                return;
            char c = 0;
            const char r = 'r';
            (void)!::write(ready[1], &r, 1);
            (void)!::read(go[0], &c, 1);
        });
        QVERIFY(live > 0);
        // A check that fails below leaves no writer waiting for ever.
        bool collected = false;
        const auto end = qScopeGuard([&] {
            if (!collected) {
                ::kill(live, SIGKILL);
                ::waitpid(live, nullptr, 0);
            }
            ::close(ready[0]);
            ::close(go[1]);
        });
        ::close(ready[1]);
        ::close(go[0]);
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        const QStringList before = beside(names);
        QCOMPARE(before.size(), cut.size() + 1);
        QStringList removed = MailMergeNamesFile::removeCutTemporaryFiles(data.path());
        removed.sort();
        QCOMPARE(removed, cut);
        QStringList left = before;
        for (const QString &name : cut)
            left.removeAll(name);
        QCOMPARE(beside(names), left);
        // The live writer goes on and puts its list in place.
        const char g = 'g';
        QCOMPARE(::write(go[1], &g, 1), ssize_t(1));
        int status = 0;
        QCOMPARE(::waitpid(live, &status, 0), live);
        collected = true;
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(contentOf(names), list(QStringLiteral("Live"), 50));
        QCOMPARE(beside(names), QStringList());
    }

    // The new list, and a patient's line taken out of it, are files this
    // account makes anew: its own, the office's group (the data folder's)
    // and the data folder's mode, 0660, whatever the earlier file had. Any
    // member may have put a file of its own in the list's place: its
    // owner, group and rights would decide who may read every patient's
    // name and address, and who may write the next list.
    void aNewListIsTheOfficesWhateverTheEarlierFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherAccount"); // the earlier file another account's and group's
        QTest::newRow("the group's") << 0660 << false;
        QTest::newRow("read by everyone") << 0664 << false;
        QTest::newRow("open to everyone") << 0666 << false;
        QTest::newRow("its owner's alone") << 0600 << false;
        QTest::newRow("set-group-id, run by others") << 02775 << false;
        QTest::newRow("another account's, read by everyone") << 0604 << true;
        QTest::newRow("another account's alone") << 0600 << true;
        QTest::newRow("another account's, read by its group") << 0640 << true;
    }
    void aNewListIsTheOfficesWhateverTheEarlierFile()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherAccount);
        newListIsTheOffices(mode, otherAccount);
    }

    // The same run by an ordinary account (setpriv), whose earlier file
    // had rights of its own.
    void aNewListIsTheOfficesForAnOrdinaryAccount_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read by everyone") << 0604;
        QTest::newRow("its owner's alone") << 0600;
        QTest::newRow("open to everyone") << 0666;
    }
    void aNewListIsTheOfficesForAnOrdinaryAccount()
    {
        ZTEST_AS_ORDINARY_USER();
        QFETCH(int, mode);
        newListIsTheOffices(mode, false);
    }

    // An office on a shared computer (the office's group, the data folder
    // 2770 as the set-up leaves it): a member (office2) puts a file of its
    // own, closed to the others, in the list's place; root's new list of
    // every patient is root's and the group's, and the next member's
    // (office1's) list is written, its own and the group's.
    void aMembersFileDecidesNothingForTheNextWriters_data()
    {
        QTest::addColumn<int>("mode"); // the member's file
        QTest::newRow("read by everyone") << 0604;
        QTest::newRow("the member's alone") << 0600;
        QTest::newRow("the member's, read by its group") << 0640;
    }
    void aMembersFileDecidesNothingForTheNextWriters()
    {
        QFETCH(int, mode);
        const passwd *daemon = ::getpwnam("daemon");
        const passwd *nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !daemon || !nobody)
            QSKIP("the accounts daemon (office1, the group's own) and nobody (office2, added to the group) are "
                  "taken by the superuser");
        const uid_t office1 = daemon->pw_uid;
        const gid_t office = daemon->pw_gid;
        const uid_t office2 = nobody->pw_uid;
        const gid_t office2Own = nobody->pw_gid;
        ztest::TestDataFolder data;
        const QString names = MailMergeNamesFile::filePath(data.path());
        ztest::writeContent(names, list(QStringLiteral("Earlier"), 3), 0660);
        for (const QString &path : {data.path(), QFileInfo(names).path()}) {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, office), 0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 02770), 0);
        }
        if (!(QFileInfo(QFileInfo(data.path()).path()).permissions() & QFile::ExeOther))
            QSKIP("the temporary folder that holds the data folder is closed to the office's accounts");
        QCOMPARE(::chown(QFile::encodeName(names).constData(), 0, office), 0);

        // office2's own file, put in the list's place.
        const QByteArray own = QFile::encodeName(QFileInfo(names).path() + QStringLiteral("/office2's"));
        const QByteArray target = QFile::encodeName(names);
        const QByteArray header = ztext::bytesOf("Last Name\r\n");
        QVERIFY(ztest::asAccount(office2, office2Own, {office2Own, office}, [&] {
            const int fd = ::open(own.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            return fd >= 0 && ::write(fd, header.constData(), size_t(header.size())) == header.size()
                   && ::fchmod(fd, mode_t(mode)) == 0 && ::close(fd) == 0
                   && ::rename(own.constData(), target.constData()) == 0;
        }));
        struct stat st
        {};
        QCOMPARE(::stat(target.constData(), &st), 0);
        QCOMPARE(st.st_uid, office2);
        QCOMPARE(st.st_mode & 07777, mode_t(mode));

        // root's list.
        const MailMergeNamesFile::WriteOutcome rootsList = MailMergeNamesFile::write(
            data.path(), 4, [](int i) { return patient(QStringLiteral("Root"), i); });
        QCOMPARE(rootsList.status, MailMergeNamesFile::WriteStatus::Ok);
        QCOMPARE(contentOf(names), list(QStringLiteral("Root"), 4));
        QCOMPARE(::stat(target.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(0));
        QCOMPARE(st.st_gid, office);
        QCOMPARE(st.st_mode & 07777, mode_t(0660));

        // office1's list, and a patient taken out of it.
        QVERIFY(ztest::asAccount(office1, office, {office}, [&] {
            return MailMergeNamesFile::write(data.path(), 2, [](int i) { return patient(QStringLiteral("One"), i); })
                           .status
                       == MailMergeNamesFile::WriteStatus::Ok
                   && MailMergeNamesFile::removePatient(data.path(), QStringLiteral("ON000001"))
                          == MailMergeNamesFile::WriteStatus::Ok;
        }));
        QCOMPARE(contentOf(names), list(QStringLiteral("One"), 1));
        QCOMPARE(::stat(target.constData(), &st), 0);
        QCOMPARE(st.st_uid, office1);
        QCOMPARE(st.st_gid, office);
        QCOMPARE(st.st_mode & 07777, mode_t(0660));
        QCOMPARE(beside(names), QStringList());
    }

private:
    static void newListIsTheOffices(int mode, bool otherAccount)
    {
        ztest::TestDataFolder data;
        const QString names = MailMergeNamesFile::filePath(data.path());
        ztest::writeContent(names, list(QStringLiteral("Earlier"), 3), 0600);
        QCOMPARE(::chmod(QFile::encodeName(names).constData(), mode_t(mode)), 0);
        if (otherAccount) {
            if (::geteuid() != 0)
                QSKIP("only the superuser gives a file to another account");
            const passwd *nobody = ::getpwnam("nobody");
            const group *daemon = ::getgrnam("daemon");
            QVERIFY(nobody && daemon);
            QCOMPARE(::chown(QFile::encodeName(names).constData(), nobody->pw_uid, daemon->gr_gid), 0);
        }
        struct stat folder
        {};
        QCOMPARE(::stat(QFile::encodeName(data.path()).constData(), &folder), 0);
        struct stat earlier
        {};
        QCOMPARE(::stat(QFile::encodeName(names).constData(), &earlier), 0);
        const auto theOffices = [&] {
            struct stat now
            {};
            return ::stat(QFile::encodeName(names).constData(), &now) == 0 && now.st_ino != earlier.st_ino
                   && (now.st_mode & 07777) == 0660 && now.st_uid == ::geteuid() && now.st_gid == folder.st_gid;
        };
        const MailMergeNamesFile::WriteOutcome outcome = MailMergeNamesFile::write(
            data.path(), 2, [](int i) { return patient(QStringLiteral("New"), i); });
        QCOMPARE(outcome.status, MailMergeNamesFile::WriteStatus::Ok);
        QCOMPARE(contentOf(names), list(QStringLiteral("New"), 2));
        QVERIFY(theOffices());
        // Taken out of a file with rights of its own again.
        QCOMPARE(::chmod(QFile::encodeName(names).constData(), mode_t(mode)), 0);
        QCOMPARE(::stat(QFile::encodeName(names).constData(), &earlier), 0);
        QCOMPARE(MailMergeNamesFile::removePatient(data.path(), QStringLiteral("NE000001")),
                 MailMergeNamesFile::WriteStatus::Ok);
        QCOMPARE(contentOf(names), list(QStringLiteral("New"), 1));
        QVERIFY(theOffices());
        QCOMPARE(beside(names), QStringList());
    }
};

ZENTA_TEST_MAIN(tst_NamesFile)
#include "tst_namesfile.moc"
