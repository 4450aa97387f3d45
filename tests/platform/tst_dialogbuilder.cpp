/*
 * Builds dialogs from resource tables and checks the real widgets: their pixel rectangles, the
 * styles and limits taken from the table, and what typing and clicking do. Each test builds its
 * own QDialog and reaches the controls by their resource number through a DialogDriver. The
 * expected pixels hold at scale 1.0, which is checked before the rectangles are compared.
 */
#include "platform/ui/DialogBuilder.h"
#include "tests/support/DialogDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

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
        // Edges are rounded, not sizes: the top is 28 * 1.625 = 45.5, so 46, and the bottom 42 *
        // 1.625 = 68.25, so 68, which leaves 22. The user edit is as high in units but runs from
        // 13 to 36, so 23.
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
        // 186 * 1.5 = 279, and 95 * 1.625 = 154.375, rounded to 154.
        QCOMPARE(dialog.size(), QSize(279, 154));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Login"));
        dialog.show();
        // A child of a window not yet shown is not visible either, so the check of the hidden
        // control means something only after this.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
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
        // The line break counts as one character: five digits and the break leave room for four of
        // the eight letters.
        QCOMPARE(driver.text(1016), QStringLiteral("12345\nabcd"));
        // A paste that goes beyond keeps what fits.
        auto *edit = driver.as<QPlainTextEdit>(1016);
        edit->clear();
        edit->insertPlainText(QStringLiteral("0123456789XYZ"));
        QCOMPARE(driver.text(1016), QStringLiteral("0123456789"));
    }
};

QTEST_MAIN(tst_DialogBuilder)
#include "tst_dialogbuilder.moc"
