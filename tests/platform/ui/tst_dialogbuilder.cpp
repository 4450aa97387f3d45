#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/TextLimit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace zui;

// A small dialog laid out as a resource table, the way every form is.
static const DialogResource LoginLike{
    200, QStringLiteral("Login"), 186, 95,
    {
        {-1, ControlKind::Static, QStringLiteral("User name:"), 7, 10, 50, 8},
        {1000, ControlKind::Edit, QString(), 60, 8, 119, 14},
        {-1, ControlKind::Static, QStringLiteral("Password:"), 7, 30, 50, 8},
        {1001, ControlKind::Edit, QString(), 60, 28, 119, 14, Password, 20},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 129, 74, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 75, 74, 50, 14},
        {1002, ControlKind::Static, QStringLiteral("hidden"), 7, 50, 50, 8, Hidden},
    }};

// One box of each kind that takes a limit, each limited to five characters.
static const DialogResource LimitedBoxes{0,
                                         QString(),
                                         200,
                                         100,
                                         {
                                             {1000, ControlKind::Edit, QString(), 0, 0, 100, 12, StyleNone, 5},
                                             {1001, ControlKind::MaskEdit, QString(), 0, 14, 100, 12, StyleNone, 5},
                                             {1002, ControlKind::MultiEdit, QString(), 0, 28, 100, 40, WantReturn, 5},
                                         }};

// A dialog written on the recipe: resource table, event table, typed
// pointers; the table may name an id the resource has not (a fault).
class RecipeDialog : public QDialog
{
    Q_OBJECT

public:
    static const EventTable<RecipeDialog> Events;
    static const EventTable<RecipeDialog> FaultyEvents;

    explicit RecipeDialog(const EventTable<RecipeDialog> &events)
    {
        DialogBuilder::build(this, LoginLike);
        bindControl(this, 1000, m_pUser);
        problems = connectEvents(this, events);
    }

    void OnOK() { ++oks; }
    void OnUserChanged(const QString &text) { typed = text; }
    void OnKey(int &keyCode, int &) { keys << keyCode; keyCode = 0; }

    QLineEdit *m_pUser = nullptr;
    QList<WiringProblem> problems;
    int oks = 0;
    QString typed;
    QList<int> keys;
};

const EventTable<RecipeDialog> RecipeDialog::Events{
    {1, &QPushButton::clicked, &RecipeDialog::OnOK},
    {1000, &QLineEdit::textEdited, &RecipeDialog::OnUserChanged},
};

const EventTable<RecipeDialog> RecipeDialog::FaultyEvents{
    {1, &QPushButton::clicked, &RecipeDialog::OnOK},
    {1999, &QPushButton::clicked, &RecipeDialog::OnOK},          // no such control
    {1000, &MaskEdit::keyDown, &RecipeDialog::OnKey},             // a plain edit, not a masked one
};

// A dialog whose handler would read its members when the user name field
// is left: it counts where the count outlives the dialog.
class LeavingDialog : public QDialog
{
    Q_OBJECT

public:
    static const EventTable<LeavingDialog> Events;
    static inline int handled = 0;

    LeavingDialog()
    {
        DialogBuilder::build(this, LoginLike);
        bindControl(this, 1000, m_pUser);
        connectEvents(this, Events);
    }

    void OnUserLeft() { handled += int(m_pUser->text().size()) > 0 ? 1 : 0; }

    QLineEdit *m_pUser = nullptr;
};

const EventTable<LeavingDialog> LeavingDialog::Events{
    {1000, &QLineEdit::editingFinished, &LeavingDialog::OnUserLeft},
};

class tst_DialogBuilder : public QObject
{
    Q_OBJECT

private slots:
    void controlsAtTheirPixelRectangles_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QRect>("pixels");
        // 1 horizontal unit = 1.5 px, 1 vertical unit = 1.625 px at 96 dpi.
        QTest::newRow("user edit") << 1000 << QRect(90, 13, 179, 23);
        QTest::newRow("password edit") << 1001 << QRect(90, 46, 179, 22);
        QTest::newRow("OK") << 1 << QRect(194, 120, 75, 23);
    }
    void controlsAtTheirPixelRectangles()
    {
        QFETCH(int, id);
        QFETCH(QRect, pixels);
        QCOMPARE(DialogBuilder::scale(), 1.0);
        QDialog dialog;
        DialogBuilder::build(&dialog, LoginLike);
        ztest::DialogDriver driver(&dialog);
        QVERIFY(driver.widget(id));
        QCOMPARE(driver.rect(id), pixels);
    }

    void dialogSizeStylesAndTyping()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, LoginLike);
        QCOMPARE(dialog.size(), QSize(279, 154));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Login"));
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        ztest::DialogDriver driver(&dialog);
        auto *password = driver.as<QLineEdit>(1001);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->maxLength(), 20);
        QVERIFY(!driver.widget(1002)->isVisible());
        QVERIFY(driver.as<QPushButton>(1)->isDefault());
        driver.type(1000, QStringLiteral("Admin"));
        QCOMPARE(driver.text(1000), QStringLiteral("Admin"));
        bool clicked = false;
        connect(driver.as<QPushButton>(2), &QPushButton::clicked, this, [&] { clicked = true; });
        driver.click(2);
        QVERIFY(clicked);
        ztest::saveScreenshot(&dialog, QStringLiteral("dialogbuilder_login"));
    }

    void multiLineEditTakesItsLimit()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, {0, QString(), 100, 60,
                                       {{1016, ControlKind::MultiEdit, QString(), 0, 0, 100, 40, WantReturn, 10}}});
        ztest::DialogDriver driver(&dialog);
        driver.type(1016, QStringLiteral("12345"));
        QTest::keyClick(driver.widget(1016), Qt::Key_Return);
        QTest::keyClicks(driver.widget(1016), QStringLiteral("abcdefgh"));
        QCOMPARE(driver.text(1016), QStringLiteral("12345\nabcd"));
        // A paste that goes beyond keeps what fits.
        auto *edit = driver.as<QPlainTextEdit>(1016);
        edit->clear();
        edit->insertPlainText(QStringLiteral("0123456789XYZ"));
        QCOMPARE(driver.text(1016), QStringLiteral("0123456789"));
    }

    // Whatever the kind of box, a limit that cuts what was typed or pasted
    // tells the user once; a text the program puts in is held to the limit
    // without a word.
    void aLimitThatCutsTellsTheUser_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("kept");
        const QString line = QStringLiteral("abcde");
        for (const bool paste : {false, true}) {
            const char *how = paste ? "pasted" : "typed";
            QTest::addRow("edit, %s", how) << 1000 << paste << line;
            QTest::addRow("unmasked field, %s", how) << 1001 << paste << line;
            QTest::addRow("multi-line edit, %s", how) << 1002 << paste << line;
        }
    }
    void aLimitThatCutsTellsTheUser()
    {
        QFETCH(int, id);
        QFETCH(bool, paste);
        QFETCH(QString, kept);
        QDialog dialog;
        DialogBuilder::build(&dialog, LimitedBoxes);
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        ztest::DialogDriver driver(&dialog);
        ztest::ScriptedMessages messages;
        const QString told = QStringLiteral("Enter no more than 5 characters.");
        QCOMPARE(zui::textLimitMessage(5), told);

        // Up to the limit nothing is said.
        driver.type(id, QStringLiteral("abcd"));
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 0);
        if (paste) {
            QGuiApplication::clipboard()->setText(QStringLiteral("efghij"));
            driver.key(id, Qt::Key_V, Qt::ControlModifier);
        } else {
            driver.type(id, QStringLiteral("efgh"), false);
        }
        QCOMPARE(driver.text(id), kept);
        ZENTA_TRY_COMPARE(messages.texts(), QStringList{told});

        // The program's own long text: held to the limit, nothing said.
        messages.clear();
        zui::setControlText(driver.widget(id), QStringLiteral("0123456789"));
        QCOMPARE(driver.text(id), QStringLiteral("01234"));
        QCoreApplication::processEvents();
        QCOMPARE(messages.count(), 0);
    }

    // A paste into a multi-line box, wherever the caret stands and whatever
    // the clipboard holds (lines, more than the room, a box already full):
    // the box keeps at most its room, what stood before the caret stays.
    void aPasteBeyondTheRoomKeepsWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret"); // -1: at the end; -2: all selected
        QTest::addColumn<QString>("pasted");
        QTest::newRow("empty, one long line") << QString() << -1 << QStringLiteral("0123456789");
        QTest::newRow("empty, lines") << QString() << -1 << QStringLiteral("ab\ncd\nef\ngh");
        QTest::newRow("empty, empty lines") << QString() << -1 << QStringLiteral("a\n\n\n\n\n\n\nb");
        QTest::newRow("full, at the end") << QStringLiteral("abcde") << -1 << QStringLiteral("xyz");
        QTest::newRow("full, at the start") << QStringLiteral("abcde") << 0 << QStringLiteral("x\ny");
        QTest::newRow("full, in the middle, lines") << QStringLiteral("ab\ncd") << 2 << QStringLiteral("\n1\n2\n3");
        QTest::newRow("one space, lines") << QStringLiteral(" ") << -1 << QStringLiteral("Smith\nDoe\nRoe");
        QTest::newRow("all selected, lines") << QStringLiteral("abc") << -2 << QStringLiteral("1\n2\n3\n4\n5\n6");
        QTest::newRow("all selected, tabs") << QStringLiteral("abc") << -2 << QStringLiteral("1\t2\t3\t4\t5\t6");
        // Nothing copied since the desktop started, or the program that
        // copied it gone: the clipboard holds nothing at all.
        QTest::newRow("nothing on the clipboard") << QStringLiteral("abc") << 1 << QString();
        QTest::newRow("nothing on the clipboard, empty box") << QString() << -1 << QString();
    }
    void aPasteBeyondTheRoomKeepsWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QDialog dialog;
        DialogBuilder::build(&dialog, LimitedBoxes);
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        ztest::DialogDriver driver(&dialog);
        ztest::ScriptedMessages messages;
        auto *edit = driver.as<QPlainTextEdit>(1002);
        zui::setControlText(edit, before);
        edit->setFocus();
        QTextCursor cursor = edit->textCursor();
        if (caret == -2)
            cursor.select(QTextCursor::Document);
        else
            cursor.setPosition(caret < 0 ? int(before.size()) : caret);
        edit->setTextCursor(cursor);
        if (pasted.isNull())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(pasted);
        driver.key(1002, Qt::Key_V, Qt::ControlModifier);
        const QString kept = driver.text(1002);
        QVERIFY2(kept.size() <= 5, qPrintable(kept));
        if (pasted.isNull())
            QCOMPARE(kept, before);
        if (caret >= 0)
            QVERIFY2(kept.startsWith(before.left(caret)), qPrintable(kept));
    }

    void eventTableConnectsHandlersToControls()
    {
        const int before = int(wiringProblems().size());
        RecipeDialog dialog(RecipeDialog::Events);
        QVERIFY(dialog.problems.isEmpty());
        QVERIFY(dialog.m_pUser);
        QCOMPARE(dialog.m_pUser->objectName(), QStringLiteral("1000"));
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        ztest::DialogDriver d(&dialog);
        d.type(1000, QStringLiteral("Admin"));
        QCOMPARE(dialog.typed, QStringLiteral("Admin"));
        d.click(1);
        QCOMPARE(dialog.oks, 1);
        QCOMPARE(int(wiringProblems().size()), before);
    }

    void handlersNeverRunWhileTheFormGoes()
    {
        LeavingDialog::handled = 0;
        auto *dialog = new LeavingDialog;
        dialog->show();
        dialog->activateWindow();
        QVERIFY(ztest::waitForActive(dialog));
        ztest::DialogDriver d(dialog);
        d.click(1000);
        d.type(1000, QStringLiteral("Admin"));
        // Heard while the dialog is whole.
        d.click(1001);
        QCOMPARE(LeavingDialog::handled, 1);
        d.click(1000);
        QTest::keyClicks(dialog->m_pUser, QStringLiteral("1"));
        QVERIFY(dialog->m_pUser->hasFocus());
        // Taken down with the focus in the field: the field is left inside
        // ~QDialog, when the dialog's own members are gone.
        delete dialog;
        QCOMPARE(LeavingDialog::handled, 1);
    }

    void keyHandlerMayChangeTheKey()
    {
        QWidget host;
        auto *mask = new MaskEdit(&host);
        mask->setObjectName(QStringLiteral("1000"));
        struct Form : QWidget
        {
            QList<int> keys;
            void OnKey(int &keyCode, int &) { keys << keyCode; keyCode = 0; }
        } form;
        mask->setParent(&form);
        const EventTable<Form> events{{1000, &MaskEdit::keyDown, &Form::OnKey}};
        QVERIFY(connectEvents(&form, events).isEmpty());
        int key = 13;
        int shift = 0;
        emit mask->keyDown(key, shift);
        QCOMPARE(form.keys, QList<int>{13});
        QCOMPARE(key, 0);
    }

    void aFaultyTableIsToldNeverSkipped()
    {
        const int before = int(wiringProblems().size());
        ExpectWiringProblems expected;
        RecipeDialog dialog(RecipeDialog::FaultyEvents);
        QCOMPARE(dialog.problems.size(), 2);
        QCOMPARE(dialog.problems.at(0).id, 1999);
        QCOMPARE(dialog.problems.at(0).problem, QStringLiteral("has no control"));
        QCOMPARE(dialog.problems.at(1).id, 1000);
        QCOMPARE(dialog.problems.at(1).problem, QStringLiteral("is a QLineEdit, not a zui::MaskEdit"));
        QCOMPARE(dialog.problems.at(0).form, QStringLiteral("RecipeDialog"));
        // The good rows are connected all the same.
        dialog.show();
        ztest::DialogDriver(&dialog).click(1);
        QCOMPARE(dialog.oks, 1);
        // A typed pointer to a control of another class is a fault too.
        PictureButton *button = nullptr;
        QVERIFY(!bindControl(&dialog, 1001, button));
        QVERIFY(!button);
        QCOMPARE(expected.problems().size(), 3);
        QCOMPARE(expected.problems().last().text(),
                 QStringLiteral("RecipeDialog: control 1001 is a QLineEdit, not a zui::PictureButton"));
        // Outside such a test every fault is kept for the test program's end,
        // which fails on it (ztest::checkWiring).
        QCOMPARE(int(wiringProblems().size()), before);
    }
};

ZENTA_TEST_CLASS(tst_DialogBuilder)
#include "tst_dialogbuilder.moc"
