#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "setup/DataFolderSetup.h"
#include "setup/InstallationFiles.h"
#include "shared/suite/LoadBitmapFile.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The set-up command with the desktop's data folder of the user in dataHome
// (it registers the profile files there).
static void startSetup(QProcess &setup, const QString &dataHome, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    setup.setProcessEnvironment(env);
    setup.start(ztest::programPath(QStringLiteral("zenta-setup")), arguments);
}

static QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class tst_Setup : public QObject
{
    Q_OBJECT

private slots:
    void commandMakesTheDataFolder()
    {
        QTemporaryDir dir;
        QTemporaryDir dataHome;
        QProcess setup;
        startSetup(setup, dataHome.path(),
                   {dir.path(), QStringLiteral("--admin-user"), QStringLiteral("Boss"),
                    QStringLiteral("--admin-password"), QStringLiteral("B0ss-pw"),
                    QStringLiteral("--user"), QStringLiteral("Desk"), QStringLiteral("--no-prompt")});
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 0);
        const QString out = QString::fromUtf8(setup.readAllStandardOutput());
        // Passwords not given are generated and told once.
        QVERIFY(out.contains(QStringLiteral("User password: ")));
        QVERIFY(out.contains(QStringLiteral("Record-erase password: ")));
        QVERIFY(!out.contains(QStringLiteral("Administrator password: ")));
        for (const char *name : {"ORVO_DataBase.mdb", "Scheduler_DataBase.mdb", "ORVO_Photo_DataBase.mdb",
                                 "NET_DataBase.mdb", "Reports.mdb", "FTPdata_DataBase.mdb", "Zenta.ini",
                                 "PDFReport", "ZentaDocuments", "orvo_help/index.htm", "HCFA1500.jpg",
                                 "console_bkg.bmp", "zenta_bkg.bmp"})
            QVERIFY2(QFile::exists(dir.filePath(QLatin1String(name))), name);

        const QString config = ztest::sqlite(dir.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                      QStringLiteral("SELECT Password1, Password2, Password3 FROM Configuration"));
        QVERIFY(config.startsWith(QStringLiteral("Boss|$argon2id$")));
        QVERIFY(!config.contains(QStringLiteral("B0ss-pw")));
    }

    void commandRegistersProfileFilesWithTheDesktop()
    {
        QTemporaryDir dir;
        QTemporaryDir dataHome;
        QProcess setup;
        startSetup(setup, dataHome.path(), {dir.path(), QStringLiteral("--no-prompt")});
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 0);

        const QString entry = readText(dataHome.filePath(QStringLiteral("applications/zenta-profile.desktop")));
        QVERIFY(entry.contains(QStringLiteral("\nExec=") + QFileInfo(ztest::programPath(QStringLiteral("Zenta")))
                                                               .absoluteFilePath() + QStringLiteral(" %f\n")));
        QVERIFY(entry.contains(QStringLiteral("\nMimeType=application/x-zenta-profile;\n")));

        // What the desktop makes of it: a profile file in any letter case is
        // of the new type, and Zenta is the program that opens it.
        const QString profile = dir.filePath(QStringLiteral("SMITH.ZTA"));
        QFile f(profile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Zenta Profile   ").leftJustified(26112, '\0'));
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        QProcess gio;
        gio.setProcessEnvironment(env);
        gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                          QStringLiteral("standard::content-type"), profile});
        QVERIFY(gio.waitForFinished(10000));
        QVERIFY(gio.readAllStandardOutput().contains("standard::content-type: application/x-zenta-profile"));
        gio.start(QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("application/x-zenta-profile")});
        QVERIFY(gio.waitForFinished(10000));
        QVERIFY(QString::fromUtf8(gio.readAllStandardOutput())
                    .contains(QStringLiteral("application/x-zenta-profile\u201d: zenta-profile.desktop")));
    }

    void mainViewHeaderShowsEveryButton_data()
    {
        // Where the main view lays its caption-less buttons (left, top,
        // right, bottom).
        QTest::addColumn<QRect>("button");
        QTest::newRow("Patient") << QRect(QPoint(15, 30), QPoint(59, 69));
        QTest::newRow("Billing") << QRect(QPoint(65, 30), QPoint(109, 69));
        QTest::newRow("Send Mail") << QRect(QPoint(115, 30), QPoint(159, 69));
        QTest::newRow("Start Word") << QRect(QPoint(165, 30), QPoint(209, 69));
        QTest::newRow("Group Mail") << QRect(QPoint(215, 30), QPoint(259, 69));
        QTest::newRow("Print") << QRect(QPoint(265, 30), QPoint(309, 69));
        QTest::newRow("Administration") << QRect(QPoint(530, 5), QPoint(634, 44));
        QTest::newRow("Web") << QRect(QPoint(550, 47), QPoint(654, 79));
        QTest::newRow("Help") << QRect(QPoint(512, 90), QPoint(576, 119));
        QTest::newRow("Close") << QRect(QPoint(592, 90), QPoint(656, 119));
    }
    void mainViewHeaderShowsEveryButton()
    {
        QFETCH(QRect, button);
        ztest::TestDataFolder folder;
        // The installed file, as the main view reads it.
        QPixmap header;
        QVERIFY(zshared::LoadBitmapFile(folder.filePath(QStringLiteral("zenta_bkg.bmp")), &header));
        const QImage image = header.toImage();
        QVERIFY(image.width() >= 657);
        QVERIFY(image.height() >= 124);
        // A picture and its label: many colours where a plain header has few.
        QSet<QRgb> colours;
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 40, qPrintable(QString::number(colours.size())));
    }

    void officesOwnHeaderIsKept()
    {
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(QStringLiteral("zenta_bkg.bmp"));
        QImage own(300, 90, QImage::Format_RGB32);
        own.fill(Qt::darkGreen);
        QVERIFY(QFile::remove(path));
        QVERIFY(own.save(path, "BMP"));
        zsetup::installMainViewHeader(folder.path());
        QCOMPARE(QImage(path).size(), QSize(300, 90));
    }

    void patientTableColumnsInOrder()
    {
        ztest::TestDataFolder folder;
        const QString info = ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                    QStringLiteral("pragma table_info(PatientInformation)"));
        QStringList names;
        for (const QString &line : info.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char('|'), 1, 1);
        QCOMPARE(names.size(), 30);
        QCOMPARE(names.first(), QStringLiteral("ID"));
    }

    void everyTableOfEveryDatabaseExists_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        const QList<QPair<const char *, const char *>> tables = {
            {"ORVO_DataBase.mdb", "PatientInformation"}, {"ORVO_DataBase.mdb", "Configuration"},
            {"ORVO_DataBase.mdb", "VisitInformation"}, {"ORVO_DataBase.mdb", "VisitHistory"},
            {"ORVO_DataBase.mdb", "ChargesHistory"}, {"ORVO_DataBase.mdb", "PatientFinancial"},
            {"ORVO_DataBase.mdb", "FinancialCompanies"}, {"ORVO_DataBase.mdb", "Employees"},
            {"ORVO_DataBase.mdb", "HCFA"}, {"ORVO_DataBase.mdb", "Referrals"},
            {"Scheduler_DataBase.mdb", "Personal"}, {"Scheduler_DataBase.mdb", "OperatingRooms"},
            {"ORVO_Photo_DataBase.mdb", "Photos"}, {"NET_DataBase.mdb", "Configuration"},
        };
        for (const auto &t : tables)
            QTest::newRow(t.second) << QString::fromLatin1(t.first) << QString::fromLatin1(t.second);
    }
    void everyTableOfEveryDatabaseExists()
    {
        QFETCH(QString, database);
        QFETCH(QString, table);
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), database);
        QVERIFY(db.hasTable(table));
    }

    void secondRunKeepsRowsAndAddsMissingColumns()
    {
        ztest::TestDataFolder folder;
        {
            zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
            db.addRow(QStringLiteral("PatientInformation"), {"ID", "LastName"}, {"SM000001", "Smith"});
            zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
            config.setValue(QStringLiteral("nNumber of Patients"), 41);
            config.update();
            // An older installation lacked a column.
            db.exec(QStringLiteral("ALTER TABLE \"Referrals\" RENAME TO \"Referrals_old\""));
            db.exec(QStringLiteral("CREATE TABLE \"Referrals\" (\"Other\" TEXT)"));
        }
        zsetup::DataFolderSetup setup(folder.path());
        setup.run({});
        QVERIFY(setup.generatedPasswords().isEmpty()); // stored logins kept
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        QCOMPARE(db.openTable(QStringLiteral("PatientInformation")).count(), 1);
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QCOMPARE(config.count(), 1);
        QCOMPARE(config.text(QStringLiteral("nNumber of Patients")), QStringLiteral("41"));
        QVERIFY(zsec::checkPassword(config.text(QStringLiteral("Password2")), ztest::TestLogins::AdminPassword));
        QVERIFY(db.openTable(QStringLiteral("Referrals")).hasColumn(QStringLiteral("Source")));
    }

    void secondRunUpgradesAnEarlierDataFolder()
    {
        // A data folder as an earlier version left it: no indexes, amounts in
        // units, yes/no as 1, no format mark.
        ztest::TestDataFolder folder;
        const QString orvo = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString scheduler = folder.filePath(QStringLiteral("Scheduler_DataBase.mdb"));
        const auto indexes = [](const QString &file) {
            return ztest::sqlite(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'")).toInt();
        };
        const int orvoIndexes = indexes(orvo);
        const int schedulerIndexes = indexes(scheduler);
        QVERIFY(orvoIndexes > 20);
        QVERIFY(schedulerIndexes > 5);
        for (const QString &file : {orvo, scheduler}) {
            const QStringList names =
                ztest::sqlite(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")).split(QLatin1Char('\n'));
            QString drop = QStringLiteral("PRAGMA user_version = 0;");
            for (const QString &name : names)
                drop += QStringLiteral("DROP INDEX \"%1\";").arg(name);
            ztest::sqlite(file, drop);
            QCOMPARE(indexes(file), 0);
        }
        ztest::sqlite(orvo, QStringLiteral(
            "INSERT INTO PatientInformation (ID, LastName) VALUES ('SM000001', 'Smith'), ('MU000002', 'Müller');"
            "INSERT INTO ChargesHistory (ID, \"Invoice Number\", \"Surgeon Fee\", SubTotal) "
            "VALUES ('SM000001', 'SM000001-INV7', 1250.5, 1300)"));
        ztest::sqlite(scheduler, QStringLiteral(
            "INSERT INTO Personal (\"Personal Name\", Date, Alarm, Event) VALUES ('Miller, Ann', '2024-05-01', 1, 0)"));

        for (int run = 0; run < 2; ++run) { // the second run changes nothing more
            QTemporaryDir dataHome;
            QProcess setup;
            startSetup(setup, dataHome.path(), {folder.path(), QStringLiteral("--no-prompt")});
            QVERIFY(setup.waitForFinished(60000));
            QCOMPARE(setup.exitCode(), 0);

            QCOMPARE(indexes(orvo), orvoIndexes);
            QCOMPARE(indexes(scheduler), schedulerIndexes);
            QCOMPARE(ztest::sqlite(orvo, QStringLiteral("SELECT ID, LastName FROM PatientInformation ORDER BY rowid")),
                     QStringLiteral("SM000001|Smith\nMU000002|Müller"));
            QCOMPARE(ztest::sqlite(orvo, QStringLiteral("SELECT \"Surgeon Fee\", SubTotal FROM ChargesHistory")),
                     QStringLiteral("12505000|13000000"));
            QCOMPARE(ztest::sqlite(scheduler, QStringLiteral("SELECT Alarm, Event FROM Personal")), QStringLiteral("-1|0"));
            for (const QString &file : {orvo, scheduler})
                QCOMPARE(ztest::sqlite(file, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        }
        zdb::Database db = zdb::Database::open(orvo);
        zdb::Recordset charges = db.openTable(QStringLiteral("ChargesHistory"));
        QCOMPARE(charges.text(QStringLiteral("Surgeon Fee")), QStringLiteral("1250.5"));
        QCOMPARE(db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("LastName"), QStringLiteral("MÜLLER")).count(), 1);
    }

    void noPasswordInTheClear()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        for (const char *column : {"Password2", "Password4", "Password10"}) {
            const QString stored = config.text(QLatin1String(column));
            QVERIFY2(zsec::isPasswordHash(stored), column);
        }
        const QString dump = ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")), QStringLiteral(".dump"));
        for (const QString &secret : {ztest::TestLogins::AdminPassword, ztest::TestLogins::UserPassword,
                                      ztest::TestLogins::ErasePassword})
            QVERIFY(!dump.contains(secret));
    }
};

QTEST_MAIN(tst_Setup)
#include "tst_setup.moc"
