/*
 * Checks a label by driving real widgets and reading back what they show: caption, font, geometry
 * and painted pixels. Each test makes its own label, so no state passes from one test to the next.
 * Blinking is tested without waiting, by sending the label's timer the event it would get when its
 * interval runs out. Clicks on a link are judged by the addresses a helper object has collected.
 */
#include "platform/ui/DialogBuilder.h"
#include "shared/controls/CColorLabel.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestRunner.h"

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace zui;

static const DialogResource HostDialog{
    310, QStringLiteral("About"), 200, 60,
    {
        {1026, ControlKind::Static, QStringLiteral("Status"), 7, 7, 186, 20},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 143, 40, 50, 14},
    }};

class tst_ColorLabel : public QObject
{
    Q_OBJECT

    // One tick of the blink timer, delivered as the event loop would after
    // its interval, without waiting for it.
    static void tick(CColorLabel &label)
    {
        // The lookup goes by object name, so the label has to keep a child timer called
        // blinkTimer.
        QTimer *timer = label.findChild<QTimer *>(QStringLiteral("blinkTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 750);
        // QTimer acts only on an event that carries its own id. Sent rather than posted, the event
        // is handled before this helper returns, so callers can compare the caption at once.
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }
    static bool timerRunning(CColorLabel &label)
    {
        return label.findChild<QTimer *>(QStringLiteral("blinkTimer"))->isActive();
    }

private slots:
    void takesThePlaceOfTheStaticControl()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, HostDialog);
        // Declared after the dialog, the label is destroyed before it, so the dialog never deletes
        // an object that lives on the stack.
        CColorLabel label;
        QVERIFY(label.Attach(1026, &dialog));
        // The id now leads to the label instead of the static control it replaced.
        QCOMPARE(zui::control<QWidget>(&dialog, 1026), &label);
        QCOMPARE(label.text(), QStringLiteral("Status"));
        QCOMPARE(label.geometry(), DialogBuilder::toPixels(7, 7, 186, 20));
        QVERIFY(!label.Attach(4711, &dialog));
    }

    void sizeThenBoldKeepsTheFace()
    {
        CColorLabel label;
        label.SetFontSize(14).SetBold(true);
        QCOMPARE(label.font().family(), DialogBuilder::dialogFont().family());
        QCOMPARE(label.font().pixelSize(), 14);
        QVERIFY(label.font().bold());
        // Each setter may touch only its own attribute: the size of 14 has to outlive both changes
        // of weight.
        label.SetBold(false).SetUnderline(true);
        QCOMPARE(label.font().pixelSize(), 14);
        QVERIFY(!label.font().bold());
        QVERIFY(label.font().underline());
    }

    void colorsShowWhenPainted()
    {
        CColorLabel label;
        label.resize(120, 30);
        // Large bold letters give strokes wide enough to hold pixels of pure red; smoothed edges
        // blend with the blue and would not compare equal.
        label.SetText(QStringLiteral("WWWWWWWW")).SetFontSize(20).SetBold(true);
        label.SetTextColor(QColor(255, 0, 0)).SetBackColor(QColor(0, 0, 255));
        const QImage image = label.grab().toImage();
        // One pixel in from the last one, (119, 29), where the caption is not expected to reach.
        QCOMPARE(image.pixelColor(118, 28), QColor(0, 0, 255));
        bool red = false;
        for (int x = 0; x < 120 && !red; ++x)
            for (int y = 0; y < 30 && !red; ++y)
                red = image.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red);
    }

    void blinkAlternatesEvery750Milliseconds()
    {
        CColorLabel label;
        label.SetText(QStringLiteral("Saving"));
        label.Blink(true);
        QVERIFY(label.isBlinking());
        QCOMPARE(label.text(), QStringLiteral("Saving"));
        tick(label);
        QCOMPARE(label.text(), QString());
        tick(label);
        QCOMPARE(label.text(), QStringLiteral("Saving"));
        tick(label);
        QCOMPARE(label.text(), QString());

        // A second start while the caption is off first brings it back,
        // then saves it anew.
        label.Blink(true);
        QCOMPARE(label.text(), QStringLiteral("Saving"));
        tick(label);
        QCOMPARE(label.text(), QString());
        // Had the second start saved the empty caption, this tick would bring back nothing.
        tick(label);
        QCOMPARE(label.text(), QStringLiteral("Saving"));

        // Hides the caption, so that the stop has something to restore.
        tick(label);
        label.Blink(false);
        QCOMPARE(label.text(), QStringLiteral("Saving"));
        QVERIFY(!timerRunning(label));
        QVERIFY(!label.isBlinking());
    }

    void stoppingWhenNotBlinkingChangesNothing()
    {
        CColorLabel label;
        label.SetText(QStringLiteral("Ready"));
        // No caption has been saved yet, so the stop must not put an empty one over "Ready".
        label.Blink(false);
        QCOMPARE(label.text(), QStringLiteral("Ready"));
        QVERIFY(!timerRunning(label));
    }

    void onlyALinkOpensItsCaption()
    {
        ztest::StandInOpener browser;
        CColorLabel label;
        label.resize(200, 20);
        label.SetText(QStringLiteral("https://www.example.com/zenta"));
        // An address as caption is enough for this answer, but clicks open it only after
        // SetHyperlink(true).
        QVERIFY(label.isHyperlink());
        QTest::mouseClick(&label, Qt::LeftButton);
        QVERIFY(browser.urls().isEmpty());

        label.SetHyperlink(true).SetHyperlinkCursor(QCursor(Qt::PointingHandCursor));
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(browser.urls(), QList<QUrl>{QUrl(QStringLiteral("https://www.example.com/zenta"))});

        label.SetHyperlink(false);
        QTest::mouseClick(&label, Qt::LeftButton);
        // Still the one address from before: the click after switching off added none.
        QCOMPARE(browser.urls().size(), 1);
    }
};

ZENTA_TEST_CLASS(tst_ColorLabel)
#include "tst_colorlabel.moc"
