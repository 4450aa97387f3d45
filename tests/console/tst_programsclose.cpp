// The real programs, started by the real console, ended with typing nobody
// saved in a screen or a dialog over the main window: by the console's
// "Close all Modules", by File > Exit or the program's own Close, by the
// main window's close box, or from outside: a log-out or a shutdown
// (SIGTERM), a closed terminal (SIGHUP). Each way asks one question about
// what was typed: Yes stores it and the program ends, No lets it go and
// the program ends (never asked a second time, never left running without
// its main window), Cancel keeps the program with the dialog and the
// typing, and the polls that follow do not ask again. A program holding
// nothing unsaved ends at once at a signal, with success.

#include "platform/os/StationIdentity.h"
#include "platform/ui/DialogClosing.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/NetworkMonitorRecord.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/SessionManager.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPictures.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using zshared::NetworkMonitorFile;
using ztest::SessionManager;
using ztest::TestLogins;

// The desktop's session manager reaches the programs on the X platform
// only: an X server of the test's own, never a person's desktop.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

namespace {

const QString Zenta = QStringLiteral("Zenta");
const QString Photo = QStringLiteral("ZentaPhoto");
const QString Marketing = QStringLiteral("Zenta_Marketing");

bool gone(qint64 pid)
{
    return ztest::processGone(pid);
}

// The state letter of /proc/<pid>/stat ('T': stopped); 0 when unread.
QChar processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QChar();
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(") ");
    return end < 0 || end + 2 >= line.size() ? QChar() : QChar::fromLatin1(line.at(end + 2));
}

// The signals sent to the process and not yet taken (ShdPnd).
quint64 pendingSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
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
    if (dialog == QLatin1String("patient information"))
        return {.program = Zenta,
                .title = QStringLiteral("Zenta ("),
                .question = QStringLiteral("Save changes to patient information ?"),
                .storedSql = QStringLiteral("SELECT LastName || ',' || FirstName FROM PatientInformation"),
                .stored = QStringLiteral("Smith,Ann"),
                .box = 1043,
                .shown = QStringLiteral("Smith")};
    if (dialog.startsWith(QLatin1String("add/modify")))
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
    // seed: the office's rows put in (a folder used before has them).
    Office(ztest::ProgramDriver &driver, const ztest::TestDataFolder &data, const QString &dialog, bool seed = true)
        : m_driver(driver)
        , m_dialog(dialog)
        , m_typing(typing(dialog))
        , m_folder(QDir(data.path()).canonicalPath())
    {
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        if (!seed)
            return;
        if (m_typing.program == Zenta)
            sql(QStringLiteral("UPDATE Configuration SET OfficeName = ''"));
        if (m_typing.program == Photo)
            sql(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                               "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        if (m_dialog == QLatin1String("add/modify, six pictures")) {
            sql(QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty')"));
            for (int i = 0; i < Pictures; ++i)
                m_pictureFiles << ztest::writeJpeg(m_pictures.filePath(QStringLiteral("photo-%1.jpg").arg(i)),
                                                   QSize(1600, 1200), QColor(40 * i, 90, 200));
        }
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
            steps = {QStringLiteral("click 12810"), QStringLiteral("click 12311")};
        } else if (m_dialog == QLatin1String("patient information")) {
            // The screen the program opens with, a new patient's.
        } else if (m_typing.program == Photo) {
            // New..., then the names and the doctor, or the procedures
            // dialog over it with a code typed into its empty list.
            if (!ok(QStringLiteral("menu 32771"))
                || !m_driver.waitForTitle(m_pid, typing(QStringLiteral("add/modify")).title))
                return warn("the add/modify dialog");
            if (!m_dialog.startsWith(QLatin1String("add/modify")))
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
        if (m_dialog == QLatin1String("general setup")) {
            if (!typeInto(1347, QStringLiteral("Lakeside")))
                return warn("the typing");
        } else if (m_dialog == QLatin1String("procedures")) {
            if (!ok(QStringLiteral("click 1006")) || !ok(QStringLiteral("type 7")))
                return warn("the typing");
        } else if (m_typing.program == Marketing) {
            if (!typeInto(1080, QStringLiteral("Spring hours")))
                return warn("the typing");
        } else if (m_dialog == QLatin1String("patient information")) {
            if (!typeInto(1043, QStringLiteral("Smith")) || !typeInto(1045, QStringLiteral("Ann")))
                return warn("the typing");
        } else if (m_dialog.startsWith(QLatin1String("add/modify"))) {
            // The names and the doctor.
            if (!typeInto(1002, QStringLiteral("Ann")) || !typeInto(1003, QStringLiteral("Smith"))
                || !ok(QStringLiteral("click 1034")) || !ok(QStringLiteral("key Down"))
                || !ok(QStringLiteral("key Return")))
                return warn("the typing");
        }
        if (!m_pictureFiles.isEmpty()) {
            // The procedure, then the pictures chosen in the file dialog.
            if (!ok(QStringLiteral("click 1033")) || !ok(QStringLiteral("key Down"))
                || !ok(QStringLiteral("key Return")) || !m_driver.waitFor(m_pid, [&] {
                       return command(QStringLiteral("property 1033 currentText")) == QLatin1String("Rhinoplasty");
                   }))
                return warn("the procedure");
            if (!ok(QStringLiteral("click 1001")) || !m_driver.waitForTitle(m_pid, QStringLiteral("Add pictures")))
                return warn("the file dialog");
            QStringList quoted;
            for (const QString &file : std::as_const(m_pictureFiles))
                quoted << QLatin1Char('"') + file + QLatin1Char('"');
            if (!ok(QStringLiteral("type ") + quoted.join(QLatin1Char(' '))) || !ok(QStringLiteral("key Return"))
                || !QTest::qWaitFor([&] { return m_driver.activeTitle(m_pid) != QLatin1String("Add pictures"); },
                                    ztest::Patience))
                return warn("the pictures");
            // The dialog took the pictures as the file dialog ended. Which
            // of the program's windows has the keys then is the desktop's
            // choice: the test waits for no title.
            return true;
        }
        if (m_typing.box && !m_driver.waitFor(m_pid, [&] { return shown() == m_typing.shown; }))
            return warn("the typing");
        // The procedures dialog tells nothing of its cells: the round trip
        // after the keys has them typed.
        return m_driver.activeTitle(m_pid).startsWith(m_typing.title) || warn("the typing's window");
    }

    // On a desktop (the X platform) the keys go where the desktop put the
    // keyboard, which the test does not steer: the boxes are filled as a
    // paste fills them.
    void fillByProperty() { m_byProperty = true; }
    bool typeInto(int box, const QString &text)
    {
        if (m_byProperty)
            return ok(QStringLiteral("set %1 text %2").arg(box).arg(text));
        return ok(QStringLiteral("click %1").arg(box)) && ok(QStringLiteral("type ") + text);
    }

    // The way out taken.
    bool leave(const QString &way)
    {
        // The desktop's log-out or shutdown, or the terminal closed: a
        // burst of the signals, as several senders (the session, a second
        // try, the terminal's shell) may send them.
        if (way == QLatin1String("SIGTERM") || way == QLatin1String("SIGHUP")) {
            // The burst reaches the program at once, as one the session's
            // senders send while a person reads the question. The answers
            // given here come the moment the question is asked: signals
            // sent one by one could come after it, a request of their own
            // that asks again (answered then by the box's default). The
            // program is stopped while the burst is sent: all of it is
            // there when it goes on.
            const pid_t pid = pid_t(m_pid);
            if (::kill(pid, SIGSTOP) != 0)
                return false;
            bool sent = QTest::qWaitFor([&] { return processState(m_pid) == QLatin1Char('T'); }, ztest::Patience);
            const int first = way == QLatin1String("SIGTERM") ? SIGTERM : SIGHUP;
            sent = sent && ::kill(pid, first) == 0 && ::kill(pid, SIGTERM) == 0 && ::kill(pid, SIGHUP) == 0
                   && pendingSignals(m_pid) == ((1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1)));
            return ::kill(pid, SIGCONT) == 0 && sent;
        }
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
        // The program's own poll may hold the file at that moment.
        if (!QTest::qWaitFor(
                [&] {
                    return NetworkMonitorFile::raise(m_folder, station, {zshared::PatientChangePhoto}, {})
                           == NetworkMonitorFile::Access::Done;
                },
                ztest::Patience))
            return false;
        return QTest::qWaitFor(
            [&] {
                QString value;
                NetworkMonitorFile::readFlag(m_folder, station, zshared::PatientChangePhoto, &value);
                return value == QLatin1String("0");
            },
            ztest::Patience);
    }

    // The photo rows stored, and whether every row's picture and
    // thumbnail is a whole file and every file of the patients' folders
    // has its row.
    int photoRows() const
    {
        return ztest::sqlite(photoDatabase(), QStringLiteral("SELECT count(*) FROM Photos")).toInt();
    }
    bool photosWhole() const
    {
        const QStringList rows = ztest::sqlite(photoDatabase(),
                                               QStringLiteral("SELECT Photo || '|' || ThumbNail FROM Photos"))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList named;
        for (const QString &row : rows)
            for (const QString &file : row.split(QLatin1Char('|'))) {
                const QString path = QDir(m_folder).filePath(file);
                if (QImage(path).isNull())
                    return false;
                named << QFileInfo(path).canonicalFilePath();
            }
        QStringList files;
        for (const QFileInfo &folder :
             QDir(QDir(m_folder).filePath(QStringLiteral("Images"))).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo &file : QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden))
                files << file.canonicalFilePath();
        files.sort();
        named.sort();
        return files == named && ztest::notesAside(m_folder).isEmpty();
    }
    qint64 console() const { return m_console; }
    QString folder() const { return m_folder; }

    QString command(const QString &line) { return m_driver.command(m_pid, line); }
    bool ok(const QString &line) { return command(line) == QLatin1String("ok"); }
    const Typing &what() const { return m_typing; }
    qint64 pid() const { return m_pid; }

    static constexpr int Pictures = 6;

private:
    QString photoDatabase() const { return QDir(m_folder).filePath(QStringLiteral("ORVO_Photo_DataBase.mdb")); }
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
    QTemporaryDir m_pictures;
    QStringList m_pictureFiles;
    bool m_byProperty = false;
};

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
        // From outside: every answer of each program's question, at a
        // burst of signals; the photos of the add/modify dialog stored
        // whole or not at all.
        for (const char *answer : {"Yes", "No"}) {
            row("general setup", "SIGTERM", answer);
            row("patient information", "SIGTERM", answer);
            row("mail", "SIGTERM", answer);
        }
        row("patient information", "SIGHUP", "Yes");
        row("general setup", "SIGHUP", "No");
        row("mail", "SIGHUP", "Yes");
        for (const char *answer : {"Yes", "No", "Cancel"}) {
            row("add/modify, six pictures", "SIGTERM", answer);
            row("procedures", "SIGTERM", answer);
        }
        row("add/modify, six pictures", "SIGHUP", "Yes");
        row("add/modify", "SIGHUP", "Cancel");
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
        QStringList told{ztest::loggedMessage(typed.program, typed.question)};
        if (ends) {
            QVERIFY2(QTest::qWaitFor([&] { return gone(office.pid()); }, ztest::Patience),
                     qPrintable(driver.messages().join(QLatin1Char('\n')) + QLatin1Char('\n')
                                + driver.activeTitle(office.pid())));
            const bool stores = typed.program != Marketing && answer == QLatin1String("Yes");
            QCOMPARE(office.stored(), stores ? typed.stored : before);
            if (dialog == QLatin1String("add/modify, six pictures")) {
                QCOMPARE(office.photoRows(), stores ? Office::Pictures : 0);
                QVERIFY(office.photosWhole());
            }
            if (stores && dialog == QLatin1String("general setup"))
                told << ztest::loggedMessage(Zenta, QStringLiteral(" Changes will not take effect until the program is closed "
                                                     "and restarted again "));
        } else {
            // Kept, and the polls go on without asking again.
            if (typed.program == Photo) {
                // What ended it, if it went: a signal of the burst taken
                // as a request of its own after the answer asks again, and
                // the answers given run out (the box's default, Yes,
                // stores and ends).
                const auto state = [&] {
                    const QStringList asked = driver.messages();
                    QString why = asked.join(QLatin1Char('\n'));
                    if (gone(office.pid()))
                        why += QStringLiteral("\nthe program is gone");
                    if (asked.count(ztest::loggedMessage(typed.program, typed.question)) > 1)
                        why += QStringLiteral("\nasked again after the answer: a signal of the burst was a request "
                                              "of its own");
                    if (dialog == QLatin1String("add/modify, six pictures"))
                        why += QStringLiteral("\nphoto rows stored: %1").arg(office.photoRows());
                    if (!office.stored().isEmpty())
                        why += QStringLiteral("\nstored: ") + office.stored();
                    return why;
                };
                QVERIFY2(office.polled(), qPrintable(state()));
                QVERIFY2(office.polled(), qPrintable(state()));
            }
            QVERIFY(!gone(office.pid()));
            QCOMPARE(office.stored(), before);
            if (dialog == QLatin1String("add/modify, six pictures"))
                QCOMPARE(office.photoRows(), 0);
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

    // A log-out through the desktop's session manager, the programs on
    // the X platform: the program holding typing asks for leave to talk to
    // the person and asks its close box's question; Yes and No let the
    // log-out go on and the program ends with the session, Cancel (or the
    // mail kept) cancels it and the program goes on with the typing. The
    // console, holding nothing, asks nothing and ends with the session.
    // Without leave to ask nothing is asked, stored or thrown away; the
    // session's end then asks as a signal does.
    void logOutAsksTheCloseBoxQuestion_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("mayAsk");
        const auto row = [](const char *dialog, const char *answer, bool mayAsk) {
            QTest::addRow("%s, %s%s", dialog, answer, mayAsk ? "" : ", no leave to ask")
                << QString::fromLatin1(dialog) << QString::fromLatin1(answer) << mayAsk;
        };
        for (const char *answer : {"Yes", "No"}) {
            row("general setup", answer, true);
            row("mail", answer, true);
        }
        row("patient information", "Yes", true);
        for (const char *answer : {"Yes", "No", "Cancel"})
            row("add/modify, six pictures", answer, true);
        row("procedures", "Cancel", true);
        row("patient information", "No", false);
        row("add/modify", "Yes", false);
    }
    void logOutAsksTheCloseBoxQuestion()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, answer);
        QFETCH(bool, mayAsk);
        QVERIFY(g_display.isAvailable());
        ztest::IsolatedRuntime runtime;
        SessionManager session;
        QVERIFY(session.isListening());
        ztest::TestDataFolder data;
        ztest::ProgramDriver driver;
        driver.setPlatform(QStringLiteral("xcb"));
        Office office(driver, data, dialog);
        office.fillByProperty();
        qputenv("ZENTA_MESSAGE_ANSWERS", answer.toUtf8());
        QVERIFY(office.open());
        const Typing &typed = office.what();
        const QString before = office.stored();
        // The console and the program in the session.
        QVERIFY(session.waitForClients(2));

        const SessionManager::LogOut logOut = session.logOut(mayAsk ? SessionManager::Interaction::Any
                                                                    : SessionManager::Interaction::None);
        QVERIFY(logOut.answered);
        const bool ends = !mayAsk
                          || (typed.program == Marketing ? answer == QLatin1String("Yes")
                                                         : answer != QLatin1String("Cancel"));
        QCOMPARE(logOut.cancelled, !ends);
        // Only the program holding typing asked to talk to the person.
        QCOMPARE(logOut.interactionRequests, mayAsk ? 1 : 0);
        QVERIFY2(driver.waitForMessage(typed.question), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        if (ends) {
            QVERIFY2(QTest::qWaitFor([&] { return gone(office.pid()) && gone(office.console()); }, ztest::Patience),
                     qPrintable(driver.messages().join(QLatin1Char('\n'))));
            QCOMPARE(driver.process(office.console())->exitCode(), 0);
            const bool stores = typed.program != Marketing && answer == QLatin1String("Yes");
            QCOMPARE(office.stored(), stores ? typed.stored : before);
            if (dialog == QLatin1String("add/modify, six pictures")) {
                QCOMPARE(office.photoRows(), stores ? Office::Pictures : 0);
                QVERIFY(office.photosWhole());
            }
        } else {
            // The log-out cancelled: both go on, the typing kept.
            QVERIFY(!QTest::qWaitFor([&] { return gone(office.pid()) || gone(office.console()); }, 2000));
            QCOMPARE(office.stored(), before);
            if (typed.box)
                QCOMPARE(office.shown(), typed.shown);
            if (dialog == QLatin1String("add/modify, six pictures"))
                QCOMPARE(office.photoRows(), 0);
        }
        QCOMPARE(driver.messages().first(), ztest::loggedMessage(typed.program, typed.question));
    }

    // Nothing typed anywhere: the log-out asks nothing, and every program
    // ends with the session, with success where the test can see it.
    void logOutWithNothingTypedEndsEveryProgram()
    {
        QVERIFY(g_display.isAvailable());
        ztest::IsolatedRuntime runtime;
        SessionManager session;
        QVERIFY(session.isListening());
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        driver.setPlatform(QStringLiteral("xcb"));
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        QList<qint64> modules;
        const QList<std::pair<int, QString>> buttons{
            {1005, Zenta}, {1001, QStringLiteral("ZentaAppointment")}, {1006, Marketing}, {1002, Photo}};
        for (const auto &[button, program] : buttons) {
            QCOMPARE(driver.command(consolePid, QStringLiteral("click %1").arg(button)), QStringLiteral("ok"));
            const qint64 pid = driver.waitForProgram(program);
            QVERIFY2(pid, qPrintable(program));
            const QString title = program == Zenta       ? QStringLiteral("Zenta (")
                                  : program == Marketing ? QStringLiteral("Zenta Marketing")
                                                         : program;
            QVERIFY2(driver.waitForTitle(pid, title), qPrintable(driver.messages().join(QLatin1Char('\n'))));
            modules << pid;
        }
        QVERIFY(session.waitForClients(5));

        const SessionManager::LogOut logOut = session.logOut(SessionManager::Interaction::Any);
        QVERIFY(logOut.answered);
        QVERIFY(!logOut.cancelled);
        QVERIFY(logOut.saved);
        QCOMPARE(logOut.interactionRequests, 0);
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitStatus(), QProcess::NormalExit);
        QCOMPARE(console->exitCode(), 0);
        for (const qint64 pid : std::as_const(modules))
            QVERIFY2(QTest::qWaitFor([&] { return gone(pid); }, ztest::Patience), qPrintable(QString::number(pid)));
        QCOMPARE(driver.messages(), QStringList());
    }

    // A program holding nothing unsaved ends at once at SIGTERM or SIGHUP,
    // with success, asking nothing: at its main window, and at its log-in
    // (nobody logged in yet). The console ends as by its close box: the
    // modules it started go on (each is asked on its own at a log-out).
    void nothingUnsavedEndsAtOnce_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("logIn");
        for (const QString &program :
             {QStringLiteral("Zenta_Console"), Zenta, QStringLiteral("ZentaAppointment"), Marketing, Photo})
            for (const int signalNumber : {SIGTERM, SIGHUP}) {
                const char *name = signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP";
                QTest::addRow("%s, %s", qPrintable(program), name) << program << signalNumber << false;
                if (program != QLatin1String("Zenta_Console"))
                    QTest::addRow("%s at the log-in, %s", qPrintable(program), name) << program << signalNumber << true;
            }
    }
    void nothingUnsavedEndsAtOnce()
    {
        QFETCH(QString, program);
        QFETCH(int, signalNumber);
        QFETCH(bool, logIn);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        // Someone to book and photograph: no set-up opens at the start.
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        if (!logIn)
            qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        QProcess *process = console;
        qint64 pid = consolePid;
        qint64 module = 0;
        if (program == QLatin1String("Zenta_Console")) {
            // A module started from it, which outlives it.
            QCOMPARE(driver.command(consolePid, QStringLiteral("click 1005")), QStringLiteral("ok"));
            module = driver.waitForProgram(Zenta);
            QVERIFY(module);
            QVERIFY(driver.waitForTitle(module, QStringLiteral("Zenta (")));
        } else {
            // Started here, not by the console: its end is this test's to see.
            process = driver.start(program, folder);
            pid = driver.waitForProgram(program);
            QVERIFY(pid);
            const QString title = logIn                  ? QStringLiteral("Log In")
                                  : program == Zenta     ? QStringLiteral("Zenta (")
                                  : program == Marketing ? QStringLiteral("Zenta Marketing")
                                                         : program;
            QVERIFY2(driver.waitForTitle(pid, title), qPrintable(driver.messages().join(QLatin1Char('\n'))));
        }

        QCOMPARE(::kill(pid_t(pid), signalNumber), 0);
        QVERIFY2(process->waitForFinished(ztest::Patience), qPrintable(driver.activeTitle(pid)));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        QCOMPARE(driver.messages(), QStringList());
        if (module) {
            QVERIFY(!QTest::qWaitFor([&] { return gone(module); }, 2000));
            QVERIFY(driver.waitForTitle(module, QStringLiteral("Zenta (")));
        }
    }

    // Whatever comes after the answer: the save the question's Yes began
    // is never cut by the signals that follow, and a program killed at any
    // moment of it (SIGKILL after the session's grace period) leaves its
    // pictures whole or not stored at all, finished by the next start.
    void killedAfterTheAnswerNothingHalfStored()
    {
        const quint32 seed = qEnvironmentVariableIsSet("ZENTA_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZENTA_KILL_SEED"))
                                 : 96u;
        QRandomGenerator random(seed);
        for (int round = 0; round < 4; ++round) {
            // From at once to well after the save.
            const int killAfterMs = int(random.bounded(3000));
            const QString where =
                QStringLiteral("seed %1, round %2, killed after %3 ms").arg(seed).arg(round).arg(killAfterMs);
            ztest::IsolatedRuntime runtime;
            ztest::TestDataFolder data;
            qputenv("ZENTA_MESSAGE_ANSWERS", "Yes");
            {
                ztest::ProgramDriver driver;
                Office office(driver, data, QStringLiteral("add/modify, six pictures"));
                QVERIFY2(office.open(), qPrintable(where));
                QVERIFY(office.leave(QStringLiteral("SIGTERM")));
                QVERIFY2(driver.waitForMessage(zui::saveChangesQuestion()), qPrintable(where));
                QTest::qWait(killAfterMs);
                ::kill(pid_t(office.pid()), SIGKILL);
                QVERIFY2(QTest::qWaitFor([&] { return gone(office.pid()); }, ztest::Patience), qPrintable(where));
            }
            qunsetenv("ZENTA_MESSAGE_ANSWERS");
            // The next start of the program, as the office's next day.
            ztest::ProgramDriver driver;
            Office office(driver, data, QStringLiteral("add/modify, six pictures"), false);
            const qint64 console = driver.startConsole(office.folder());
            QVERIFY2(console, qPrintable(where));
            QCOMPARE(driver.command(console, QStringLiteral("click 1002")), QStringLiteral("ok"));
            const qint64 photo = driver.waitForProgram(Photo);
            QVERIFY2(photo && driver.waitForTitle(photo, Photo), qPrintable(where));
            const int rows = office.photoRows();
            QVERIFY2(rows == 0 || rows == Office::Pictures, qPrintable(where + QStringLiteral(": %1 rows").arg(rows)));
            QVERIFY2(office.photosWhole(), qPrintable(where));
            const QString patient = office.stored();
            QVERIFY2(patient.isEmpty() || patient == QLatin1String("Smith,Ann"), qPrintable(where + patient));
            QVERIFY2(rows == 0 || !patient.isEmpty(), qPrintable(where));
        }
    }
};

ZENTA_TEST_MAIN(tst_ProgramsClose)
#include "tst_programsclose.moc"
