#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "setup/DataFolderSetup.h"
#include "setup/InstallationFiles.h"
#include "shared/suite/LoadBitmapFile.h"
#include "tests/support/PdfReadBack.h"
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
        for (const char *name :
             {"ORVO_DataBase.mdb", "Scheduler_DataBase.mdb", "ORVO_Photo_DataBase.mdb", "NET_DataBase.mdb",
              "Reports.mdb", "FTPdata_DataBase.mdb", "Zenta.ini", "PDFReport", "ZentaDocuments", "orvo_help/index.htm",
              "HCFA1500.jpg", "console_bkg.bmp", "zenta_bkg.bmp", "hcfa.bmp", "zenta_bkg_appoint.bmp",
              "zenta_bkg_photos.bmp", "marketing_bkg.bmp", "orvo_help/ASAbstract.pdf", "Images/thumbnails"})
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

    void installationFileIsWhatItsNameSays_data()
    {
        // What the file tool (an outside reader) makes of each file the
        // programs load from the data folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("claim screen") << QStringLiteral("hcfa.bmp")
                                      << QStringLiteral("PC bitmap, Windows 3.x format, 770 x 960 x 24");
        QTest::newRow("scheduler") << QStringLiteral("zenta_bkg_appoint.bmp")
                                   << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 130 x 24");
        QTest::newRow("photos") << QStringLiteral("zenta_bkg_photos.bmp")
                                << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 130 x 24");
        QTest::newRow("marketing") << QStringLiteral("marketing_bkg.bmp")
                                   << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 240 x 24");
        QTest::newRow("main view") << QStringLiteral("zenta_bkg.bmp")
                                   << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 130 x 24");
        QTest::newRow("console") << QStringLiteral("console_bkg.bmp")
                                 << QStringLiteral("PC bitmap, Windows 3.x format, 506 x 140 x 24");
        QTest::newRow("claim paper") << QStringLiteral("HCFA1500.jpg")
                                     << QStringLiteral("JPEG image data, JFIF standard");
        QTest::newRow("abstract help") << QStringLiteral("orvo_help/ASAbstract.pdf") << QStringLiteral("PDF document");
    }
    void installationFileIsWhatItsNameSays()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        ztest::TestDataFolder folder;
        QProcess tool;
        tool.start(QStringLiteral("file"), {QStringLiteral("-b"), folder.filePath(file)});
        QVERIFY(tool.waitForFinished(10000));
        const QString said = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(said.startsWith(kind), qPrintable(said));
    }

    void abstractHelpExplainsTheForm()
    {
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(QStringLiteral("orvo_help/ASAbstract.pdf"));
        QCOMPARE(ztest::qpdfProblems(path), QString());
        const QString text = ztest::pdfText(path).simplified();
        for (const char *words : {"A. Facility ID", "B Abstract Record", "1. DOB", "2. Sex", "3. Race", "4. Ethnicity",
                                  "5. Zip Code", "6. SSN", "7. Service Date", "14. Disposition of Patient", "Diagnosis",
                                  "E-Code", "Procedure", "National Provider ID", "Save to File...", "Clear",
                                  "Setup/Add/Modify All Codes...", "384 characters", "373 - 382"})
            QVERIFY2(text.contains(QLatin1String(words)), words);
        QVERIFY(text.contains(QStringLiteral("15. Expected Source of")));
        ztest::pdfPagePng(path, 1, QStringLiteral("setup_asabstract"), 60);
    }

    void mailTypesAreReadyWithTheirTexts()
    {
        ztest::TestDataFolder folder;
        const QString db = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QStringList rows =
            ztest::sqlite(db, QStringLiteral("SELECT Types, length(Body) FROM MailTypes")).split(QLatin1Char('\n'));
        QVERIFY(rows.size() >= 8);
        QSet<QString> names;
        for (const QString &row : rows) {
            const QString name = row.section(QLatin1Char('|'), 0, 0);
            QVERIFY2(!name.isEmpty(), qPrintable(row));
            QVERIFY2(row.section(QLatin1Char('|'), 1).toInt() > 100, qPrintable(row));
            names.insert(name);
        }
        QCOMPARE(names.size(), rows.size());
        QVERIFY(names.contains(QStringLiteral("Appointment Reminder")));
        // Lines of a body keep their breaks.
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT instr(Body, char(10) || '- ') > 0 FROM MailTypes "
                                                  "WHERE Types = 'Surgery Preparation'")),
                 QStringLiteral("1"));
    }

    // The office rewrites a body; a second run of the set-up adds no row
    // and keeps what the office wrote.
    void secondRunKeepsTheOfficesMailTexts()
    {
        ztest::TestDataFolder folder;
        const QString db = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString count = ztest::sqlite(db, QStringLiteral("SELECT COUNT(*) FROM MailTypes"));
        ztest::sqlite(db, QStringLiteral("UPDATE MailTypes SET Body = 'Our own words.' "
                                         "WHERE Types = 'Appointment Reminder'"));
        zsetup::DataFolderSetup(folder.path()).run({});
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COUNT(*) FROM MailTypes")), count);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Body FROM MailTypes WHERE Types = 'Appointment Reminder'")),
                 QStringLiteral("Our own words."));
    }

    void officesOwnFilesAreKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("installer");
        QTest::newRow("main view") << "zenta_bkg.bmp" << 0;
        QTest::newRow("claim screen") << "hcfa.bmp" << 1;
        QTest::newRow("scheduler") << "zenta_bkg_appoint.bmp" << 2;
        QTest::newRow("photos") << "zenta_bkg_photos.bmp" << 3;
        QTest::newRow("marketing") << "marketing_bkg.bmp" << 4;
        QTest::newRow("abstract help") << "orvo_help/ASAbstract.pdf" << 5;
    }
    void officesOwnFilesAreKept()
    {
        QFETCH(QString, file);
        QFETCH(int, installer);
        using Installer = void (*)(const QString &);
        const Installer installers[] = {zsetup::installMainViewHeader,      zsetup::installClaimScreenPicture,
                                        zsetup::installSchedulerBackground, zsetup::installPhotoBackground,
                                        zsetup::installMarketingBackground, zsetup::installAbstractHelp};
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(file);
        QVERIFY(QFile::remove(path));
        ztest::writeFile(path);
        const QByteArray own = readText(path).toUtf8();
        installers[installer](folder.path());
        QCOMPARE(readText(path).toUtf8(), own);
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
