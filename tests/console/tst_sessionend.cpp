// The desktop's session ended at once, with no request to save before it:
// the session manager tells every program to end (Die) and nothing more, as
// xsm's Shutdown, Immediately, does. Each program takes that as it takes a
// log-out or a SIGTERM: a dialog or screen holding typing nobody saved asks
// its question, with Cancel, once; Yes stores what was typed and the program
// ends, No lets it go and the program ends, Cancel keeps the program with the
// typing. A program holding nothing ends at once, with success.

#include "platform/ui/DialogClosing.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/SessionManager.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QTest>

using ztest::SessionManager;
using ztest::TestLogins;

// The session manager reaches the programs on the X platform only: an X
// server of the test's own.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

namespace {

const QString Zenta = QStringLiteral("Zenta");
const QString Scheduler = QStringLiteral("ZentaAppointment");
const QString Photo = QStringLiteral("ZentaPhoto");
const QString Marketing = QStringLiteral("Zenta_Marketing");

// A window holding typing: which program, how it is opened from the
// program's main window and typed into, the one question every way out
// asks of it, and where a store puts the typing.
struct Typing
{
    QString program;
    QString title;       // of the window holding the typing
    QStringList steps;   // driver commands, from the main window on
    int box = 0;         // the control showing the typing
    QString property;    // its property holding it
    QString text;        // what is typed there
    QString question;
    QString database{};  // where a store puts it, and the query that reads it
    QString storedSql{};
    QString stored{};    // what a store leaves there
    bool storable = true; // the mail: Yes lets it go, No keeps it
};

Typing typing(const QString &window)
{
    const QString main = QStringLiteral("ORVO_DataBase.mdb");
    if (window == QLatin1String("general setup"))
        return {.program = Zenta,
                .title = QStringLiteral("Zenta ("),
                .steps = {QStringLiteral("click 12810"), QStringLiteral("click 12311")},
                .box = 1347,
                .property = QStringLiteral("text"),
                .text = QStringLiteral("Lakeside"),
                .question = QStringLiteral("Save changes to general setup ?"),
                .database = main,
                .storedSql = QStringLiteral("SELECT OfficeName FROM Configuration"),
                .stored = QStringLiteral("Lakeside")};
    if (window == QLatin1String("patient information"))
        return {.program = Zenta,
                .title = QStringLiteral("Zenta ("),
                .steps = {QStringLiteral("set 1045 text Ann")},
                .box = 1043,
                .property = QStringLiteral("text"),
                .text = QStringLiteral("Smith"),
                .question = QStringLiteral("Save changes to patient information ?"),
                .database = main,
                .storedSql = QStringLiteral("SELECT LastName FROM PatientInformation WHERE LastName = 'Smith'"),
                .stored = QStringLiteral("Smith")};
    if (window == QLatin1String("add/modify"))
        return {.program = Photo,
                .title = QStringLiteral("Add New Information and Photos"),
                .steps = {QStringLiteral("menu 32771"), QStringLiteral("set 1002 text Ann"),
                          QStringLiteral("set 1034 currentIndex 1")},
                .box = 1003,
                .property = QStringLiteral("text"),
                .text = QStringLiteral("Smith"),
                .question = zui::saveChangesQuestion(),
                .database = main,
                .storedSql = QStringLiteral("SELECT LastName || ',' || FirstName FROM PatientInformation "
                                             "WHERE LastName = 'Smith'"),
                .stored = QStringLiteral("Smith,Ann")};
    if (window == QLatin1String("scheduler setup"))
        // Settings, Scheduler...: the interval of an hour chosen.
        return {.program = Scheduler,
                .title = QStringLiteral("Setup"),
                .steps = {QStringLiteral("menu 32779")},
                .box = 1119,
                .property = QStringLiteral("currentIndex"),
                .text = QStringLiteral("2"),
                .question = zui::saveChangesQuestion(),
                .database = main,
                .storedSql = QStringLiteral("SELECT \"Scheduler Interval\" FROM Configuration"),
                .stored = QStringLiteral("60")};
    return {.program = Marketing,
            .title = QStringLiteral("Mail to the selected list from generated report page"),
            .steps = {QStringLiteral("click 1000"), QStringLiteral("click 1019")},
            .box = 1080,
            .property = QStringLiteral("text"),
            .text = QStringLiteral("Spring hours"),
            .question = zui::dropChangesQuestion(),
            .storable = false};
}

QString mainTitle(const QString &program)
{
    for (const ztest::ConsoleModule &module : ztest::consoleModules())
        if (module.program == program)
            return module.title;
    return QString();
}

int consoleButton(const QString &program)
{
    for (const ztest::ConsoleModule &module : ztest::consoleModules())
        if (module.program == program)
            return module.button;
    return 0;
}

// The office's rows each window needs.
void seed(const QString &folder)
{
    ztest::SchedulerOffice::seed(folder);
    const QString main = QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
    ztest::sqlite(main, QStringLiteral("UPDATE Configuration SET OfficeName = ''"));
    ztest::sqlite(main, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddressCity, Email) "
                                       "VALUES ('SA000001', 'Lake', 'Anne', 'Boston', 'anne@example.org')"));
}

} // namespace

class tst_SessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ztest::SchedulerOffice::useOwnSettingsFolder(); }
    // The scheduler's settings of this test alone.
    void init() { ztest::SchedulerOffice::clearSettings(); }
    void cleanup()
    {
        qunsetenv("ZENTA_LOGIN");
        qunsetenv("ZENTA_MESSAGE_ANSWERS");
    }

    // Per program a dialog or a screen holding typing, and each answer of
    // its question (the main program's general setup and screens ask Yes
    // or No, as their close does).
    void endAtOnceAsksAsALogOutDoes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("answer");
        for (const char *answer : {"Yes", "No", "Cancel"}) {
            QTest::addRow("add/modify, %s", answer) << QStringLiteral("add/modify") << QString::fromLatin1(answer);
            QTest::addRow("scheduler setup, %s", answer)
                << QStringLiteral("scheduler setup") << QString::fromLatin1(answer);
        }
        QTest::newRow("general setup, Yes") << QStringLiteral("general setup") << QStringLiteral("Yes");
        QTest::newRow("general setup, No") << QStringLiteral("general setup") << QStringLiteral("No");
        QTest::newRow("patient information, Yes") << QStringLiteral("patient information") << QStringLiteral("Yes");
        QTest::newRow("patient information, No") << QStringLiteral("patient information") << QStringLiteral("No");
        QTest::newRow("mail, Yes") << QStringLiteral("mail") << QStringLiteral("Yes");
        QTest::newRow("mail, No") << QStringLiteral("mail") << QStringLiteral("No");
    }
    void endAtOnceAsksAsALogOutDoes()
    {
        QFETCH(QString, window);
        QFETCH(QString, answer);
        QVERIFY(g_display.isAvailable());
        const Typing typed = typing(window);
        ztest::IsolatedRuntime runtime;
        SessionManager session;
        QVERIFY(session.isListening());
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        const auto stored = [&] {
            return typed.storedSql.isEmpty()
                       ? QString()
                       : ztest::sqlite(QDir(folder).filePath(typed.database), typed.storedSql);
        };
        const QString before = stored();
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        qputenv("ZENTA_MESSAGE_ANSWERS", answer.toUtf8());
        ztest::ProgramDriver driver;
        driver.setPlatform(QStringLiteral("xcb"));

        // The program as its console started it, the typing in place.
        const qint64 console = driver.startConsole(folder);
        QVERIFY(console);
        QCOMPARE(driver.command(console, QStringLiteral("click %1").arg(consoleButton(typed.program))),
                 QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(typed.program);
        QVERIFY(pid);
        QVERIFY2(driver.waitForTitle(pid, mainTitle(typed.program)), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        for (const QString &step : typed.steps)
            QVERIFY2(driver.command(pid, step) == QLatin1String("ok"), qPrintable(step));
        QVERIFY2(driver.waitForTitle(pid, typed.title), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        QCOMPARE(driver.command(pid, QStringLiteral("set %1 %2 %3").arg(typed.box).arg(typed.property, typed.text)),
                 QStringLiteral("ok"));
        const auto shown = [&] {
            return driver.command(pid, QStringLiteral("property %1 %2").arg(typed.box).arg(typed.property));
        };
        ZENTA_TRY_COMPARE(shown(), typed.text);
        // The console and the program in the session, their first saves done.
        QVERIFY(session.waitForClients(2));

        QCOMPARE(session.endAtOnce(), 2);
        QVERIFY2(driver.waitForMessage(typed.question), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        const bool ends = typed.storable ? answer != QLatin1String("Cancel") : answer == QLatin1String("Yes");
        if (ends) {
            QVERIFY2(QTest::qWaitFor([&] { return ztest::processGone(pid); }, ztest::Patience),
                     qPrintable(driver.messages().join(QLatin1Char('\n'))));
            QCOMPARE(stored(), typed.storable && answer == QLatin1String("Yes") ? typed.stored : before);
        } else {
            // Kept: the program goes on with the typing, nothing stored.
            QVERIFY(!QTest::qWaitFor([&] { return ztest::processGone(pid); }, 2000));
            QCOMPARE(shown(), typed.text);
            QCOMPARE(stored(), before);
        }
        // The console, holding nothing, ends with the session, asking
        // nothing; the question came once.
        QVERIFY(QTest::qWaitFor([&] { return ztest::processGone(console); }, ztest::Patience));
        QCOMPARE(driver.process(console)->exitStatus(), QProcess::NormalExit);
        QCOMPARE(driver.process(console)->exitCode(), 0);
        QCOMPARE(driver.messages().first(), ztest::loggedMessage(typed.program, typed.question));
        QCOMPARE(driver.messages().count(ztest::loggedMessage(typed.program, typed.question)), 1);
    }

    // Nothing typed anywhere: every program ends at once, with success,
    // asking nothing.
    void endAtOnceWithNothingTyped()
    {
        QVERIFY(g_display.isAvailable());
        ztest::IsolatedRuntime runtime;
        SessionManager session;
        QVERIFY(session.isListening());
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        driver.setPlatform(QStringLiteral("xcb"));
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        QList<qint64> modules;
        for (const ztest::ConsoleModule &module : ztest::consoleModules()) {
            QCOMPARE(driver.command(consolePid, QStringLiteral("click %1").arg(module.button)), QStringLiteral("ok"));
            const qint64 pid = driver.waitForProgram(module.program);
            QVERIFY2(pid && driver.waitForTitle(pid, module.title), qPrintable(module.program));
            modules << pid;
        }
        QVERIFY(session.waitForClients(5));

        QCOMPARE(session.endAtOnce(), 5);
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitStatus(), QProcess::NormalExit);
        QCOMPARE(console->exitCode(), 0);
        for (const qint64 pid : std::as_const(modules))
            QVERIFY2(QTest::qWaitFor([&] { return ztest::processGone(pid); }, ztest::Patience),
                     qPrintable(QString::number(pid)));
        QCOMPARE(driver.messages(), QStringList());
    }
};

ZENTA_TEST_MAIN(tst_SessionEnd)
#include "tst_sessionend.moc"
