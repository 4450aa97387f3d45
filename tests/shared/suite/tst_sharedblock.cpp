#include "shared/suite/ModuleStart.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using zshared::ReportRequestBlock;

static QByteArray field(const ReportRequestBlock &block, int offset, int width)
{
    return QByteArray(block.data() + offset, width);
}

class tst_SharedBlock : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void consoleWritesTheDataFolderAtTheStart()
    {
        ReportRequestBlock console;
        QCOMPARE(console.create(QStringLiteral("/srv/zenta data")), ReportRequestBlock::Result::Ok);
        QCOMPARE(field(console, 0, 17), QByteArray("/srv/zenta data\0\0", 17));
        // Everything else of a new block is zero.
        QCOMPARE(field(console, 512, ReportRequestBlock::Size - 512), QByteArray(ReportRequestBlock::Size - 512, '\0'));

        ReportRequestBlock module;
        QCOMPARE(module.open(), ReportRequestBlock::Result::Ok);
        QCOMPARE(module.dataFolder(), QStringLiteral("/srv/zenta data"));
    }

    void fieldsLieAtTheirOffsets()
    {
        ReportRequestBlock block;
        QCOMPARE(block.create(QStringLiteral("/d")), ReportRequestBlock::Result::Ok);
        block.setReportDatabase(QStringLiteral("Reports.mdb"));
        block.setReportName(QStringLiteral("Schedule_OR"));
        block.setReportParameter(0, QStringLiteral("SMJO000042"));
        block.setReportParameter(9, QStringLiteral("last"));
        block.setProfilePath(QStringLiteral("/d/PDFReport/p.zta"));
        block.setCloseRequest(1);
        QCOMPARE(field(block, 512, 12), QByteArray("Reports.mdb\0", 12));
        QCOMPARE(field(block, 1024, 12), QByteArray("Schedule_OR\0", 12));
        QCOMPARE(field(block, 1536, 11), QByteArray("SMJO000042\0", 11));
        QCOMPARE(field(block, 1536 + 9 * 512, 5), QByteArray("last\0", 5));
        QCOMPARE(field(block, 6656, 19), QByteArray("/d/PDFReport/p.zta\0", 19));
        QCOMPARE(field(block, 6912, 4), QByteArray("\x01\0\0\0", 4));

        block.clearReportParameters();
        QCOMPARE(block.reportParameter(0), QString());
        QCOMPARE(block.reportParameter(9), QString());
    }

    void shorterTextLeavesTheOldTailBehindItsTerminator()
    {
        ReportRequestBlock block;
        block.create(QStringLiteral("/d"));
        block.setReportName(QStringLiteral("Schedule_Office"));
        block.setReportName(QStringLiteral("Sched"));
        QCOMPARE(field(block, 1024, 16), QByteArray("Sched\0le_Office\0", 16));
        QCOMPARE(block.reportName(), QStringLiteral("Sched"));
    }

    void longTextIsCutToFitItsField()
    {
        ReportRequestBlock block;
        block.create(QStringLiteral("/d"));
        block.setReportParameter(1, QStringLiteral("next"));
        block.setReportParameter(0, QString(600, QLatin1Char('x')));
        QCOMPARE(block.reportParameter(0), QString(511, QLatin1Char('x')));
        QCOMPARE(field(block, 1536 + 511, 1), QByteArray(1, '\0'));
        QCOMPARE(block.reportParameter(1), QStringLiteral("next"));
        block.setProfilePath(QString(300, QLatin1Char('p')));
        QCOMPARE(block.profilePath().size(), 255);
        QCOMPARE(block.closeRequest(), 0);
        // Texts are in the offices' 8-bit code page: one byte a character.
        block.setProfilePath(QString(254, QLatin1Char('p')) + QStringLiteral("é"));
        QCOMPARE(block.profilePath(), QString(254, QLatin1Char('p')) + QStringLiteral("é"));
        QCOMPARE(field(block, 6656 + 254, 2), QByteArray("\xe9\0", 2));
    }

    void dataFolderThatDoesNotFitFailsTheCreation_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("longer than its field") << QLatin1Char('/') + QString(511, QLatin1Char('d'));
        QTest::newRow("outside the code page") << QStringLiteral("/srv/Практика");
    }
    void dataFolderThatDoesNotFitFailsTheCreation()
    {
        QFETCH(QString, folder);
        ReportRequestBlock block;
        QCOMPARE(block.create(folder), ReportRequestBlock::Result::Failed);
        ReportRequestBlock fits;
        QCOMPARE(fits.create(QStringLiteral("/srv/Cabinet médical")), ReportRequestBlock::Result::Ok);
        QCOMPARE(fits.dataFolder(), QStringLiteral("/srv/Cabinet médical"));
    }

    void newConsoleKeepsTheBlockOfARunningModule()
    {
        ReportRequestBlock module;
        {
            ReportRequestBlock first;
            first.create(QStringLiteral("/old"));
            first.setReportName(QStringLiteral("Schedule_OR"));
            first.setCloseRequest(1);
            QCOMPARE(module.open(), ReportRequestBlock::Result::Ok);
        }
        ReportRequestBlock second;
        QCOMPARE(second.create(QStringLiteral("/new")), ReportRequestBlock::Result::Ok);
        QCOMPARE(module.dataFolder(), QStringLiteral("/new"));
        QCOMPARE(second.reportName(), QStringLiteral("Schedule_OR"));
        QCOMPARE(second.closeRequest(), 1);
    }

    void moduleWithoutConsoleTellsAndEnds_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("main program") << QStringLiteral("Zenta");
        QTest::newRow("scheduler") << QStringLiteral("ZentaAppointment");
        QTest::newRow("marketing") << QStringLiteral("ZentaMarketing");
        QTest::newRow("photo") << QStringLiteral("ZentaPhoto");
    }
    void moduleWithoutConsoleTellsAndEnds()
    {
        QFETCH(QString, module);
        ztest::IsolatedRuntime noConsole;
        ztest::ScriptedMessages messages;
        const QString before = QDir::currentPath();
        zshared::ModuleStart start(module);
        QVERIFY(!start.open());
        QCOMPARE(messages.texts(),
                 QStringList{module + QStringLiteral(" module cannot be started directly.\nPlease use ZentaConsole to start and stop this module.")});
        QCOMPARE(QDir::currentPath(), before);
    }

    void moduleAfterTheConsoleCrashedTellsAndEnds()
    {
        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
        console.kill();
        ztest::ScriptedMessages messages;
        zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
        QVERIFY(!start.open());
        QCOMPARE(messages.count(), 1);
    }

    void moduleTakesTheConsolesDataFolder()
    {
        QTemporaryDir data, elsewhere;
        const QString before = QDir::currentPath();
        ReportRequestBlock console;
        console.create(data.path());
        QDir::setCurrent(elsewhere.path());
        zshared::ModuleStart start(QStringLiteral("ZentaAppointment"));
        QVERIFY(start.open());
        QCOMPARE(start.dataFolder(), data.path());
        QCOMPARE(QDir::currentPath(), QDir(data.path()).canonicalPath());
        QDir::setCurrent(before);
    }

    void emptyDataFolderMeansTheModulesOwnFolder()
    {
        QTemporaryDir own;
        const QString before = QDir::currentPath();
        ReportRequestBlock console;
        console.create(QStringLiteral("/d"));
        console.setDataFolder(QString());
        QDir::setCurrent(own.path());
        zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
        QVERIFY(start.open());
        QCOMPARE(start.dataFolder(), QDir::currentPath());
        QCOMPARE(QDir(start.dataFolder()).canonicalPath(), QDir(own.path()).canonicalPath());
        QDir::setCurrent(before);
    }
};

ZENTA_TEST_CLASS(tst_SharedBlock)
#include "tst_sharedblock.moc"
