// The real photo program as an office uses it: started from the console's
// button, a patient added there, which the main program (also started from
// the console) takes in at its next poll; the console's Close ends both.

#include "photo/store/PhotoSave.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/NetworkMonitorRecord.h"
#include "shared/suite/ReportRequestBlock.h"
#include "platform/os/StationIdentity.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using ztest::TestLogins;

namespace {

// This workstation's flag of a column in the flag file.
QString flag(const ztest::TestDataFolder &data, int column)
{
    QFile file(data.filePath(QStringLiteral("NetworkMonitor.net")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const zshared::NetworkMonitorRecord record = zshared::NetworkMonitorRecord::fromBytes(file.readAll());
    const int slot = record.slotOf(zos::stationIdentity());
    return slot < 0 ? QString() : record.flag(column, slot);
}

void command(ztest::ProgramDriver &driver, qint64 pid, const QString &line)
{
    QCOMPARE(driver.command(pid, line), QStringLiteral("ok"));
}

// Runs the photo program's save (save PATIENT FILE...) or a patient's
// deletion (patient PATIENT) as a process of its own, killed when it
// reaches the moment (zenta-test-photo-saver): as a crash or a power cut
// cuts it at a workstation. A moment it never reaches lets it end. What it
// printed.
QByteArray cutAt(const QString &folder, int moment, const QStringList &work)
{
    QProcess saver;
    saver.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-photo-saver")),
                QStringList{folder, QString::number(moment), QStringLiteral("1"), QStringLiteral("kill")} << work);
    if (!saver.waitForFinished(ztest::Patience))
        return {};
    return saver.readAllStandardOutput().trimmed();
}

// The files below "Images" (its hidden folder of work under way too), and
// those the rows of Photos name.
QStringList imageFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(QDir(folder).filePath(QStringLiteral("Images")), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList rowFiles(const QString &folder)
{
    const QString rows = ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                                       QStringLiteral("SELECT Photo || '|' || ThumbNail FROM Photos"));
    QStringList files;
    for (const QString &row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        files << row.split(QLatin1Char('|'));
    files.sort();
    return files;
}

bool near(QColor seen, QColor expected)
{
    return std::abs(seen.red() - expected.red()) < 12 && std::abs(seen.green() - expected.green()) < 12
           && std::abs(seen.blue() - expected.blue()) < 12;
}

} // namespace

class tst_PhotoProgram : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void patientAddedInThePhotoProgramReachesTheMainProgram()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *console = driver.start(QStringLiteral("Zenta_Console"), data.path());
        const qint64 consolePid = driver.waitForProgram(QStringLiteral("Zenta_Console"));
        QVERIFY(consolePid);
        QVERIFY(driver.waitForTitle(consolePid, QStringLiteral("ZentaConsole")));

        command(driver, consolePid, QStringLiteral("click 1002"));
        const qint64 photo = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        QVERIFY(photo);
        QVERIFY(driver.waitForTitle(photo, QStringLiteral("ZentaPhoto")));
        // A second start hands over to the first and ends without a log-in.
        QProcess *second = driver.start(QStringLiteral("ZentaPhoto"), data.path());
        QVERIFY(second->waitForFinished(ztest::Patience));
        QVERIFY(ztest::runningProcesses(QStringLiteral("ZentaPhoto")).contains(photo));

        command(driver, consolePid, QStringLiteral("click 1005"));
        const qint64 main = driver.waitForProgram(QStringLiteral("Zenta"));
        QVERIFY(main);
        QVERIFY(driver.waitForTitle(main, QStringLiteral("Zenta (")));
        QCOMPARE(flag(data, 0), QStringLiteral("0"));

        // New... in the photo program: names and a doctor, then Save.
        command(driver, photo, QStringLiteral("menu 32771"));
        QVERIFY(driver.waitForTitle(photo, QStringLiteral("Add New Information and Photos")));
        command(driver, photo, QStringLiteral("click 1002"));
        command(driver, photo, QStringLiteral("type Ann"));
        command(driver, photo, QStringLiteral("click 1003"));
        command(driver, photo, QStringLiteral("type Smith"));
        command(driver, photo, QStringLiteral("click 1034"));
        command(driver, photo, QStringLiteral("key Down"));
        command(driver, photo, QStringLiteral("key Return"));
        command(driver, photo, QStringLiteral("click 1041"));
        ZENTA_TRY_COMPARE(
            ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                          QStringLiteral("SELECT ID, LastName, FirstName, Doctor FROM PatientInformation")),
            QStringLiteral("SA000001|Smith|Ann|Miller, Ann"));
        QVERIFY(driver.waitForTitle(photo, QStringLiteral("ZentaPhoto")));

        // The photo program raised the other programs' flags of this
        // workstation together; the main program reloads at its next poll
        // and clears its own, the scheduler's stays raised.
        ZENTA_TRY_COMPARE(flag(data, 2), QStringLiteral("1"));
        ZENTA_TRY_COMPARE(flag(data, 0), QStringLiteral("0"));
        QCOMPARE(flag(data, 1), QStringLiteral("0"));
        QCOMPARE(driver.messages(), QStringList());

        // The console's Close: the photo program ends at its next tick.
        command(driver, consolePid, QStringLiteral("click 1"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(QStringLiteral("ZentaPhoto")).contains(photo); },
                                ztest::Patience));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(QStringLiteral("Zenta")).contains(main); },
                                ztest::Patience));
    }

    // "Patient Select" of Add/Delete/Modify typed part-way while another
    // workstation (a process of its own) renames or deletes a patient, read
    // again by the program's own refresh between the keys; then Return, as
    // the main program's "Patient by name" takes it: "Ba" with its
    // completion taken back chooses the list's first patient, Baker;
    // "Smith, K" completed to Smith, Kate follows her renamed to a name
    // that still begins so, and Return chooses her; renamed out of those
    // letters or deleted, she leaves the list, the box keeps "Smith, K" and
    // Return chooses nobody, not Smith, Kim. The patient chosen shows in
    // the dialog's name boxes.
    void aNameTypedPartWayFollowsARenameElsewhere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("backspace");
        QTest::addColumn<QString>("column"); // empty: no change; "delete": deleted
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");  // the box after the refresh
        QTest::addColumn<QString>("chosen"); // "First Last" in the name boxes after Return
        QTest::newRow("completion taken back") << "Ba" << true << ""
                                               << ""
                                               << "Ba"
                                               << "Carl Baker";
        QTest::newRow("renamed, still begins so") << "Smith, K" << false << "FirstName"
                                                  << "Katherine"
                                                  << "Smith, Katherine"
                                                  << "Katherine Smith";
        QTest::newRow("renamed out of the letters") << "Smith, K" << false << "LastName"
                                                    << "Smythe"
                                                    << "Smith, K"
                                                    << "Amy Adams";
        QTest::newRow("deleted") << "Smith, K" << false << "delete"
                                 << ""
                                 << "Smith, K"
                                 << "Amy Adams";
    }
    void aNameTypedPartWayFollowsARenameElsewhere()
    {
        QFETCH(QString, typed);
        QFETCH(bool, backspace);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess console;
        QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size));
        ztest::TestDataFolder data;
        const QString mainDb = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                             "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) VALUES "
                                             "('AA000001', 'Adams', 'Amy', 'Miller, Ann'), "
                                             "('SK000002', 'Smith', 'Kate', 'Miller, Ann'), "
                                             "('BC000003', 'Baker', 'Carl', 'Miller, Ann'), "
                                             "('SK000004', 'Smith', 'Kim', 'Miller, Ann'), "
                                             "('BD000005', 'Barnes', 'Dora', 'Miller, Ann')"));
        // This workstation and the other one, as the console registers them.
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), zos::stationIdentity());
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::otherStation());
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *photo = driver.start(QStringLiteral("ZentaPhoto"), data.path());
        const qint64 pid = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        QVERIFY(driver.waitForTitle(pid, QStringLiteral("ZentaPhoto")));
        const auto box = [&] { return driver.command(pid, QStringLiteral("property 1039 text")); };
        const auto names = [&] {
            return driver.command(pid, QStringLiteral("property 1002 text")) + QLatin1Char(' ')
                   + driver.command(pid, QStringLiteral("property 1003 text"));
        };
        // Add/Delete/Modify..., Adams chosen first.
        command(driver, pid, QStringLiteral("menu 32772"));
        QVERIFY(driver.waitForTitle(pid, QStringLiteral("Add/Modify existing Information and Photos")));
        command(driver, pid, QStringLiteral("click 1039"));
        command(driver, pid, QStringLiteral("key Down"));
        command(driver, pid, QStringLiteral("key Return"));
        ZENTA_TRY_COMPARE(names(), QStringLiteral("Amy Adams"));

        // Adams's name taken away key by key, as the clerk clears the box.
        command(driver, pid, QStringLiteral("click 1039"));
        command(driver, pid, QStringLiteral("key End"));
        for (int i = 0; i < 20 && !box().isEmpty(); ++i)
            command(driver, pid, QStringLiteral("key BackSpace"));
        ZENTA_TRY_COMPARE(box(), QString());
        command(driver, pid, QStringLiteral("type ") + typed);
        ZENTA_TRY_COMPARE(box(),
                          typed == QLatin1String("Ba") ? QStringLiteral("Baker, Carl") : QStringLiteral("Smith, Kate"));
        if (backspace) {
            command(driver, pid, QStringLiteral("key BackSpace"));
            ZENTA_TRY_COMPARE(box(), typed);
        }
        if (!column.isEmpty()) {
            if (column == QLatin1String("delete"))
                QVERIFY(ztest::removePatientElsewhere(data.path(), ztest::otherStation(), QStringLiteral("SK000002")));
            else
                QVERIFY(ztest::changePatientElsewhere(data.path(), ztest::otherStation(), QStringLiteral("SK000002"),
                                                      {{column, value}}));
            // The refresh read the lists again once this workstation's flag
            // is down.
            const auto flagDown = [&] {
                QString flag;
                zshared::NetworkMonitorFile::readFlag(data.path(), zos::stationIdentity(), zshared::PatientChangePhoto,
                                                      &flag);
                return flag == QLatin1String("0");
            };
            ZENTA_TRY_VERIFY(flagDown());
        }
        QCOMPARE(box(), shown);
        command(driver, pid, QStringLiteral("key Return"));
        ZENTA_TRY_COMPARE(names(), chosen);
        const QString last = chosen.section(QLatin1Char(' '), 1);
        ZENTA_TRY_COMPARE(box(), chosen == QLatin1String("Amy Adams")
                                     ? shown
                                     : last + QStringLiteral(", ") + chosen.section(QLatin1Char(' '), 0, 0));
        QCOMPARE(driver.messages(), QStringList());
        photo->kill();
        QVERIFY(photo->waitForFinished(ztest::Patience));
    }

    // A patient's deletion and a save of photos, each cut by a kill mid-way
    // (the deletion once the patient's rows went, the save with one of two
    // photos placed): the next start of the real main program finishes the
    // deletion, leaving nothing of the patient, and the next start of the
    // real photo program the save, every row with its files and every file
    // with its row. Nothing half stays, and nobody is told anything.
    void theProgramsStartsFinishWhatKillsCut()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        const QString mainDb = QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString photoDb = QDir(folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                             "('SA000012', 'Smith', 'Ann'), ('BA000013', 'Baker', 'Al'); "
                                             "INSERT INTO ChargesHistory (ID) VALUES ('SA000012'); "
                                             "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                             "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        QTemporaryDir chosen;
        QStringList pictures;
        for (int i = 0; i < 4; ++i)
            pictures << ztest::writeJpeg(chosen.filePath(QStringLiteral("%1.jpg").arg(i)), QSize(320, 240),
                                         QColor(40 * i, 90, 200));
        // The patient to delete has two photos and a document.
        QCOMPARE(
            cutAt(folder, -1, QStringList{QStringLiteral("save"), QStringLiteral("SA000012")} << pictures.mid(0, 2)),
            QByteArray("done"));
        ztest::writeFile(QDir(folder).filePath(QStringLiteral("PDFReport/SA000012_Visit.pdf")));
        QCOMPARE(cutAt(folder, int(zshared::PatientRecords::DeleteMoment::PatientRowsDeleted),
                       {QStringLiteral("patient"), QStringLiteral("SA000012")}),
                 QByteArray("at 1"));
        QCOMPARE(cutAt(folder, int(PhotoSaveMoment::PhotoPlaced),
                       QStringList{QStringLiteral("save"), QStringLiteral("BA000013")} << pictures.mid(2)),
                 QByteArray("at 7"));
        // Half done: the deleted patient's photos and rows are left, and
        // the other's rows name files still set aside.
        QVERIFY(!ztest::filesNaming(folder, QStringLiteral("SA000012")).isEmpty());
        QVERIFY(imageFiles(folder) != rowFiles(folder));

        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        command(driver, consolePid, QStringLiteral("click 1005"));
        const qint64 main = driver.waitForProgram(QStringLiteral("Zenta"));
        QVERIFY(main);
        QVERIFY(driver.waitForTitle(main, QStringLiteral("Zenta (")));
        // The main program's start finished the deletion.
        QCOMPARE(ztest::filesNaming(folder, QStringLiteral("SA000012")), QStringList());
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT DISTINCT ID FROM Photos")), QStringLiteral("BA000013"));

        command(driver, consolePid, QStringLiteral("click 1002"));
        const qint64 photo = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        QVERIFY(photo);
        QVERIFY(driver.waitForTitle(photo, QStringLiteral("ZentaPhoto")));
        // The photo program's start finished the save: both photos stored
        // whole, nothing set aside.
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos WHERE ID = 'BA000013'")),
                 QStringLiteral("2"));
        QCOMPARE(imageFiles(folder), rowFiles(folder));
        for (const QString &file : rowFiles(folder))
            QVERIFY2(!QImage(QDir(folder).filePath(file)).isNull(), qPrintable(file));
        QCOMPARE(ztest::notesAside(folder), QStringList());
        QCOMPARE(driver.messages(), QStringList());

        command(driver, consolePid, QStringLiteral("click 1"));
        QVERIFY(console->waitForFinished(ztest::Patience));
    }

    // Two workstations add photos of two patients at the same moment: each
    // photo and thumbnail shows its own patient's picture, every stored
    // file has its row and every row its files.
    void twoWorkstationsAddPhotosAtOnce()
    {
        constexpr int PerPatient = 12;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        const QString mainDb = QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                             "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        ztest::sqlite(mainDb, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) VALUES "
                                             "('AA000001', 'Adams', 'Amy', 'Miller, Ann'), "
                                             "('BB000002', 'Brown', 'Ben', 'Miller, Ann')"));
        ztest::sqlite(mainDb,
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
        struct Patient
        {
            QString id;
            QColor colour;
            QStringList files;
        };
        QTemporaryDir chosen;
        Patient patients[2] = {{QStringLiteral("AA000001"), QColor(210, 40, 40), {}},
                               {QStringLiteral("BB000002"), QColor(40, 60, 210), {}}};
        for (Patient &patient : patients)
            for (int i = 0; i < PerPatient; ++i)
                patient.files << ztest::writeJpeg(chosen.filePath(QStringLiteral("%1-%2.jpg").arg(patient.id).arg(i)),
                                                  QSize(2000, 1500), patient.colour);
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());

        // Each workstation: its own console (the block), its own identity.
        ztest::ProgramDriver driver;
        const auto workstation = [&](ztest::HolderProcess &console, const QString &station, qint64 other) -> qint64 {
            if (!console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size))
                return 0;
            return driver.startWorkstation(QStringLiteral("ZentaPhoto"), folder, station, other, [&](qint64 pid) {
                return driver.activeTitle(pid).startsWith(QLatin1String("ZentaPhoto"));
            });
        };
        ztest::IsolatedRuntime runtimeA;
        ztest::HolderProcess consoleA;
        const qint64 a = workstation(consoleA, QStringLiteral("02:00:00:00:00:0A"), 0);
        QVERIFY(a);
        ztest::IsolatedRuntime runtimeB;
        ztest::HolderProcess consoleB;
        const qint64 b = workstation(consoleB, QStringLiteral("02:00:00:00:00:0B"), a);
        QVERIFY(b);

        // On each: Add/Delete/Modify..., its patient, the procedure and the
        // patient's pictures chosen in the file dialog.
        const qint64 pids[2] = {a, b};
        for (int w = 0; w < 2; ++w) {
            const qint64 pid = pids[w];
            command(driver, pid, QStringLiteral("menu 32772"));
            QVERIFY(driver.waitForTitle(pid, QStringLiteral("Add/Modify existing Information and Photos")));
            command(driver, pid, QStringLiteral("click 1039"));
            for (int down = 0; down <= w; ++down)
                command(driver, pid, QStringLiteral("key Down"));
            command(driver, pid, QStringLiteral("key Return"));
            ZENTA_TRY_COMPARE(driver.command(pid, QStringLiteral("property 1003 text")),
                              w ? QStringLiteral("Brown") : QStringLiteral("Adams"));
            command(driver, pid, QStringLiteral("click 1033"));
            command(driver, pid, QStringLiteral("key Down"));
            command(driver, pid, QStringLiteral("key Return"));
            ZENTA_TRY_COMPARE(driver.command(pid, QStringLiteral("property 1033 currentText")),
                              QStringLiteral("Rhinoplasty"));
            command(driver, pid, QStringLiteral("click 1001"));
            QVERIFY(driver.waitForTitle(pid, QStringLiteral("Add pictures")));
            QStringList quoted;
            for (const QString &file : patients[w].files)
                quoted << QLatin1Char('"') + file + QLatin1Char('"');
            command(driver, pid, QStringLiteral("type ") + quoted.join(QLatin1Char(' ')));
            command(driver, pid, QStringLiteral("key Return"));
            QVERIFY(QTest::qWaitFor([&] { return driver.activeTitle(pid) != QLatin1String("Add pictures"); },
                                    ztest::Patience));
        }
        // Saved as close together as two workstations can.
        command(driver, a, QStringLiteral("click 1041"));
        command(driver, b, QStringLiteral("click 1041"));
        const QString photoDb = QDir(folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        const auto rows = [&] { return ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos")); };
        (void)QTest::qWaitFor([&] { return rows() == QString::number(2 * PerPatient) || !driver.messages().isEmpty(); },
                              ztest::Patience);
        QVERIFY2(driver.messages().isEmpty(), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        QCOMPARE(rows(), QString::number(2 * PerPatient));

        QStringList named;
        for (const Patient &patient : patients) {
            const QStringList rows = ztest::sqlite(photoDb,
                                                   QStringLiteral("SELECT Photo || '|' || ThumbNail FROM Photos "
                                                                  "WHERE ID = '%1'")
                                                       .arg(patient.id))
                                         .split(QLatin1Char('\n'));
            QCOMPARE(rows.size(), PerPatient);
            for (const QString &row : rows) {
                // The rows name the files in the data folder.
                const QString photo = QDir(folder).filePath(row.section(QLatin1Char('|'), 0, 0));
                const QString thumbnail = QDir(folder).filePath(row.section(QLatin1Char('|'), 1, 1));
                named << QFileInfo(photo).canonicalFilePath() << QFileInfo(thumbnail).canonicalFilePath();
                const QImage picture(photo);
                const QImage thumb(thumbnail);
                QCOMPARE(thumb.size(), QSize(60, 50));
                QVERIFY2(near(picture.pixelColor(1000, 750), patient.colour), qPrintable(photo));
                for (const QPoint at : {QPoint(5, 5), QPoint(30, 25), QPoint(55, 45)})
                    QVERIFY2(near(thumb.pixelColor(at), patient.colour),
                             qPrintable(QStringLiteral("%1 of %2 shows %3")
                                            .arg(thumbnail, patient.id, thumb.pixelColor(at).name())));
            }
        }
        // Every file of the patients' folders and of the thumbnails has its row.
        QStringList files;
        for (const QString &sub : {QStringLiteral("Images/AA000001"), QStringLiteral("Images/BB000002"),
                                   QStringLiteral("Images/thumbnails")})
            for (const QFileInfo &file : QDir(QDir(folder).filePath(sub)).entryInfoList(QDir::Files | QDir::Hidden))
                files << file.canonicalFilePath();
        files.sort();
        named.sort();
        QCOMPARE(files, named);
    }
};

QTEST_MAIN(tst_PhotoProgram)
#include "tst_photoprogram.moc"
