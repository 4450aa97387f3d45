/*
 * Tests the progress popup: its template for each program, its owner, its message and bar, and the
 * Cancel button it can offer. Create makes the popup without showing it; Open also takes the
 * message and shows it, either at once or when the work turns out long. DrawProgress sets a bar
 * width that later paints use again, and OfferCancel switches between a popup that takes no input
 * and a modal one. The program setting outlives a single test, so it is put back after each.
 */
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/WindowOwner.h"
#include "shared/SuiteProgram.h"
#include "shared/dialogs/CDlgProgress.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zui;
using zshared::SuiteProgram;

// addColumn and QFETCH need the enum known to Qt's meta-type system. The macro has to stand
// outside any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(zshared::SuiteProgram)

class tst_DlgProgress : public QObject
{
    Q_OBJECT

    static const QColor Red;
    static const QColor Grey;

    // How many pixels of the bar strip's middle line have the colour.
    static int stripPixels(CDlgProgress &dlg, const QColor &color)
    {
        // grab renders the widget itself, so other windows on the screen do not disturb the count.
        // The counts equal widget widths only where one image pixel stands for one widget pixel.
        const QImage image = dlg.grab().toImage();
        // The bar starts 25 pixels above the bottom edge and is 15 high, so its middle line is 7
        // further down, at height - 18.
        const int y = dlg.height() - 18;
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
        return n;
    }

private slots:
    // Qt Test runs this after each test and each data row, failed ones included. Without it, the
    // tests after templateOfEachProgram would still run with the photo program's template.
    void cleanup() { zshared::setSuiteProgram(SuiteProgram::Main); }

    void templateOfEachProgram_data()
    {
        QTest::addColumn<SuiteProgram>("program");
        QTest::addColumn<int>("templateId");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("message");
        QTest::newRow("main program") << SuiteProgram::Main << 162 << QSize(172, 71) << QSize(158, 44);
        QTest::newRow("marketing program") << SuiteProgram::Marketing << 162 << QSize(172, 71) << QSize(158, 44);
        QTest::newRow("scheduler") << SuiteProgram::Scheduler << 157 << QSize(172, 73) << QSize(158, 44);
        // The same template id as the scheduler but a smaller size, so the id alone does not
        // settle the layout and both are checked.
        QTest::newRow("photo program") << SuiteProgram::Photo << 157 << QSize(159, 62) << QSize(145, 34);
    }
    void templateOfEachProgram()
    {
        QFETCH(SuiteProgram, program);
        QFETCH(int, templateId);
        QFETCH(QSize, size);
        QFETCH(QSize, message);
        zshared::setSuiteProgram(program);
        QCOMPARE(CDlgProgress::TemplateId(), templateId);
        CDlgProgress dlg;
        QVERIFY(dlg.Create());
        QCOMPARE(dlg.size(), DialogBuilder::toPixels(size.width(), size.height()));
        // The message box starts at 7, 7 and is 14 units narrower than the popup, which leaves 7
        // on either side: 172 - 158 for the main program, 159 - 145 for the photo program.
        QCOMPARE(dlg.m_label.geometry(), DialogBuilder::toPixels(7, 7, message.width(), message.height()));
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    }

    // Made by work that knows no window: it stays above the window in use
    // when it came, also when another program had the focus meanwhile.
    void staysAboveTheWindowInUse_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("the window active") << true;
        QTest::newRow("another program active") << false;
    }
    void staysAboveTheWindowInUse()
    {
        QFETCH(bool, active);
        QWidget window;
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        QVERIFY(ztest::waitForActive(&window));
        if (!active) {
            // With no active window left, the popup cannot find its owner by asking for the active
            // one. The wait makes sure of this state; otherwise the row would only repeat the
            // first one.
            QApplication::setActiveWindow(nullptr);
            ZENTA_TRY_VERIFY(!QApplication::activeWindow());
        }
        CDlgProgress progress;
        progress.Open(QStringLiteral("Reading Patient database"));
        QVERIFY(progress.isVisible());
        // The popup was given no parent, so it must have found this owner by itself.
        QCOMPARE(zui::transientOwner(&progress), &window);
    }

    void messageInLargeBoldRed()
    {
        CDlgProgress dlg;
        dlg.Create();
        dlg.SetMessage(QStringLiteral("Reading Patient database"));
        QCOMPARE(ztest::DialogDriver(&dlg).text(1281), QStringLiteral("Reading Patient database"));
        QCOMPARE(dlg.m_label.textColor(), QColor(255, 0, 0));
        // A font sized in points would give -1 here, so this also checks that the size was set in
        // pixels.
        QCOMPARE(dlg.m_label.font().pixelSize(), 14);
        QVERIFY(dlg.m_label.font().bold());
    }

    void barGrowsWithTheRowsDone_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("done");
        QTest::addColumn<double>("share");
        QTest::newRow("none") << 250 << 0 << 0.0;
        QTest::newRow("one row of three") << 3 << 1 << 1.0 / 3;
        QTest::newRow("half") << 1000 << 500 << 0.5;
        QTest::newRow("all") << 7 << 7 << 1.0;
    }
    // The expected width is the share of the strip without its 10 pixel margins, cut to whole
    // pixels: one row of three on 301 pixels gives 100. It is compared with both the stored width
    // and the red pixels painted, since either could be right alone.
    void barGrowsWithTheRowsDone()
    {
        QFETCH(int, total);
        QFETCH(int, done);
        QFETCH(double, share);
        CDlgProgress dlg;
        dlg.Create();
        dlg.SetMessage(QStringLiteral("Reading Charge History database"));
        dlg.show();
        QVERIFY(ztest::waitForExposed(&dlg));
        dlg.UpdateWindow();
        dlg.DrawProgress(total, done);
        const int full = dlg.width() - 20;
        QCOMPARE(dlg.barWidth(), int(full * share));
        QCOMPARE(stripPixels(dlg, Red), int(full * share));
        // A finished bar keeps 10 pixels free on the left, on the right and below: its top is at
        // height - 25 and it is 15 high.
        if (done == total)
            QCOMPARE(dlg.barRect(dlg.barWidth()), QRect(10, dlg.height() - 25, full, 15));
    }

    void clearingPaintsTheWholeStripGrey()
    {
        CDlgProgress dlg;
        dlg.Create();
        dlg.show();
        QVERIFY(ztest::waitForExposed(&dlg));
        dlg.DrawProgress(10, 5);
        dlg.ClearProgress();
        QCOMPARE(stripPixels(dlg, Red), 0);
        // Grey is expected across the full width, margins included, while the red bar covers at
        // most the width less 20.
        QCOMPARE(stripPixels(dlg, Grey), dlg.width());
        // Clearing must not stop later drawing, so a full bar has to appear again.
        dlg.DrawProgress(10, 10);
        QCOMPARE(stripPixels(dlg, Red), dlg.width() - 20);
    }

    void aRepaintKeepsTheBar()
    {
        CDlgProgress dlg;
        dlg.Create();
        dlg.show();
        QVERIFY(ztest::waitForExposed(&dlg));
        dlg.DrawProgress(4, 3);
        // Hiding and showing forces a new paint with no further DrawProgress, so the bar must come
        // from remembered state and not from pixels left on the screen.
        dlg.hide();
        dlg.show();
        QVERIFY(ztest::waitForExposed(&dlg));
        dlg.repaint();
        QCOMPARE(stripPixels(dlg, Red), (dlg.width() - 20) * 3 / 4);
    }

    // Quick work shows no window; work still going on after a moment does,
    // with its message and bar.
    void aWindowForLongWorkOnlyComesWhenTheWorkIsLong()
    {
        CDlgProgress now;
        now.Open(QStringLiteral("Update..."));
        QVERIFY(now.isVisible());
        QVERIFY(!now.isPending());

        CDlgProgress dlg;
        dlg.Open(QStringLiteral("Reading Patient database"), CDlgProgress::Showing::WhenWorkIsLong);
        dlg.DrawProgress(10, 1);
        // This has to run before the popup's delay has passed, so nothing slow may be put between
        // Open and here.
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.isPending());
        // Each try reports progress again before looking, as work still going on would. The inner
        // brackets keep the comma from splitting the macro's argument in two.
        ZENTA_TRY_VERIFY((dlg.DrawProgress(10, 5), dlg.isVisible()));
        QVERIFY(!dlg.isPending());
        QVERIFY(ztest::waitForExposed(&dlg));
        QCOMPARE(ztest::DialogDriver(&dlg).text(1281), QStringLiteral("Reading Patient database"));
        // 5 of 10 rows, the last report made while waiting, gives half the strip.
        QCOMPARE(dlg.barWidth(), (dlg.width() - 20) / 2);
    }

    // A share of a zero or negative total has no meaning, so such calls must leave the width at 0.
    // The popup need not be shown for this, as the width is kept apart from painting.
    void aTotalOfZeroDrawsNothing()
    {
        CDlgProgress dlg;
        dlg.Create();
        dlg.DrawProgress(0, 0);
        dlg.DrawProgress(-3, 1);
        QCOMPARE(dlg.barWidth(), 0);
    }

    void takesNoInputAndStaysUntilDestroyed()
    {
        // Made on the heap so that the test can choose the moment of destruction and check it.
        auto *dlg = new CDlgProgress;
        dlg->Create();
        dlg->show();
        QVERIFY(ztest::waitForExposed(dlg));
        QVERIFY(dlg->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QTest::keyClick(dlg, Qt::Key_Escape);
        QTest::mouseClick(dlg, Qt::LeftButton);
        // QWidget::close normally hides the window. Here the popup has to refuse it, just as it
        // ignores the key and the click before.
        dlg->close();
        QVERIFY(dlg->isVisible());
        // QPointer turns null when its object is destroyed, so the state can be checked after the
        // delete without touching the freed popup.
        QPointer<CDlgProgress> alive(dlg);
        delete dlg;
        QVERIFY(!alive);
    }

    // Where work can be stopped the owner offers Cancel: the popup then
    // takes the click or Escape (asking its owner to stop, staying up until
    // the owner takes it away) and holds every other window's input.
    void cancelIsOfferedOnlyWhereWorkCanStop()
    {
        CDlgProgress dlg;
        dlg.Open(QStringLiteral("Sending..."));
        QVERIFY(ztest::waitForExposed(&dlg));
        const QSize plain = dlg.size();
        // Looked up anew at each use, because the button does not exist until Cancel is first
        // offered. After the offer is withdrawn it is still found, only hidden.
        auto cancel = [&] { return dlg.findChild<QPushButton *>(QString::number(CDlgProgress::CancelId)); };
        QVERIFY(!cancel());
        QSignalSpy asked(&dlg, &CDlgProgress::cancelRequested);

        dlg.OfferCancel(true);
        // Changing window flags with setWindowFlags hides a window in Qt, so visibility is checked
        // after each switch between the two states.
        QVERIFY(dlg.isVisible());
        QVERIFY(cancel() && cancel()->isVisible() && cancel()->isEnabled());
        QCOMPARE(dlg.width(), plain.width());
        QVERIFY(dlg.height() > plain.height());
        // From top to bottom the order is message, button, bar strip, with no overlap. The extra
        // height makes the room, while the width stays as it was.
        QVERIFY(dlg.rect().contains(cancel()->geometry()));
        QVERIFY(cancel()->geometry().top() > dlg.m_label.geometry().bottom());
        QVERIFY(cancel()->geometry().bottom() < dlg.stripRect().top());
        QCOMPARE(QApplication::activeModalWidget(), &dlg);
        QVERIFY(!(dlg.windowFlags() & Qt::WindowDoesNotAcceptFocus));
        dlg.DrawProgress(4, 4);
        ztest::saveScreenshot(&dlg, QStringLiteral("progress_cancel"));

        // Escape asks once and disables the button, so the click that follows must not emit a
        // second request.
        QTest::keyClick(cancel(), Qt::Key_Escape);
        QCOMPARE(asked.count(), 1);
        QVERIFY(dlg.IsCancelled());
        QVERIFY(!cancel()->isEnabled());
        QTest::mouseClick(cancel(), Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        QVERIFY(dlg.isVisible());

        // Withdrawing the offer undoes the extra height, the modal state and the focus flag, but
        // leaves the popup up. Escape then asks nothing and the count stays at 1.
        dlg.OfferCancel(false);
        QVERIFY(dlg.isVisible());
        QVERIFY(!cancel()->isVisible());
        QCOMPARE(dlg.size(), plain);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(dlg.windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(asked.count(), 1);
        // Offered again, it can be pressed again.
        dlg.OfferCancel(true);
        // A new offer also clears the earlier cancellation; otherwise the owner would take the
        // next piece of work as already stopped.
        QVERIFY(!dlg.IsCancelled());
        QTest::mouseClick(cancel(), Qt::LeftButton);
        QCOMPARE(asked.count(), 2);
    }

    // Work that can be stopped shows its popup at once, with the button.
    void offeringCancelShowsThePopup_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("created, not shown") << false;
        QTest::newRow("waiting for long work") << true;
    }
    // Both rows start from a hidden popup, one merely created and one waiting for its delay. The
    // offer must show either at once and end the waiting, with the message given to Open intact.
    void offeringCancelShowsThePopup()
    {
        QFETCH(bool, pending);
        CDlgProgress dlg;
        if (pending)
            dlg.Open(QStringLiteral("Sending..."), CDlgProgress::Showing::WhenWorkIsLong);
        else
            dlg.Create();
        QVERIFY(!dlg.isVisible());
        dlg.OfferCancel(true);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.isPending());
        QCOMPARE(QApplication::activeModalWidget(), &dlg);
        if (pending)
            QCOMPARE(ztest::DialogDriver(&dlg).text(CDlgProgress::MessageId), QStringLiteral("Sending..."));
        // Withdrawing the offer ends the modal state but does not hide the popup again or return
        // it to waiting.
        dlg.OfferCancel(false);
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A message longer than the template's box is shown whole: the popup
    // grows downwards, the Cancel button and the bar below the text.
    void aLongMessageIsShownWhole_data()
    {
        QTest::addColumn<bool>("offerCancel");
        QTest::newRow("plain") << false;
        QTest::newRow("with Cancel") << true;
    }
    void aLongMessageIsShownWhole()
    {
        QFETCH(bool, offerCancel);
        CDlgProgress dlg;
        dlg.Open(QStringLiteral("Reading Patient database"));
        const QSize plain = dlg.size();
        const QRect box = dlg.m_label.geometry();
        dlg.OfferCancel(offerCancel);
        // Measured after the offer, since the button itself adds height. Comparing with this size
        // shows the growth due to the message alone.
        const QSize shortSize = dlg.size();
        const QString notice = QStringLiteral(
            "Email is performed using your existing mail services engine, including Outlook or Outlook express. \n"
            "Either one of these applications must be running prior to sending any email.\n"
            "Starting Email services... Please wait....");
        dlg.SetMessage(notice);
        QCOMPARE(dlg.m_label.geometry().topLeft(), box.topLeft());
        QCOMPARE(dlg.m_label.width(), box.width());
        // The width is fixed, so the label must be at least as high as the wrapped text needs at
        // that width, counting the line breaks inside the notice.
        QVERIFY(dlg.m_label.height() >= dlg.m_label.heightForWidth(box.width()));
        QVERIFY(dlg.height() > shortSize.height());
        QCOMPARE(dlg.width(), plain.width());
        QVERIFY(dlg.m_label.geometry().bottom() < dlg.stripRect().top());
        if (offerCancel) {
            QPushButton *cancel = dlg.findChild<QPushButton *>(QString::number(CDlgProgress::CancelId));
            QVERIFY(cancel->geometry().top() > dlg.m_label.geometry().bottom());
            QVERIFY(cancel->geometry().bottom() < dlg.stripRect().top());
            QVERIFY(dlg.rect().contains(cancel->geometry()));
            ztest::saveScreenshot(&dlg, QStringLiteral("progress_cancel_long_message"));
        }
        // A short message again: the template's size.
        dlg.SetMessage(QStringLiteral("Email was transimitted successfully."));
        // The size goes back to shortSize, not plain, so in the row with Cancel the room for the
        // button must survive the change of message.
        QCOMPARE(dlg.size(), shortSize);
        QCOMPARE(dlg.m_label.geometry(), box);
    }
};

// Pixels are compared for exact equality, so a blended shade at an edge would not be counted.
// These values must match what the popup paints.
const QColor tst_DlgProgress::Red(255, 0, 0);
const QColor tst_DlgProgress::Grey(200, 200, 200);

ZENTA_TEST_CLASS(tst_DlgProgress)
#include "tst_dlgprogress.moc"
