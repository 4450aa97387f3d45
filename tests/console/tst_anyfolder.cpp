// The real programs in a data folder of any name: the console hands the
// folder to every module by its path as the system holds it (UTF-8),
// whatever script the office names its folders in, up to the longest path
// the shared block holds.

#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using zshared::ReportRequestBlock;
using ztest::TestLogins;

namespace {

} // namespace

class tst_AnyFolder : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void everyProgramWorksInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pathBytes"); // 0: as the name makes it
        QTest::newRow("Greek") << QStringLiteral("Praxis-Ωmega XXXXXX") << 0;
        QTest::newRow("Chinese") << QStringLiteral("d_数据 XXXXXX") << 0;
        QTest::newRow("path of 400 bytes") << QStringLiteral("Ωmega XXXXXX") << 400;
    }
    void everyProgramWorksInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(int, pathBytes);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data(name);
        QVERIFY(data.isValid());
        QString folder = QDir(data.path()).canonicalPath();
        QTemporaryDir outer;
        if (pathBytes) {
            // Folders inside folders, the last one's name filling up to the
            // length asked for.
            QString parent = QDir(outer.path()).canonicalPath();
            while (QFile::encodeName(parent).size() + 1 + 250 + 1 + 20 < pathBytes)
                parent += QLatin1Char('/') + QString(125, QChar(0x03A9));
            QVERIFY(QDir().mkpath(parent));
            const int rest = pathBytes - int(QFile::encodeName(parent).size()) - 1;
            QVERIFY(rest > 0 && rest < 250);
            const QString moved = parent + QLatin1Char('/') + QString(rest / 3, QChar(0x6570))
                                  + QString(rest - rest / 3 * 3, QLatin1Char('d'));
            QCOMPARE(QFile::encodeName(moved).size(), qsizetype(pathBytes));
            QVERIFY(QDir().rename(folder, moved));
            folder = moved;
        }
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());

        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY2(consolePid, qPrintable(driver.messages().join(QLatin1Char('\n'))));
        {
            ReportRequestBlock block;
            QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
            QCOMPARE(block.dataFolder(), folder);
        }

        QVERIFY(ztest::paintingThreads(consolePid) > 0);

        // Every module from its button: up, logged in, in the folder, with
        // the threads it paints with made at its start.
        const struct
        {
            int button;
            const char *program;
            const char *title;
        } modules[] = {
            {1005, "Zenta", "Zenta ("},
            {1001, "ZentaAppointment", "ZentaAppointment"},
            {1002, "ZentaPhoto", "ZentaPhoto"},
            {1006, "Zenta_Marketing", "Zenta Marketing"},
        };
        QHash<QString, qint64> pids;
        for (const auto &m : modules) {
            const QString program = QLatin1String(m.program);
            QCOMPARE(driver.command(consolePid, QStringLiteral("click %1").arg(m.button)), QStringLiteral("ok"));
            const qint64 pid = driver.waitForProgram(program);
            QVERIFY2(pid, m.program);
            QVERIFY2(driver.waitForTitle(pid, QLatin1String(m.title))
                         || (program == QLatin1String("ZentaAppointment")
                             && driver.activeTitle(pid) == QLatin1String("Setup")),
                     m.program);
            QCOMPARE(ztest::processFolder(pid), folder);
            // Painting needs no thread made later, when memory may leave
            // no room for one.
            QVERIFY2(ztest::paintingThreads(pid) > 0, m.program);
            pids.insert(program, pid);
        }

        // A patient added in the photo program lands in the folder's
        // database, with the doctor its list offered from there.
        const qint64 photo = pids.value(QStringLiteral("ZentaPhoto"));
        QVERIFY(driver.waitForTitle(photo, QStringLiteral("ZentaPhoto")));
        for (const QString &line : {QStringLiteral("menu 32771")})
            QCOMPARE(driver.command(photo, line), QStringLiteral("ok"));
        QVERIFY(driver.waitForTitle(photo, QStringLiteral("Add New Information and Photos")));
        for (const QString &line :
             {QStringLiteral("click 1002"), QStringLiteral("type Ann"), QStringLiteral("click 1003"),
              QStringLiteral("type Smith"), QStringLiteral("click 1034"), QStringLiteral("key Down"),
              QStringLiteral("key Return"), QStringLiteral("click 1041")})
            QCOMPARE(driver.command(photo, line), QStringLiteral("ok"));
        ZENTA_TRY_COMPARE(ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                        QStringLiteral("SELECT ID, LastName, FirstName, Doctor FROM "
                                                       "PatientInformation")),
                          QStringLiteral("SA000001|Smith|Ann|Miller, Ann"));

        // Close: the console asks every module to close, and they do.
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitCode(), 0);
        for (const auto &m : modules)
            ZENTA_TRY_VERIFY(ztest::runningProcesses(QLatin1String(m.program)).isEmpty());
        // Nothing went wrong on the way.
        QCOMPARE(driver.messages(), QStringList());
    }
};

ZENTA_TEST_MAIN(tst_AnyFolder)
#include "tst_anyfolder.moc"
