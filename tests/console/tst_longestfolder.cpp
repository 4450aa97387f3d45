// The longest data folder, as the programs' database library counts it: in
// a folder of that many bytes the set-up makes the folder and every program
// starts and stores (the photo database's journal then has the longest path
// SQLite opens); one byte more is refused by the set-up, the console and
// each module with a message that names the limit, before anything is
// written.

#include "platform/settings/InstallSettings.h"
#include "platform/settings/ProgramSettings.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/SuiteSettings.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using zshared::DataFolderPath;
using zshared::ReportRequestBlock;
using ztest::TestLogins;

namespace {

qsizetype bytesOf(const QString &text)
{
    return QFile::encodeName(text).size();
}

// The path of a folder inside top that is exactly that many bytes long
// (folders of 200 bytes at most, in Greek as far as it goes); its parent is
// made, the folder itself only when make is true.
QString folderOfBytes(const QString &top, int bytes, bool make)
{
    if (!QDir().mkpath(top))
        return QString();
    QString path = QDir(top).canonicalPath();
    while (bytesOf(path) + 1 + 200 + 1 + 20 < bytes)
        path += QLatin1Char('/') + QString(100, QChar(0x03A9));
    const int rest = bytes - int(bytesOf(path)) - 1;
    if (!QDir().mkpath(path))
        return QString();
    path += QLatin1Char('/') + QString(rest / 2, QChar(0x03A9)) + QString(rest % 2, QLatin1Char('d'));
    return !make || QDir().mkpath(path) ? path : QString();
}

// Every entry below the folder (and the folder itself) with its size and
// time of change: what "nothing written" compares.
QStringList treeState(const QString &folder)
{
    QStringList state;
    const QFileInfo top(folder);
    state << QStringLiteral(". %1").arg(top.lastModified().toString(Qt::ISODateWithMs));
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st
        {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        state << QStringLiteral("%1 %2 %3.%4 %5")
                     .arg(QDir(folder).relativeFilePath(path))
                     .arg(qint64(st.st_size))
                     .arg(qint64(st.st_mtim.tv_sec))
                     .arg(qint64(st.st_mtim.tv_nsec))
                     .arg(st.st_mode, 0, 8);
    }
    state.sort();
    return state;
}

void ok(ztest::ProgramDriver &driver, qint64 pid, const QString &line)
{
    QCOMPARE(driver.command(pid, line), QStringLiteral("ok"));
}

// A working data folder moved to a path of that many bytes (made in outer).
QString movedDataFolder(const ztest::TestDataFolder &data, const QString &outer, int bytes)
{
    const QString moved = folderOfBytes(outer, bytes, false);
    return !moved.isEmpty() && QDir().rename(QDir(data.path()).canonicalPath(), moved) ? moved : QString();
}

} // namespace

class tst_LongestFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        // The programs' own settings (the scheduler's view), the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
        QCOMPARE(DataFolderPath::maxBytes(), 480);
    }
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void setUpTakesTheLimitAndRefusesOneByteMore_data()
    {
        QTest::addColumn<int>("over");    // bytes over the limit
        QTest::addColumn<bool>("exists"); // the folder made (empty) beforehand
        QTest::addColumn<bool>("linked"); // named through a short link to its parent
        QTest::newRow("at the limit") << 0 << false << false;
        QTest::newRow("at the limit, through a link") << 0 << false << true;
        QTest::newRow("one byte over") << 1 << false << false;
        QTest::newRow("one byte over, an empty folder") << 1 << true << false;
        QTest::newRow("one byte over, through a link") << 1 << false << true;
    }
    void setUpTakesTheLimitAndRefusesOneByteMore()
    {
        QFETCH(int, over);
        QFETCH(bool, exists);
        QFETCH(bool, linked);
        QTemporaryDir outer;
        QTemporaryDir dataHome;
        const int bytes = DataFolderPath::maxBytes() + over;
        const QString folder = folderOfBytes(outer.filePath(QStringLiteral("top")), bytes, exists);
        QCOMPARE(bytesOf(folder), qsizetype(bytes));
        QString given = folder;
        if (linked) {
            // The name the set-up is given is short; the folder is not.
            const QString link = outer.filePath(QStringLiteral("l"));
            QVERIFY(QFile::link(QFileInfo(folder).absolutePath(), link));
            given = link + QLatin1Char('/') + QFileInfo(folder).fileName();
        }
        const QString parent = QFileInfo(folder).absolutePath();
        const QStringList before = treeState(parent);

        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        setup.setProcessEnvironment(env);
        setup.start(ztest::programPath(QStringLiteral("zenta-setup")),
                    {given, QStringLiteral("--no-prompt"), QStringLiteral("--passwords-from-stdin")});
        setup.closeWriteChannel();
        QVERIFY(setup.waitForFinished(ztest::Patience));
        const QString err = QString::fromUtf8(setup.readAllStandardError());
        if (over == 0) {
            QVERIFY2(setup.exitCode() == 0, qPrintable(err));
            for (const QString &name : DataFolderPath::databaseFiles())
                QCOMPARE(ztest::sqlite(QDir(folder).filePath(name), QStringLiteral("PRAGMA user_version")),
                         QStringLiteral("1"));
            QCOMPARE(ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                                   QStringLiteral("SELECT count(*) FROM Photos")),
                     QStringLiteral("0"));
            return;
        }
        QCOMPARE(setup.exitCode(), 2);
        QCOMPARE(err, QStringLiteral("zenta-setup: the data folder %1 cannot be used: %2\n")
                          .arg(folder, DataFolderPath::problem(folder)));
        QVERIFY2(err.contains(QStringLiteral("its path is %1 bytes long, and the programs can open their databases "
                                             "only in a folder of at most 480 bytes")
                                  .arg(bytes)),
                 qPrintable(err));
        // Nothing was written: no folder made, an empty one left empty.
        QCOMPARE(treeState(parent), before);
        QCOMPARE(QFileInfo::exists(folder), exists);
    }

    // Every program started from the console in a folder of the limit:
    // each stores into its databases (the photo program into the one of
    // the longest name, whose journal's path is the longest SQLite opens).
    void everyProgramStartsAndStoresAtTheLimit()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        QTemporaryDir outer;
        const QString folder = movedDataFolder(data, outer.path(), DataFolderPath::maxBytes());
        QVERIFY(!folder.isEmpty());
        QCOMPARE(bytesOf(QDir(folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb-journal"))), qsizetype(512));
        const QString mainDb = QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(mainDb,
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann');"
                                     "INSERT INTO VisitType (Type, Color) VALUES ('New Patient', 12640511);"
                                     "INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        // The scheduler opens on the staff's day of today.
        zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Scheduler);
        settings.SetInt(QStringLiteral("Selector"), 1);
        settings.SetInt(QStringLiteral("Personal"), 0);
        settings.SetInt(QStringLiteral("Day Style"), 1);
        settings.SetInt(QStringLiteral("View Mode"), 2);
        QTemporaryDir pictures;
        const QString photo = ztest::writeJpeg(pictures.filePath(QStringLiteral("knee.jpg")), QSize(320, 240),
                                               QColor(200, 40, 40));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());

        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY2(consolePid, qPrintable(driver.messages().join(QLatin1Char('\n'))));

        // The main program: a new patient's information, saved.
        ok(driver, consolePid, QStringLiteral("click 1005"));
        const qint64 main = driver.waitForProgram(QStringLiteral("Zenta"));
        QVERIFY(main);
        QVERIFY(driver.waitForTitle(main, QStringLiteral("Zenta (")));
        QCOMPARE(ztest::processFolder(main), folder);
        for (const QString &line :
             {QStringLiteral("click 1043"), QStringLiteral("type Moreau"), QStringLiteral("click 1045"),
              QStringLiteral("type Claire"), QStringLiteral("click 1048"), QStringLiteral("type Salem"),
              QStringLiteral("click 1052")})
            ok(driver, main, line);
        ZENTA_TRY_COMPARE(
            ztest::sqlite(mainDb,
                          QStringLiteral("SELECT LastName, FirstName, HomeAddressCity FROM PatientInformation")),
            QStringLiteral("Moreau|Claire|Salem"));

        // The scheduler: a booking of that patient at a slot of today.
        ok(driver, consolePid, QStringLiteral("click 1001"));
        const qint64 scheduler = driver.waitForProgram(QStringLiteral("ZentaAppointment"));
        QVERIFY(scheduler);
        QVERIFY(driver.waitForTitle(scheduler, QStringLiteral("ZentaAppointment")));
        ok(driver, scheduler, QStringLiteral("click 1002"));
        ok(driver, scheduler, QStringLiteral("key Return"));
        QVERIFY(driver.waitFor(scheduler, [&] {
            return driver.command(scheduler, QStringLiteral("set 1001 currentIndex 0")) == QLatin1String("ok");
        }));
        ok(driver, scheduler, QStringLiteral("set 1113 currentIndex 0"));
        ok(driver, scheduler, QStringLiteral("click 1052"));
        const QString schedulerDb = QDir(folder).filePath(QStringLiteral("Scheduler_DataBase.mdb"));
        ZENTA_TRY_COMPARE(ztest::sqlite(schedulerDb, QStringLiteral("SELECT \"Appointment Name\", Date FROM "
                                                                    "Personal")),
                          QStringLiteral("Moreau, Claire|") + QDate::currentDate().toString(Qt::ISODate));

        // The photo program: a new patient with a photo, in the photo
        // database and in the patient's folder of Images.
        ok(driver, consolePid, QStringLiteral("click 1002"));
        const qint64 photos = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        QVERIFY(photos);
        QVERIFY(driver.waitForTitle(photos, QStringLiteral("ZentaPhoto")));
        ok(driver, photos, QStringLiteral("menu 32771"));
        QVERIFY(driver.waitForTitle(photos, QStringLiteral("Add New Information and Photos")));
        for (const QString &line :
             {QStringLiteral("click 1002"), QStringLiteral("type Ann"), QStringLiteral("click 1003"),
              QStringLiteral("type Smith"), QStringLiteral("click 1034"), QStringLiteral("key Down"),
              QStringLiteral("key Return"), QStringLiteral("click 1033"), QStringLiteral("key Down"),
              QStringLiteral("key Return")})
            ok(driver, photos, line);
        ZENTA_TRY_COMPARE(driver.command(photos, QStringLiteral("property 1033 currentText")),
                          QStringLiteral("Rhinoplasty"));
        ok(driver, photos, QStringLiteral("click 1001"));
        QVERIFY(driver.waitForTitle(photos, QStringLiteral("Add pictures")));
        ok(driver, photos, QStringLiteral("type \"%1\"").arg(photo));
        ok(driver, photos, QStringLiteral("key Return"));
        QVERIFY(QTest::qWaitFor([&] { return driver.activeTitle(photos) != QLatin1String("Add pictures"); },
                                ztest::Patience));
        ok(driver, photos, QStringLiteral("click 1041"));
        const QString photoDb = QDir(folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        ZENTA_TRY_COMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("1"));
        const QString smith = ztest::sqlite(
            mainDb, QStringLiteral("SELECT ID FROM PatientInformation WHERE LastName = 'Smith'"));
        QVERIFY(!smith.isEmpty());
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT ID FROM Photos")), smith);
        const QString stored = ztest::sqlite(photoDb, QStringLiteral("SELECT Photo FROM Photos"));
        QVERIFY2(QFileInfo(QDir(folder).filePath(stored)).size() > 0, qPrintable(stored));

        // The marketing program: a mail type's text, saved from the mail
        // dialog of a report.
        ok(driver, consolePid, QStringLiteral("click 1006"));
        const qint64 marketing = driver.waitForProgram(QStringLiteral("Zenta_Marketing"));
        QVERIFY(marketing);
        QVERIFY(driver.waitForTitle(marketing, QStringLiteral("Zenta Marketing")));
        ok(driver, marketing, QStringLiteral("click 1000"));
        ok(driver, marketing, QStringLiteral("click 1019"));
        QVERIFY(driver.waitForTitle(marketing, QStringLiteral("Mail to the selected list")));
        ok(driver, marketing, QStringLiteral("click 1028"));
        ok(driver, marketing, QStringLiteral("key Down"));
        ok(driver, marketing, QStringLiteral("key Return"));
        ok(driver, marketing, QStringLiteral("click 1099"));
        ok(driver, marketing, QStringLiteral("type  Stored at the limit."));
        ok(driver, marketing, QStringLiteral("click 1026"));
        ZENTA_TRY_VERIFY(ztest::sqlite(mainDb, QStringLiteral("SELECT Body FROM MailTypes"))
                             .contains(QStringLiteral("Stored at the limit.")));
        ok(driver, marketing, QStringLiteral("click 1027"));

        // Close: every program ends, and none had anything to tell.
        ok(driver, consolePid, QStringLiteral("click 1"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitCode(), 0);
        for (const char *program : {"Zenta", "ZentaAppointment", "ZentaPhoto", "Zenta_Marketing"})
            ZENTA_TRY_VERIFY(ztest::runningProcesses(QLatin1String(program)).isEmpty());
        QCOMPARE(driver.messages(), QStringList());
    }

    // One byte over, in a working data folder: the console and every module
    // tell the limit and end, and nothing in the folder is written. With an
    // installation identifier that makes the statistics copy the longest
    // database, the limit is that copy's.
    void oneByteOverIsRefusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("installationId");
        const QString id = QStringLiteral("Praxis-Ωmega-Zürich-0042");
        QTest::newRow("console") << "Zenta_Console"
                                 << "Zenta Console" << QString();
        QTest::newRow("console, identifier") << "Zenta_Console"
                                             << "Zenta Console" << id;
        QTest::newRow("main program") << "Zenta"
                                      << "Zenta" << QString();
        QTest::newRow("main program, identifier") << "Zenta"
                                                  << "Zenta" << id;
        QTest::newRow("scheduler") << "ZentaAppointment"
                                   << "ZentaAppointment" << QString();
        QTest::newRow("photo program") << "ZentaPhoto"
                                       << "ZentaPhoto" << QString();
        QTest::newRow("marketing program") << "Zenta_Marketing"
                                           << "Zenta Marketing" << QString();
    }
    void oneByteOverIsRefusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        QFETCH(QString, installationId);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        if (!installationId.isEmpty())
            QVERIFY(zset::InstallSettings(data.path())
                        .setValue(QLatin1String(zset::InstallSettings::KeyInstallationId), installationId));
        const int most = DataFolderPath::maxBytes(installationId);
        QCOMPARE(most, installationId.isEmpty() ? 480 : 458);
        QTemporaryDir outer;
        const QString folder = movedDataFolder(data, outer.path(), most + 1);
        QVERIFY(!folder.isEmpty());
        const QStringList before = treeState(folder);
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());

        ztest::HolderProcess runningConsole;
        ReportRequestBlock block;
        const bool console = program == QLatin1String("Zenta_Console");
        if (!console) {
            // A console's block that names the folder, as one of a version
            // that let it by would.
            QVERIFY(runningConsole.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
            QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
            block.setDataFolder(folder);
        }
        ztest::ProgramDriver driver;
        QProcess *p = driver.start(program, folder);
        QVERIFY(p->waitForFinished(ztest::Patience));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QVERIFY2(p->exitCode() != 0, qPrintable(QString::number(p->exitCode())));
        const QStringList messages = driver.messages();
        QCOMPARE(messages.size(), 1);
        QString told = DataFolderPath::refusal(folder, DataFolderPath::problem(folder));
        if (console)
            told = caption + QStringLiteral(" could not start.\n") + told;
        QVERIFY2(messages.constFirst().startsWith(caption + QLatin1Char('\t')), qPrintable(messages.constFirst()));
        QVERIFY2(messages.constFirst().contains(QString(told).replace(QLatin1Char('\n'), QLatin1String("\\n"))),
                 qPrintable(messages.constFirst()));
        QVERIFY(told.contains(QStringLiteral("its path is %1 bytes long, and the programs can open their databases "
                                             "only in a folder of at most %2 bytes")
                                  .arg(most + 1)
                                  .arg(most)));
        QCOMPARE(told.contains(QStringLiteral("\"FTP-Praxis-Ωmega-Zürich-0042-")), !installationId.isEmpty());
        QCOMPARE(treeState(folder), before);
    }
};

ZENTA_TEST_MAIN(tst_LongestFolder)
#include "tst_longestfolder.moc"
