/*
 * Tests the scrolling dialog base through a small dialog of 300 by 200 template units. A typical
 * test shows the dialog, waits until it is exposed, resizes it and compares scroll ranges,
 * positions and content offset with numbers worked out from the pixels missing from the designed
 * size. One vertical scroll unit is 4 pixels and one horizontal unit is 8, so the offset is minus
 * the position times that step. Clicks go to the real scroll bars, so the layout of the style in
 * use matters too.
 */
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/WindowOwner.h"
#include "shared/controls/CScrollDialog.h"
#include "shared/controls/CSizeGripBar.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace zui;

// Edit 1252 ends at 293 of 300 units across and 192 of 200 down. So close to the far corner, it is
// a good mark for following the content as it scrolls.
static const DialogResource SetupLike{
    320, QStringLiteral("Claim Form Setup"), 300, 200,
    {
        {-1, ControlKind::Static, QStringLiteral("Federal tax ID:"), 7, 9, 60, 8},
        {1240, ControlKind::Edit, QString(), 70, 7, 100, 13},
        {1252, ControlKind::Edit, QString(), 193, 179, 100, 13},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 243, 160, 50, 14},
    }};

// A dialog built on the scrolling base, as the claim-form set-up is.
class SetupDialog : public CScrollDialog
{
public:
    explicit SetupDialog(QWidget *parent = nullptr)
        : CScrollDialog(SetupLike.id, parent)
    {
        // Built in this body, where m_strTaxId already has its value and virtual calls reach
        // SetupDialog. During the base constructor neither would hold.
        BuildResource(SetupLike);
    }
    QString m_strTaxId = QStringLiteral("12-3456789");

protected:
    // One call serves both directions. With save false the member's text goes into edit 1240, so
    // the tax ID appears there without being typed.
    void DoDataExchange(bool save) override { DDX_Text(save, 1240, m_strTaxId); }
};

class tst_ScrollDialog : public QObject
{
    Q_OBJECT

    static int extent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    // A window system may apply a resize some time after the call, so this waits for the new size.
    // Range checks made earlier would read the old layout.
    static void resizeTo(QWidget &w, int width, int height)
    {
        w.resize(width, height);
        ZENTA_TRY_COMPARE(w.size(), QSize(width, height));
    }
    // A click in the scroll bar's groove between the thumb and the far end.
    static void clickFarGroove(QScrollBar *bar)
    {
        // The point lies 4 pixels before the far arrow button, taking extent() as the arrow's
        // length as well as the bar's thickness. The thumb must not reach that far, or the click
        // does not page.
        const QPoint at = bar->orientation() == Qt::Vertical ? QPoint(bar->width() / 2, bar->height() - extent() - 4)
                                                             : QPoint(bar->width() - extent() - 4, bar->height() / 2);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    // Resizable with minimise and maximise boxes, and still a dialog of
    // the window it was opened from, which the desktop keeps above it.
    void belongsToTheWindowItWasOpenedFrom()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(ztest::waitForExposed(&window));
        // Declared after its parent, so it is destroyed first. The other way round, the parent
        // would delete a child that lives on the stack.
        SetupDialog dialog(&window);
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QCOMPARE(zui::transientOwner(&dialog), &window);
        QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void atItsDesignedSizeNothingScrolls()
    {
        SetupDialog dialog;
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        QVERIFY(dialog.isInitialised());
        QCOMPARE(dialog.designRect().size(), DialogBuilder::toPixels(300, 200));
        QCOMPARE(ztest::DialogDriver(&dialog).text(1240), QStringLiteral("12-3456789"));
        QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(dialog.vertMax(), 0);
        QCOMPARE(dialog.horzMax(), 0);
        QVERIFY(!dialog.verticalBar()->isVisible());
        QVERIFY(!dialog.horizontalBar()->isVisible());
        QVERIFY(dialog.grip()->isVisible());
        QCOMPARE(dialog.grip()->objectName(), QStringLiteral("59936"));
        QCOMPARE(dialog.grip()->geometry().bottomRight(), dialog.rect().bottomRight());
    }

    void aLowerWindowScrollsAPageAtOnce()
    {
        SetupDialog dialog;
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        const QSize design = dialog.designRect().size();
        // 100 pixels lower, and wide enough for the vertical bar.
        resizeTo(dialog, design.width() + extent(), design.height() - 100);
        // The vertical bar uses up the added extent(), so the client keeps its full designed width
        // and lacks only height: 100 / 4 = 25 units down, none sideways.
        QCOMPARE(dialog.clientRect().size(), QSize(design.width(), design.height() - 100));
        QCOMPARE(dialog.vertMax(), 25);
        QCOMPARE(dialog.horzMax(), 0);
        QVERIFY(dialog.verticalBar()->isVisible());
        QVERIFY(!dialog.horizontalBar()->isVisible());
        QVERIFY(!dialog.grip()->isVisible());

        QWidget *bottomEdit = ztest::DialogDriver(&dialog).widget(1252);
        // Read before scrolling, because mapTo gives the place inside the dialog, which moves with
        // the content.
        const QPoint designed = bottomEdit->mapTo(&dialog, QPoint(0, 0));
        clickFarGroove(dialog.verticalBar());
        QCOMPARE(dialog.vertPos(), 25);
        QCOMPARE(dialog.contentOffset(), QPoint(0, -100));
        QCOMPARE(bottomEdit->mapTo(&dialog, QPoint(0, 0)), designed - QPoint(0, 100));

        // The line arrows move by 4 pixels.
        QTest::mouseClick(dialog.verticalBar(), Qt::LeftButton, Qt::NoModifier, QPoint(extent() / 2, extent() / 2));
        QCOMPARE(dialog.vertPos(), 24);
        QCOMPARE(dialog.contentOffset(), QPoint(0, -96));

        // Resizing while scrolled puts the content back at the origin first.
        resizeTo(dialog, design.width() + extent(), design.height() - 60);
        // The old offset of 96 pixels would lie beyond the new range of 60 / 4 = 15 units, so both
        // the position and the edit must be back where they started.
        QCOMPARE(dialog.vertPos(), 0);
        QCOMPARE(dialog.vertMax(), 15);
        QCOMPARE(dialog.contentOffset(), QPoint(0, 0));
        QCOMPARE(bottomEdit->mapTo(&dialog, QPoint(0, 0)), designed);
    }

    void aNarrowerWindowScrollsEightUnitsAPage()
    {
        SetupDialog dialog;
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        const QSize design = dialog.designRect().size();
        resizeTo(dialog, design.width() - 100, design.height() + extent());
        // 100 / 8 is cut to 12 whole units. The first page click moves 8 units, 64 pixels; the
        // second would reach 16 but stops at 12, which is 96 pixels.
        QCOMPARE(dialog.horzMax(), 12);
        QCOMPARE(dialog.vertMax(), 0);
        clickFarGroove(dialog.horizontalBar());
        QCOMPARE(dialog.horzPos(), 8);
        QCOMPARE(dialog.contentOffset(), QPoint(-64, 0));
        clickFarGroove(dialog.horizontalBar());
        QCOMPARE(dialog.horzPos(), 12);
        QCOMPARE(dialog.contentOffset(), QPoint(-96, 0));
    }

    void barsTakeRoomFromEachOther()
    {
        SetupDialog dialog;
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        const QSize design = dialog.designRect().size();
        // Only 100 pixels lower: the vertical bar it brings makes the
        // client area narrower too, which brings the horizontal bar.
        resizeTo(dialog, design.width(), design.height() - 100);
        QVERIFY(dialog.verticalBar()->isVisible());
        QVERIFY(dialog.horizontalBar()->isVisible());
        // With an extent of 16, for example, the width lacks 16 pixels, giving 2 units, and the
        // height lacks 116, giving 29.
        QCOMPARE(dialog.horzMax(), extent() / 8);
        QCOMPARE(dialog.vertMax(), (100 + extent()) / 4);
    }

    void maximisingHidesTheGripWhereItWas()
    {
        SetupDialog dialog;
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        // Read before maximising, since hiding the grip must not move it.
        const QPoint gripAt = dialog.grip()->pos();
        dialog.showMaximized();
        ZENTA_TRY_VERIFY(dialog.isMaximized());
        ZENTA_TRY_VERIFY(!dialog.grip()->isVisible());
        QCOMPARE(dialog.grip()->pos(), gripAt);
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included below, after the
// class definition.
ZENTA_TEST_CLASS(tst_ScrollDialog)
#include "tst_scrolldialog.moc"
