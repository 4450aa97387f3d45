// Every way out of the shared dialogs that take typing, as a clerk takes
// it: Cancel, Escape, the close box (Alt+F4 is the same request) and the
// program's close. The note and the user accounts keep, store or ask
// about what was typed (No keeps it; at the program's close Yes stores it);
// the erase password is a question whose Cancel is the answer No: nothing
// typed there is the office's, and nothing more is asked.
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgNote.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

using ztest::DialogDriver;

class tst_SharedWaysOut : public QObject
{
    Q_OBJECT

private slots:
    void everyWayOut_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("byMouse");
        for (const char *dialog : {"note", "user accounts"}) {
            for (const char *way : {"Cancel", "Escape", "close box"}) {
                QTest::addRow("%s, %s, No", dialog, way) << dialog << way << int(zui::IdNo) << false;
                QTest::addRow("%s, %s, Yes", dialog, way) << dialog << way << int(zui::IdYes) << false;
            }
            for (const int answer : {int(zui::IdYes), int(zui::IdNo), int(zui::IdCancel)})
                QTest::addRow("%s, program's close, %d", dialog, answer) << dialog << "program" << answer << false;
        }
        QTest::newRow("user accounts, pasted by mouse, Cancel, No") << "user accounts"
                                                                    << "Cancel" << int(zui::IdNo) << true;
        for (const char *way : {"Cancel", "Escape", "close box"})
            QTest::addRow("password, %s", way) << "password" << way << 0 << false;
    }
    void everyWayOut()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, byMouse);
        ztest::ScriptedMessages messages;
        if (answer)
            messages.answer(answer);
        const QString typed = QStringLiteral("Typed words");
        int result = -1;
        QString kept;
        bool visibleAfter = false;
        // What the caller gets back; what a store wrote.
        QString returned;
        QString stored;

        const auto wayOut = [&](QWidget *shown, int textId) {
            DialogDriver d(shown);
            if (byMouse) {
                // Pasted with the mouse's menu, no key pressed.
                auto *edit = d.as<QLineEdit>(textId);
                edit->setFocus();
                edit->selectAll();
                edit->insert(typed);
            } else {
                d.type(textId, typed);
            }
            if (way == QLatin1String("Cancel"))
                d.click(2);
            else if (way == QLatin1String("Escape"))
                d.key(textId, Qt::Key_Escape);
            else if (way == QLatin1String("close box"))
                shown->windowHandle()->close();
            else
                zui::mayEndWithProgram(qobject_cast<QDialog *>(shown));
            visibleAfter = shown->isVisible();
            kept = d.text(textId);
            if (shown->isVisible()) {
                zui::markUnchanged(qobject_cast<QDialog *>(shown));
                qobject_cast<QDialog *>(shown)->reject();
            }
        };

        if (dialog == QLatin1String("note")) {
            CDlgNote note;
            note.m_strNote = QStringLiteral("Before");
            ztest::whenModal([&](QWidget *shown) { wayOut(shown, CDlgNote::NoteId); });
            result = note.DoModal();
            returned = note.m_strNote;
        } else if (dialog == QLatin1String("user accounts")) {
            CDlgUserAccounts accounts;
            accounts.m_strUserName = QStringLiteral("Before");
            accounts.store = [&] {
                stored = accounts.m_strUserName;
                return true;
            };
            ztest::whenModal([&](QWidget *shown) { wayOut(shown, CDlgUserAccounts::UserNameId); });
            result = accounts.DoModal();
            returned = accounts.m_strUserName;
        } else {
            CDlgPassword password;
            password.m_strMessage = QStringLiteral("This command will permanently remove a patient record.");
            ztest::whenModal([&](QWidget *shown) { wayOut(shown, CDlgPassword::PasswordId); });
            result = password.DoModal();
            QCOMPARE(result, int(zui::IdCancel));
            QCOMPARE(messages.texts(), QStringList());
            QVERIFY(!visibleAfter);
            return;
        }

        if (way == QLatin1String("program")) {
            QCOMPARE(messages.texts(), QStringList{zui::saveChangesQuestion()});
            // Stored, the dialog has closed; kept, it stays (let go, it ends
            // with the program).
            if (answer != zui::IdNo)
                QCOMPARE(visibleAfter, answer == zui::IdCancel);
            QCOMPARE(result, answer == zui::IdYes ? int(zui::IdOk) : int(zui::IdCancel));
            QCOMPARE(returned, answer == zui::IdYes ? typed : QStringLiteral("Before"));
            if (dialog == QLatin1String("user accounts"))
                QCOMPARE(stored, answer == zui::IdYes ? typed : QString());
            if (answer == zui::IdCancel)
                QCOMPARE(kept, typed);
            return;
        }
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QCOMPARE(visibleAfter, answer == zui::IdNo);
        if (answer == zui::IdNo)
            QCOMPARE(kept, typed);
        QCOMPARE(result, int(zui::IdCancel));
        QCOMPARE(returned, QStringLiteral("Before"));
        QCOMPARE(stored, QString());
    }
};

ZENTA_TEST_CLASS(tst_SharedWaysOut)
#include "tst_sharedwaysout.moc"
