// What a member of the office's group writes where a program takes a name or
// a path from it (the installation identifier and the web pages of the
// office's settings, the files a photo's row names) decides no file outside
// the data folder: a plain name of the suite's form is taken, anything else
// is refused where the program would use it, naming the setting and its
// cure. Each value of a table goes through the real program that uses it,
// while the system (inotify) tells of every open, read, write, change of
// rights, making and removal in a folder beside the data folder: it must
// tell of none. Then a member swaps the settings among such values while
// the programs start, again and again.

#include "platform/settings/InstallSettings.h"
#include "platform/text/LiteralBytes.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/FileWatch.h"
#include "tests/support/FolderState.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

using ztest::TestLogins;

// What nobody but this test writes: a file that holds it anywhere in the
// data folder came from outside.
const QByteArray Secret = "the administrator's own secret, kept outside the data folder\n";

// The office: a data folder and, beside it, a folder of the administrator's
// own with files a path led out of the data folder would meet.
struct Office
{
    ztest::TestDataFolder data{QStringLiteral("memberpaths XXXXXX/Data")};
    QString folder;
    QString outside;
    QString day = QDate::currentDate().toString(QStringLiteral("-MM-dd-yyyy"));

    Office()
    {
        folder = QDir(data.path()).canonicalPath();
        outside = QDir(QFileInfo(folder).path()).filePath(QStringLiteral("outside"));
        QDir().mkpath(outside + QStringLiteral("/Images"));
        // The names the old ways would have written over or removed: the
        // day's statistics copy of "/../../outside/pwn", a page, pictures.
        for (const QString &name : {QStringLiteral("pwn") + day + QStringLiteral(".mdb"), QStringLiteral("secret.pdf"),
                                    QStringLiteral("secret.htm"), QStringLiteral("evil.desktop")})
            ztest::writeContent(QDir(outside).filePath(name), Secret, 0600);
        QImage picture(60, 50, QImage::Format_RGB888);
        picture.fill(Qt::red);
        picture.save(QDir(outside).filePath(QStringLiteral("secret.bmp")), "BMP");
        picture.save(QDir(outside).filePath(QStringLiteral("Images/secret.bmp")), "BMP");
        // Where a name with "/" would lead on: the member makes the folders.
        for (const char *made : {"FTP-", "FTP-..", "FTP-x"})
            QDir().mkpath(QDir(folder).filePath(QLatin1String(made)));
        ztest::writeContent(QDir(folder).filePath(QStringLiteral("evil.desktop")),
                            "[Desktop Entry]\nType=Application\nExec=touch ran\n", 0755);
    }

    QString settingsFile() const { return QDir(folder).filePath(QStringLiteral("Zenta.ini")); }

    // The statistics copies of the folder (files only: the member's folders
    // named "FTP-..." stay out).
    QStringList statisticsCopies() const
    {
        return QDir(folder).entryList({QStringLiteral("FTP-*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // Every file below the data folder that holds the secret.
    QStringList holdingTheSecret() const
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.symLinkTarget().isEmpty() || !file.open(QIODevice::ReadOnly))
                continue;
            if (file.readAll().contains(Secret.trimmed()))
                found << file.fileName();
        }
        return found;
    }
};

// Writes the settings file whole with one value under the key, as a
// member's editor would (the key's bytes as given: a NUL among them).
void writeSetting(const QString &file, const char *key, const QByteArray &value)
{
    const QByteArray name = QByteArray(key);
    const QByteArray section = name.left(name.indexOf('/'));
    ztest::writeContent(file, "[" + section + "]\n" + name.mid(section.size() + 1) + "=" + value + "\n", 0660);
}

// A value as the settings file holds it (QSettings' own escapes), so that
// the programs read back exactly the text.
QByteArray asStored(const QString &value)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.ini"));
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("Office/InstallationId"), value);
    }
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    const qsizetype at = text.indexOf("InstallationId=") + qsizetype(sizeof("InstallationId=") - 1);
    return text.mid(at, text.indexOf('\n', at) - at);
}

QString login()
{
    return TestLogins::AdminUser + QLatin1Char(':') + TestLogins::AdminPassword;
}

// The main program started in the folder as its console would start it (the
// block held by another process) until its main window is up: its process
// id, 0 when it did not come.
qint64 startMainProgram(ztest::ProgramDriver &driver, const QString &folder)
{
    driver.start(QStringLiteral("Zenta"), folder);
    const qint64 pid = driver.waitForProgram(QStringLiteral("Zenta"));
    return pid && driver.waitForTitle(pid, QStringLiteral("Zenta (")) ? pid : 0;
}

} // namespace

class tst_MemberPaths : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void init() { qputenv("ZENTA_LOGIN", login().toUtf8()); }
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    // The installation identifier names the day's statistics copy, which the
    // main program makes at its start (and the set-up tells of).
    void installationIdNamesOnlyAPlainFile_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the line's value in Zenta.ini
        QTest::addColumn<QString>("copy");      // the copy made, "+" and the day and ".mdb" after it; empty: none
        QTest::addColumn<bool>("told");
        const auto plain = [](const QString &id) { return asStored(id); };
        QTest::newRow("none") << QByteArray() << QString() << false;
        QTest::newRow("a plain identifier") << plain(QStringLiteral("TEST42")) << "FTP-TEST42" << false;
        QTest::newRow("letters of any language, blanks") << plain(QStringLiteral("Praxis Ωmega-Zürich 0042"))
                                                         << QStringLiteral("FTP-Praxis Ωmega-Zürich 0042") << false;
        QTest::newRow("two dots") << plain(QStringLiteral("..")) << "FTP-.." << false;
        const int most = zshared::DataFolderPath::installationIdMaxBytes();
        QTest::newRow("the longest") << plain(QString(most, QLatin1Char('A')))
                                     << QStringLiteral("FTP-") + QString(most, QLatin1Char('A')) << false;
        QTest::newRow("a byte too long") << plain(QString(most + 1, QLatin1Char('A'))) << QString() << true;
        QTest::newRow("very long") << plain(QString(5000, QLatin1Char('x'))) << QString() << true;
        QTest::newRow("a slash") << plain(QStringLiteral("/")) << QString() << true;
        QTest::newRow("a parent folder") << plain(QStringLiteral("../x")) << QString() << true;
        QTest::newRow("out of the folder") << plain(QStringLiteral("/../../outside/pwn")) << QString() << true;
        QTest::newRow("into a folder") << plain(QStringLiteral("x/pwn")) << QString() << true;
        QTest::newRow("a backslash") << plain(QStringLiteral("a\\b")) << QString() << true;
        QTest::newRow("a line break") << plain(QStringLiteral("a\nb")) << QString() << true;
        QTest::newRow("a tab") << plain(QStringLiteral("a\tb")) << QString() << true;
        QTest::newRow("a control character")
            << plain(QStringLiteral("a\x01") + QStringLiteral("b")) << QString() << true;
        QTest::newRow("a right-to-left override") << plain(QStringLiteral("abc\u202E")) << QString() << true;
        QTest::newRow("a NUL, written as a NUL") << ztext::bytesOf("ab\0cd") << QString() << true;
        QTest::newRow("a NUL, escaped") << QByteArray("ab\\0cd") << QString() << true;
    }
    void installationIdNamesOnlyAPlainFile()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, copy);
        QFETCH(bool, told);
        Office office;
        QVERIFY(office.data.isValid());
        writeSetting(office.settingsFile(), zset::InstallSettings::KeyInstallationId, stored);
        const QString id = zset::InstallSettings(office.folder).installationId();
        // What the programs read is what the row means to hand them.
        if (!stored.contains('\0') && stored != "ab\\0cd")
            QVERIFY2(copy.isEmpty() ? told == !id.isEmpty() : QStringLiteral("FTP-") + id == copy, qPrintable(id));
        const QStringList outsideBefore = ztest::folderState(office.outside);
        ztest::FileWatch watch;
        QVERIFY(watch.watchTree(office.outside));

        // The set-up tells of it, and makes nothing of it.
        QProcess setup;
        setup.start(ztest::programPath(QStringLiteral("zenta-setup")), {office.folder, QStringLiteral("--no-prompt")});
        QVERIFY(setup.waitForFinished(ztest::Patience));
        const QString said = QString::fromUtf8(setup.readAllStandardOutput() + setup.readAllStandardError());
        QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0, qPrintable(said));
        const QString settingsNamed = QStringLiteral("InstallationId in %1 is ").arg(office.settingsFile());
        QVERIFY2(said.contains(QStringLiteral("zenta-setup: ") + settingsNamed) == told, qPrintable(said));
        QCOMPARE(office.statisticsCopies(), QStringList());

        // The main program makes the copy of a plain name, and tells why
        // it makes none for any other.
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::ProgramDriver driver;
        const qint64 pid = startMainProgram(driver, office.folder);
        QVERIFY2(pid, qPrintable(driver.messages().join(QLatin1Char('\n'))));
        const QString messages = driver.messages().join(QLatin1Char('\n'));
        const QStringList copies = office.statisticsCopies();
        driver.process(pid)->kill();
        QVERIFY(driver.process(pid)->waitForFinished(ztest::Patience));
        const QStringList events = watch.events();
        QVERIFY2(events.isEmpty(), qPrintable(events.join(QLatin1Char('\n'))));
        QCOMPARE(ztest::folderState(office.outside), outsideBefore);
        QCOMPARE(office.holdingTheSecret(), QStringList());
        QCOMPARE(copies, copy.isEmpty() ? QStringList() : QStringList{copy + office.day + QStringLiteral(".mdb")});
        if (told) {
            QCOMPARE(driver.messages().size(), 1);
            QVERIFY2(messages.contains(settingsNamed) && messages.contains(QStringLiteral("no statistics copy is made"))
                         && messages.contains(QStringLiteral("Correct InstallationId there")),
                     qPrintable(messages));
        } else {
            QVERIFY2(messages.isEmpty(), qPrintable(messages));
        }
    }

    // The pages of the web the settings name (the console's web buttons
    // open the product's site): a page of the web is handed to the
    // desktop's opener, anything else (a file's path, another kind of
    // address) never, and the setting and its cure are told.
    void webPagesAreOnlyPagesOfTheWeb_data()
    {
        QTest::addColumn<QString>("page"); // "@" stands for the folder beside the data folder
        QTest::addColumn<bool>("opened");
        QTest::newRow("a web site") << "https://office.example.org/zenta" << true;
        QTest::newRow("a plain web site") << "http://intranet/zenta/" << true;
        QTest::newRow("a file outside") << "@/secret.pdf" << false;
        QTest::newRow("a file outside, by its parent") << "../outside/secret.pdf" << false;
        QTest::newRow("a file of the data folder") << "evil.desktop" << false;
        QTest::newRow("a file address") << "file://@/secret.htm" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("another kind of address") << "ftp://example.org/zenta" << false;
        QTest::newRow("no host") << "https:///secret.htm" << false;
        QTest::newRow("a line break") << "https://example.org/\n@/secret.htm" << false;
    }
    void webPagesAreOnlyPagesOfTheWeb()
    {
        QFETCH(QString, page);
        QFETCH(bool, opened);
        Office office;
        QVERIFY(office.data.isValid());
        page.replace(QLatin1Char('@'), office.outside);
        QVERIFY(zset::InstallSettings(office.folder)
                    .setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite), page));
        const QStringList outsideBefore = ztest::folderState(office.outside);
        ztest::FileWatch watch;
        QVERIFY(watch.watchTree(office.outside));
        ztest::StandInOpener opener;
        ztest::ProgramDriver driver;
        const qint64 pid = driver.startConsole(office.folder);
        QVERIFY(pid);
        // Both web buttons of the console.
        for (const char *button : {"click 1003", "click 1007"})
            QCOMPARE(driver.command(pid, QLatin1String(button)), QStringLiteral("ok"));
        const QString named = QStringLiteral("Web/ProductWebSite in %1 is ").arg(office.settingsFile());
        if (opened) {
            ZENTA_TRY_COMPARE(opener.arguments(), (QStringList{page, page}));
            QCOMPARE(driver.messages(), QStringList());
        } else {
            ZENTA_TRY_COMPARE(driver.messages().size(), 2);
            for (const QString &message : driver.messages())
                QVERIFY2(message.contains(named)
                             && message.contains(QStringLiteral("which is no page of the web: "
                                                                "nothing was opened"))
                             && message.contains(QStringLiteral("Correct Web/ProductWebSite there")),
                         qPrintable(message));
            // Nothing reached the opener: a page of the web set now and
            // opened is the first and only call it records (an opener
            // started by a refused click would have come before).
            const QString good = QStringLiteral("https://office.example.org/after");
            QVERIFY(zset::InstallSettings(office.folder)
                        .setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite), good));
            QCOMPARE(driver.command(pid, QStringLiteral("click 1003")), QStringLiteral("ok"));
            ZENTA_TRY_VERIFY(!opener.arguments().isEmpty());
            ztest::StandInOpener::waitForOpeners();
            QCOMPARE(opener.arguments(), QStringList{good});
            QCOMPARE(driver.messages().size(), 2);
        }
        QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QProcess *consoleProcess = driver.process(pid);
        QVERIFY(consoleProcess->state() == QProcess::NotRunning || consoleProcess->waitForFinished(ztest::Patience));
        const QStringList events = watch.events();
        QVERIFY2(events.isEmpty(), qPrintable(events.join(QLatin1Char('\n'))));
        QCOMPARE(ztest::folderState(office.outside), outsideBefore);
        QVERIFY(!QFileInfo::exists(QDir(office.folder).filePath(QStringLiteral("ran"))));
    }

    // A photo's row names its picture and thumbnail: only files of the
    // folder's "Images" are ever read for it; a row that names any other
    // is one whose pictures the photo program cannot get, and says so.
    void photoRowsNameOnlyFilesOfTheImagesFolder_data()
    {
        QTest::addColumn<QString>("photo"); // "@": the folder beside the data folder; "~": the data folder
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the photo program's own") << "Images/JS000012/JS000012-1.bmp"
                                                 << "Images/thumbnails/JS000012-1.bmp" << true;
        QTest::newRow("stored before by its whole path") << "~/Images/JS000012/JS000012-1.bmp"
                                                         << "~/Images/thumbnails/JS000012-1.bmp" << true;
        QTest::newRow("a file outside") << "@/secret.bmp"
                                        << "@/secret.bmp" << false;
        QTest::newRow("by its parent") << "../outside/secret.bmp"
                                       << "../outside/secret.bmp" << false;
        QTest::newRow("out of the images folder") << "Images/../../outside/secret.bmp"
                                                  << "Images/../../outside/secret.bmp" << false;
        QTest::newRow("a whole path out of the data folder") << "~/Images/../../outside/secret.bmp"
                                                             << "~/Images/../../outside/secret.bmp" << false;
        QTest::newRow("an images folder outside") << "@/Images/secret.bmp"
                                                  << "@/Images/secret.bmp" << false;
        QTest::newRow("the thumbnail only outside") << "Images/JS000012/JS000012-1.bmp"
                                                    << "@/secret.bmp" << false;
        QTest::newRow("the photo only outside") << "@/secret.bmp"
                                                << "Images/thumbnails/JS000012-1.bmp" << false;
        QTest::newRow("a file address") << "file://@/secret.bmp"
                                        << "file://@/secret.bmp" << false;
        QTest::newRow("a control character")
            << QStringLiteral("Images/JS000012/JS\x01.bmp") << QStringLiteral("Images/thumbnails/JS\x01.bmp") << false;
    }
    void photoRowsNameOnlyFilesOfTheImagesFolder()
    {
        QFETCH(QString, photo);
        QFETCH(QString, thumbnail);
        QFETCH(bool, shown);
        Office office;
        QVERIFY(office.data.isValid());
        for (QString *path : {&photo, &thumbnail})
            path->replace(QLatin1Char('@'), office.outside).replace(QLatin1Char('~'), office.folder);
        const QString mainDb = QDir(office.folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                             "('MA000000', 'Doctor', 'Miller', 'Ann')"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) VALUES "
                                             "('JS000012', 'Smith', 'Joan', 'Miller, Ann')"));
        ztest::sqlite(mainDb,
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        QImage picture(60, 50, QImage::Format_RGB888);
        picture.fill(Qt::blue);
        QVERIFY(QDir().mkpath(QDir(office.folder).filePath(QStringLiteral("Images/JS000012"))));
        for (const char *name : {"Images/JS000012/JS000012-1.bmp", "Images/thumbnails/JS000012-1.bmp"})
            QVERIFY(picture.save(QDir(office.folder).filePath(QLatin1String(name)), "BMP"));
        const auto quoted = [](QString text) {
            return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        };
        const QString taken = QDate::currentDate().toString(QStringLiteral("M/d/yyyy"));
        ztest::sqlite(QDir(office.folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Photos (ID, Date, Procedure, Photo, ThumbNail, Doctor, Note) VALUES "
                                     "('JS000012', '%1', 'Rhinoplasty', %2, %3, 'Miller, Ann', '')")
                          .arg(taken, quoted(photo), quoted(thumbnail)));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        const QStringList outsideBefore = ztest::folderState(office.outside);
        ztest::FileWatch watch;
        QVERIFY(watch.watchTree(office.outside));

        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::ProgramDriver driver;
        driver.start(QStringLiteral("ZentaPhoto"), office.folder);
        const qint64 pid = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        QVERIFY(pid);
        QVERIFY(driver.waitForTitle(pid, QStringLiteral("ZentaPhoto")));
        // The procedure, every doctor, then every patient: the search.
        for (const QString &step : {QStringLiteral("1033"), QStringLiteral("1034"), QStringLiteral("1001")}) {
            QCOMPARE(driver.command(pid, QStringLiteral("click ") + step), QStringLiteral("ok"));
            QCOMPARE(driver.command(pid, QStringLiteral("key Down")), QStringLiteral("ok"));
            if (step == QLatin1String("1001"))
                QCOMPARE(driver.command(pid, QStringLiteral("key Down")), QStringLiteral("ok"));
            QCOMPARE(driver.command(pid, QStringLiteral("key Return")), QStringLiteral("ok"));
        }
        // The list built: a thumbnail shown, or the pictures told missing.
        const QString thumbnails = QStringLiteral("property 1139 count");
        ZENTA_TRY_VERIFY(driver.command(pid, thumbnails) == QLatin1String("1") || !driver.messages().isEmpty());
        const QString listed = driver.command(pid, thumbnails);
        driver.process(pid)->kill();
        QVERIFY(driver.process(pid)->waitForFinished(ztest::Patience));
        const QStringList events = watch.events();
        QVERIFY2(events.isEmpty(), qPrintable(events.join(QLatin1Char('\n'))));
        QCOMPARE(ztest::folderState(office.outside), outsideBefore);
        if (shown) {
            QCOMPARE(listed, QStringLiteral("1"));
            QCOMPARE(driver.messages(), QStringList());
        } else {
            QCOMPARE(listed, QStringLiteral("0"));
            QCOMPARE(driver.messages().size(), 1);
            QVERIFY(driver.waitForMessage(
                QStringLiteral(" Error in getting all or some of the images for: Smith, Joan\n") + taken, 0));
        }
    }

    // A member swaps the settings file, in one step so that its name is
    // never missing (renameat2 exchange), among versions whose installation
    // identifier and web pages hold "/", "..", control characters and paths
    // out of the folder, while the main program starts again and again and
    // the console opens its web page: nothing outside is opened, read,
    // written, re-owned or removed, and no file of the folder holds an
    // outside file's bytes.
    void settingsSwappedWhileTheProgramsStart_data()
    {
        QTest::addColumn<quint32>("seed");
        // Other seeds by ZENTA_MEMBERPATHS_SEEDS ("3,11,2026").
        QList<quint32> seeds{7u, 95u};
        if (const QByteArray given = qgetenv("ZENTA_MEMBERPATHS_SEEDS"); !given.isEmpty()) {
            seeds.clear();
            for (const QByteArray &seed : given.split(','))
                seeds << seed.trimmed().toUInt();
        }
        for (const quint32 seed : std::as_const(seeds))
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void settingsSwappedWhileTheProgramsStart()
    {
        QFETCH(quint32, seed);
        const int rounds = qEnvironmentVariableIntValue("ZENTA_MEMBERPATHS_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("ZENTA_MEMBERPATHS_ROUNDS")
                               : 8;
        Office office;
        QVERIFY(office.data.isValid());
        QRandomGenerator random(seed);
        // Every other version leads out of the folder; the rest hold what
        // no name holds, or are plain.
        const QStringList outOfTheFolder{QStringLiteral("/../../outside/pwn"), QStringLiteral("x/../../outside/pwn")};
        const QStringList ids{QStringLiteral(".."),   QStringLiteral("../pwn"), QStringLiteral("/"),
                              QStringLiteral("a\nb"), QStringLiteral("TEST42"), QString(300, QLatin1Char('A'))};
        const QStringList pages{office.outside + QStringLiteral("/secret.pdf"),
                                QStringLiteral("../outside/secret.htm"),
                                QStringLiteral("evil.desktop"),
                                QStringLiteral("file://") + office.outside + QStringLiteral("/secret.htm"),
                                QStringLiteral("https://example.org/\n") + office.outside,
                                QStringLiteral("https://office.example.org/zenta")};
        // The versions of the file, each as the member writes it.
        QList<QByteArray> versions;
        for (int i = 0; i < 16; ++i) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("Zenta.ini"));
            {
                QSettings s(file, QSettings::IniFormat);
                const QStringList &from = i % 2 ? ids : outOfTheFolder;
                s.setValue(QLatin1String(zset::InstallSettings::KeyInstallationId),
                           from.at(random.bounded(int(from.size()))));
                s.setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                           pages.at(random.bounded(int(pages.size()))));
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            versions << f.readAll();
        }
        const QString settings = office.settingsFile();
        const QString other = settings + QStringLiteral(".member");
        ztest::writeContent(other, versions.constFirst(), 0660);
        const QStringList outsideBefore = ztest::folderState(office.outside);
        ztest::FileWatch watch;
        QVERIFY(watch.watchTree(office.outside));

        // The member: the other version written anew, then swapped in.
        std::atomic_bool stop{false};
        std::atomic_int swaps{0};
        std::thread member([&, seed] {
            QRandomGenerator choice(seed + 1);
            const QByteArray a = QFile::encodeName(settings);
            const QByteArray b = QFile::encodeName(other);
            while (!stop) {
                const QByteArray &content = versions.at(choice.bounded(int(versions.size())));
                const int fd = ::open(b.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t n = ::write(fd, content.constData(), size_t(content.size()));
                    ::close(fd);
                }
                if (::renameat2(AT_FDCWD, b.constData(), AT_FDCWD, a.constData(), RENAME_EXCHANGE) == 0)
                    ++swaps;
                ::usleep(500);
            }
        });
        struct Joined
        {
            std::atomic_bool &stop;
            std::thread &thread;
            ~Joined()
            {
                stop = true;
                thread.join();
            }
        } joined{stop, member};

        ztest::StandInOpener opener;
        for (int round = 0; round < rounds; ++round) {
            const QString context = QStringLiteral("seed %1, round %2").arg(seed).arg(round);
            {
                ztest::HolderProcess console;
                QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name),
                                          zshared::ReportRequestBlock::Size));
                ztest::ProgramDriver driver;
                const qint64 pid = startMainProgram(driver, office.folder);
                QVERIFY2(pid, qPrintable(context + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'))));
                // Every copy made is a plain name of the folder.
                for (const QString &copy : office.statisticsCopies())
                    QVERIFY2(copy.endsWith(office.day + QStringLiteral(".mdb")) && !copy.contains(QLatin1Char('/')),
                             qPrintable(context + QLatin1Char(' ') + copy));
                driver.process(pid)->kill();
                QVERIFY(driver.process(pid)->waitForFinished(ztest::Patience));
            }
            {
                ztest::ProgramDriver driver;
                const qint64 pid = driver.startConsole(office.folder);
                QVERIFY2(pid, qPrintable(context));
                QCOMPARE(driver.command(pid, QStringLiteral("click 1003")), QStringLiteral("ok"));
                QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
                QVERIFY(driver.process(pid)->state() == QProcess::NotRunning
                        || driver.process(pid)->waitForFinished(ztest::Patience));
            }
            const QStringList events = watch.events();
            QVERIFY2(events.isEmpty(), qPrintable(context + QLatin1Char('\n') + events.join(QLatin1Char('\n'))));
            // The office's one page of the web, or the program's own where
            // the file read held none: a version read between the member's
            // emptying of the file and its write holds no settings at all.
            for (const QString &handed : opener.arguments())
                QVERIFY2(handed == QLatin1String("https://office.example.org/zenta")
                             || handed == QLatin1String(zset::InstallSettings::DefaultProductWebSite),
                         qPrintable(context + QLatin1Char(' ') + handed));
        }
        stop = true;
        QVERIFY2(swaps > rounds, qPrintable(QString::number(swaps)));
        QCOMPARE(ztest::folderState(office.outside), outsideBefore);
        QCOMPARE(office.holdingTheSecret(), QStringList());
        QVERIFY(!QFileInfo::exists(QDir(office.folder).filePath(QStringLiteral("ran"))));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_MemberPaths test;
    QTEST_SET_MAIN_SOURCE_PATH
    return ztest::checkWiring(ztest::execTests(&test, argc, argv));
}
#include "tst_memberpaths.moc"
