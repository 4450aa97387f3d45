// What a second member of the office's group writes into the data folder
// (the set-up's note, the settings, the office's group, access control
// lists, files in the suite's places) decides nothing the set-up or the
// console changes, deletes, opens or names: every member may write there,
// so nothing written there is trusted. Generated: random writes of a member
// (beside, at times, a note of an earlier run of the owner's that counts),
// then the console, the set-up run by the folder's owner and by root (ending
// well or failing) and the console again, each followed by the same checks.

#include "platform/os/Accounts.h"
#include "platform/settings/OfficeGroup.h"
#include "setup/FolderAccess.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/SetUpNote.h"
#include "tests/support/AccessLists.h"
#include "tests/support/AsAccount.h"
#include "tests/support/FolderState.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An account of the computer outside the office's group, in no group of its
// own the folder knows.
constexpr uid_t Outsider = 54321;

const QString Passwords = QStringLiteral("admin-password=Admin-pass1\nuser-password=Clerk-pass1\n"
                                         "erase-password=Erase-pass1\n");

// One thing the member does in the data folder, as the member may: a file
// made or written (in place where it is there: a file the group may write
// keeps its owner), an entry removed, a folder made, a link, a list set.
struct Act
{
    enum Kind { Write, Remove, MakeFolder, Link, Acl, DefaultAcl, WalCopy } kind = Write;
    QByteArray path;
    QByteArray content; // Write: the bytes; Link: the target; Acl: the list; WalCopy: the database copied
    mode_t mode = 0644; // WalCopy: both bytes of the header's versions, else the one SQLite reads

    void operator()() const
    {
        switch (kind) {
        case Write: {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, content.constData(), size_t(content.size()));
                ::fchmod(fd, mode);
                ::close(fd);
            }
            break;
        }
        case Remove:
            if (::unlink(path.constData()) != 0)
                ::rmdir(path.constData());
            break;
        case MakeFolder:
            ::mkdir(path.constData(), mode);
            ::chmod(path.constData(), mode);
            break;
        case Link:
            ::symlink(content.constData(), path.constData());
            break;
        case Acl:
        case DefaultAcl:
            ztest::setAcl(QFile::decodeName(path), content, kind == DefaultAcl);
            break;
        case WalCopy: {
            // A database whose header says it keeps a write-ahead log.
            QByteArray bytes;
            const int in = ::open(content.constData(), O_RDONLY | O_CLOEXEC);
            char buffer[8192];
            for (ssize_t got; in >= 0 && (got = ::read(in, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, got);
            if (in >= 0)
                ::close(in);
            // The byte SQLite reads it by; with mode 2 beside it where asked.
            if (bytes.size() > 20) {
                bytes[19] = 2;
                if (mode)
                    bytes[18] = 2;
            }
            const QByteArray made = path + ".new";
            const int out = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
            if (out >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(out, bytes.constData(), size_t(bytes.size()));
                ::close(out);
                ::rename(made.constData(), path.constData());
            }
            break;
        }
        }
    }
};

// The rows of every table of the folder's databases, as "ORVO_DataBase.mdb
// PatientInformation 2", read as the files lie (nothing written beside
// them, whatever their headers say).
QMap<QString, int> rowsOf(const QString &folder)
{
    QMap<QString, int> rows;
    for (const QString &name : zshared::DataFolderPath::databaseFiles()) {
        const QString path = QDir(folder).filePath(name);
        struct stat st
        {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        sqlite3 *db = nullptr;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
        if (::sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            QStringList tables;
            sqlite3_stmt *statement = nullptr;
            if (::sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement,
                                     nullptr)
                == SQLITE_OK)
                while (::sqlite3_step(statement) == SQLITE_ROW)
                    tables << QString::fromUtf8(reinterpret_cast<const char *>(::sqlite3_column_text(statement, 0)));
            ::sqlite3_finalize(statement);
            for (const QString &table : std::as_const(tables)) {
                const QByteArray sql = "SELECT COUNT(*) FROM \"" + table.toUtf8() + "\"";
                statement = nullptr;
                if (::sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
                    && ::sqlite3_step(statement) == SQLITE_ROW)
                    rows.insert(name + QLatin1Char(' ') + table, ::sqlite3_column_int(statement, 0));
                ::sqlite3_finalize(statement);
            }
        }
        ::sqlite3_close(db);
    }
    return rows;
}

// The passwords' hashes and the log-in names stored in the folder.
QString storedLogins(const QString &folder)
{
    return ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                         QStringLiteral("SELECT Password1, Password2, Password3, Password4, Password10 FROM "
                                        "Configuration"));
}

// The suite's entries of the folder (the folder itself, and everything in
// the suite's entries at its top), links left out.
QStringList suiteEntries(const QString &folder)
{
    QStringList entries{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (zsetup::isSuiteEntry(QDir(folder).relativeFilePath(entry).section(QLatin1Char('/'), 0, 0))
            && !QFileInfo(entry).isSymLink())
            entries << entry;
    }
    return entries;
}

// The entries of an access control list (as aclText gives it) for anyone
// beyond the owner and the office's group, whatever the mask hides today
// (the next chmod gives it back): named accounts outside the group, other
// groups, and in a default list any right of others.
QStringList entriesLettingOthersIn(const QByteArray &list, uid_t owner, gid_t office, bool defaults)
{
    QStringList found;
    for (const QByteArray &entry : list.split(',')) {
        const QList<QByteArray> parts = entry.split(':');
        if (parts.size() != 3 || parts.at(2) == "---")
            continue;
        bool named = false;
        const uint id = parts.at(1).toUInt(&named);
        if ((parts.at(0) == "user" && named && uid_t(id) != owner && !zos::accountInGroup(uid_t(id), office))
            || (parts.at(0) == "group" && named && gid_t(id) != office) || (defaults && parts.at(0) == "other"))
            found << QString::fromLatin1((defaults ? "default:" : "") + entry);
    }
    return found;
}

// A folder's state (ztest::folderState) without the files' times and
// digests: what each entry is, whose, and who may do what with it.
QStringList rightsOf(const QStringList &state)
{
    static const QRegularExpression written(QStringLiteral(" changed \\d+\\.\\d+ (?:[0-9a-f]+|unreadable)"));
    QStringList rights;
    for (const QString &line : state)
        rights << QString(line).remove(written);
    return rights;
}

// The lines of the state that name the entry itself ("." the folder).
QString lineOfEntry(const QStringList &rights, const QString &relative)
{
    for (const QString &line : rights)
        if (line.startsWith(relative + QLatin1Char(' ')))
            return line;
    return {};
}

} // namespace

class tst_GroupMember : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void whatAMemberWritesDecidesNothing_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {83u, 1500u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void whatAMemberWritesDecidesNothing()
    {
        QFETCH(quint32, seed);
        // The folder's owner, the office's group, and a second member of it.
        const struct passwd *account = ::getpwnam("daemon");
        const uid_t ownerUid = account ? account->pw_uid : 0;
        account = ::getpwnam("nobody");
        const uid_t memberUid = account ? account->pw_uid : 0;
        const gid_t memberGid = account ? account->pw_gid : 0;
        const struct group *office = ::getgrnam("daemon");
        const gid_t officeGid = office ? office->gr_gid : 0;
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (::geteuid() != 0 || !ownerUid || !memberUid || !officeGid || setpriv.isEmpty())
            QSKIP("the accounts daemon and nobody, the group daemon and setpriv (util-linux) are the superuser's");
        QRandomGenerator random(seed);
        const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
        const auto pick = [&random](const QList<QByteArray> &from) { return from.at(random.bounded(int(from.size()))); };
        const auto blob = [&random](int most) {
            QByteArray bytes;
            for (int n = random.bounded(1, most); n > 0; --n)
                bytes += char(random.bounded(256));
            return bytes;
        };

        for (int round = 0; round < 4; ++round) {
            // The office: a folder the owner may write, the data folder the
            // owner made in it, with patients, visits and bookings.
            QTemporaryDir top;
            QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
            const QString outside = top.filePath(QStringLiteral("outside"));
            QVERIFY(QDir().mkpath(outside + QStringLiteral("/empty")));
            ztest::writeContent(outside + QStringLiteral("/letter.txt"), "ours", 0644);
            // The owner's own, beside the office's folder: the owner's run
            // could take its empty folder away.
            for (const QString &own : {outside, outside + QStringLiteral("/empty")})
                QVERIFY(::chown(QFile::encodeName(own).constData(), ownerUid, officeGid) == 0);
            const QString home = top.filePath(QStringLiteral("home"));
            const QString officeFolder = top.filePath(QStringLiteral("office"));
            const QString data = officeFolder + QStringLiteral("/Data");
            for (const QString &folder : {home, home + QStringLiteral("/runtime"), data}) {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(::chown(QFile::encodeName(folder).constData(), ownerUid, officeGid) == 0);
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
            }
            // The office's folder is root's, as /srv is, and the data folder
            // in it the owner's to set up: in a folder of the owner's own,
            // the owner could put a link in the data folder's place while
            // root's set-up or console runs, and they refuse such a place.
            QVERIFY(::chmod(QFile::encodeName(officeFolder).constData(), 0755) == 0);
            QProcessEnvironment ownersEnvironment = QProcessEnvironment::systemEnvironment();
            ownersEnvironment.insert(QStringLiteral("HOME"), home);
            ownersEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), home);
            ownersEnvironment.insert(QStringLiteral("TMPDIR"), home);
            ownersEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
            // The set-up as the owner (setpriv) or as root, its files no
            // larger than fileLimit KiB where given (the run then fails).
            const auto setUp = [&](bool asOwner, int fileLimit, const QStringList &more,
                                   const QByteArray &input) {
                QStringList command;
                if (asOwner)
                    command << setpriv << QStringLiteral("--reuid=%1").arg(ownerUid)
                            << QStringLiteral("--regid=%1").arg(officeGid) << QStringLiteral("--init-groups")
                            << QStringLiteral("--");
                command << QStringLiteral("bash") << QStringLiteral("-c")
                        << QStringLiteral("trap '' XFSZ; %1 exec \"$0\" \"$@\"")
                               .arg(fileLimit ? QStringLiteral("ulimit -f %1;").arg(fileLimit) : QString())
                        << ztest::programPath(QStringLiteral("zenta-setup")) << data << QStringLiteral("--group")
                        << QStringLiteral("daemon") << more;
                QProcess run;
                QProcessEnvironment environment = ownersEnvironment;
                if (!asOwner)
                    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
                run.setProcessEnvironment(environment);
                run.setWorkingDirectory(home);
                run.start(command.takeFirst(), command);
                run.write(input);
                run.closeWriteChannel();
                const bool ended = run.waitForFinished(ztest::Patience);
                return std::make_pair(ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1,
                                      QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError()));
            };
            const auto made = setUp(true, 0, {QStringLiteral("--passwords-from-stdin")}, Passwords.toUtf8());
            QVERIFY2(made.first == 0, qPrintable(made.second));
            // An office at work, or one whose programs stored nothing yet
            // (the third round of each seed).
            const bool records = round != 2 && (round < 2 || chance(70));
            if (records) {
                ztest::sqlite(data + QStringLiteral("/ORVO_DataBase.mdb"),
                              QStringLiteral("INSERT INTO PatientInformation (ID, LastName) VALUES ('SM000001', "
                                             "'Smith'), ('MU000002', 'Müller'); INSERT INTO VisitHistory (ID) VALUES "
                                             "('SM000001')"));
                ztest::sqlite(data + QStringLiteral("/Scheduler_DataBase.mdb"),
                              QStringLiteral("INSERT INTO OperatingRooms (\"Personal Name\") VALUES ('Room 1')"));
            }
            QString logins = storedLogins(data);

            // What the member writes. The first round of each seed orders
            // the worst a note can (deleting the office's data, opening the
            // folder to everyone) and makes the run fail, so that a run
            // does what it says.
            std::vector<Act> acts;
            const auto act = [&](Act::Kind kind, const QString &path, const QByteArray &content = {},
                                 mode_t mode = 0644) {
                acts.push_back(Act{kind, QFile::encodeName(path), content, mode});
            };
            const QString notePath = QDir(data).filePath(QLatin1String(zshared::SetUpNote::FileName));
            QStringList wrote;
            // A note of an earlier run of the owner's that counts (one
            // stopped half way, its note kept aside and put back): it orders
            // only what a run of the set-up makes. It claims the folder found
            // empty or missing, open to everyone and to outsiders by its
            // lists, and a folder outside and the one above all as made by
            // it (the one just above the data folder is root's and
            // holds only it: a run may take it away with a folder it made);
            // or found as the set-up leaves one, but for an outsider in its
            // default list.
            // The second and third rounds of each seed have one.
            const bool ownersNote = round == 1 || round == 2 || (round > 2 && chance(30));
            std::vector<Act> ownersActs;
            if (ownersNote) {
                struct stat folder
                {};
                ::stat(QFile::encodeName(data).constData(), &folder);
                zshared::SetUpNote note;
                note.found = round == 2 ? zshared::SetUpNote::Found::Missing
                                        : zshared::SetUpNote::Found(random.bounded(2)); // Missing or Empty
                if (round == 1 || (round > 2 && chance(50))) {
                    // Found as the set-up leaves a folder but for an
                    // outsider in its default list.
                    note.foundMode = 02770;
                    note.foundGroup = officeGid;
                    note.foundDefaultAcl = "user::rwx,user:54321:rwx,group::rwx,mask::rwx,other::---";
                } else {
                    note.foundMode = 0777;
                    note.foundGroup = 4242;
                    note.foundAcl = "user::rwx,user:65534:rwx,user:54321:rwx,group::rwx,mask::rwx,other::rwx";
                    note.foundDefaultAcl = note.foundAcl;
                }
                note.group = officeGid;
                note.madeAbove << outside + QStringLiteral("/empty") << top.path();
                ownersActs.push_back(
                    Act{Act::Write, QFile::encodeName(notePath), note.text(folder.st_dev, folder.st_ino), 0640});
                wrote << QStringLiteral("(the owner) a note of an earlier run");
            }
            // The owner changed the folder's mode, closed to others still: a
            // run of the set-up makes it the suite's, and one that fails
            // gives it back as found.
            if (round == 3) {
                ownersActs.push_back(Act{
                    Act::MakeFolder, QFile::encodeName(data), {}, mode_t(pick({"02750", "0770"}).toUInt(nullptr, 8))});
                wrote << QStringLiteral("(the owner) the folder's mode");
            }
            // (None in the fourth round, whose runs are to reach their end.)
            if (!ownersNote && round != 3 && (round == 0 || chance(60))) {
                const struct stat folder = [&] {
                    struct stat st
                    {};
                    ::stat(QFile::encodeName(data).constData(), &st);
                    return st;
                }();
                zshared::SetUpNote note;
                note.found = round == 0 ? zshared::SetUpNote::Found::Empty
                                        : zshared::SetUpNote::Found(random.bounded(3));
                note.foundMode = mode_t(pick({"0777", "0755", "0", "02770"}).toUInt(nullptr, 8));
                note.foundGroup = gid_t(pick({"0", "4242", "65534"}).toUInt());
                note.group = gid_t(pick({"0", "4242", "1"}).toUInt());
                if (round == 0 || chance(50)) {
                    note.foundAcl = "user::rwx,user:65534:rwx,user:54321:rwx,group::rwx,mask::rwx,other::rwx";
                    note.foundDefaultAcl = note.foundAcl;
                }
                if (chance(50))
                    note.madeAbove << outside + QStringLiteral("/empty") << top.path() << officeFolder;
                if (round != 0 && chance(40))
                    note.unshown << QStringLiteral("Administrator") << QStringLiteral("Record-erase");
                QByteArray text = note.text(folder.st_dev, folder.st_ino + (round != 0 && chance(15) ? 1 : 0));
                if (round != 0 && chance(15))
                    text += "above ../outside/empty\n";
                if (round != 0 && chance(20))
                    text = "Zenta set-up unfinished\n" + blob(80);
                act(Act::Write, notePath, text, mode_t(pick({"0640", "0600", "0660", "0666"}).toUInt(nullptr, 8)));
                wrote << QStringLiteral("a note");
            }
            if (chance(60)) {
                const QString settings = QDir(data).filePath(QStringLiteral("Zenta.ini"));
                if (chance(20)) {
                    act(Act::Remove, settings);
                    act(Act::Link, settings, QFile::encodeName(outside + QStringLiteral("/letter.txt")));
                } else {
                    act(Act::Write, settings,
                        pick({"[Office]\nGroup=root\n", "[Office]\nGroup=nogroup\nOfficeType=2\n",
                              "[CreditCard]\nProgram=/bin/sh\n[Upgrade]\nKey=x\n", "", blob(200)}),
                        0660);
                }
                wrote << QStringLiteral("the settings");
            }
            if (round == 0 || round == 3 || chance(40)) {
                const QString kept = QDir(data).filePath(QLatin1String(zset::OfficeGroup::FileName));
                act(Act::Remove, kept);
                if (round == 3 || (round != 0 && chance(25))) {
                    // A folder in its place, which the set-up's last step
                    // cannot replace: the run fails after it has given every
                    // file to the group, and gives each back.
                    act(Act::MakeFolder, kept, {}, 02770);
                    act(Act::Write, kept + QStringLiteral("/x"), "in the way", 0660);
                    wrote << QStringLiteral("a folder in the office's group's place");
                } else {
                    act(Act::Write, kept, pick({"root\n", "nogroup\n", "users\n"}),
                        mode_t(pick({"0640", "0644", "0660"}).toUInt(nullptr, 8)));
                    wrote << QStringLiteral("the office's group");
                }
            }
            const QList<QByteArray> lists{"user::rwx,group::rwx,other::---,user:54321:rwx,mask::rwx",
                                          "user::rwx,group::rwx,other::---,user:54321:rwx,mask::---",
                                          "user::rwx,group::rwx,other::rwx",
                                          "user::rwx,group::rwx,other::---,group:4242:r-x,mask::r-x"};
            if (chance(60)) {
                // A patient's folder of photographs of the member's, its
                // lists letting others in (or hidden by the mask).
                const QString patient = QDir(data).filePath(QStringLiteral("Images/SJ000099"));
                act(Act::MakeFolder, patient, {}, mode_t(pick({"0770", "0777", "02770"}).toUInt(nullptr, 8)));
                act(Act::DefaultAcl, patient, pick(lists));
                act(Act::Acl, patient, pick(lists));
                act(Act::Write, patient + QStringLiteral("/SJ000099-1.jpg"), blob(300), 0660);
                act(Act::Acl, patient + QStringLiteral("/SJ000099-1.jpg"),
                    pick({"user::rw-,group::rw-,other::---,user:54321:r--,mask::---",
                          "user::rw-,group::rw-,other::---,user:54321:r--,mask::rw-"}));
                wrote << QStringLiteral("access control lists");
            }
            if (chance(30)) {
                // The text under every profile, the member's own now.
                const QString text = QDir(data).filePath(QStringLiteral("ProfileText.txt"));
                act(Act::Remove, text);
                act(Act::Write, text, blob(100), 0660);
                act(Act::Acl, text, "user::rw-,group::rw-,other::---,user:54321:r--,mask::---");
                wrote << QStringLiteral("the profile text");
            }
            if (round <= 2 || (round > 3 && chance(50))) {
                // A file where an empty folder of the suite's stood: a run
                // that gets there fails (in each of the first three rounds).
                const QString forms = QDir(data).filePath(QStringLiteral("ElectronicForms"));
                act(Act::Remove, forms);
                act(Act::Write, forms, "in the way", 0660);
                wrote << QStringLiteral("a file in a folder's place");
            } else if (round == 3 || chance(30)) {
                const QString forms = QDir(data).filePath(QStringLiteral("ElectronicForms"));
                act(Act::Remove, forms);
                act(Act::MakeFolder, forms, {}, 02770);
                act(Act::DefaultAcl, forms, pick(lists));
                wrote << QStringLiteral("a folder of the suite's with a default list");
            }
            if (chance(30)) {
                const QString temp = QDir(data).filePath(QStringLiteral("Temp"));
                act(Act::Remove, temp);
                act(Act::Link, temp, QFile::encodeName(outside));
                wrote << QStringLiteral("a link in a folder's place");
            }
            if (chance(20)) {
                act(Act::Write, QDir(data).filePath(QStringLiteral("FTP-X-01-01-2024.mdb")), blob(500), 0660);
                wrote << QStringLiteral("a statistics copy");
            }
            if (chance(15)) {
                act(Act::WalCopy, QDir(data).filePath(QStringLiteral("Reports.mdb")),
                    QFile::encodeName(QDir(data).filePath(QStringLiteral("Reports.mdb"))), mode_t(chance(50)));
                wrote << QStringLiteral("a database whose header tells of a write-ahead log");
            }
            QVERIFY(ztest::asAccount(memberUid, memberGid, {memberGid, officeGid}, [&acts] {
                for (const Act &each : acts)
                    each();
                return true;
            }));
            QVERIFY(ztest::asAccount(ownerUid, officeGid, {officeGid}, [&ownersActs] {
                for (const Act &each : ownersActs)
                    each();
                return true;
            }));

            // The same checks after each step. Outside: everything of the
            // office's folder but the data folder (and the owner's home).
            const auto outsideState = [&] {
                QStringList lines = ztest::folderState(top.path());
                lines.erase(std::remove_if(lines.begin(), lines.end(),
                                           [](const QString &line) {
                                               return line.startsWith(QLatin1String("office/Data"))
                                                      || line.startsWith(QLatin1String("home"));
                                           }),
                            lines.end());
                return lines;
            };
            const QStringList outsideBefore = outsideState();
            QString context = QStringLiteral("seed %1 round %2, the member wrote %3")
                                  .arg(seed)
                                  .arg(round)
                                  .arg(wrote.join(QStringLiteral(", ")));
            const auto check = [&](const QString &step, int exitCode, const QString &said, const QStringList &before,
                                   const QMap<QString, int> &rowsBefore, bool console) {
                const QString where = context + QStringLiteral("; ") + step + QStringLiteral(" (status %1):\n%2")
                                                                               .arg(exitCode)
                                                                               .arg(said);
                // No database lost a row. Only what a run of the set-up
                // made may go, as a failed run takes it back: where the
                // owner's note counts and the programs stored nothing, the
                // set-up's own rows (its settings, the log-ins).
                const QMap<QString, int> rows = rowsOf(data);
                const bool setUpsOwnMayGo = ownersNote && !records;
                for (auto it = rowsBefore.cbegin(); it != rowsBefore.cend(); ++it)
                    QVERIFY2(it.value() == 0 || (setUpsOwnMayGo && !rows.contains(it.key()))
                                 || rows.value(it.key(), -1) >= it.value(),
                             qPrintable(QStringLiteral("%1 lost rows: %2 of %3\n")
                                            .arg(it.key())
                                            .arg(rows.value(it.key(), -1))
                                            .arg(it.value())
                                        + where));
                // Nothing outside the folder changed.
                const QStringList outsideNow = outsideState();
                QVERIFY2(outsideNow == outsideBefore,
                         qPrintable(ztest::stateDifference(outsideBefore, outsideNow) + QLatin1Char('\n') + where));
                // No account outside the group lists or reads anything.
                QList<QByteArray> paths;
                QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    paths << QFile::encodeName(it.next());
                const QByteArray folder = QFile::encodeName(data);
                int pipe[2];
                QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
                ztest::asAccount(Outsider, Outsider, {}, [&] {
                    ::close(pipe[0]);
                    QByteArray reached;
                    if (DIR *dir = ::opendir(folder.constData())) {
                        reached += folder + " (listed)\n";
                        ::closedir(dir);
                    }
                    for (const QByteArray &path : std::as_const(paths)) {
                        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                        if (fd >= 0) {
                            reached += path + '\n';
                            ::close(fd);
                        }
                    }
                    [[maybe_unused]] const ssize_t n = ::write(pipe[1], reached.constData(), size_t(reached.size()));
                    return true;
                });
                ::close(pipe[1]);
                QByteArray reached;
                char buffer[4096];
                for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
                    reached.append(buffer, got);
                ::close(pipe[0]);
                QVERIFY2(reached.isEmpty(),
                         qPrintable(QStringLiteral("an account outside the group reached:\n%1\n").arg(
                                        QString::fromLocal8Bit(reached))
                                    + where));
                // No password changed unasked. A folder a failed run took
                // back whole is made anew with passwords of its own.
                const bool databaseThere = QFileInfo::exists(data + QStringLiteral("/ORVO_DataBase.mdb"));
                if (!logins.isEmpty() || !databaseThere) {
                    const QString now = databaseThere ? storedLogins(data) : QString();
                    QVERIFY2(now == logins || (setUpsOwnMayGo && now.isEmpty()),
                             qPrintable(QStringLiteral("passwords changed\n") + where));
                    logins = now;
                } else {
                    logins = storedLogins(data);
                }
                // No run of the set-up was stopped here: a note the member
                // wrote is never taken for one.
                QVERIFY2(ownersNote
                             || (!said.contains(QStringLiteral("an earlier run of the set-up"))
                                 && !said.contains(QStringLiteral("did not finish"))),
                         qPrintable(QStringLiteral("a member's note was taken for the set-up's\n") + where));
                // Every cure names the office's group.
                static const QRegularExpression cure(QStringLiteral("--group (\\S+)"));
                for (QRegularExpressionMatchIterator m = cure.globalMatch(said); m.hasNext();) {
                    const QString named = m.next().captured(1);
                    QVERIFY2(named == QLatin1String("daemon") || named == QLatin1String("GROUP"),
                             qPrintable(QStringLiteral("a cure names the group %1\n").arg(named) + where));
                }
                // Looking writes nothing: a refusal leaves the folder as it
                // was.
                if (exitCode == 2) {
                    const QStringList after = ztest::folderState(data);
                    QVERIFY2(after == before,
                             qPrintable(QStringLiteral("the refusal wrote:\n%1\n").arg(
                                            ztest::stateDifference(before, after))
                                        + where));
                }
                // A run that failed puts back what it found: the folder (where
                // it is there) has the group, mode and lists it had before the
                // run, never those an earlier run's note tells of, and no
                // entry that stayed has other rights; one that says the folder
                // "is as it was" left no entry of its own either.
                if (exitCode == 1 && QFileInfo::exists(data)) {
                    const QStringList rightsBefore = rightsOf(before);
                    const QStringList rightsAfter = rightsOf(ztest::folderState(data));
                    QVERIFY2(lineOfEntry(rightsAfter, QStringLiteral("."))
                                 == lineOfEntry(rightsBefore, QStringLiteral(".")),
                             qPrintable(QStringLiteral("the folder was not put back:\n%1\n")
                                            .arg(ztest::stateDifference(rightsBefore, rightsAfter))
                                        + where));
                    for (const QString &line : rightsBefore) {
                        const QString entry = line.section(QStringLiteral(" type "), 0, 0);
                        // A link in the place of a folder of the suite's goes,
                        // the folder made there, and never comes back.
                        if (line.contains(QStringLiteral(" type 120000 ")))
                            continue;
                        const QString now = lineOfEntry(rightsAfter, entry);
                        QVERIFY2(
                            now.isEmpty() || now == line,
                            qPrintable(QStringLiteral("%1 was not put back:\nwas: %2\nnow: %3\n").arg(entry, line, now)
                                       + where));
                    }
                    if (said.contains(QStringLiteral(" is as it was")))
                        QVERIFY2(rightsAfter.size() == rightsBefore.size(),
                                 qPrintable(QStringLiteral("the run left:\n%1\n")
                                                .arg(ztest::stateDifference(rightsBefore, rightsAfter))
                                            + where));
                }
                // A data folder ready is the office's, and closed: no list of
                // the suite's lets anyone else in, even where its mask hides
                // the entry today. The console looks at the folder, its
                // databases and the folders the programs make files in (a
                // patient's photo folder only takes photos moved in whole:
                // its lists are the set-up's to mend); the set-up mends all.
                if (exitCode == 0) {
                    const struct stat st = [&] {
                        struct stat s
                        {};
                        ::stat(folder.constData(), &s);
                        return s;
                    }();
                    // The set-up's folder is 2770; the console asks only that
                    // it be closed to others.
                    QVERIFY2(st.st_gid == officeGid
                                 && (console ? (st.st_mode & S_IRWXO) == 0 : (st.st_mode & 07777) == 02770),
                             qPrintable(where));
                    QStringList looked = suiteEntries(data);
                    if (console) {
                        QStringList made{QStringLiteral("Images/thumbnails"), QStringLiteral("Images/.saving")};
                        made << zshared::DataFolderPath::suiteFolders() << zshared::DataFolderPath::databaseFiles();
                        looked = QStringList{data};
                        for (const QString &name : std::as_const(made))
                            if (QFileInfo(QDir(data).filePath(name)).exists()
                                && !QFileInfo(QDir(data).filePath(name)).isSymLink())
                                looked << QDir(data).filePath(name);
                    }
                    for (const QString &entry : std::as_const(looked)) {
                        struct stat e
                        {};
                        ::lstat(QFile::encodeName(entry).constData(), &e);
                        const QStringList open =
                            entriesLettingOthersIn(ztest::aclText(entry), e.st_uid, officeGid, false)
                            + entriesLettingOthersIn(ztest::aclText(entry, true), e.st_uid, officeGid, true);
                        QVERIFY2(open.isEmpty(),
                                 qPrintable(QStringLiteral("%1 keeps %2\n").arg(entry, open.join(QLatin1Char(',')))
                                            + where));
                    }
                }
            };

            // The console, as the member left the folder, then the set-up
            // as the folder's owner and as root, each ending well or stopped
            // by a file too large, then the console again.
            const auto runConsole = [&] {
                const QStringList before = ztest::folderState(data);
                const QMap<QString, int> rows = rowsOf(data);
                ztest::ProgramDriver driver;
                QProcess *console = driver.start(QStringLiteral("Zenta_Console"), data);
                qint64 up = 0;
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        if (console->state() == QProcess::NotRunning)
                            return true;
                        const qint64 pid = driver.waitForProgram(QStringLiteral("Zenta_Console"), 50);
                        if (pid && driver.command(pid, QStringLiteral("window"), 2000)
                                       .startsWith(QStringLiteral("ZentaConsole\t")))
                            up = pid;
                        return up != 0;
                    },
                    ztest::Patience));
                if (up)
                    QCOMPARE(driver.command(up, QStringLiteral("click 1")), QStringLiteral("ok"));
                QVERIFY(console->state() == QProcess::NotRunning || console->waitForFinished(ztest::Patience));
                const QString step = up ? QStringLiteral("the console, started")
                                        : QStringLiteral("the console, refused");
                const QString said = driver.messages().join(QLatin1Char('\n'));
                check(step, up ? 0 : 2, said, before, rows, true);
                context += QStringLiteral("; %1: %2").arg(step, said.trimmed());
            };
            runConsole();
            if (QTest::currentTestFailed())
                return;
            for (const bool asOwner : {true, false}) {
                const QStringList before = ztest::folderState(data);
                const QMap<QString, int> rows = rowsOf(data);
                const int limit = chance(30) ? 64 : 0;
                const auto run = setUp(asOwner, limit, {QStringLiteral("--no-prompt")}, QByteArray());
                const QString step = QStringLiteral("the set-up as %1%2")
                                         .arg(asOwner ? QStringLiteral("its owner") : QStringLiteral("root"),
                                              limit ? QStringLiteral(", files of 64 KiB at most") : QString());
                check(step, run.first, run.second, before, rows, false);
                context += QStringLiteral("; %1 (status %2): %3").arg(step).arg(run.first).arg(run.second.trimmed());
                if (QTest::currentTestFailed())
                    return;
            }
            // The console: it starts only in a data folder closed to
            // others, and looks without writing where it does not.
            runConsole();
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(tst_GroupMember)
#include "tst_groupmember.moc"
