/*
 * Checks the erase-password question, the note editor and the splash window through their controls
 * and the fields they hand back. The password and note tests pass a lambda to whenModal before
 * calling DoModal; it acts on the open dialog and must close it, or DoModal would not return. What
 * the lambda sees is kept in locals and compared afterwards. Where the note dialog puts up a
 * message box, ScriptedMessages answers it and records its text. The splash is not modal, so its
 * test creates, shows and deletes it directly.
 */
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/dialogs/CDlgNote.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/dialogs/CDlgSplash.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using ztest::DialogDriver;

// Compared character for character, so the blank line and the blank before "Need" must reach the
// screen unchanged.
static const QString PatientWarning = QStringLiteral(
    "This command will permanently remove a patient record from the database.\n\n Need to have "
    "Administrative access level to proceed.");

class tst_SmallDialogs : public QObject
{
    Q_OBJECT

private slots:
    void passwordShowsTheWarningAndAsks()
    {
        CDlgPassword dlg;
        dlg.m_strMessage = PatientWarning;
        QString shown;
        QString question;
        bool masked = false;
        QString title;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            title = d->windowTitle();
            shown = driver.text(1281);
            // The question is drawn by a Text3DLabel, so it is read through caption() and not
            // through the driver's text().
            question = driver.as<zui::Text3DLabel>(1006)->caption();
            masked = driver.as<QLineEdit>(1079)->echoMode() == QLineEdit::Password;
            driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(shown, PatientWarning);
        QCOMPARE(question, QStringLiteral("Are you sure ?"));
        QVERIFY(masked);
        // A window with a caption, whichever screen asks.
        QCOMPARE(title, QStringLiteral("Record-Erase Password"));
    }

    // Return gives back exactly what was typed, including blanks at both ends, and an empty
    // password is accepted as OK. After Escape the field stays empty although "Erase-pass1" was
    // typed.
    void passwordReturnsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("password");
        QTest::newRow("OK keeps case and blanks") << " Erase Pass1 " << int(Qt::Key_Return) << int(zui::IdOk)
                                                  << " Erase Pass1 ";
        QTest::newRow("OK with nothing typed") << "" << int(Qt::Key_Return) << int(zui::IdOk) << "";
        QTest::newRow("Escape") << "Erase-pass1" << int(Qt::Key_Escape) << int(zui::IdCancel) << "";
    }
    void passwordReturnsWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(QString, password);
        CDlgPassword dlg;
        dlg.m_strMessage = PatientWarning;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            driver.type(1079, typed);
            driver.key(1079, key);
        });
        QCOMPARE(dlg.DoModal(), result);
        QCOMPARE(dlg.m_strPassword, password);
        QCOMPARE(dlg.m_strMessage, PatientWarning);
    }

    // Return must start a new line in the note and not press OK, as it does in the password
    // dialog. stillOpen is read before the click on OK, so it shows that the key itself did not
    // close the dialog.
    void noteEnterStartsANewLine()
    {
        CDlgNote dlg;
        dlg.m_strNote = QStringLiteral("Seen today.");
        bool stillOpen = false;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            auto *edit = driver.as<QPlainTextEdit>(1073);
            edit->setFocus();
            // The new line belongs after the existing text, so the cursor is moved to the end
            // first.
            edit->moveCursor(QTextCursor::End);
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, QStringLiteral("Follow up in two weeks."));
            stillOpen = d->isVisible();
            driver.click(1);
        });
        QCOMPARE(dlg.DoModal(), zui::IdOk);
        QVERIFY(stillOpen);
        QCOMPARE(dlg.m_strNote, QStringLiteral("Seen today.\nFollow up in two weeks."));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Note"));
    }

    void noteTypingStopsAt2000Characters()
    {
        CDlgNote dlg;
        // Leaves room for five characters: of "bcdefghij" only "bcdef" fits (1995 + 5 = 2000). The
        // Return after it is refused too, as a line break counts as a character. The note
        // therefore ends in the last "a" plus "bcdef".
        dlg.m_strNote = QString(1995, QLatin1Char('a'));
        ztest::whenModal([&](QWidget *d) {
            auto *edit = DialogDriver(d).as<QPlainTextEdit>(1073);
            edit->setFocus();
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, QStringLiteral("bcdefghij"));
            QTest::keyClick(edit, Qt::Key_Return);
            DialogDriver(d).click(1);
        });
        QCOMPARE(dlg.DoModal(), zui::IdOk);
        QCOMPARE(dlg.m_strNote.size(), 2000);
        QVERIFY(dlg.m_strNote.endsWith(QStringLiteral("abcdef")));
    }

    // The limit on typing does not shorten a longer text from the caller: all 2100 characters are
    // shown. OK then reports the limit and leaves the dialog open, so nothing is cut off
    // unnoticed. The Cancel that follows asks nothing, because nothing was typed; the limit
    // message is the only one recorded.
    void noteTooLongFromTheCallerFailsTheSave()
    {
        ztest::ScriptedMessages messages;
        const QString tooLong(2100, QLatin1Char('x'));
        CDlgNote dlg;
        dlg.m_strNote = tooLong;
        bool stillOpen = false;
        QString shown;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            shown = driver.text(1073);
            driver.click(1);
            stillOpen = d->isVisible();
            driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QCOMPARE(shown, tooLong);
        QVERIFY(stillOpen);
        QCOMPARE(messages.texts(), QStringList{"Please enter no more than 2000 characters."});
        QCOMPARE(dlg.m_strNote, tooLong);
    }

    // Cancel asks what Escape asks: No keeps the dialog with the typing,
    // Yes lets it go and the caller's text stays.
    void noteCancelAsksAndKeepsTheCallersText()
    {
        ztest::ScriptedMessages messages;
        CDlgNote dlg;
        dlg.m_strNote = QStringLiteral("Original");
        bool stayed = false;
        ztest::whenModal([&](QWidget *d) {
            DialogDriver driver(d);
            driver.type(1073, QStringLiteral("Changed"));
            // Each answer is set just before the click that raises the question. The text is
            // checked between the two clicks, since the second one closes the dialog.
            messages.answer(zui::IdNo);
            driver.click(2);
            stayed = d->isVisible() && driver.text(1073) == QLatin1String("Changed");
            messages.answer(zui::IdYes);
            driver.click(2);
        });
        QCOMPARE(dlg.DoModal(), zui::IdCancel);
        QVERIFY(stayed);
        QCOMPARE(messages.texts(), (QStringList{zui::dropChangesQuestion(), zui::dropChangesQuestion()}));
        QCOMPARE(dlg.m_strNote, QStringLiteral("Original"));
    }

    void splashIsABorderedPictureOnly()
    {
        auto *splash = new CDlgSplash;
        QVERIFY(splash->Create());
        splash->show();
        QVERIFY(ztest::waitForExposed(splash));
        splash->UpdateWindow();
        QVERIFY(!splash->isModal());
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        // 266 by 246 are dialog units; toPixels converts them in the same way as for a built
        // dialog.
        QCOMPARE(splash->size(), zui::DialogBuilder::toPixels(266, 246));
        auto *picture = DialogDriver(splash).as<QLabel>(1007);
        QVERIFY(picture);
        // The picture leaves one pixel free on every side for the border: in a window of 400 by
        // 400 it would start at (1, 1) and measure 398 by 398.
        QCOMPARE(picture->geometry(), splash->rect().adjusted(1, 1, -1, -1));
        QVERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().size(), picture->size());
        // findChildren also searches nested widgets, so a count of 1 means the picture is the only
        // widget, without a button or caption.
        QVERIFY(splash->findChildren<QWidget *>().size() == 1);
        delete splash;
    }
};

ZENTA_TEST_CLASS(tst_SmallDialogs)
#include "tst_smalldialogs.moc"
