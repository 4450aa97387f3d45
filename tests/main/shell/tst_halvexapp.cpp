// The main program's application object, document, main window, clock,
// About box and help commands, in this process.

#include "main/shell/CDlgAbout.h"
#include "shared/dialogs/SplashPicture.h"
#include "main/shell/CDlgClock.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CMainFrame.h"
#include "main/shell/FindProfileFiles.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "platform/settings/InstallSettings.h"
#include "shared/dialogs/CDlgLogIn.h"
#include "shared/dialogs/CDlgProgress.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "platform/os/FolderFile.h"
#include "platform/os/ReplaceFile.h"
#include "platform/ui/OpenDocument.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QSettings>
#include <QPushButton>
#include <QTemporaryDir>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <unistd.h>

using ztest::TestLogins;

namespace {

// The tests reach the main database directly under this name, to arrange the stored values and to
// look at them afterwards, beside whatever the application object opens itself.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

// Sets columns of the one Configuration row.
void setConfiguration(const QString &folder, const QStringList &columns, const QVariantList &values)
{
    // Columns and values pair up by position, so both lists need the same length and order. The
    // recordset is used where openTable leaves it, without a move, which works because the table
    // holds a single row. The new values are stored by update().
    zdb::Database db = zdb::Database::open(folder, MainDatabase);
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    config.setValues(columns, values);
    config.update();
}

// Reads one column through a connection opened anew for the call, so a test sees what is stored in
// the file and not something the application object may still hold. A NULL column comes back as a
// null QVariant, which usageCountGoesUpByOne depends on.
QVariant configuration(const QString &folder, const QString &column)
{
    zdb::Database db = zdb::Database::open(folder, MainDatabase);
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    return config.value(column);
}

// An application object working on a test data folder, as the start-up
// leaves it.
struct App
{
    // The order of these two members matters: the folder is made before the application object and
    // removed after it, so the files outlast the object that works on them.
    ztest::TestDataFolder folder;
    CHalvexApp app;

    App()
    {
        app.SetDataFolder(folder.path());
        // The current folder belongs to the whole process and is not put back. Each App sets its
        // own, so two of them alive at once would share the folder of the one made last.
        QDir::setCurrent(folder.path());
    }
};

// Gives bare file names, not paths. The hyphen in the pattern keeps the template,
// FTPdata_DataBase.mdb, out of the list, so an empty list means that no copy is there.
QStringList statisticsCopies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("FTP-*")}, QDir::Files);
}

// Presses the mouse on a widget, moves it by offset with the button held
// and lets go, as a person drags.
void drag(QWidget *w, const QPoint &at, const QPoint &offset)
{
    // Taken once, before the press. A widget that follows the mouse has a new position after the
    // move, and mapping the point again then would add the offset a second time.
    const QPoint global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // A move is caused by no button, hence NoButton, but the left one is held, which is what a
    // drag handler looks at. The release is the other way round: the left button causes it and
    // none is held after it. sendEvent returns once the event is handled, so a caller can check
    // positions right after drag().
    QMouseEvent move(QEvent::MouseMove, at + offset, global + offset, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at + offset, global + offset, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

class tst_HalvexApp : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the first test, so the variable is gone from the environment for
    // all the tests that follow.
    void initTestCase()
    {
        // The log-in dialogs here are driven by the tests, not by a script.
        qunsetenv("ZENTA_LOGIN");
    }

    // An empty level means that the login is refused. Name and password must match exactly, in
    // case and in blanks, and must belong to the same account.
    void checkLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("level");
        QTest::newRow("administrator") << TestLogins::AdminUser << TestLogins::AdminPassword << "Administrator";
        QTest::newRow("user") << TestLogins::User << TestLogins::UserPassword << "User";
        // This row needs an administrator's name with a capital letter in it: without one
        // toLower() would give the right name back, and the login would be accepted. The next row
        // needs a small letter in the user's password in the same way.
        QTest::newRow("name in other case") << TestLogins::AdminUser.toLower() << TestLogins::AdminPassword << "";
        QTest::newRow("password in other case") << TestLogins::User << TestLogins::UserPassword.toUpper() << "";
        QTest::newRow("name with a blank") << TestLogins::User + QLatin1Char(' ') << TestLogins::UserPassword << "";
        // Both texts are right by themselves but belong to different accounts. The row fails if
        // name and password are looked up separately.
        QTest::newRow("user's password for the administrator")
            << TestLogins::AdminUser << TestLogins::UserPassword << "";
        QTest::newRow("nothing typed") << "" << "" << "";
    }
    void checkLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, level);
        App a;
        QCOMPARE(a.app.CheckLogin(user, password), level);
        // The record-erase password is read whatever the result.
        QVERIFY(a.app.CheckErasePassword(TestLogins::ErasePassword));
        // The erase password must have a capital letter for this to be a different text.
        QVERIFY(!a.app.CheckErasePassword(TestLogins::ErasePassword.toLower()));
    }

    void loginMatchingBothAccountsIsTheAdministrator()
    {
        App a;
        // Password3 takes a name as plain text and Password4 the hash of a password. With the
        // administrator's login written there, the same typed pair fits both accounts, and the
        // expected level shows that the administrator's account goes first.
        setConfiguration(a.folder.path(), {QStringLiteral("Password3"), QStringLiteral("Password4")},
                         {TestLogins::AdminUser, zsec::hashPassword(TestLogins::AdminPassword)});
        QCOMPARE(a.app.CheckLogin(TestLogins::AdminUser, TestLogins::AdminPassword), QStringLiteral("Administrator"));
    }

    void emptyStoredLoginLetsNobodyIn()
    {
        App a;
        // Two columns become empty texts and the erase password's column NULL. A plain comparison
        // would find the empty typed texts equal to the stored ones, so this pins down that an
        // account without a stored login matches nothing.
        setConfiguration(a.folder.path(),
                         {QStringLiteral("Password1"), QStringLiteral("Password2"), QStringLiteral("Password10")},
                         {QString(), QString(), QVariant()});
        QCOMPARE(a.app.CheckLogin(QString(), QString()), QString());
        QVERIFY(!a.app.CheckErasePassword(QString()));
    }

    void loginWithoutConfigurationRowIsADatabaseError()
    {
        App a;
        // The database object is a temporary that ends with this statement, so the test holds no
        // connection of its own while CheckLogin runs.
        zdb::Database::open(a.folder.path(), MainDatabase).exec(QStringLiteral("DELETE FROM Configuration"));
        ztest::ScriptedMessages messages;
        // The caller gets the exception as well as the message box: the box tells the user, the
        // exception stops the log-in from going on with an empty level.
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, a.app.CheckLogin(TestLogins::AdminUser, TestLogins::AdminPassword));
        // One box: the routine's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        // The text after "Code = " comes from the database, so the comparison stops there. If it
        // fails, the whole text is printed.
        QVERIFY2(
            messages.lastText().startsWith(QStringLiteral("Data base connection could not be establised\n\nCode = ")),
            qPrintable(messages.lastText()));
    }

    void wrongLoginComesBackWithTheTypedTexts()
    {
        App a;
        ztest::ScriptedMessages messages;
        // These live in the test and not in the handlers, because they are filled while LogIn runs
        // and compared after it has returned.
        QString userShownAgain;
        QString passwordShownAgain;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            QCOMPARE(d.text(CDlgLogIn::MessageId), QStringLiteral("Enter user and password to login (case sensitive)"));
            d.type(CDlgLogIn::UserNameId, TestLogins::AdminUser);
            d.type(CDlgLogIn::PasswordId, TestLogins::UserPassword);
            d.click(1);
            // Registered from inside the first dialog's handler, while LogIn is still busy with
            // that dialog, so it is in place when the second one opens. It uses the test's
            // variables and a driver of its own; d belongs to the first dialog and ends with the
            // outer handler.
            ztest::whenModal([&](QWidget *again) {
                ztest::DialogDriver d2(again);
                userShownAgain = d2.text(CDlgLogIn::UserNameId);
                // Read from the line edit itself: QLineEdit::text() gives the typed characters
                // even when the field shows them masked.
                passwordShownAgain = d2.as<QLineEdit>(CDlgLogIn::PasswordId)->text();
                // Just the password is typed again. The log-in can succeed only if the dialog has
                // kept the name from the first attempt.
                d2.type(CDlgLogIn::PasswordId, TestLogins::AdminPassword);
                d2.click(1);
            });
        });
        QVERIFY(a.app.LogIn());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper user name and password to login.")});
        QCOMPARE(userShownAgain, TestLogins::AdminUser);
        QCOMPARE(passwordShownAgain, TestLogins::UserPassword);
    }

    void cancelAfterAWrongLoginEndsTheStart()
    {
        App a;
        ztest::ScriptedMessages messages;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(CDlgLogIn::UserNameId, QStringLiteral("nobody"));
            d.click(1);
            // Button 2 cancels. The single message counted below belongs to the wrong login; the
            // cancel itself adds none.
            ztest::whenModal([](QWidget *again) { ztest::DialogDriver(again).click(2); });
        });
        QVERIFY(!a.app.LogIn());
        QCOMPARE(messages.count(), 1);
    }

    void usageCountGoesUpByOne_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("counted") << QVariant(41) << QVariant(42);
        // Adding one to NULL gives NULL, as in SQL: a count that was never set does not start at
        // 1.
        QTest::newRow("NULL stays NULL") << QVariant() << QVariant();
    }
    void usageCountGoesUpByOne()
    {
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        App a;
        setConfiguration(a.folder.path(), {QStringLiteral("Usage Count")}, {before});
        a.app.IncrementUsageCount();
        const QVariant stored = configuration(a.folder.path(), QStringLiteral("Usage Count"));
        // Whether the value is NULL is compared first, because toInt() turns a NULL into 0 and
        // would hide the difference between the two.
        QCOMPARE(stored.isNull(), after.isNull());
        if (!after.isNull())
            QCOMPARE(stored.toInt(), after.toInt());
    }

    void documentCounters()
    {
        App a;
        // The document is given no folder; it works on the data folder that the App before it has
        // set up, so the App must come first.
        CHalvexDoc doc;
        // The two counts differ, 41 and 7, so that a getter or setter reaching for the other's
        // column would show.
        setConfiguration(a.folder.path(), {QStringLiteral("nNumber of Patients"), QStringLiteral("nNumber of Invoices")},
                         {41, 7});
        QCOMPARE(doc.GetPatientCount(), 41L);
        QCOMPARE(doc.GetInvoiceCount(), 7L);
        // Reading never raises: the caller adds one and stores it.
        QCOMPARE(doc.GetPatientCount(), 41L);
        doc.SetPatientCount(42);
        doc.SetInvoiceCount(8);
        QCOMPARE(doc.GetPatientCount(), 42L);
        QCOMPARE(doc.GetInvoiceCount(), 8L);
    }

    // The document's mail call: what the mail system took is 0; a send the
    // user cancels on the sending popup is 1 and nothing goes out.
    void documentMail_data()
    {
        QTest::addColumn<bool>("serverAnswers");
        QTest::addColumn<int>("result");
        QTest::newRow("handed over") << true << 0;
        QTest::newRow("no answer, cancelled") << false << 1;
    }
    void documentMail()
    {
        QFETCH(bool, serverAnswers);
        QFETCH(int, result);
        App a;
        QTemporaryDir mail;
        const QString held = mail.filePath(QStringLiteral("part"));
        // The script plays the mail system. It writes what it reads to "part" and renames that to
        // "message" at the end, so "message" exists only once the whole mail has been taken. In
        // the row without an answer it sleeps for 60 seconds between the two steps, which leaves
        // time to cancel. The three texts are put in with one arg() call, so a percent sign in a
        // path is not taken for a place marker.
        const QString sendmail = ztest::writeScript(mail.filePath(QStringLiteral("sendmail")),
                                                    QStringLiteral("cat > '%1'\n%2mv '%1' '%3'\n")
                                                        .arg(held,
                                                             serverAnswers ? QString() : QStringLiteral("sleep 60\n"),
                                                             mail.filePath(QStringLiteral("message"))));
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), sendmail);
        bool cancelled = false;
        if (!serverAnswers)
            ztest::whenModal([&](QWidget *popup) {
                // The shell creates this file as the script starts. Waiting for it makes sure that
                // the cancel comes while the mail system is at work and not before it was started.
                ZENTA_TRY_VERIFY(QFile::exists(held));
                auto *cancel = popup->findChild<QPushButton *>(QString::number(CDlgProgress::CancelId));
                QVERIFY(cancel && cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
                // Set last: a check that fails above returns from the handler early and leaves it
                // false, so the comparison after SendMail fails too.
                cancelled = true;
            });
        CHalvexDoc doc;
        const QStringList recipients{QStringLiteral("ann@example.org")};
        QCOMPARE(doc.SendMail(&recipients, QStringLiteral("Your visit"), QStringLiteral("See you soon."), QString(),
                              QStringLiteral("Lakeside Surgery")),
                 result);
        QCOMPARE(cancelled, !serverAnswers);
        QCOMPARE(QFile::exists(mail.filePath(QStringLiteral("message"))), serverAnswers);
    }

    void countersWithoutConfigurationRow()
    {
        App a;
        CHalvexDoc doc;
        zdb::Database::open(a.folder.path(), MainDatabase).exec(QStringLiteral("DELETE FROM Configuration"));
        ztest::ScriptedMessages messages;
        // Without a row the getters answer -1, which cannot be mistaken for a real count of 0.
        QCOMPARE(doc.GetPatientCount(), -1L);
        QCOMPARE(doc.GetInvoiceCount(), -1L);
        // Storing a count without a row is silent and adds no row; the table is still empty at the
        // end.
        doc.SetPatientCount(5);
        doc.SetInvoiceCount(5);
        QCOMPARE(messages.count(), 0);
        zdb::Database db = zdb::Database::open(a.folder.path(), MainDatabase);
        QVERIFY(db.openTable(QStringLiteral("Configuration")).isEOF());
    }

    void statisticsCopyOnlyWithAnInstallationId()
    {
        App a;
        a.app.MakeStatisticsCopy();
        QCOMPARE(a.app.statisticsCopyName(), QString());
        QCOMPARE(statisticsCopies(a.folder.path()), QStringList());

        zset::InstallSettings(a.folder.path()).setValue(QLatin1String(zset::InstallSettings::KeyInstallationId),
                                                         QStringLiteral("TEST42"));
        // The date goes month first: on 5 March 2024 the name is FTP-TEST42-03-05-2024.mdb.
        const QString name = QStringLiteral("FTP-TEST42") + QDate::currentDate().toString(QStringLiteral("-MM-dd-yyyy"))
                             + QStringLiteral(".mdb");
        // A copy of an earlier start of the same day is replaced.
        ztest::writeFile(a.folder.filePath(name));
        a.app.MakeStatisticsCopy();
        QCOMPARE(a.app.statisticsCopyName(), name);
        // The same size as the template shows that the file written above has been replaced.
        // Opening the copy and finding its table then shows that it is a whole database.
        QCOMPARE(QFileInfo(a.folder.filePath(name)).size(),
                 QFileInfo(a.folder.filePath(QStringLiteral("FTPdata_DataBase.mdb"))).size());
        QVERIFY(zdb::Database::open(a.folder.path(), name).hasTable(QStringLiteral("MainData")));

        // The copy goes at the end of the program.
        a.app.ExitInstance();
        QCOMPARE(statisticsCopies(a.folder.path()), QStringList());
    }

    void noStatisticsCopyWithoutItsTemplate()
    {
        App a;
        // The id is set, so the template removed below is the one reason left for making no copy.
        // The name must stay empty as well, since a name would announce a file that is not there.
        zset::InstallSettings(a.folder.path()).setValue(QLatin1String(zset::InstallSettings::KeyInstallationId),
                                                         QStringLiteral("TEST42"));
        QVERIFY(QFile::remove(a.folder.filePath(QStringLiteral("FTPdata_DataBase.mdb"))));
        a.app.MakeStatisticsCopy();
        QCOMPARE(a.app.statisticsCopyName(), QString());
        QCOMPARE(statisticsCopies(a.folder.path()), QStringList());
    }

    void reportFolderIsEmptied()
    {
        App a;
        const QString reports = a.folder.filePath(QStringLiteral("PDFReport"));
        // Reports of earlier runs, days old.
        ztest::writeFile(reports + QStringLiteral("/old.pdf"));
        ztest::writeFile(reports + QStringLiteral("/locked.pdf"), QFile::ReadOwner);
        ztest::writeFile(reports + QStringLiteral("/2006/12/profile.zta"), QFile::ReadOwner);
        // The folders come after the files in them. Creating an entry renews the time of its
        // folder, so all the writing has to be done before the times are set back.
        for (const char *name : {"/old.pdf", "/locked.pdf", "/2006/12/profile.zta", "/2006/12", "/2006"})
            QVERIFY(ztest::makeOld(reports + QLatin1String(name)));
        // On Unix, deleting a file needs the write right on its folder, not on the file itself.
        // locked.pdf can therefore go as it is, while profile.zta cannot until the folder "12" is
        // made writable again. This is done last, because the file could not be created there
        // afterwards.
        QFile::setPermissions(reports + QStringLiteral("/2006/12"), QFile::ReadOwner | QFile::ExeOwner);
        // What a writer killed a moment ago left of a claim image: no
        // writer holds it any more. A file of the office's of the form the
        // writers' files had before stays.
        const QString claims = a.folder.filePath(QStringLiteral("ElectronicForms"));
        // Three claim files, of which the first is to go: one under a temporary name from
        // temporaryNameFor, one finished image, and one with a .tmp ending of another form. The
        // last shows that the ending alone does not decide.
        ztest::writeFile(claims + QLatin1Char('/')
                         + zos::temporaryNameFor(QStringLiteral("SA000001_20240301_HCFAImage.txt")));
        ztest::writeFile(claims + QStringLiteral("/SA000002_20240301_HCFAImage.txt"));
        ztest::writeFile(claims + QStringLiteral("/SA000003_20240301_HCFAImage.txt.k3x9q1.tmp"));
        ztest::ScriptedMessages messages;
        a.app.EmptyReportFolder();
        QVERIFY(QFileInfo(reports).isDir());
        // Hidden entries are listed too, so a file left behind under a name with a leading dot
        // would be noticed.
        QCOMPARE(QDir(reports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(QDir(claims).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("SA000002_20240301_HCFAImage.txt"),
                              QStringLiteral("SA000003_20240301_HCFAImage.txt.k3x9q1.tmp")}));
        QCOMPARE(messages.count(), 0);
    }

    void reportFolderThatCannotBeMadeIsTold()
    {
        App a;
        // rmdir removes an empty folder only, so this counts on PDFReport being empty in new test
        // data. A file then takes its name, and the folder can be neither emptied nor made.
        QDir(a.folder.path()).rmdir(QStringLiteral("PDFReport"));
        ztest::writeFile(a.folder.filePath(QStringLiteral("PDFReport")));
        ztest::ScriptedMessages messages;
        a.app.EmptyReportFolder();
        // The line first, then what stands in the way.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Error in creating or emptying the PDFReport folder\n\n\"%1\" is a file, "
                                            "not a folder.")
                                 .arg(a.folder.filePath(QStringLiteral("PDFReport")))});
    }

    void findProfileFiles()
    {
        QTemporaryDir dir;
        // The ending counts in any case, so A.ZTA and Profile.Zta are found. c.zta.bak has .zta in
        // the middle of its name and is not.
        for (const char *name : {"A.ZTA", "b.zta", "c.zta.bak", "d.txt", "Profile.Zta"})
            ztest::writeFile(dir.filePath(QLatin1String(name)));
        // A folder with the right ending must not be taken for a profile file.
        QDir(dir.path()).mkdir(QStringLiteral("e.zta"));
        // An old entry, to show that the list is replaced and not added to.
        QStringList names{QStringLiteral("left over")};
        bool found = false;
        QVERIFY(FindProfileFiles(dir.path(), &names, &found));
        QVERIFY(found);
        // The order in which the files are found is left open. The sort is case-sensitive and puts
        // capitals before small letters, which explains the order expected below.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("A.ZTA"), QStringLiteral("Profile.Zta"), QStringLiteral("b.zta")}));

        QTemporaryDir empty;
        // names and found still hold the first search's results, three names and true, so this
        // also checks that a search without a hit resets both.
        QVERIFY(!FindProfileFiles(empty.path(), &names, &found));
        QVERIFY(!found);
        QVERIFY(names.isEmpty());
    }

    void localHelp_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("executable");    // the pages have the execute right
        QTest::addColumn<int>("answer");         // the desktop opener's exit code
        QTest::addColumn<QStringList>("handed"); // to the opener, in order
        QTest::addColumn<bool>("told");          // "Help files were not found"
        const QStringList both{QStringLiteral("index.htm"), QStringLiteral("index.html")};
        QTest::newRow("index.htm") << both << false << 0 << QStringList{QStringLiteral("index.htm")} << false;
        QTest::newRow("only index.html") << QStringList{QStringLiteral("index.html")} << false << 0
                                         << QStringList{QStringLiteral("index.html")} << false;
        // With no page there is nothing to hand over, so the opener is not called and the message
        // comes at once.
        QTest::newRow("none") << QStringList() << false << 0 << QStringList() << true;
        // The exit code 3 stands for a refusal. index.htm is refused, so index.html is tried; that
        // is refused too, and only then is the user told, once.
        QTest::newRow("no browser") << both << false << 3 << both << true;
        QTest::newRow("pages that are scripts") << both << true << 0 << QStringList{QStringLiteral("index.htm")}
                                                << false;
    }
    void localHelp()
    {
        QFETCH(QStringList, pages);
        QFETCH(bool, executable);
        QFETCH(int, answer);
        QFETCH(QStringList, handed);
        QFETCH(bool, told);
        App a;
        const QString help = a.folder.filePath(QStringLiteral("orvo_help"));
        QFile::remove(help + QStringLiteral("/index.htm"));
        // Someone who may write the data folder put a script in the place
        // of the help page.
        const QString ran = a.folder.filePath(QStringLiteral("ran"));
        for (const QString &page : pages) {
            // Such a page has the execute right, and if it were run it would add its name to the
            // file "ran". That file must not exist at the end.
            if (executable)
                ztest::writeScript(help + QLatin1Char('/') + page, QStringLiteral("echo %1 >> '%2'").arg(page, ran));
            else
                ztest::writeFile(help + QLatin1Char('/') + page);
        }
        ztest::StandInOpener opener(answer);
        ztest::ScriptedMessages messages;
        a.app.OnHelpLocal();
        QStringList documents;
        for (const QString &page : handed)
            documents << help + QLatin1Char('/') + page;
        QCOMPARE(opener.documents(documents), documents);
        // Compared repeatedly for a while and not just once, since the message depends on the exit
        // codes of the openers that were started.
        ZENTA_TRY_COMPARE(messages.texts(),
                          told ? QStringList{QStringLiteral("Help files were not found")} : QStringList());
        // Every opener has answered: the pages went to it as documents, none was run.
        QVERIFY(!QFile::exists(ran));
    }

    // A member of the office put a link to a file only this account may read
    // (or a second name of it) in the place of the help page: the page is
    // refused and told, naming it and the cure; nothing reaches the desktop,
    // and the other page is not tried.
    void localHelpNeverLeadsOutside_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("a link") << false;
        QTest::newRow("a second name") << true;
    }
    void localHelpNeverLeadsOutside()
    {
        QFETCH(bool, secondName);
        App a;
        QTemporaryDir outside;
        const QString secret = outside.filePath(QStringLiteral("secret.htm"));
        ztest::writeContent(secret, "<p>only this account's</p>\n", 0600);
        const QString page = a.folder.filePath(QStringLiteral("orvo_help/index.htm"));
        QFile::remove(page);
        // A second name is a hard link: the same file under another path, with nothing in the path
        // to follow, unlike the symbolic link made otherwise. link() works within one file system
        // only, so both temporary folders must lie on the same one.
        if (secondName)
            QCOMPARE(::link(QFile::encodeName(secret).constData(), QFile::encodeName(page).constData()), 0);
        else
            QVERIFY(QFile::link(secret, page));
        // The other page is there and could be opened, so an opener without arguments shows that
        // it was passed over on purpose and was not merely absent.
        ztest::writeFile(a.folder.filePath(QStringLiteral("orvo_help/index.html")));
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        a.app.OnHelpLocal();
        const QString cause = zos::folderFileCause(page);
        // The expected message is built with the same functions that the program's text is
        // compared with. This check makes sure that the cause really names the page, so the
        // comparison below has something to prove.
        QVERIFY2(cause.contains(page), qPrintable(cause));
        QCOMPARE(messages.texts(), QStringList{zui::documentNotOpenedText(cause)});
        QCOMPARE(opener.arguments(), QStringList());
    }

    void onlineHelpOpensTheInstallationsPage()
    {
        App a;
        // The address comes from the installation's settings, so it has to be stored before the
        // command runs.
        zset::InstallSettings(a.folder.path()).setValue(QLatin1String(zset::InstallSettings::KeyOnlineHelpPage),
                                                         QStringLiteral("https://help.example.org/zenta/index.htm"));
        ztest::StandInOpener catcher;
        a.app.OnHelpOnline();
        QCOMPARE(catcher.urls(), QList<QUrl>{QUrl(QStringLiteral("https://help.example.org/zenta/index.htm"))});
    }

    void aboutBoxLinksToTheWebSite()
    {
        App a;
        zset::InstallSettings(a.folder.path()).setValue(QLatin1String(zset::InstallSettings::KeyProductWebSite),
                                                         QStringLiteral("https://www.example.org/zenta"));
        CDlgAbout about;
        about.show();
        QVERIFY(ztest::waitForExposed(&about));
        ztest::DialogDriver d(&about);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Zenta"));
        QCOMPARE(d.text(CDlgAbout::LinkId), QStringLiteral("https://www.example.org/zenta"));
        const QPixmap shown = d.as<QLabel>(CDlgAbout::PictureId)->pixmap();
        QVERIFY(!shown.isNull());
        // One version on the box: the dialog's own text, none in the picture.
        const QSize size = d.as<QLabel>(CDlgAbout::PictureId)->size();
        // Draws the picture again at the label's size and compares the images' contents.
        QCOMPARE(shown.toImage(), zshared::splashPicture(size, zshared::SplashVersion::Left).toImage());
        // Without this the check above would prove little: it shows that the two ways of drawing
        // the picture do give different images.
        QVERIFY(shown.toImage() != zshared::splashPicture(size).toImage());
        ztest::saveScreenshot(&about, QStringLiteral("main_about"));

        ztest::StandInOpener catcher;
        d.click(CDlgAbout::LinkId);
        QCOMPARE(catcher.urls(), QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/zenta"))});
        d.click(1);
        QVERIFY(!about.isVisible());
    }

    void clockAtTheTopRightCorner()
    {
        CDlgClock clock;
        QVERIFY(clock.Create());
        clock.show();
        QVERIFY(ztest::waitForExposed(&clock));
        const QString date = CDlgClock::DateText(QDate::currentDate());
        QCOMPARE(clock.m_date.text(), date);
        QCOMPARE(clock.m_date.textColor(), QColor(0, 0, 0));
        QCOMPARE(clock.m_time.textColor(), QColor(255, 0, 0));
        // A twelve-hour clock with leading zeros: "12:05:09 AM" fits, "00:05:09 AM" and "9:05:09
        // AM" do not.
        QVERIFY(QRegularExpression(QStringLiteral("^(0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d (AM|PM)$"))
                    .match(clock.m_time.text()).hasMatch());

        // As wide as the date needs, 30 pixels short of the desktop's right edge.
        const int n = int(date.size());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // For a date of 10 characters on a screen 1920 pixels wide that starts at 0, the width is
        // 90 and x is 1920 - 80 - 30 = 1810, so the window ends at 1900.
        QCOMPARE(clock.width(), 8 * n + 10);
        QCOMPARE(clock.x(), screen.x() + screen.width() - 8 * n - 30);
        QCOMPARE(clock.y(), 0);
        // QRect::bottom() is the last row inside the rectangle, hence the 1: the window ends
        // exactly where the time field does.
        QCOMPARE(clock.height(), clock.m_time.geometry().bottom() + 1);
        ztest::saveScreenshot(&clock, QStringLiteral("main_clock"));

        // The time goes on; the day stays.
        const QString first = clock.m_time.text();
        // The text shows seconds, so a running timer changes it within a moment.
        ZENTA_TRY_VERIFY(clock.m_time.text() != first);
        QCOMPARE(clock.m_date.text(), date);
    }

    void clockIsDraggedAnywhere()
    {
        CDlgClock clock;
        clock.Create();
        clock.show();
        QVERIFY(ztest::waitForExposed(&clock));
        const QPoint before = clock.pos();
        // The clock starts at the top right, so the drag goes left and down and keeps it on the
        // screen.
        drag(&clock, QPoint(3, 3), QPoint(-120, 200));
        QCOMPARE(clock.pos(), before + QPoint(-120, 200));
        // Pressing on the time moves it all the same.
        drag(&clock.m_time, QPoint(5, 5), QPoint(40, -50));
        // Both drags together: -120 + 40 = -80 across and 200 - 50 = 150 down.
        QCOMPARE(clock.pos(), before + QPoint(-80, 150));
    }

    void frameTitleFollowsTheOfficeType_data()
    {
        QTest::addColumn<QVariant>("officeType");
        QTest::addColumn<QString>("title");
        // An invalid value means that the key is taken out of the settings file. The title is then
        // the same as for office type 1; a number that is neither 1 nor 2 gives the bare program
        // name.
        QTest::newRow("default") << QVariant() << QStringLiteral("Zenta (Surgical Medical Office)");
        QTest::newRow("surgical") << QVariant(1) << QStringLiteral("Zenta (Surgical Medical Office)");
        QTest::newRow("general") << QVariant(2) << QStringLiteral("Zenta (General Medical Office)");
        QTest::newRow("other") << QVariant(7) << QStringLiteral("Zenta");
    }
    void frameTitleFollowsTheOfficeType()
    {
        QFETCH(QVariant, officeType);
        QFETCH(QString, title);
        App a;
        zset::InstallSettings settings(a.folder.path());
        // Without a value the key is removed through QSettings, in case the test data brings one.
        // That QSettings is a temporary and writes its change to the file when it ends, before the
        // frame is built.
        if (officeType.isValid())
            settings.setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), officeType);
        else
            QSettings(settings.filePath(), QSettings::IniFormat).remove(QLatin1String(zset::InstallSettings::KeyOfficeType));
        CHalvexDoc doc;
        CMainFrame frame(&doc);
        frame.OnUpdateFrameTitle(true);
        QCOMPARE(frame.windowTitle(), title);
    }

    void frameHasItsMenuAndNoBars()
    {
        App a;
        CHalvexDoc doc;
        CMainFrame frame(&doc);
        QCOMPARE(frame.findChildren<QToolBar *>().size(), 0);
        QCOMPARE(frame.findChildren<QStatusBar *>().size(), 0);
        QStringList menus;
        // Makes one line of each menu, with "-" for a separator, so that texts, order and grouping
        // are checked in a single comparison. Each entry of the menu bar must have a menu of its
        // own, as menu->menu() is used without a check.
        for (QAction *menu : frame.menuBar()->actions()) {
            QStringList items;
            for (QAction *item : menu->menu()->actions())
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
            menus << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(" | "));
        }
        QCOMPARE(menus, (QStringList{QStringLiteral("&File: Add Patient Record From Profile... | E&xit"),
                                     QStringLiteral("&Help: Help Local | Help Online | - | &About Zenta...")}));
        // The shortcuts are checked on the actions, because the menu texts compared above do not
        // include them.
        QCOMPARE(frame.commandAction(CMainFrame::ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(frame.commandAction(CMainFrame::ID_HELP)->shortcut(), QKeySequence(Qt::Key_F1));

        // Exit closes the window as its close box does.
        frame.show();
        QVERIFY(ztest::waitForExposed(&frame));
        frame.commandAction(CMainFrame::ID_APP_EXIT)->trigger();
        QVERIFY(!frame.isVisible());
    }
};

// The .moc file is included below because a class with Q_OBJECT stands in this .cpp file; without
// it the class's meta-object code would not be built and the program would not link.
ZENTA_TEST_CLASS(tst_HalvexApp)
#include "tst_halvexapp.moc"
