// The programs of the suite at work in a data folder the set-up gave to the
// office's group, under the file mode mask most desktop sessions have (022):
// the change-flag file the console makes, a profile the main program sets
// aside, a planner the scheduler writes, and a photo added as the photo
// program adds one.
// Everything in the folder stays the group's: files 0660, folders 2770,
// nothing for others, so a colleague's account can go on with all of it.

#include "photo/store/PhotoSave.h"
#include "platform/os/GroupFileModes.h"
#include "platform/settings/ProgramSettings.h"
#include "setup/FolderAccess.h"
#include "shared/suite/SuiteSettings.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using ztest::TestLogins;

namespace {

// The scheduler's File menu command that prints the week's planner.
constexpr int PrintWeekCommand = 32774;

// Every entry of the folder (the folder itself included) whose mode is not
// the set-up's, with its mode.
QStringList strayModes(const QString &folder)
{
    QStringList entries{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    QStringList stray;
    for (const QString &entry : entries) {
        struct stat st{};
        if (::lstat(QFile::encodeName(entry).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        const int mode = int(st.st_mode & 07777);
        if (mode != (S_ISDIR(st.st_mode) ? 02770 : 0660))
            stray << QStringLiteral("%1 %2").arg(mode, 4, 8, QLatin1Char('0')).arg(QDir(folder).relativeFilePath(entry));
    }
    return stray;
}

class UmaskGuard
{
public:
    explicit UmaskGuard(mode_t mask) : m_before(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_before); }

private:
    mode_t m_before;
};

void ok(ztest::ProgramDriver &driver, qint64 pid, const QString &line)
{
    QCOMPARE(driver.command(pid, line), QStringLiteral("ok"));
}

} // namespace

class tst_GroupFileModes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void whatTheProgramsMakeStaysTheGroups()
    {
        const UmaskGuard mask(022);
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        const QString folder = QDir(data.path()).canonicalPath();
        // As the set-up command leaves it for the office's group.
        gid_t group = 0;
        QVERIFY(zsetup::officeGroup(QString(), &group));
        QVERIFY(zsetup::restrictToOfficeGroup(folder, group).failures.isEmpty());
        QVERIFY2(strayModes(folder).isEmpty(), qPrintable(strayModes(folder).join(QLatin1Char('\n'))));
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        // The console makes the change-flag file afresh.
        QFile::remove(data.filePath(QStringLiteral("NetworkMonitor.net")));
        // A dropped file that is no profile, there for a while.
        const QString broken = data.filePath(QStringLiteral("broken.zta"));
        {
            QFile out(broken);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("no profile at all");
            out.close();
            QVERIFY(out.open(QIODevice::ReadWrite));
            QVERIFY(out.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        }
        // A photo from the user's own pictures, readable by everyone.
        QTemporaryDir pictures;
        const QString photo = pictures.filePath(QStringLiteral("knee.jpg"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(photo));
        // The scheduler shows the staff: Print Week prints their planner.
        zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Scheduler);
        settings.SetInt(QStringLiteral("Selector"), 1);
        settings.SetInt(QStringLiteral("Personal"), 0);
        settings.SetInt(QStringLiteral("Day Style"), 1);
        settings.SetInt(QStringLiteral("View Mode"), 2);

        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::IsolatedRuntime runtime;
        ztest::StandInOpener opener;
        ztest::ProgramDriver driver;
        QProcess *console = driver.start(QStringLiteral("Zenta_Console"), folder);
        const qint64 consolePid = driver.waitForProgram(QStringLiteral("Zenta_Console"));
        QVERIFY(consolePid);
        QVERIFY(driver.waitForTitle(consolePid, QStringLiteral("ZentaConsole")));
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("NetworkMonitor.net"))));

        // The main program sets the broken file aside at its first look.
        ok(driver, consolePid, QStringLiteral("click 1005"));
        const qint64 main = driver.waitForProgram(QStringLiteral("Zenta"));
        QVERIFY(main);
        ZENTA_TRY_VERIFY(QFileInfo::exists(data.filePath(QStringLiteral("Rejected/broken.zta"))));

        // The scheduler's planner of the week.
        ok(driver, consolePid, QStringLiteral("click 1001"));
        const qint64 scheduler = driver.waitForProgram(QStringLiteral("ZentaAppointment"));
        QVERIFY(scheduler);
        QVERIFY(driver.waitForTitle(scheduler, QStringLiteral("ZentaAppointment")));
        ok(driver, scheduler, QStringLiteral("menu %1").arg(PrintWeekCommand));
        const QString week = QDir(folder).filePath(QStringLiteral("PDFReport/_WeeklyStaff.pdf"));
        ZENTA_TRY_COMPARE(opener.documents({week}), QStringList{week});

        // The console's Close ends them all; then nothing in the folder is
        // left to the user's mask.
        ok(driver, consolePid, QStringLiteral("click 1"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(QTest::qWaitFor(
            [] {
                return ztest::runningProcesses(QStringLiteral("Zenta")).isEmpty()
                       && ztest::runningProcesses(QStringLiteral("ZentaAppointment")).isEmpty();
            },
            ztest::Patience));

        // A photo added as the photo program adds it, under the file modes
        // the program takes at its start: the patient's folder, the copy,
        // the working bitmap and the thumbnail.
        zos::useGroupFileModes();
        PhotoSaveRequest request;
        request.dataFolder = folder;
        request.patientId = QStringLiteral("SA000001");
        request.date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        request.doctor = QStringLiteral("Miller, Ann");
        request.files = {photo};
        const QStringList stored = PhotoSave::StorePhotos(request);
        QCOMPARE(stored.size(), 1);
        const QString photoRow = ztest::sqlite(data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")),
                                               QStringLiteral("SELECT Photo || '|' || ThumbNail FROM Photos"));
        // The row names the files in the data folder.
        for (const QString &made : photoRow.split(QLatin1Char('|')))
            QVERIFY2(QFileInfo::exists(QDir(folder).filePath(made)), qPrintable(made));
        QVERIFY(QFileInfo::exists(week));
        const QStringList stray = strayModes(folder);
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
    }

    // The helper programs the tests start in the place of another
    // workstation, run as an account of the office under the same mask:
    // what they make in the data folder (the folder of work under way and
    // its notes, a patient's photo folder, a photo and its thumbnail) stays
    // the group's, so that the other accounts' saves go on.
    void whatTheTestsHelpersMakeStaysTheGroups_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QStringList>("work");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("the patient remover")
            << "zenta-test-patient-remover"
            << QStringList{QStringLiteral("02:00:00:00:00:0B"), QStringLiteral("SA000001")} << QByteArray("deleted");
        QTest::newRow("the photo saver") << "zenta-test-photo-saver"
                                         << QStringList{QStringLiteral("-1"), QStringLiteral("1"),
                                                        QStringLiteral("kill"), QStringLiteral("save"),
                                                        QStringLiteral("BA000002")}
                                         << QByteArray("done");
    }
    void whatTheTestsHelpersMakeStaysTheGroups()
    {
        QFETCH(QString, helper);
        QFETCH(QStringList, work);
        QFETCH(QByteArray, said);
        const UmaskGuard mask(022);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        gid_t group = 0;
        QVERIFY(zsetup::officeGroup(QString(), &group));
        QVERIFY(zsetup::restrictToOfficeGroup(folder, group).failures.isEmpty());
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES "
                                     "('SA000001', 'Smith', 'Ann'), ('BA000002', 'Baker', 'Al')"));
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Images/.saving"))));
        QTemporaryDir pictures;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString photo = pictures.filePath(QStringLiteral("knee.jpg"));
        QVERIFY(picture.save(photo));
        if (helper == QLatin1String("zenta-test-photo-saver"))
            work << photo;

        QProcess run;
        run.start(QDir(QCoreApplication::applicationDirPath()).filePath(helper), QStringList{folder} << work);
        QVERIFY(run.waitForFinished(ztest::Patience));
        QCOMPARE(run.readAllStandardOutput().trimmed(), said);
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("Images/.saving"))));
        const QStringList stray = strayModes(folder);
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_GroupFileModes)
#include "tst_groupfilemodes.moc"
