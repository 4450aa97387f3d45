// The real programs, started by the real console, ended with typing nobody
// saved in a screen or a dialog over the main window: by the console's
// "Close all Modules", by File > Exit or the program's own Close, or by the
// main window's close box. Each way asks one question about what was
// typed: Yes stores it and the program ends, No lets it go and the program
// ends (never asked a second time, never left running without its main
// window), Cancel keeps the program with the dialog and the typing, and
// the polls that follow do not ask again.

#include "platform/os/StationIdentity.h"
#include "platform/ui/DialogClosing.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/NetworkMonitorRecord.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QTest>

using zshared::NetworkMonitorFile;
using ztest::TestLogins;

namespace {

const QString Zenta = QStringLiteral("Zenta");
const QString Photo = QStringLiteral("ZentaPhoto");
const QString Marketing = QStringLiteral("Zenta_Marketing");

bool gone(qint64 pid)
{
    return ztest::processGone(pid);
}

// What a program's dialog holds and where a store puts it.
struct Typing
{
    QString program;
    QString title;    // of the window holding the typing
    QString question; // the one question every way out asks
    QString storedSql{};
    QString stored{}; // what a store leaves there (before: empty)
    int box = 0;      // a control showing the typing, 0: none to read
    QString shown{};  // what it shows
};

Typing typing(const QString &dialog)
{
    if (dialog == QLatin1String("general setup"))
        return {.program = Zenta,
                .title = QStringLiteral("Zenta ("),
                .question = QStringLiteral("Save changes to general setup ?"),
                .storedSql = QStringLiteral("SELECT OfficeName FROM Configuration"),
                .stored = QStringLiteral("Lakeside"),
                .box = 1347,
                .shown = QStringLiteral("Lakeside")};
    if (dialog == QLatin1String("add/modify"))
        return {.program = Photo,
                .title = QStringLiteral("Add New Information and Photos"),
                .question = zui::saveChangesQuestion(),
                .storedSql = QStringLiteral("SELECT LastName || ',' || FirstName FROM PatientInformation"),
                .stored = QStringLiteral("Smith,Ann"),
                .box = 1003,
                .shown = QStringLiteral("Smith")};
    if (dialog == QLatin1String("procedures"))
        return {.program = Photo,
                .title = QStringLiteral("Add New / Modify Procedures"),
                .question = zui::saveChangesQuestion(),
                .storedSql = QStringLiteral("SELECT Code FROM Procedures"),
                .stored = QStringLiteral("7")};
    return {.program = Marketing,
            .title = QStringLiteral("Mail to the selected list from generated report page"),
            .question = zui::dropChangesQuestion(),
            .box = 1080,
            .shown = QStringLiteral("Spring hours")};
}

// The program as its console started it, with the typing in place.
class Office
{
public:
    Office(ztest::ProgramDriver &driver, const ztest::TestDataFolder &data, const QString &dialog)
        : m_driver(driver)
        , m_dialog(dialog)
        , m_typing(typing(dialog))
        , m_folder(QDir(data.path()).canonicalPath())
    {
        if (m_typing.program == Zenta)
            sql(QStringLiteral("UPDATE Configuration SET OfficeName = ''"));
        if (m_typing.program == Photo)
            sql(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                               "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        if (m_typing.program == Marketing)
            sql(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddressCity, Email) "
                               "VALUES ('SA000001', 'Smith', 'Anne', 'Boston', 'anne@example.org')"));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
    }

    // False with a warning when a step did not come.
    bool open()
    {
        m_console = m_driver.startConsole(m_folder);
        const int button = m_typing.program == Zenta ? 1005 : m_typing.program == Photo ? 1002 : 1006;
        if (!m_console || m_driver.command(m_console, QStringLiteral("click %1").arg(button)) != QLatin1String("ok"))
            return warn("the console");
        m_pid = m_driver.waitForProgram(m_typing.program);
        const QString main = m_typing.program == Zenta   ? QStringLiteral("Zenta (")
                             : m_typing.program == Photo ? Photo
                                                         : QStringLiteral("Zenta Marketing");
        if (!m_pid || !m_driver.waitForTitle(m_pid, main))
            return warn("the main window");
        QStringList steps;
        if (m_dialog == QLatin1String("general setup")) {
            // Administration, General Setup, the office's name.
            steps = {QStringLiteral("click 12810"), QStringLiteral("click 12311"), QStringLiteral("click 1347"),
                     QStringLiteral("type Lakeside")};
        } else if (m_typing.program == Photo) {
            // New..., then the names and the doctor, or the procedures
            // dialog over it with a code typed into its empty list.
            if (!ok(QStringLiteral("menu 32771"))
                || !m_driver.waitForTitle(m_pid, typing(QStringLiteral("add/modify")).title))
                return warn("the add/modify dialog");
            if (m_dialog == QLatin1String("add/modify"))
                steps = {QStringLiteral("click 1002"), QStringLiteral("type Ann"),   QStringLiteral("click 1003"),
                         QStringLiteral("type Smith"), QStringLiteral("click 1034"), QStringLiteral("key Down"),
                         QStringLiteral("key Return")};
            else
                steps = {QStringLiteral("click 1032")};
        } else {
            // A report, then Mail, and a subject typed.
            steps = {QStringLiteral("click 1000"), QStringLiteral("click 1019")};
        }
        for (const QString &step : std::as_const(steps))
            if (!ok(step))
                return warn(qPrintable(step));
        if (!m_driver.waitForTitle(m_pid, m_typing.title))
            return warn("the dialog");
        if (m_dialog == QLatin1String("procedures")) {
            if (!ok(QStringLiteral("click 1006")) || !ok(QStringLiteral("type 7")))
                return warn("the typing");
        } else if (m_typing.program == Marketing) {
            if (!ok(QStringLiteral("click 1080")) || !ok(QStringLiteral("type Spring hours")))
                return warn("the typing");
        }
        if (m_typing.box && !QTest::qWaitFor([&] { return shown() == m_typing.shown; }, ztest::Patience))
            return warn("the typing");
        // The procedures dialog tells nothing of its cells: the round trip
        // after the keys has them typed.
        return m_driver.activeTitle(m_pid).startsWith(m_typing.title) || warn("the typing's window");
    }

    // The way out taken.
    bool leave(const QString &way)
    {
        if (way == QLatin1String("close request"))
            return m_driver.command(m_console, QStringLiteral("click 1")) == QLatin1String("ok");
        if (way == QLatin1String("Exit"))
            return ok(QStringLiteral("menu 57665"));
        if (way == QLatin1String("Close"))
            return ok(QStringLiteral("click 12813"));
        const QString main = m_typing.program == Zenta ? QStringLiteral("Zenta (") : Photo;
        return ok(QStringLiteral("close ") + main);
    }

    // What the control showing the typing shows.
    QString shown() { return command(QStringLiteral("property %1 text").arg(m_typing.box)); }
    QString stored() const
    {
        if (m_typing.storedSql.isEmpty())
            return QString();
        return ztest::sqlite(QDir(m_folder).filePath(QStringLiteral("ORVO_DataBase.mdb")), m_typing.storedSql);
    }
    // One poll of the photo program has run since: the patient flag
    // raised for its workstation is cleared.
    bool polled()
    {
        const QString station = zos::stationIdentity();
        if (NetworkMonitorFile::raise(m_folder, station, {zshared::PatientChangePhoto}, {})
            != NetworkMonitorFile::Access::Done)
            return false;
        return QTest::qWaitFor(
            [&] {
                QString value;
                NetworkMonitorFile::readFlag(m_folder, station, zshared::PatientChangePhoto, &value);
                return value == QLatin1String("0");
            },
            ztest::Patience);
    }

    QString command(const QString &line) { return m_driver.command(m_pid, line); }
    bool ok(const QString &line) { return command(line) == QLatin1String("ok"); }
    const Typing &what() const { return m_typing; }
    qint64 pid() const { return m_pid; }

private:
    void sql(const QString &statement)
    {
        ztest::sqlite(QDir(m_folder).filePath(QStringLiteral("ORVO_DataBase.mdb")), statement);
    }
    bool warn(const char *what)
    {
        qWarning("not up: %s\n%s", what, qPrintable(m_driver.messages().join(QLatin1Char('\n'))));
        return false;
    }

    ztest::ProgramDriver &m_driver;
    QString m_dialog;
    Typing m_typing;
    QString m_folder;
    qint64 m_console = 0;
    qint64 m_pid = 0;
};

// A message as the message log has it.
QString logged(const QString &program, const QString &text)
{
    const QString caption = program == Marketing ? QStringLiteral("Zenta Marketing") : program;
    return caption + QLatin1Char('\t') + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

} // namespace

class tst_ProgramsClose : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        qunsetenv("ZENTA_LOGIN");
        qunsetenv("ZENTA_MESSAGE_ANSWERS");
    }

    // Per program the representative screen or dialog, and the ways out a
    // user can take while it is open: a modal dialog shuts the main
    // window's menu and close box, the add/modify dialog leaves the close
    // box; the main program's screens have no Cancel.
    void oneQuestionAndTheProgramEndsOrStays_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        const auto row = [](const char *dialog, const char *way, const char *answer) {
            QTest::addRow("%s, %s, %s", dialog, way, answer)
                << QString::fromLatin1(dialog) << QString::fromLatin1(way) << QString::fromLatin1(answer);
        };
        for (const char *way : {"close request", "Exit", "Close", "close box"})
            row("general setup", way, "No");
        row("general setup", "close request", "Yes");
        for (const char *answer : {"Yes", "No", "Cancel"}) {
            row("add/modify", "close request", answer);
            row("procedures", "close request", answer);
        }
        row("add/modify", "close box", "No");
        row("add/modify", "close box", "Cancel");
        // The mail cannot be stored: Yes lets it go, No keeps it.
        row("mail", "close request", "Yes");
        row("mail", "close request", "No");
    }
    void oneQuestionAndTheProgramEndsOrStays()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, way);
        QFETCH(QString, answer);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::ProgramDriver driver;
        Office office(driver, data, dialog);
        // The programs read their answers when they start.
        qputenv("ZENTA_MESSAGE_ANSWERS", answer.toUtf8());
        QVERIFY(office.open());
        const Typing &typed = office.what();
        const QString before = office.stored();
        QVERIFY(office.leave(way));
        QVERIFY2(driver.waitForMessage(typed.question), qPrintable(driver.messages().join(QLatin1Char('\n'))));

        const bool ends = typed.program == Marketing ? answer == QLatin1String("Yes")
                                                     : answer != QLatin1String("Cancel");
        QStringList told{logged(typed.program, typed.question)};
        if (ends) {
            QVERIFY2(QTest::qWaitFor([&] { return gone(office.pid()); }, ztest::Patience),
                     qPrintable(driver.messages().join(QLatin1Char('\n')) + QLatin1Char('\n')
                                + driver.activeTitle(office.pid())));
            const bool stores = typed.program != Marketing && answer == QLatin1String("Yes");
            QCOMPARE(office.stored(), stores ? typed.stored : before);
            if (stores && typed.program == Zenta)
                told << logged(Zenta, QStringLiteral(" Changes will not take effect until the program is closed "
                                                     "and restarted again "));
        } else {
            // Kept, and the polls go on without asking again.
            if (typed.program == Photo) {
                QVERIFY(office.polled());
                QVERIFY(office.polled());
            }
            QVERIFY(!gone(office.pid()));
            QCOMPARE(office.stored(), before);
            if (typed.box)
                QCOMPARE(office.shown(), typed.shown);
            if (dialog == QLatin1String("procedures")) {
                // What was typed is there still: OK stores it.
                QVERIFY(office.ok(QStringLiteral("click 1")));
                ZENTA_TRY_COMPARE(office.stored(), typed.stored);
            }
        }
        QCOMPARE(driver.messages().join(QLatin1Char('\n')), told.join(QLatin1Char('\n')));
    }
};

ZENTA_TEST_MAIN(tst_ProgramsClose)
#include "tst_programsclose.moc"
