// The suite services every program shares: folders and bitmaps, the mouse
// cancel of long loops, the failure message, the log-in accounts and the
// erase password, the change flags and their poll, the per-program settings.

#include "platform/db/Database.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "platform/os/FileReadError.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/OfficeGroup.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgLogIn.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/ErasePassword.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/ReplaceFile.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/suite/FolderContents.h"
#include "shared/suite/IsLeftClickPending.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/Logins.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"
#include "shared/suite/SuiteSettings.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"
#include "platform/text/LiteralBytes.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <thread>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using ztest::TestLogins;

namespace {

const QString NoConnection = QStringLiteral("Data base connection could not be establised");
const QString WrongPassword = QStringLiteral("Need a proper password to proceed.");

// Answers the next password dialog: types the password, then OK (1) or
// Cancel (2); a second answer for a dialog that stays open.
void answerPassword(const QStringList &passwords, int button = 1)
{
    ztest::whenModal([passwords, button](QWidget *dialog) {
        ztest::DialogDriver d(dialog);
        for (const QString &password : passwords) {
            d.type(CDlgPassword::PasswordId, password);
            d.click(button);
        }
    });
}

// Answers the next log-in dialog with each pair in turn, then Cancel.
void answerLogIns(const QList<QPair<QString, QString>> &pairs, const std::function<void(QWidget *)> &then = {})
{
    ztest::whenModal([pairs, then](QWidget *dialog) {
        ztest::DialogDriver d(dialog);
        d.type(CDlgLogIn::UserNameId, pairs.first().first);
        d.type(CDlgLogIn::PasswordId, pairs.first().second);
        d.click(1);
        // The same dialog comes back after a refused try.
        const QList<QPair<QString, QString>> rest = pairs.mid(1);
        if (!rest.isEmpty())
            answerLogIns(rest, then);
        else if (then)
            ztest::whenModal(then);
    });
}

QString configuration(const QString &folder, const QString &column)
{
    zdb::Database db = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
    return db.openTable(QStringLiteral("Configuration")).text(column);
}

// Names an office gives its own files, drawn from the seed: the form the
// writers' temporary files had before ("<name>.<letters or digits>.tmp",
// which the office's "minutes.final.tmp" has too), hidden files, and names
// one part away from the writers' form. None of them is a writer's.
QStringList officeFileNames(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    const QString small = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString letters = small + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-. \u00e9\u00fc");
    const auto word = [&](const QString &from, int least, int most) {
        QString out;
        for (int n = int(random.bounded(least, most + 1)); n > 0; --n)
            out += from.at(int(random.bounded(int(from.size()))));
        return out;
    };
    const QString marker = QString::fromLatin1(zos::TemporaryNameMarker);
    const int letterCount = zos::TemporaryRandomLetters;
    QStringList names{QStringLiteral("minutes.final.tmp"),
                      QStringLiteral("Smith_letter.v2.tmp"),
                      QStringLiteral("claim.jan.tmp"),
                      QStringLiteral("zenta_names.txt.k3x9q.tmp"),
                      QStringLiteral("SA000001_20240301_HCFAImage.txt.k3x9q1.tmp"),
                      QStringLiteral(".tmp"),
                      QLatin1Char('.') + marker.mid(1) + QString(letterCount, QLatin1Char('a')),
                      QLatin1Char('.') + marker + QString(letterCount, QLatin1Char('a'))};
    while (names.size() < count) {
        QString stem = word(letters, 1, 24);
        // Never a folder's name, nor one the writers' form begins with.
        while (stem.startsWith(QLatin1Char('.')))
            stem[0] = QLatin1Char('_');
        QString name;
        switch (random.bounded(10)) {
        case 0:
            name = stem + QLatin1Char('.') + word(small, 1, 13) + QStringLiteral(".tmp");
            break;
        case 1:
            name = stem + QStringLiteral(".tmp");
            break;
        case 2:
            name = QLatin1Char('.') + stem;
            break;
        case 3: { // one letter of the random word a capital
            QString random16 = word(small, letterCount, letterCount);
            const int at = int(random.bounded(letterCount));
            random16[at] = QLatin1Char('Z');
            name = QLatin1Char('.') + stem + marker + random16;
            break;
        }
        case 4: { // a word one letter short or long
            const int length = letterCount + (random.bounded(2) ? 1 : -1);
            name = QLatin1Char('.') + stem + marker + word(small, length, length);
            break;
        }
        case 5: // without the dot in front
            name = stem + marker + word(small, letterCount, letterCount);
            break;
        case 6: // an ending after it
            name = QLatin1Char('.') + stem + marker + word(small, letterCount, letterCount) + QStringLiteral(".tmp");
            break;
        case 7: // the marker's dot a dash
            name = QLatin1Char('.') + stem + QLatin1Char('-') + marker.mid(1) + word(small, letterCount, letterCount);
            break;
        case 8: // a sign in the word
            name = QLatin1Char('.') + stem + marker + word(small, letterCount - 1, letterCount - 1)
                   + QLatin1String(random.bounded(2) ? "_" : "-");
            break;
        default:
            name = stem + QLatin1Char('.') + word(letters, 1, 13) + QStringLiteral(".tmp");
            break;
        }
        if (!names.contains(name) && name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    return names;
}

} // namespace

static void postMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF local = QRectF(w->rect()).center();
    QCoreApplication::postEvent(w->windowHandle(),
                                new QMouseEvent(type, w->mapTo(w->window(), local.toPoint()),
                                                w->mapToGlobal(local), button,
                                                type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                                Qt::NoModifier));
}

namespace {

// While one lives, this process may open no file: its soft limit of open
// files stands at its lowest free descriptor (as an account's limit leaves
// a busy program), and is put back after.
class NoFileCanBeOpened
{
public:
    NoFileCanBeOpened()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_was);
        const int lowest = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
        ::close(lowest);
        rlimit now = m_was;
        now.rlim_cur = rlim_t(lowest);
        m_set = ::setrlimit(RLIMIT_NOFILE, &now) == 0;
    }
    ~NoFileCanBeOpened() { ::setrlimit(RLIMIT_NOFILE, &m_was); }
    NoFileCanBeOpened(const NoFileCanBeOpened &) = delete;
    NoFileCanBeOpened &operator=(const NoFileCanBeOpened &) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_was{};
    bool m_set = false;
};

// The suite's words for the account's limit of open files, with the file.
bool toldTooManyOpenFiles(const QString &text, const QString &path)
{
    return text.contains(QLatin1String("too many open files for this account"))
           && text.contains(QStringLiteral("\"%1\"").arg(path));
}

} // namespace

class tst_SuiteServices : public QObject
{
    Q_OBJECT

private slots:
    void deleteFolderContentsEmptiesNestedAndReadOnly()
    {
        QTemporaryDir dir;
        const QString top = dir.filePath(QStringLiteral("PDFReport"));
        ztest::writeFile(top + QStringLiteral("/report.pdf"));
        ztest::writeFile(top + QStringLiteral("/locked.pdf"), QFile::ReadOwner);
        ztest::writeFile(top + QStringLiteral("/.hidden"));
        ztest::writeFile(top + QStringLiteral("/a/b/c/deep.pdf"), QFile::ReadOwner);
        ztest::writeFile(top + QStringLiteral("/a/side.txt"));
        QFile::setPermissions(top + QStringLiteral("/a/b"), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(zshared::DeleteFolderContents(top));
        QVERIFY(QFileInfo(top).isDir());
        QCOMPARE(QDir(top).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void deleteFolderContentsLeavesWhatALinkPointsTo()
    {
        QTemporaryDir dir, outside;
        ztest::writeFile(outside.filePath(QStringLiteral("keep.txt")));
        const QString top = dir.filePath(QStringLiteral("ReportsHtml"));
        QDir().mkpath(top);
        QVERIFY(QFile::link(outside.path(), top + QStringLiteral("/link")));
        QVERIFY(zshared::DeleteFolderContents(top));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(!QFileInfo::exists(top + QStringLiteral("/link")));
    }

    void clearFolderTreeOfAMissingFolder()
    {
        QTemporaryDir dir;
        QString problem;
        QVERIFY(zshared::ClearFolderTree(dir.filePath(QStringLiteral("ReportsHtml")), &problem));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ReportsHtml"))));
        QCOMPARE(problem, QString());
    }

    // A file where the folder belongs is no folder to empty: it stays, and
    // the caller learns why.
    void clearFolderTreeOfAFileInItsPlace()
    {
        QTemporaryDir dir;
        const QString top = dir.filePath(QStringLiteral("ReportsHtml"));
        ztest::writeFile(top);
        QString problem;
        QVERIFY(!zshared::ClearFolderTree(top, &problem));
        QVERIFY2(problem.startsWith(top + QStringLiteral(": ")), qPrintable(problem));
        QVERIFY(QFileInfo(top).isFile());
    }

    void clearFolderTreeStopsAtAFileThatStays()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser deletes every file; needs an ordinary user");
        QTemporaryDir dir;
        const QString top = dir.filePath(QStringLiteral("ReportsHtml"));
        // Files of a folder that cannot be changed stay: the routine stops at
        // the first; the other one keeps going and still says true.
        ztest::writeFile(top + QStringLiteral("/a.htm"));
        ztest::writeFile(top + QStringLiteral("/b.htm"));
        QFile::setPermissions(top, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!zshared::ClearFolderTree(top));
        QVERIFY(zshared::DeleteFolderContents(top));
        QCOMPARE(QDir(top).entryList(QDir::Files).size(), 2);
        QFile::setPermissions(top, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void foldersEmptiedAreNeverReachedThroughALink_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("routine");
        QTest::addColumn<bool>("madeAgain");
        QTest::newRow("report folder at a program's start") << "PDFReport" << 0 << true;
        QTest::newRow("report pages at the console's exit") << "ReportsHtml" << 1 << false;
        QTest::newRow("any folder emptied") << "PDFReport" << 2 << false;
    }
    void foldersEmptiedAreNeverReachedThroughALink()
    {
        QFETCH(QString, folder);
        QFETCH(int, routine);
        QFETCH(bool, madeAgain);
        QTemporaryDir data, outside;
        // What the link leads to is old enough for every clean-up.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        for (const char *name : {"keep.pdf", "sub/deep.pdf"}) {
            ztest::writeFile(outside.filePath(QLatin1String(name)));
            QFile file(outside.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QVERIFY(QFile::link(outside.path(), data.filePath(folder)));
        ztest::ScriptedMessages messages;
        if (routine == 0)
            zshared::EmptyReportFolder(data.path());
        else if (routine == 1)
            QVERIFY(zshared::ClearFolderTree(data.filePath(folder)));
        else
            QVERIFY(zshared::DeleteFolderContents(data.filePath(folder)));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("keep.pdf"))));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("sub/deep.pdf"))));
        // The link is gone; where the program needs the folder it is made.
        const QFileInfo after(data.filePath(folder));
        QVERIFY(!after.isSymLink());
        QCOMPARE(after.isDir(), madeAgain);
        QCOMPARE(messages.count(), 0);
    }

    // The words a shell makes of a command line, as the administrator who
    // pastes it runs it (its quotes taken, its "$" and "`" expanded).
    static QStringList shellWords(const QString &command)
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("eval \"set -- $1\"; printf '%s\\0' \"$@\""),
                     QStringLiteral("sh"), command});
        if (!shell.waitForFinished(ztest::Patience) || shell.exitCode() != 0)
            return {QStringLiteral("<no command: %1>").arg(QString::fromLocal8Bit(shell.readAllStandardError()))};
        QStringList words = QString::fromLocal8Bit(shell.readAllStandardOutput()).split(QChar(0));
        words.removeLast();
        return words;
    }

    // A report folder that cannot be made is told at the program's start:
    // the line the office knows, then why (a file in its place, a data
    // folder this account may not write in, with the set-up command the
    // administrator runs about it, which names that very folder whatever
    // its name holds); the start goes on.
    void reportFolderThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<bool>("fileInItsPlace");
        QTest::addColumn<QString>("name"); // the data folder's
        // %1 the data folder, %2 the account; the set-up command after it.
        QTest::addColumn<QString>("cause");
        // The office's group the set-up kept in the folder, if any: the
        // command names it, else the folder's own group.
        QTest::addColumn<QString>("officeGroup");
        QTest::newRow("a file in its place")
            << true << QStringLiteral("office") << QStringLiteral("\"%1/PDFReport\" is a file, not a folder.")
            << QString();
        const QString notWritable = QStringLiteral("The data folder \"%1\" cannot be written by this account (%2): ask "
                                                   "the administrator to give the office's group write permission "
                                                   "back\n(");
        QTest::newRow("a data folder this account may not write")
            << false << QStringLiteral("office") << notWritable << QString();
        QTest::newRow("one whose name a shell would split and expand")
            << false << QStringLiteral("Praxis \"Dr. $HOME\" `id` O'Brien & Müller") << notWritable << QString();
        // A copy restored by another account has that account's group.
        QTest::newRow("a copy restored with another group")
            << false << QStringLiteral("office") << notWritable << QStringLiteral("users");
    }
    void reportFolderThatCannotBeMadeSaysWhy()
    {
        QFETCH(bool, fileInItsPlace);
        QFETCH(QString, name);
        QFETCH(QString, cause);
        QFETCH(QString, officeGroup);
        if (!fileInItsPlace)
            ZTEST_AS_ORDINARY_USER();
        QTemporaryDir dir;
        const QString data = QDir(dir.path()).canonicalPath() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkdir(data));
        if (!officeGroup.isEmpty())
            ztest::writeContent(QDir(data).filePath(QLatin1String(zset::OfficeGroup::FileName)),
                                zset::OfficeGroup::text(officeGroup), 0640);
        if (fileInItsPlace)
            ztest::writeFile(data + QStringLiteral("/PDFReport"));
        else
            QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup));
        ztest::ScriptedMessages messages;
        zshared::EmptyReportFolder(data);
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(messages.count(), 1);
        const QString told = messages.lastText();
        const QString head = QStringLiteral("Error in creating or emptying the PDFReport folder\n\n")
                             + (fileInItsPlace ? cause.arg(data) : cause.arg(data, ztest::accountName()));
        if (fileInItsPlace) {
            QCOMPARE(told, head);
            return;
        }
        QVERIFY2(told.startsWith(head) && told.endsWith(QLatin1String(").")), qPrintable(told));
        const QString setup = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-setup"));
        QCOMPARE(shellWords(told.mid(head.size()).chopped(2)),
                 (QStringList{setup, data, QStringLiteral("--group"),
                              officeGroup.isEmpty() ? ztest::groupName(QFileInfo(data).groupId()) : officeGroup}));
    }

    void reportFolderKeepsWhatIsNotADayOld_data()
    {
        // Hours since the file was last written, and whether it stays.
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("stays");
        QTest::newRow("written just now (another workstation)") << 0 << true;
        QTest::newRow("an hour ago") << 1 << true;
        QTest::newRow("nearly a day") << 23 << true;
        QTest::newRow("a day") << 24 << false;
        QTest::newRow("two days") << 48 << false;
        QTest::newRow("ahead of this clock") << -2 << true;
    }
    void reportFolderKeepsWhatIsNotADayOld()
    {
        QFETCH(int, hours);
        QFETCH(bool, stays);
        QTemporaryDir data;
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList names{QStringLiteral("PDFReport/SA000042_cashInvoice.pdf"),
                                QStringLiteral("PDFReport/Smith_Ann.zta"),
                                QStringLiteral("PDFReport/2006/12/profile.pdf")};
        for (const QString &name : names) {
            ztest::writeFile(data.filePath(name), QFile::ReadOwner);
            QFile file(data.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.setFileTime(now.addSecs(-3600 * hours), QFileDevice::FileModificationTime));
        }
        ztest::ScriptedMessages messages;
        zshared::EmptyReportFolder(data.path(), now);
        for (const QString &name : names)
            QVERIFY2(QFileInfo::exists(data.filePath(name)) == stays, qPrintable(name));
        QCOMPARE(messages.count(), 0);
    }

    // A writer killed while it writes a report (a crash, a power cut) leaves
    // its temporary file behind it; the next start of a program that writes
    // reports removes it at once, whatever its age, and leaves the one of a
    // writer still at work (a colleague's, at another workstation), whose
    // report then takes its name whole.
    void cutWritesGoAtTheNextStart()
    {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("PDFReport")));
        const QDir reports(data.filePath(QStringLiteral("PDFReport")));
        const auto startWriter = [&](QProcess &writer, const QString &file) {
            writer.start(
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-report-writer")),
                {data.path(), QStringLiteral("PDFReport/") + file});
            return writer.waitForReadyRead(ztest::Patience) && writer.readLine().trimmed() == "writing";
        };
        const auto temporary = [&] { return ztest::writersTemporaryFiles(reports.path()); };
        QProcess cut;
        QProcess live;
        QVERIFY(startWriter(cut, QStringLiteral("Marketing_AgingCashInvoice.pdf")));
        QVERIFY(startWriter(live, QStringLiteral("Marketing_Labels.pdf")));
        cut.kill();
        QVERIFY(cut.waitForFinished(ztest::Patience));
        QCOMPARE(temporary().size(), 2);
        const QStringList writing = temporary().filter(QStringLiteral(".Marketing_Labels.pdf."));
        QCOMPARE(writing.size(), 1);

        ztest::ScriptedMessages messages;
        zshared::EmptyReportFolder(data.path());
        QCOMPARE(temporary(), writing);
        QCOMPARE(messages.count(), 0);

        live.write("\n");
        QVERIFY(live.waitForFinished(ztest::Patience));
        QCOMPARE(live.exitCode(), 0);
        QCOMPARE(live.readAll().trimmed(), QByteArray("written"));
        QCOMPARE(reports.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Marketing_Labels.pdf")});
        ZTEST_VERIFY_PDF(reports.filePath(QStringLiteral("Marketing_Labels.pdf")), 3);
    }

    // The start's sweep of the three folders the writers write (reports,
    // claim images, the names file's): only the writers' own temporary
    // files go, and of them only those no writer holds. The office's files
    // (names drawn from a seed: "minutes.final.tmp" and every other name of
    // the writers' earlier form, hidden files, names one part away from the
    // writers' form) all stay with their content, and so do a folder, a
    // link and a FIFO of the writers' form. Real writers (programs of their
    // own) killed half-way leave files that go, one of them writing a file
    // the office named like a temporary file and one a name too long to be
    // kept whole in its temporary name; a writer still at work keeps its
    // file, and its report then takes its name whole.
    void onlyTheWritersCutFilesGo()
    {
        const quint32 seed = qEnvironmentVariableIsSet("ZENTA_SWEEP_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZENTA_SWEEP_SEED"))
                                 : 95;
        const auto told = [seed](const QString &what) {
            return QStringLiteral("seed %1: %2").arg(seed).arg(what).toLocal8Bit();
        };
        ztest::TestDataFolder data;
        const QStringList folders{QStringLiteral("PDFReport"), QStringLiteral("ElectronicForms"),
                                  QStringLiteral("ZentaDocuments")};
        const QStringList office = officeFileNames(seed, 150);
        for (const QString &name : office)
            QVERIFY2(!zos::isTemporaryName(name), told(name).constData());
        // One of the writers' form of each kind that is no regular file.
        const QString marker = QString::fromLatin1(zos::TemporaryNameMarker);
        const QString formed = QStringLiteral(".letters") + marker
                               + QString(zos::TemporaryRandomLetters, QLatin1Char('k'));
        QVERIFY(zos::isTemporaryName(formed));
        QVERIFY(zos::isTemporaryName(zos::temporaryNameFor(QStringLiteral("zenta_names.txt"))));

        QList<QProcess *> writers;
        const auto endWriters = qScopeGuard([&] {
            for (QProcess *writer : std::as_const(writers)) {
                writer->kill();
                writer->waitForFinished(ztest::Patience);
                delete writer;
            }
        });
        const auto startWriter = [&](const QString &file) -> QProcess * {
            auto *writer = new QProcess;
            writers << writer;
            writer->start(
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-report-writer")),
                {data.path(), file});
            return writer->waitForReadyRead(ztest::Patience) && writer->readLine().trimmed() == "writing" ? writer
                                                                                                          : nullptr;
        };
        QHash<QString, QStringList> cut;   // by folder
        QHash<QString, QProcess *> live;   // by folder
        QHash<QString, QString> writing;   // by folder: the live writer's temporary file
        QHash<QString, qsizetype> entries; // by folder, before the writers
        const QString longName = QString(230, QLatin1Char('L')) + QStringLiteral(".pdf");
        for (const QString &folder : folders) {
            const QString path = data.filePath(folder);
            QVERIFY(QDir().mkpath(path));
            for (const QString &name : office)
                ztest::writeContent(QDir(path).filePath(name), name.toUtf8(), 0660);
            QVERIFY(QDir(path).mkdir(formed + QStringLiteral("d")));
            QVERIFY(QFile::link(QDir(path).filePath(QStringLiteral("minutes.final.tmp")),
                                QDir(path).filePath(formed + QStringLiteral("l"))));
            QCOMPARE(::mkfifo(QFile::encodeName(QDir(path).filePath(formed + QStringLiteral("f"))).constData(), 0660),
                     0);
            QCOMPARE(ztest::writersTemporaryFiles(path), QStringList());
            entries[folder] =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
            for (const QString &target : {QStringLiteral("claim.jan.tmp"), longName}) {
                QProcess *writer = startWriter(folder + QLatin1Char('/') + target);
                QVERIFY2(writer, told(target).constData());
                writer->kill();
                QVERIFY(writer->waitForFinished(ztest::Patience));
            }
            cut[folder] = ztest::writersTemporaryFiles(path);
            QCOMPARE(cut[folder].size(), 2);
            live[folder] = startWriter(folder + QStringLiteral("/Marketing_Labels.pdf"));
            QVERIFY(live[folder]);
            QStringList now = ztest::writersTemporaryFiles(path);
            for (const QString &name : cut[folder])
                now.removeAll(name);
            QCOMPARE(now.size(), 1);
            writing[folder] = now.first();
        }

        // The sweeps of a program's start.
        ztest::ScriptedMessages messages;
        zshared::EmptyReportFolder(data.path());
        QStringList removed = zos::removeCutTemporaryFiles(
            zos::NoFollowFolder::open(data.path(), QStringLiteral("ElectronicForms")));
        removed.sort();
        QCOMPARE(removed, cut[QStringLiteral("ElectronicForms")]);
        removed = zshared::MailMergeNamesFile::removeCutTemporaryFiles(data.path());
        removed.sort();
        QCOMPARE(removed, cut[QStringLiteral("ZentaDocuments")]);
        QCOMPARE(messages.count(), 0);

        for (const QString &folder : folders) {
            const QDir dir(data.filePath(folder));
            for (const QString &name : office)
                QVERIFY2(ztest::readFile(dir.filePath(name)) == name.toUtf8(),
                         told(folder + QLatin1Char('/') + name).constData());
            QVERIFY(QFileInfo(dir.filePath(formed + QStringLiteral("d"))).isDir());
            QVERIFY(QFileInfo(dir.filePath(formed + QStringLiteral("l"))).isSymLink());
            QVERIFY(QFileInfo(dir.filePath(formed + QStringLiteral("f"))).exists());
            QCOMPARE(ztest::writersTemporaryFiles(dir.path()), QStringList{writing[folder]});
            // The writer at work goes on and puts its report in place.
            live[folder]->write("\n");
            QVERIFY(live[folder]->waitForFinished(ztest::Patience));
            QCOMPARE(live[folder]->exitCode(), 0);
            QCOMPARE(live[folder]->readAll().trimmed(), QByteArray("written"));
            ZTEST_VERIFY_PDF(dir.filePath(QStringLiteral("Marketing_Labels.pdf")), 3);
            QCOMPARE(ztest::writersTemporaryFiles(dir.path()), QStringList());
            QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                     entries[folder] + 1);
        }
    }

    void leftClickWithNothingPending()
    {
        QVERIFY(!zshared::IsLeftClickPending());
    }

    void leftClickTakesOneEventPerCall()
    {
        QPushButton cancel(QStringLiteral("Cancel"));
        cancel.resize(120, 40);
        cancel.show();
        QVERIFY(ztest::waitForExposed(&cancel));
        QSignalSpy clicked(&cancel, &QPushButton::clicked);
        postMouse(&cancel, QEvent::MouseMove, Qt::NoButton);
        postMouse(&cancel, QEvent::MouseButtonPress, Qt::LeftButton);
        postMouse(&cancel, QEvent::MouseButtonRelease, Qt::LeftButton);
        QVERIFY(!zshared::IsLeftClickPending());    // the move
        QVERIFY(zshared::IsLeftClickPending());     // the press
        // What the loop did not look at reaches the button once the program
        // is idle again: nothing is lost, the press did not click.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!zshared::IsLeftClickPending());
    }

    void leftClickRunsNoTimerAndHoldsKeys()
    {
        // The look for a click runs nothing of the program: no timer (the
        // change-flag poll) fires and a key waits until the loop is over.
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(ztest::waitForActive(&field));
        field.setFocus();
        QCoreApplication::postEvent(field.windowHandle(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
        ZENTA_TRY_COMPARE(field.text(), QStringLiteral("b"));
        int fired = 0;
        QTimer timer;
        timer.setInterval(0);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
        timer.start();
        QCoreApplication::postEvent(field.windowHandle(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        postMouse(&field, QEvent::MouseButtonPress, Qt::LeftButton);
        QVERIFY(zshared::IsLeftClickPending());
        QVERIFY(!zshared::IsLeftClickPending());
        QCOMPARE(fired, 0);
        QCOMPARE(field.text(), QStringLiteral("b"));
        // Idle again (the event loop waits for input): the key reaches the
        // field, the timer runs.
        QSignalSpy typed(&field, &QLineEdit::textChanged);
        QVERIFY(typed.wait(ztest::Patience));
        QCOMPARE(field.text(), QStringLiteral("ba"));
        ZENTA_TRY_VERIFY(fired > 0);
    }

    void rightClickIsNoCancel()
    {
        QPushButton w;
        w.show();
        QVERIFY(ztest::waitForExposed(&w));
        postMouse(&w, QEvent::MouseButtonPress, Qt::RightButton);
        QVERIFY(!zshared::IsLeftClickPending());
        QVERIFY(!zshared::IsLeftClickPending());
    }

    void loadBitmapFile()
    {
        QTemporaryDir dir;
        QImage indexed(8, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        indexed.fill(1);
        QVERIFY(indexed.save(dir.filePath(QStringLiteral("i.bmp")), "BMP"));
        QImage rgb(5, 3, QImage::Format_RGB32);
        rgb.fill(qRgb(10, 20, 30));
        QVERIFY(rgb.save(dir.filePath(QStringLiteral("c.bmp")), "BMP"));
        ztest::writeFile(dir.filePath(QStringLiteral("not.bmp")));

        QPixmap pixmap;
        QList<QRgb> palette{qRgb(1, 2, 3)};
        QVERIFY(zshared::LoadBitmapFile(dir.filePath(QStringLiteral("i.bmp")), &pixmap, &palette));
        QCOMPARE(pixmap.size(), QSize(8, 4));
        QCOMPARE(palette.value(1), qRgb(0, 0, 255));
        QCOMPARE(pixmap.toImage().pixel(0, 0), qRgb(0, 0, 255));

        // A 24-bit picture has no palette.
        palette = {qRgb(1, 2, 3)};
        QVERIFY(zshared::LoadBitmapFile(dir.filePath(QStringLiteral("c.bmp")), &pixmap, &palette));
        QCOMPARE(pixmap.size(), QSize(5, 3));
        QCOMPARE(palette, QList<QRgb>{qRgb(1, 2, 3)});

        // Not a bitmap: false, and nothing touched.
        QVERIFY(!zshared::LoadBitmapFile(dir.filePath(QStringLiteral("not.bmp")), &pixmap, &palette));
        QVERIFY(!zshared::LoadBitmapFile(dir.filePath(QStringLiteral("missing.bmp")), &pixmap, &palette));
        QCOMPARE(pixmap.size(), QSize(5, 3));
        QCOMPARE(palette, QList<QRgb>{qRgb(1, 2, 3)});
    }

    // A settings file, a picture or the change flags' file that is there
    // and could not be read is no missing one: the office's value is never
    // taken as the default, and the failure names the file and the cause.
    // A missing file still means the default.
    void readsThatFailAreNoDefaults_data()
    {
        QTest::addColumn<QString>("what");
        for (const char *what : {"settings", "picture", "change flags"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void readsThatFailAreNoDefaults()
    {
        QFETCH(QString, what);
        if (ZTEST_UNDEFINED_SANITIZER)
            QSKIP(ZTEST_NO_FILES_LEFT_UNDER_UBSAN);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        if (what == QLatin1String("settings")) {
            zset::InstallSettings settings(folder);
            QCOMPARE(settings.reportHeaderText(), QStringLiteral("Zenta")); // missing: the default
            QVERIFY(settings.setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText),
                                      QStringLiteral("Lakeside Clinic")));
            QString cause;
            {
                NoFileCanBeOpened limit;
                QVERIFY(limit.isSet());
                try {
                    cause = QStringLiteral("read: ") + settings.reportHeaderText();
                } catch (const zos::FileReadError &e) {
                    cause = e.cause();
                }
            }
            QVERIFY2(toldTooManyOpenFiles(cause, settings.filePath()), qPrintable(cause));
            // A page is not opened either: the failure is the problem told.
            QString problem;
            {
                NoFileCanBeOpened limit;
                QCOMPARE(settings.webPage(zset::InstallSettings::KeyProductWebSite, &problem), QString());
            }
            QVERIFY2(toldTooManyOpenFiles(problem, settings.filePath()), qPrintable(problem));
            QCOMPARE(settings.reportHeaderText(), QStringLiteral("Lakeside Clinic"));
        } else if (what == QLatin1String("picture")) {
            const QString path = QDir(folder).filePath(QStringLiteral("console_bkg.bmp"));
            QImage picture(6, 4, QImage::Format_RGB32);
            picture.fill(qRgb(0, 90, 160));
            QVERIFY(picture.save(path, "BMP"));
            QImage image;
            QString refusal;
            {
                NoFileCanBeOpened limit;
                QVERIFY(limit.isSet());
                QVERIFY(!zshared::LoadBitmapImage(path, &image, nullptr, &refusal));
            }
            QVERIFY2(toldTooManyOpenFiles(refusal, path), qPrintable(refusal));
            QVERIFY(image.isNull());
            // Told in one box where the picture is for the screen.
            ztest::ScriptedMessages messages;
            QPixmap pixmap;
            bool told = false;
            {
                NoFileCanBeOpened limit;
                QVERIFY(!zshared::LoadBitmapFile(path, &pixmap, nullptr, QString(), &told));
            }
            QVERIFY(told);
            QCOMPARE(messages.count(), 1);
            QVERIFY2(toldTooManyOpenFiles(messages.lastText(), path), qPrintable(messages.lastText()));
            // Missing: none, and nothing told.
            QVERIFY(!zshared::LoadBitmapImage(QDir(folder).filePath(QStringLiteral("none.bmp")), &image, nullptr,
                                              &refusal));
            QCOMPARE(refusal, QString());
            QVERIFY(zshared::LoadBitmapImage(path, &image, nullptr, &refusal));
        } else {
            const QString station = QStringLiteral("0A:1B:2C:3D:4E:5F");
            const QString other = QStringLiteral("00:11:22:33:44:55");
            QVERIFY(zshared::NetworkMonitorFile::resetAndRegister(folder, QStringLiteral("1.0"), other, {}));
            QVERIFY(zshared::NetworkMonitorFile::resetAndRegister(folder, QStringLiteral("1.0"), station, {}));
            const QString path = zshared::NetworkMonitorFile::path(folder);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray before = file.readAll();
            file.close();
            ztest::ScriptedMessages messages;
            const zshared::ChangeFlags flags(folder, station, zshared::PatientChangeMain);
            {
                NoFileCanBeOpened limit;
                QVERIFY(limit.isSet());
                flags.RaisePatientChange();
            }
            // The other workstation would miss the change untold: told here.
            QCOMPARE(messages.count(), 1);
            QVERIFY2(toldTooManyOpenFiles(messages.lastText(), path), qPrintable(messages.lastText()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
            file.close();
            // Read and cleared at the next poll, without a word meanwhile.
            {
                NoFileCanBeOpened limit;
                QCOMPARE(flags.Read(), QString());
                flags.Clear();
            }
            QCOMPARE(messages.count(), 1);
            flags.RaisePatientChange();
            QCOMPARE(messages.count(), 1);
            QCOMPARE(zshared::ChangeFlags(folder, other, zshared::PatientChangeMain).Read(), QStringLiteral("1"));
        }
    }

    // Pictures of the data folder are read within the suite's picture
    // limits, judged on the canvas before a pixel is decoded: a bitmap that
    // claims more than its file can hold (a top-down one, whose height is
    // negative, among them) is refused at once.
    void picturesBeyondTheLimitsAreRefused_data()
    {
        QTest::addColumn<QString>("seed"); // in fuzz/corpus/bitmap
        QTest::addColumn<bool>("loaded");
        QTest::newRow("6000 x 5000 in 130 bytes") << "bmp-top-down-6000x5000.bmp" << false;
        QTest::newRow("2 x 16777214 in 70 bytes") << "bmp-top-down-2x16777214.bmp" << false;
        QTest::newRow("a picture") << "rgb24.bmp" << true;
    }
    void picturesBeyondTheLimitsAreRefused()
    {
        QFETCH(QString, seed);
        QFETCH(bool, loaded);
        const QString path = qEnvironmentVariable("ZENTA_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/bitmap/") + seed;
        QVERIFY(QFile::exists(path));
        QImage image;
        QString refusal = QStringLiteral("earlier");
        QCOMPARE(zshared::LoadBitmapImage(path, &image, nullptr, &refusal), loaded);
        QCOMPARE(image.isNull(), !loaded);
        // A background refused for its size says so, naming the file; read
        // for the screen, the user is told.
        QCOMPARE(refusal.isEmpty(), loaded);
        if (!loaded) {
            QVERIFY2(
                refusal.startsWith(QStringLiteral("The picture %1 is too large").arg(QDir::toNativeSeparators(path))),
                qPrintable(refusal));
        }
        ztest::ScriptedMessages messages;
        QPixmap pixmap;
        QCOMPARE(zshared::LoadBitmapFile(path, &pixmap), loaded);
        QCOMPARE(messages.texts(), loaded ? QStringList() : QStringList{refusal});
    }

    // The image form reads on a worker thread (the main program's start
    // reads its header picture while the user logs in): the same picture
    // and colours; an empty file or one cut after its "BM" is no bitmap.
    void loadBitmapImageOnAWorkerThread()
    {
        QTemporaryDir dir;
        QImage indexed(8, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        indexed.fill(1);
        indexed.setPixel(2, 1, 0);
        const QString path = dir.filePath(QStringLiteral("i.bmp"));
        QVERIFY(indexed.save(path, "BMP"));
        for (const auto &[name, bytes] :
             {std::pair{"empty.bmp", QByteArray()}, std::pair{"cut.bmp", ztext::bytesOf("BM6")}}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        QImage image;
        QList<QRgb> palette;
        bool loaded = false;
        std::thread worker([&] { loaded = zshared::LoadBitmapImage(path, &image, &palette); });
        worker.join();
        QVERIFY(loaded);
        QPixmap pixmap;
        QVERIFY(zshared::LoadBitmapFile(path, &pixmap));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), pixmap.toImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(image.pixel(2, 1), qRgb(255, 0, 0));
        QCOMPARE(palette, (QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)}));

        for (const char *name : {"empty.bmp", "cut.bmp"}) {
            QImage untouched(1, 1, QImage::Format_RGB32);
            QVERIFY2(!zshared::LoadBitmapImage(dir.filePath(QLatin1String(name)), &untouched), name);
            QCOMPARE(untouched.size(), QSize(1, 1));
        }
    }

    // ---- one way to tell a failure

    // One box: the routine's line first (the one for the kind of failure),
    // then the cause: the database's four lines, or what the program met.
    void reportFailure_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("onDatabase");
        QTest::addColumn<QString>("onOther");
        QTest::addColumn<QString>("told"); // empty: no box
        const QString cause =
            zdb::ComErrorText(zdb::DbError(zdb::DbError::Busy, QStringLiteral("database is locked"))).trimmed();
        QTest::newRow("database error") << true << "Error in Save routine"
                                        << "Unhandle exceptions" << QStringLiteral("Error in Save routine\n\n") + cause;
        QTest::newRow("database error, text only") << true << ""
                                                   << "Unhandle exceptions" << cause;
        QTest::newRow("other failure")
            << false << "Error in Save routine"
            << "Unhandle exceptions"
            << "Unhandle exceptions\n\nThe program met an unexpected problem (out of memory).";
        QTest::newRow("other failure, nothing to say") << false << "Error"
                                                       << ""
                                                       << "";
    }
    void reportFailure()
    {
        QFETCH(bool, database);
        QFETCH(QString, onDatabase);
        QFETCH(QString, onOther);
        QFETCH(QString, told);
        ztest::ScriptedMessages messages;
        const zdb::DbError dbError(zdb::DbError::Busy, QStringLiteral("database is locked"));
        const std::runtime_error other("out of memory");
        if (database)
            zshared::ReportFailure(dbError, onDatabase, onOther);
        else
            zshared::ReportFailure(other, onDatabase, onOther);
        QCOMPARE(messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    // A lack of memory is told in the same words wherever the run met it:
    // in the program's own work, in the data layer's (SQLite without memory
    // for a step), in a password's hash. Never as the database's numbered
    // text: the routine's line, then the lack of memory; a file's writer
    // says that there was not enough memory to make it; a stopped report
    // that it had not enough memory for all of its rows.
    void aLackOfMemoryIsToldInOneVoice_data()
    {
        QTest::addColumn<int>("where");
        QTest::newRow("the program's own work") << 0;
        QTest::newRow("the data layer") << 1;
        QTest::newRow("a password's hash") << 2;
    }
    void aLackOfMemoryIsToldInOneVoice()
    {
        QFETCH(int, where);
        const std::bad_alloc own;
        const zdb::DbError database = zdb::DbError::outOfMemory(QStringLiteral("out of memory"));
        const zsec::PasswordMemoryError hash;
        const std::exception &error = where == 0   ? static_cast<const std::exception &>(own)
                                      : where == 1 ? static_cast<const std::exception &>(database)
                                                   : static_cast<const std::exception &>(hash);
        const QString memory = QStringLiteral("there is not enough memory for it (closing other programs makes room)");
        QVERIFY(zshared::IsOutOfMemory(error));
        QCOMPARE(zshared::FailureReason(error), memory);
        QCOMPARE(zshared::StopCause(error), QStringLiteral("there was not enough memory for all of its rows"));
        const QString line = where == 1 ? QStringLiteral("Error in Save routine")
                                        : QStringLiteral("Unhandle exceptions");
        QCOMPARE(zshared::FailureTexts(error, QStringLiteral("Error in Save routine"),
                                       QStringLiteral("Unhandle exceptions")),
                 QStringList{zshared::WithCause(line, memory)});
        QVERIFY(zshared::NotSavedText(error, QStringLiteral("The appointment")).contains(memory));
        QCOMPARE(CPdfReport::FailureMessage(error), CPdfReport::NoMemoryMessage);
        ztest::ScriptedMessages messages;
        CPdfReport::TellFailure(error, QString());
        QCOMPARE(messages.texts(), QStringList{CPdfReport::NoMemoryMessage});
        // Every other failure of the database keeps its own text.
        QVERIFY(!zshared::IsOutOfMemory(zdb::DbError(zdb::DbError::Unspecified, QStringLiteral("disk I/O error"))));
    }

    // A failed read or save told in plain words: the routine's line for the
    // kind of failure first, the plain words after it, in one box.
    void theRoutinesLineComesFirst_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("first"); // empty: no line, the plain words alone
        QTest::addColumn<QString>("plain"); // how the words after it begin
        QTest::newRow("read, database error") << true << "Error in HCFA load"
                                              << "The HCFA form setup could not be read: ";
        QTest::newRow("read, other failure") << false << "Unhandle exceptions in HCFA load"
                                             << "The HCFA form setup could not be read: the program met ";
        QTest::newRow("save, database error") << true << "Error in HFCA save"
                                              << "The HCFA form setup could not be saved: ";
        QTest::newRow("save, other failure") << false << "Unhandle exceptions in HFCA save"
                                             << "The HCFA form setup could not be saved: the program met ";
    }
    void theRoutinesLineComesFirst()
    {
        QFETCH(bool, database);
        QFETCH(QString, first);
        QFETCH(QString, plain);
        const zdb::DbError dbError(zdb::DbError::Busy, QStringLiteral("database is locked"));
        const std::runtime_error other("out of memory");
        const std::exception &error = database ? static_cast<const std::exception &>(dbError) : other;
        const bool save = plain.contains(QLatin1String("saved"));
        const zshared::RoutineTexts routine =
            save ? zshared::RoutineTexts{QStringLiteral("Error in HFCA save"),
                                         QStringLiteral("Unhandle exceptions in HFCA save")}
                 : zshared::RoutineTexts{QStringLiteral("Error in HCFA load"),
                                         QStringLiteral("Unhandle exceptions in HCFA load")};
        ztest::ScriptedMessages messages;
        if (save)
            zshared::ReportNotSaved(error, routine, QStringLiteral("The HCFA form setup"));
        else
            zshared::ReportReadFailure(error, routine, QStringLiteral("The HCFA form setup"),
                                       zshared::OpenTheWindowAgain());
        QCOMPARE(messages.count(), 1);
        const QString told = messages.lastText();
        QCOMPARE(told.section(QLatin1Char('\n'), 0, 0), first);
        QCOMPARE(told.section(QLatin1Char('\n'), 1, 1), QString());
        QVERIFY2(told.section(QLatin1Char('\n'), 2).startsWith(plain), qPrintable(told));
        // The same words as without the line: nothing of them is lost.
        QCOMPARE(told.section(QLatin1Char('\n'), 2),
                 save ? zshared::NotSavedText(error, QStringLiteral("The HCFA form setup"))
                      : zshared::ReadFailureText(error, QStringLiteral("The HCFA form setup"),
                                                 zshared::OpenTheWindowAgain()));
        // A routine without a line for this kind of failure says the plain words alone.
        messages.clear();
        zshared::ReportNotSaved(error,
                                database ? zshared::RoutineTexts{QString(), QStringLiteral("Unhandle exceptions")}
                                         : zshared::RoutineTexts{QStringLiteral("Error"), QString()},
                                QStringLiteral("The HCFA form setup"));
        QCOMPARE(messages.texts(), QStringList{zshared::NotSavedText(error, QStringLiteral("The HCFA form setup"))});
    }

    // While a screen opens, the first failure told stands for the others:
    // a routine's box after a read's (or the other way round) stays away,
    // and the callers that add their own box when nothing was told see it
    // was.
    void oneFailureIsToldWhileAScreenOpens_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::newRow("a read, then a routine") << true;
        QTest::newRow("a routine, then a read") << false;
    }
    void oneFailureIsToldWhileAScreenOpens()
    {
        QFETCH(bool, readFirst);
        const zdb::DbError dbError(zdb::DbError::Busy, QStringLiteral("database is locked"));
        ztest::ScriptedMessages messages;
        {
            const zshared::OneReadFailureMessage once;
            QVERIFY(!zshared::OneReadFailureMessage::Told());
            const auto read = [&] {
                zshared::ReportReadFailure(dbError,
                                           zshared::RoutineTexts(QStringLiteral("Error in GetDB Contact routine")),
                                           QStringLiteral("The contact list"), zshared::OpenTheWindowAgain());
            };
            const auto routine = [&] {
                zshared::ReportFailure(dbError, QStringLiteral("Error in MailAll routine"),
                                       QStringLiteral("Unhandle exceptions - in MailAll routine -"));
            };
            if (readFirst) {
                read();
                routine();
            } else {
                routine();
                read();
            }
            QVERIFY(zshared::OneReadFailureMessage::Told());
            QCOMPARE(messages.count(), 1);
            QVERIFY(messages.lastText().startsWith(readFirst ? QLatin1String("Error in GetDB Contact routine\n")
                                                             : QLatin1String("Error in MailAll routine\n")));
        }
        // Outside an opening every failure is told.
        zshared::ReportFailure(dbError, QStringLiteral("Error in MailAll routine"), QString());
        QCOMPARE(messages.count(), 2);
    }

    // ---- the log-in accounts

    void checkLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("level");
        QTest::newRow("administrator") << TestLogins::AdminUser << TestLogins::AdminPassword << "Administrator";
        QTest::newRow("user") << TestLogins::User << TestLogins::UserPassword << "User";
        QTest::newRow("password in other letters") << TestLogins::AdminUser << TestLogins::AdminPassword.toLower()
                                                   << "";
        QTest::newRow("name in other letters") << TestLogins::User.toUpper() << TestLogins::UserPassword << "";
        QTest::newRow("a blank too many") << TestLogins::User + " " << TestLogins::UserPassword << "";
        QTest::newRow("user name, administrator password") << TestLogins::User << TestLogins::AdminPassword << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void checkLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, level);
        ztest::TestDataFolder folder;
        zshared::Logins logins(folder.path());
        QCOMPARE(logins.CheckLogin(user, password), level);
        // The erase password is read at every check.
        QVERIFY(logins.erasePassword().Matches(TestLogins::ErasePassword));
        QVERIFY(!logins.erasePassword().Matches(TestLogins::ErasePassword.toLower()));
    }

    // A hash made with other settings is checked with its own; the log-in
    // that matched it stores a new one of today's cost, and nothing else.
    void aLoginReHashesAPasswordOfOtherSettings_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("level");
        QTest::newRow("administrator") << TestLogins::AdminUser << TestLogins::AdminPassword << "Password2"
                                       << "Administrator";
        QTest::newRow("user") << TestLogins::User << TestLogins::UserPassword << "Password4" << "User";
    }
    void aLoginReHashesAPasswordOfOtherSettings()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, column);
        QFETCH(QString, level);
        ztest::TestDataFolder folder;
        QVERIFY(sodium_init() >= 0);
        char out[crypto_pwhash_STRBYTES];
        const QByteArray utf8 = password.toUtf8();
        QCOMPARE(crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), 2, 16384,
                                       crypto_pwhash_ALG_ARGON2ID13),
                 0);
        const QString old = QString::fromLatin1(out);
        zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"))
            .exec(QStringLiteral("UPDATE Configuration SET \"%1\" = ?").arg(column), {old});
        const QStringList others{QStringLiteral("Password2"), QStringLiteral("Password4"), QStringLiteral("Password10")};
        QStringList before;
        for (const QString &c : others)
            before << configuration(folder.path(), c);
        zshared::Logins logins(folder.path());

        // A refused try changes nothing.
        QCOMPARE(logins.CheckLogin(user, password + QLatin1Char('x')), QString());
        QCOMPARE(configuration(folder.path(), column), old);

        QCOMPARE(logins.CheckLogin(user, password), level);
        const QString now = configuration(folder.path(), column);
        QVERIFY(now != old);
        QVERIFY(!zsec::passwordNeedsRehash(now));
        QVERIFY(zsec::checkPassword(now, password));
        for (int i = 0; i < others.size(); ++i)
            if (others.at(i) != column)
                QCOMPARE(configuration(folder.path(), others.at(i)), before.at(i));
        // The next log-in checks the new hash and leaves it.
        QCOMPARE(logins.CheckLogin(user, password), level);
        QCOMPARE(configuration(folder.path(), column), now);
    }

    void anEmptyStoredPasswordNeverMatches()
    {
        ztest::TestDataFolder folder;
        zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"))
            .exec(QStringLiteral("UPDATE Configuration SET Password1 = '', Password2 = '', Password3 = NULL, "
                                 "Password4 = NULL, Password10 = NULL"));
        zshared::Logins logins(folder.path());
        QCOMPARE(logins.CheckLogin(QString(), QString()), QString());
        QVERIFY(!logins.erasePassword().isSet());
        QVERIFY(!logins.erasePassword().Matches(QString()));
    }

    void checkLoginWithoutItsTableTellsAndThrows()
    {
        ztest::TestDataFolder folder;
        zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"))
            .exec(QStringLiteral("DROP TABLE Configuration"));
        ztest::ScriptedMessages messages;
        zshared::Logins logins(folder.path());
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, logins.CheckLogin(TestLogins::AdminUser, TestLogins::AdminPassword));
        // One box: the routine's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(NoConnection + QStringLiteral("\n\nCode = ")),
                 qPrintable(messages.lastText()));
    }

    void logInAsksUntilALoginMatches()
    {
        ztest::TestDataFolder folder;
        zshared::Logins logins(folder.path());
        ztest::ScriptedMessages messages;
        answerLogIns({{TestLogins::User, QStringLiteral("wrong")}, {TestLogins::User, TestLogins::UserPassword}});
        QVERIFY(logins.LogIn());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper user name and password to login.")});
    }

    void saveLoginKeepsWhatIsLeftEmpty()
    {
        ztest::TestDataFolder folder;
        zshared::Logins logins(folder.path());
        const QString adminHash = configuration(folder.path(), QStringLiteral("Password2"));
        ztest::ScriptedMessages messages;
        // A user account is refused; the administrator opens the accounts.
        answerLogIns({{TestLogins::User, TestLogins::UserPassword}, {TestLogins::AdminUser, TestLogins::AdminPassword}},
                     [](QWidget *dialog) {
                         ztest::DialogDriver d(dialog);
                         // Passwords are never shown.
                         QCOMPARE(d.text(CDlgUserAccounts::AdminPasswordId), QString());
                         d.type(CDlgUserAccounts::UserNameId, QStringLiteral("Desk"));
                         d.type(CDlgUserAccounts::UserPasswordId, QStringLiteral("Desk-pass2"));
                         d.type(CDlgUserAccounts::ErasePasswordId, QStringLiteral("Erase-pass2"));
                         d.click(1);
                     });
        QVERIFY(logins.SaveLogin());
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Need a proper Administrator user name and password to access.")});
        // Left empty: the stored hash stays; typed: stored hashed.
        QCOMPARE(configuration(folder.path(), QStringLiteral("Password2")), adminHash);
        QCOMPARE(configuration(folder.path(), QStringLiteral("Password3")), QStringLiteral("Desk"));
        const QString userHash = configuration(folder.path(), QStringLiteral("Password4"));
        QVERIFY(zsec::isPasswordHash(userHash));
        QCOMPARE(logins.CheckLogin(QStringLiteral("Desk"), QStringLiteral("Desk-pass2")), zshared::Logins::User);
        QVERIFY(logins.erasePassword().Matches(QStringLiteral("Erase-pass2")));
    }

    // The accounts' login check that cannot read the logins is told once,
    // by the check: its line, then the database's text.
    void saveLoginWhoseCheckFailsTellsOnce()
    {
        ztest::TestDataFolder folder;
        zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"))
            .exec(QStringLiteral("ALTER TABLE Configuration RENAME TO Elsewhere"));
        zshared::Logins logins(folder.path());
        ztest::ScriptedMessages messages;
        answerLogIns({{TestLogins::AdminUser, TestLogins::AdminPassword}});
        QVERIFY(!logins.SaveLogin());
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(NoConnection + QStringLiteral("\n\nCode = ")),
                 qPrintable(messages.lastText()));
    }

    // ---- the record-erase password

    void askErasePassword_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("wrongMeets");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        const int ends = int(zshared::WrongErasePassword::EndsTheQuestion);
        const int again = int(zshared::WrongErasePassword::AsksAgain);
        QTest::newRow("right") << QStringList{TestLogins::ErasePassword} << 1 << ends
                               << int(zshared::EraseAnswer::Confirmed) << QStringList();
        QTest::newRow("wrong") << QStringList{QStringLiteral("erase-pass1")} << 1 << ends
                               << int(zshared::EraseAnswer::Refused) << QStringList{WrongPassword};
        QTest::newRow("empty") << QStringList{QString()} << 1 << ends << int(zshared::EraseAnswer::Refused)
                               << QStringList{WrongPassword};
        QTest::newRow("cancel") << QStringList{TestLogins::ErasePassword} << 2 << ends
                                << int(zshared::EraseAnswer::Cancelled) << QStringList();
        QTest::newRow("wrong, then right") << QStringList{QStringLiteral("nope"), TestLogins::ErasePassword} << 1
                                           << again << int(zshared::EraseAnswer::Confirmed)
                                           << QStringList{WrongPassword};
    }
    void askErasePassword()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, button);
        QFETCH(int, wrongMeets);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        ztest::TestDataFolder folder;
        const zshared::ErasePassword stored = zshared::ErasePassword::Read(folder.path());
        ztest::ScriptedMessages messages;
        answerPassword(typed, button);
        QCOMPARE(int(zshared::AskErasePassword(nullptr, QStringLiteral("This command will permanently remove a "
                                                                      "record."),
                                               stored, zshared::WrongErasePassword(wrongMeets))),
                 answer);
        QCOMPARE(messages.texts(), texts);
    }

    // A password the hash finds no memory to check (19 MiB at once, in a
    // program near the limit of its address space) is neither right nor
    // wrong: the lack of memory is told, the right password is never
    // refused as a wrong one, nothing is erased or stored, and once memory
    // is back the same password passes. Each caller: the log-in, the
    // record-erase question both ways, the accounts set-up's new password.
    void aPasswordWithoutMemoryIsNeitherRightNorWrong_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::newRow("log-in") << "log-in";
        QTest::newRow("erase, the question ends") << "erase, ends";
        QTest::newRow("erase, asked again") << "erase, again";
        QTest::newRow("accounts set-up") << "accounts";
    }
    void aPasswordWithoutMemoryIsNeitherRightNorWrong()
    {
        QFETCH(QString, caller);
        if (!ztest::AddressSpaceLimit::isAvailable())
            QSKIP(qPrintable(ztest::AddressSpaceLimit::why()));
        ztest::TestDataFolder folder;
        // The fixtures store quick hashes; these are of the programs' cost.
        zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"))
            .exec(QStringLiteral("UPDATE Configuration SET Password4 = ?, Password10 = ?"),
                  {zsec::hashPassword(TestLogins::UserPassword, zsec::HashCost::Full),
                   zsec::hashPassword(TestLogins::ErasePassword, zsec::HashCost::Full)});
        const QString notChecked = zshared::PasswordNotCheckedText(zsec::PasswordMemoryError());
        QVERIFY(notChecked.contains(QStringLiteral("not enough memory")));
        zshared::Logins logins(folder.path());
        ztest::ScriptedMessages messages;
        // Far less than the hash's 19 MiB: room for the dialogs alone.
        std::optional<ztest::AddressSpaceLimit> limit(std::in_place, 8 << 20);
        // Types into a box of the dialog, then presses the button (0: none).
        const auto typeAndPress = [](QWidget *dialog, int box, const QString &text, int button) {
            ztest::DialogDriver d(dialog);
            d.type(box, text);
            if (button)
                d.click(button);
        };

        if (caller == QLatin1String("log-in")) {
            // The same dialog comes back after the lack of memory.
            ztest::whenModal([&](QWidget *dialog) {
                typeAndPress(dialog, CDlgLogIn::UserNameId, TestLogins::User, 0);
                typeAndPress(dialog, CDlgLogIn::PasswordId, TestLogins::UserPassword, 1);
                ztest::whenModal([&](QWidget *again) {
                    limit.reset();
                    typeAndPress(again, CDlgLogIn::UserNameId, TestLogins::User, 0);
                    typeAndPress(again, CDlgLogIn::PasswordId, TestLogins::UserPassword, 1);
                });
            });
            QVERIFY(logins.LogIn());
            QCOMPARE(messages.texts(), QStringList{notChecked});
        } else if (caller == QLatin1String("erase, ends")) {
            const zshared::ErasePassword stored = zshared::ErasePassword::Read(folder.path());
            const auto ask = [&] {
                ztest::whenModal([&](QWidget *dialog) {
                    typeAndPress(dialog, CDlgPassword::PasswordId, TestLogins::ErasePassword, 1);
                });
                return zshared::AskErasePassword(nullptr,
                                                 QStringLiteral("This command will permanently remove a "
                                                                "record."),
                                                 stored);
            };
            QCOMPARE(int(ask()), int(zshared::EraseAnswer::NotChecked));
            QCOMPARE(messages.texts(), QStringList{notChecked});
            limit.reset();
            QCOMPARE(int(ask()), int(zshared::EraseAnswer::Confirmed));
            QCOMPARE(messages.texts(), QStringList{notChecked});
        } else if (caller == QLatin1String("erase, again")) {
            const zshared::ErasePassword stored = zshared::ErasePassword::Read(folder.path());
            // The dialog stays open after the lack of memory.
            ztest::whenModal([&](QWidget *dialog) {
                typeAndPress(dialog, CDlgPassword::PasswordId, TestLogins::ErasePassword, 1);
                QVERIFY(dialog->isVisible());
                limit.reset();
                typeAndPress(dialog, CDlgPassword::PasswordId, TestLogins::ErasePassword, 1);
            });
            QCOMPARE(int(zshared::AskErasePassword(nullptr, QStringLiteral("Delete?"), stored,
                                                   zshared::WrongErasePassword::AsksAgain)),
                     int(zshared::EraseAnswer::Confirmed));
            QCOMPARE(messages.texts(), QStringList{notChecked});
        } else {
            // The administrator's quick hash checks under the limit; the new
            // user password cannot be hashed: nothing is stored, the dialog
            // stays with what was typed, and Save stores it once memory is
            // back.
            const QString before = configuration(folder.path(), QStringLiteral("Password4"));
            const zsec::HashCost cost = zsec::storedHashCost();
            zsec::setStoredHashCost(zsec::HashCost::Full);
            const auto restore = qScopeGuard([cost] { zsec::setStoredHashCost(cost); });
            answerLogIns({{TestLogins::AdminUser, TestLogins::AdminPassword}}, [&](QWidget *dialog) {
                typeAndPress(dialog, CDlgUserAccounts::UserPasswordId, QStringLiteral("Desk-pass2"), 1);
                QVERIFY(dialog->isVisible());
                QCOMPARE(configuration(folder.path(), QStringLiteral("Password4")), before);
                limit.reset();
                ztest::DialogDriver(dialog).click(1);
            });
            QVERIFY(logins.SaveLogin());
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.lastText().contains(QStringLiteral("could not be saved: there is not enough memory")),
                     qPrintable(messages.lastText()));
            QVERIFY(zsec::checkPassword(configuration(folder.path(), QStringLiteral("Password4")),
                                        QStringLiteral("Desk-pass2")));
        }
    }

    // ---- change flags and their poll

    void patientChangeOfEachProgram_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<QString>("here");
        QTest::newRow("main program") << int(zshared::PatientChangeMain) << "011";
        QTest::newRow("photo program") << int(zshared::PatientChangePhoto) << "101";
        QTest::newRow("scheduler") << int(zshared::PatientChangeScheduler) << "110";
    }
    void patientChangeOfEachProgram()
    {
        QFETCH(int, own);
        QFETCH(QString, here);
        QTemporaryDir dir;
        const QString a = QStringLiteral("0A:0A:0A:0A:0A:0A");
        const QString b = QStringLiteral("0B:0B:0B:0B:0B:0B");
        QVERIFY(zshared::NetworkMonitorFile::resetAndRegister(dir.path(), QStringLiteral("2007.1"), a));
        QVERIFY(zshared::NetworkMonitorFile::resetAndRegister(dir.path(), QStringLiteral("2007.1"), b));
        const zshared::ChangeFlags flags(dir.path(), a, zshared::NetworkFlagColumn(own));
        flags.RaisePatientChange();
        const auto columns = [&](const QString &station) {
            const zshared::ChangeFlags of(dir.path(), station, zshared::PatientChangeMain);
            return of.Read(0) + of.Read(1) + of.Read(2);
        };
        QCOMPARE(columns(a), here);
        QCOMPARE(columns(b), QStringLiteral("111"));
        QVERIFY(!flags.IsRaised());
        // Its own column is cleared after a reload; the others stay.
        const zshared::ChangeFlags other(dir.path(), b, zshared::NetworkFlagColumn(own));
        QVERIFY(other.IsRaised());
        other.Clear();
        QVERIFY(!other.IsRaised());
        QCOMPARE(columns(b).count(QLatin1Char('1')), 2);
    }

    void pollerTicksUntilTheCloseRequest()
    {
        zshared::ChangePoller poller(nullptr, 10);
        bool close = false;
        int polls = 0;
        poller.setCloseRequest([&close] { return close; });
        poller.setPoll([&polls] { ++polls; });
        QSignalSpy polled(&poller, &zshared::ChangePoller::polled);
        QSignalSpy closing(&poller, &zshared::ChangePoller::closeRequested);
        poller.start();
        QVERIFY(polled.wait(ztest::Patience));
        QVERIFY(polled.wait(ztest::Patience));
        QVERIFY(polls >= 2);
        close = true;
        QVERIFY(closing.wait(ztest::Patience));
        QVERIFY(!poller.isActive());
        QVERIFY(poller.isClosed());
        // Nothing starts it again.
        poller.start();
        QVERIFY(!poller.isActive());
        QCOMPARE(closing.count(), 1);
    }

    // A program that stays open on the close request (its user kept what
    // was typed) polls again and is not told of the same request at every
    // tick; a request seen cleared (a new console) and raised again is told.
    void pollerAfterARefusedCloseTellsOnlyANewRequest()
    {
        zshared::ChangePoller poller;
        bool close = true;
        int polls = 0;
        poller.setCloseRequest([&close] { return close; });
        poller.setPoll([&polls] { ++polls; });
        QSignalSpy closing(&poller, &zshared::ChangePoller::closeRequested);
        QVERIFY(poller.isCloseRequestPending());
        poller.tick();
        QCOMPARE(closing.count(), 1);
        QVERIFY(poller.isClosed());
        poller.closeRefused();
        QVERIFY(!poller.isClosed());
        QVERIFY(poller.isActive());
        QVERIFY(!poller.isCloseRequestPending());
        poller.tick();
        poller.tick();
        QCOMPARE(closing.count(), 1);
        QCOMPARE(polls, 2);
        QVERIFY(poller.isActive());
        close = false;
        poller.tick();
        QCOMPARE(polls, 3);
        close = true;
        QVERIFY(poller.isCloseRequestPending());
        poller.tick();
        QCOMPARE(closing.count(), 2);
        QCOMPARE(polls, 3);
        QVERIFY(!poller.isActive());
    }

    void pollerHoldsWhileEditingAndOutlivesAFailure()
    {
        zshared::ChangePoller poller;
        QCOMPARE(poller.period(), 5000);
        int polls = 0;
        poller.setPoll([&polls] {
            ++polls;
            throw zdb::DbError(zdb::DbError::Busy, QStringLiteral("database is locked"));
        });
        poller.start();
        QVERIFY(poller.isActive());
        {
            // "Not while editing": no tick runs the poll, the timer stays off.
            zshared::ChangePoller::Hold editing(&poller);
            QVERIFY(!poller.isActive());
            poller.tick();
            QCOMPARE(polls, 0);
            QVERIFY(!poller.isActive());
        }
        QVERIFY(poller.isActive());
        // A poll that fails leaves the timer running.
        poller.tick();
        QCOMPARE(polls, 1);
        QVERIFY(poller.isActive());
        // A poll that holds the timer itself (a reload) does not start it early.
        poller.setPoll([&poller] {
            zshared::ChangePoller::Hold reload(&poller);
            QVERIFY(!poller.isActive());
        });
        poller.tick();
        QVERIFY(poller.isActive());
    }

    // What a tick of the refresh shows comes unasked: the poll's boxes, the
    // questions of a close request acted on at once and those of the
    // window's close on the request (a dialog holding typing); a box of the
    // person's own doing is asked, also one shown while the person answers
    // an unasked one. A dialog a timer opens takes no key before it could be
    // read either.
    void whatATickShowsComesUnasked()
    {
        ztest::ScriptedMessages messages;
        zshared::ChangePoller poller;
        bool close = false;
        poller.setCloseRequest([&close] { return close; });
        poller.setPoll([] { zui::messageBox(QStringLiteral("poll")); });
        QDialog typing;
        QLineEdit box(&typing);
        zui::askBeforeDroppingChanges(&typing);
        typing.show();
        zui::markUnchanged(&typing);
        box.setText(QStringLiteral("typed"));
        QObject::connect(&poller, &zshared::ChangePoller::closeRequested, &typing, [&] {
            zui::messageBox(QStringLiteral("closing"));
            zshared::closeOnRequest(&typing, &poller);
        });
        poller.tick();
        close = true;
        poller.tick();
        {
            const zui::UnaskedBoxes unasked;
            const zui::UnaskedBoxes::Answering answering;
            zui::messageBox(QStringLiteral("answering"));
        }
        zui::messageBox(QStringLiteral("asked"));
        QStringList seen;
        for (const zui::MessageRecord &r : messages.records())
            seen << (r.text.left(7) + (r.unasked ? QStringLiteral(": unasked") : QStringLiteral(": asked")));
        QCOMPARE(seen, QStringList({QStringLiteral("poll: unasked"), QStringLiteral("closing: unasked"),
                                    zui::dropChangesQuestion().left(7) + QStringLiteral(": unasked"),
                                    QStringLiteral("answeri: asked"), QStringLiteral("asked: asked")}));
        QVERIFY(!zui::UnaskedBoxes::active());

        // A dialog opened unasked holds the keys back for a moment (here as
        // long as the test takes); opened by the person, it takes them at once.
        const int moment = zui::EarlyInputGuard::setReadMoment(ztest::Patience);
        const auto momentBack = qScopeGuard([moment] { zui::EarlyInputGuard::setReadMoment(moment); });
        for (const bool unasked : {true, false}) {
            bool held = false;
            QTimer::singleShot(0, [&held] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QVERIFY(ztest::waitForExposed(dialog));
                held = !zui::takesInput(dialog);
                dialog->reject();
            });
            CDlgPassword password;
            if (unasked) {
                const zui::UnaskedBoxes comesUnasked;
                password.DoModal();
            } else {
                password.DoModal();
            }
            QCOMPARE(held, unasked);
        }
    }

    // ---- per-program settings

    void programSettingsUnderTheirNames()
    {
        QStandardPaths::setTestModeEnabled(true);
        const zshared::SettingsNames scheduler = zshared::settingsNames(zshared::SuiteProgram::Scheduler);
        QCOMPARE(QLatin1String(scheduler.key), QLatin1String("OrvoAppointment"));
        QCOMPARE(QLatin1String(scheduler.section), QLatin1String("Appointment Settings"));
        const zshared::SettingsNames photo = zshared::settingsNames(zshared::SuiteProgram::Photo);
        QCOMPARE(QLatin1String(photo.key), QLatin1String("OrvoPhoto"));
        QCOMPARE(QLatin1String(photo.section), QLatin1String("Settings"));

        zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Scheduler);
        settings.Remove(QStringLiteral("View Mode"));
        QCOMPARE(settings.Int(QStringLiteral("View Mode"), 9), 9);
        settings.SetInt(QStringLiteral("View Mode"), 2);
        QVERIFY(settings.filePath().contains(QStringLiteral("OrvoAppointment")));
        QVERIFY(settings.filePath().contains(QStringLiteral("ZentaAppointment")));
        // Read back the way another start of the program reads it.
        const zset::ProgramSettings again = zshared::ProgramSettings(zshared::SuiteProgram::Scheduler);
        QCOMPARE(again.Int(QStringLiteral("View Mode")), 2);
        QFile file(settings.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("[Appointment%20Settings]"));
        settings.Remove(QStringLiteral("View Mode"));
    }
};

ZENTA_TEST_CLASS(tst_SuiteServices)
#include "tst_suiteservices.moc"
