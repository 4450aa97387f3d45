/*
 * Drives the log-in and user-accounts dialogs by control id, as a user would, and checks the
 * fields the caller reads back. In the interactive tests, the fields are filled, whenModal is
 * given a lambda, and DoModal then blocks until that lambda has closed the dialog. The lambda only
 * copies what it sees into locals; the comparisons wait until DoModal has returned. A QCOMPARE
 * failing inside the lambda would leave just the lambda, before the click that closes the dialog.
 * The unattended test needs no lambda, as the ZENTA_LOGIN variable supplies the entries.
 */
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgLogIn.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using ztest::DialogDriver;

class tst_LoginDialogs : public QObject
{
    Q_OBJECT

    static QLineEdit *edit(QWidget *dialog, int id) { return DialogDriver(dialog).as<QLineEdit>(id); }

private slots:
    // Qt Test runs this before the first test. With ZENTA_LOGIN set in the developer's
    // environment, the log-in dialog would answer itself and the interactive tests would fail.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void logInShowsTheCallersMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("main program") << "Enter user and password to login (case sensitive)";
        QTest::newRow("none set") << "";
    }
    void logInShowsTheCallersMessage()
    {
        QFETCH(QString, message);
        CDlgLogIn dlg;
        dlg.m_strMessage = message;
        QString shown;
        // Both flags start at the value that fails the checks below, so a lambda that never ran
        // cannot pass the test.
        bool passwordMasked = false;
        bool userMasked = true;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            shown = driver.text(1319);
            passwordMasked = edit(d, 1079)->echoMode() == QLineEdit::Password;
            userMasked = edit(d, 1078)->echoMode() != QLineEdit::Normal;
            driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(shown, message);
        QVERIFY(passwordMasked);
        QVERIFY(!userMasked);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Log In"));
    }

    void logInReturnsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The blanks around " Admin " and after "Pass Word1 " must survive, so neither edit may be
        // trimmed on its way to the fields.
        QTest::newRow("case and blanks kept") << " Admin " << "Pass Word1 ";
        QTest::newRow("both empty") << "" << "";
    }
    void logInReturnsWhatWasTyped()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        CDlgLogIn dlg;
        // Old entries are put in first, so the test shows that typing replaces them and does not
        // add to them.
        dlg.m_strUserName = QStringLiteral("previous");
        dlg.m_strPassword = QStringLiteral("previous-pw");
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            for (const auto &[id, text] : {std::pair{1078, user}, std::pair{1079, password}}) {
                driver.type(id, text);
                // An empty text types nothing over the old entry. Without the Backspace the edits
                // would still hold "previous" and "previous-pw", and the "both empty" row would
                // fail.
                if (text.isEmpty())
                    driver.key(id, Qt::Key_Backspace);   // the selected previous entry goes
            }
            driver.key(1079, Qt::Key_Return);
        });
        QCOMPARE(dlg.DoModal(), zui::IdOk);
        QCOMPARE(dlg.m_strUserName, user);
        QCOMPARE(dlg.m_strPassword, password);
    }

    void logInCancelKeepsTheFields_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }
    // Both edits are changed before leaving, yet the user name stays "Clerk" and the password
    // stays empty: typed text reaches the fields on OK, not on Cancel or Escape.
    void logInCancelKeepsTheFields()
    {
        QFETCH(bool, escape);
        CDlgLogIn dlg;
        dlg.m_strUserName = QStringLiteral("Clerk");
        dlg.m_strMessage = QStringLiteral("Need administartor access to continue.");
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            driver.type(1078, QStringLiteral("Someone"));
            driver.type(1079, QStringLiteral("secret"));
            if (escape)
                driver.key(1079, Qt::Key_Escape);
            else
                driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(dlg.m_strUserName, QStringLiteral("Clerk"));
        QCOMPARE(dlg.m_strPassword, QString());
        QCOMPARE(dlg.m_strMessage, QStringLiteral("Need administartor access to continue."));
    }

    void logInShowsThePreviousEntriesAgain()
    {
        // The same object is run twice. The first run ends with OK and leaves "Admin" and "wrong"
        // in the fields; the second must fill its edits from them, so a user can correct a failed
        // log-in.
        CDlgLogIn dlg;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            driver.type(1078, QStringLiteral("Admin"));
            driver.type(1079, QStringLiteral("wrong"));
            driver.click(1);
        });
        QCOMPARE(dlg.DoModal(), zui::IdOk);
        QString user;
        QString password;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            user = driver.text(1078);
            password = driver.text(1079);
            driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(user, QStringLiteral("Admin"));
        QCOMPARE(password, QStringLiteral("wrong"));
    }

    // Runs last: the lines of ZENTA_LOGIN are used once per process.
    void unattendedLogInTakesOneLineEachTime()
    {
        // One log-in per line, split at the first colon only: "Clerk:pa:ss" gives the user Clerk
        // and the password "pa:ss". A line without a colon, like "nobody", is a user with an empty
        // password. The final line break adds no fourth log-in.
        qputenv("ZENTA_LOGIN", "Admin:Admin-pass1\nClerk:pa:ss\nnobody\n");
        struct Expected
        {
            QString user, password;
        };
        const QList<Expected> expected{{"Admin", "Admin-pass1"}, {"Clerk", "pa:ss"}, {"nobody", ""}};
        for (const Expected &e : expected) {
            CDlgLogIn dlg;
            dlg.m_strMessage = QStringLiteral("Enter user and password to login (case sensitive)");
            // The line from the variable has to win over a name the caller has already set.
            dlg.m_strUserName = QStringLiteral("typed over");
            // QPushButton emits pressed before clicked, so this captures the edit before the click
            // is handled. It proves that the name went through the control and was not just
            // written to the field. The button is looked up before DoModal, so the dialog must
            // have its controls once constructed.
            QString seenUser;
            // What a person would see in the edits when the button goes down.
            connect(DialogDriver(&dlg).as<QPushButton>(1), &QPushButton::pressed, this,
                    [&] { seenUser = DialogDriver(&dlg).text(1078); });
            QCOMPARE(dlg.DoModal(), zui::IdOk);
            QCOMPARE(dlg.m_strUserName, e.user);
            QCOMPARE(dlg.m_strPassword, e.password);
            QCOMPARE(seenUser, e.user);
        }
        // With the three lines used up, a further log-in returns IdCancel at once and leaves the
        // user name empty, so an unattended run does not hang on a dialog nobody answers.
        CDlgLogIn last;
        QCOMPARE(last.DoModal(), zui::IdCancel);
        QCOMPARE(last.m_strUserName, QString());
        qunsetenv("ZENTA_LOGIN");
    }

    // A stored password shows only as the placeholder "(unchanged)" over an empty edit. Here the
    // administrator and erase passwords are set and the user's is not, so the placeholders read
    // "(unchanged)", "", "(unchanged)".
    void accountsNeverShowAPassword()
    {
        CDlgUserAccounts dlg;
        dlg.m_strAdminName = QStringLiteral("Admin");
        dlg.m_strAdminPassword = QStringLiteral("$argon2id$stored-hash");
        dlg.m_strUserName = QStringLiteral("Clerk");
        dlg.m_strUserPassword = QString();
        dlg.m_strErasePassword = QStringLiteral("Erase-pass1");
        QStringList passwordTexts;
        QStringList placeholders;
        QString adminName;
        bool masked = true;
        bool lowLevelHidden = false;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            for (int id : {1081, 1083, 1318}) {
                passwordTexts << driver.text(id);
                placeholders << edit(d, id)->placeholderText();
                // Starts true and is combined with each edit in turn, so a single unmasked edit
                // makes it false for good.
                masked = masked && edit(d, id)->echoMode() == QLineEdit::Password;
            }
            adminName = driver.text(1080);
            // Must be read while the dialog is open: isVisible() is false for every child of a
            // hidden dialog, so a later check would prove nothing.
            lowLevelHidden = !driver.widget(1084)->isVisible() && !driver.widget(1085)->isVisible();
            ztest::saveScreenshot(d, QStringLiteral("shared_useraccounts_open"));
            driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(passwordTexts, QStringList({"", "", ""}));
        QCOMPARE(placeholders, QStringList({"(unchanged)", "", "(unchanged)"}));
        QVERIFY(masked);
        QCOMPARE(adminName, QStringLiteral("Admin"));
        QVERIFY(lowLevelHidden);
    }

    // Only the administrator's name and the user's password are typed. The other passwords come
    // back as the caller's stored hashes, while the typed one comes back as plain text, so a
    // caller has to tell the two apart before storing. The "Low" pair passes through unedited.
    void accountsEmptyPasswordMeansUnchanged()
    {
        CDlgUserAccounts dlg;
        dlg.m_strAdminName = QStringLiteral("Admin");
        dlg.m_strAdminPassword = QStringLiteral("admin-hash");
        dlg.m_strUserName = QStringLiteral("Clerk");
        dlg.m_strUserPassword = QStringLiteral("clerk-hash");
        dlg.m_strLowAdminName = QStringLiteral("Low");
        dlg.m_strLowAdminPassword = QStringLiteral("low-hash");
        dlg.m_strErasePassword = QStringLiteral("erase-hash");
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            driver.type(1080, QStringLiteral("Boss "));
            driver.type(1083, QStringLiteral("New Clerk Pw"));
            driver.click(1);
        });
        QCOMPARE(dlg.DoModal(), zui::IdOk);
        QCOMPARE(dlg.m_strAdminName, QStringLiteral("Boss "));
        QCOMPARE(dlg.m_strAdminPassword, QStringLiteral("admin-hash"));
        QCOMPARE(dlg.m_strUserName, QStringLiteral("Clerk"));
        QCOMPARE(dlg.m_strUserPassword, QStringLiteral("New Clerk Pw"));
        QCOMPARE(dlg.m_strLowAdminName, QStringLiteral("Low"));
        QCOMPARE(dlg.m_strLowAdminPassword, QStringLiteral("low-hash"));
        QCOMPARE(dlg.m_strErasePassword, QStringLiteral("erase-hash"));
    }

    // Escape after typing asks first; letting the typing go keeps every
    // field as it was.
    void accountsCancelKeepsEverything()
    {
        CDlgUserAccounts dlg;
        dlg.m_strAdminName = QStringLiteral("Admin");
        dlg.m_strErasePassword = QStringLiteral("erase");
        // The answer is scripted before DoModal, because the question appears while DoModal is
        // still running.
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdYes);
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            driver.type(1080, QStringLiteral("Other"));
            driver.type(1318, QStringLiteral("changed"));
            driver.key(1318, Qt::Key_Escape);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QCOMPARE(dlg.m_strAdminName, QStringLiteral("Admin"));
        QCOMPARE(dlg.m_strErasePassword, QStringLiteral("erase"));
    }
};

// The .moc file included next holds the meta-object code that Q_OBJECT needs for a class defined
// in a .cpp file; without it the program does not link.
ZENTA_TEST_CLASS(tst_LoginDialogs)
#include "tst_logindialogs.moc"
