/*
 * Checks an image button by moving and clicking the mouse over it and then reading pixels from a
 * grab of its parent window. Before each test init() builds a fresh parent with one button and
 * parks the pointer away from it, so every test starts without hover. The border helpers compare
 * two opposite corners with the palette's light and dark colours, and they look at whichever
 * button m_button points to. Tests that need another button therefore redirect that pointer first.
 * The last tests cover replacing a dialog's controls, the hover cursor and the tooltip.
 */
#include "shared/controls/CImageButton.h"
#include "platform/ui/DialogBuilder.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using zshared::CImageButton;

// A parent that paints a picture of its own, as the console's background.
class Picture : public QWidget
{
public:
    // Public so that a test can change the picture while the button lies over it.
    QColor colour = QColor(200, 30, 30);
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), colour);
        // The upper half is darker, so a see-through button has to show the right part of the
        // picture and not just one flat colour.
        p.fillRect(QRect(0, 0, width(), height() / 2), colour.darker(150));
    }
};

class tst_ImageButton : public QObject
{
    Q_OBJECT

    std::unique_ptr<Picture> m_host;
    // Not owned here: the button is a child of m_host and is deleted with it.
    CImageButton *m_button = nullptr;

    // Grabbing the host draws its children too, so the picture shows the button over its parent as
    // a user would see it.
    QImage shot() const { return m_host->grab().toImage(); }
    // Takes the button's own coordinates: with the button at (50, 50), the point (60, 5) is read
    // at (110, 55) of the host.
    QRgb at(int x, int y) const { return shot().pixel(m_button->mapTo(m_host.get(), QPoint(x, y))); }
    QRgb light() const { return m_button->palette().color(QPalette::Light).rgb(); }
    QRgb dark() const { return m_button->palette().color(QPalette::Dark).rgb(); }
    // Raised means light at the top left corner and dark at the bottom right; sunken is the same
    // pair swapped.
    bool raised() const { return at(0, 0) == light() && at(m_button->width() - 1, m_button->height() - 1) == dark(); }
    bool sunken() const { return at(0, 0) == dark() && at(m_button->width() - 1, m_button->height() - 1) == light(); }
    bool noBorder() const { return !raised() && !sunken(); }

    // The box around the caption's dark pixels, inside the border.
    QRect captionBox() const
    {
        // The button is grabbed alone, so the box is in its own coordinates, wherever it lies in
        // the host.
        const QImage img = m_button->grab().toImage();
        // Starts as a null rectangle, which uniting ignores; it stays empty when no dark pixel is
        // found.
        QRect box;
        // The margin of two pixels keeps dark border lines from being counted as caption.
        for (int y = 2; y < img.height() - 2; ++y)
            for (int x = 2; x < img.width() - 2; ++x)
                if (qGray(img.pixel(x, y)) < 60)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

private slots:
    void init()
    {
        // Deletes the previous test's host together with its buttons, so m_button dangles until it
        // is set again just below.
        m_host = std::make_unique<Picture>();
        m_host->resize(300, 200);
        m_button = new CImageButton(m_host.get());
        m_button->setGeometry(50, 50, 120, 60);
        m_button->setText(QStringLiteral("Patients"));
        m_host->show();
        m_host->activateWindow();
        // The hover border depends on the window being active, as
        // anotherActiveWindowDropsTheHover() shows, so the tests wait for that first.
        QVERIFY(ztest::waitForActive(m_host.get()));
        QTest::mouseMove(m_host.get(), QPoint(5, 5));
    }

    void hoverShowsARaisedBorder()
    {
        QVERIFY(noBorder());
        QTest::mouseMove(m_button, QPoint(60, 30));
        ZENTA_TRY_VERIFY(raised());
        QTest::mouseMove(m_host.get(), QPoint(250, 180));
        ZENTA_TRY_VERIFY(noBorder());
    }

    void staticEdgeMarksTheButtonUntilTakenOff()
    {
        // Set twice it is still one edge; off, the face is plain again.
        m_button->SetStaticEdge(true);
        m_button->SetStaticEdge(true);
        QVERIFY(m_button->HasStaticEdge());
        ZENTA_TRY_VERIFY(sunken());
        m_button->SetStaticEdge(false);
        ZENTA_TRY_VERIFY(noBorder());
    }

    void pressShowsASunkenBorderAndMovesTheCaption()
    {
        QTest::mouseMove(m_button, QPoint(60, 30));
        ZENTA_TRY_VERIFY(raised());
        // Measured while hovering, so that the press is the only difference between the two boxes.
        const QRect normal = captionBox();
        QVERIFY(!normal.isEmpty());
        QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(60, 30));
        QVERIFY(sunken());
        // One pixel right and one down: a caption box starting at (35, 22) has to start at (36,
        // 23) while pressed.
        QCOMPARE(captionBox(), normal.translated(1, 1));
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(60, 30));
        // The pointer is still over the button, so the release goes back to the hover border and
        // not to the plain face.
        QVERIFY(raised());
    }

    void anotherActiveWindowDropsTheHover()
    {
        QTest::mouseMove(m_button, QPoint(60, 30));
        ZENTA_TRY_VERIFY(raised());
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(ztest::waitForActive(&other));
        // The test has not moved the pointer off the button; the change of active window alone has
        // to end the hover.
        ZENTA_TRY_VERIFY(noBorder());
    }

    void seeThroughShowsTheParentsCurrentPicture()
    {
        // Without a caption no text can cover the pixel read below.
        m_button->setText(QString());
        m_button->SetTransparent(true);
        const QPoint inside(60, 5);   // in the parent's darker top half
        // Row 55 of the host lies in its darker half, which covers rows 0 to 99 of the 200.
        QCOMPARE(at(inside.x(), inside.y()), shot().pixel(QPoint(110, 55)));
        QCOMPARE(at(inside.x(), inside.y()), m_host->colour.darker(150).rgb());
        m_host->colour = QColor(20, 120, 40);
        m_host->update();
        // A button that kept a copy of the parent's first picture would still show the old red
        // here.
        QCOMPARE(at(inside.x(), inside.y()), m_host->colour.darker(150).rgb());
        // Not see-through: the button face.
        CImageButton plain(m_host.get());
        plain.setGeometry(200, 120, 40, 40);
        plain.show();
        // The middle of the 40 by 40 button placed at (200, 120), well clear of its border.
        QCOMPARE(shot().pixel(220, 140), plain.palette().color(QPalette::Button).rgb());
    }

    void checkButtonStaysPressedAndTheParentHearsTheClick()
    {
        auto *check = new CImageButton;
        check->Create(QStringLiteral("Billing"), CImageButton::BsAutoCheckBox, QRect(180, 120, 100, 50), m_host.get(), 22810);
        QVERIFY(check->IsCheckMode());
        QSignalSpy clicked(check, &QAbstractButton::clicked);
        int stateSeen = -1;
        // Reads the state from inside the signal: 1 proves the button had already toggled when its
        // listeners were told, and -1 would mean they never were.
        connect(check, &QAbstractButton::clicked, this, [&] { stateSeen = check->GetCheck(); });
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(stateSeen, 1);
        // The border helpers now look at the check button. With the pointer moved away, the sunken
        // border can only come from the checked state.
        m_button = check;
        QTest::mouseMove(m_host.get(), QPoint(5, 5));
        ZENTA_TRY_VERIFY(sunken());
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(check->GetCheck(), 0);
        QCOMPARE(clicked.count(), 2);
        check->SetCheck(1, true);
        QCOMPARE(check->GetCheck(), 1);
        // A push button has no check state.
        m_button = new CImageButton;
        m_button->Create(QStringLiteral("Go"), CImageButton::BsPushButton, QRect(0, 0, 40, 20), m_host.get(), 5);
        m_button->SetCheck(1, true);
        QCOMPARE(m_button->GetCheck(), 0);
    }

    void doubleClickGivesTwoClicks()
    {
        QSignalSpy clicked(m_button, &QAbstractButton::clicked);
        const QPoint p(60, 30);
        QTest::mousePress(m_button, Qt::LeftButton, {}, p);
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, p);
        // In a double click the second press arrives as this event instead of a mouse press. The
        // button has to treat it as a press, or the release after it would give no second click.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, m_button->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(m_button, &dbl);
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, p);
        QCOMPARE(clicked.count(), 2);
    }

    void takesThePlaceOfADialogControl()
    {
        QWidget dialog;
        zui::DialogBuilder::build(&dialog, zui::DialogResource{1, QString(), 200, 100, {
            {1, zui::ControlKind::DefPushButton, QStringLiteral("OK"), 10, 10, 50, 14},
            {2, zui::ControlKind::PushButton, QStringLiteral("Next"), 10, 30, 50, 14},
            {3, zui::ControlKind::CheckBox, QStringLiteral("Check"), 10, 50, 50, 14},
            {4, zui::ControlKind::Edit, QString(), 10, 70, 50, 14},
        }});
        // Worked out from the resource's numbers, to be compared with the geometry the new button
        // takes over.
        const QRect where = zui::DialogBuilder::toPixels(10, 30, 50, 14);
        for (int id : {1, 2, 3})
            QVERIFY((new CImageButton)->SubclassDlgItem(id, &dialog));
        auto *ok = zui::control<CImageButton>(&dialog, 1);
        auto *next = zui::control<CImageButton>(&dialog, 2);
        auto *check = zui::control<CImageButton>(&dialog, 3);
        QVERIFY(ok && next && check);
        // Three buttons and not six: the replaced controls no longer belong to the dialog.
        QCOMPARE(dialog.findChildren<QAbstractButton *>().size(), 3);
        QVERIFY(ok->IsDefaultButton());
        QVERIFY(!next->IsDefaultButton() && !next->IsCheckMode());
        QVERIFY(check->IsCheckMode());
        QCOMPARE(next->geometry(), where);
        QCOMPARE(next->text(), QStringLiteral("Next"));
        // Same tab order as the controls they replaced.
        QCOMPARE(ok->nextInFocusChain(), next);
        QCOMPARE(next->nextInFocusChain(), check);
        // The edit was not replaced, so the chain has to run from the last new button into an
        // original control.
        QCOMPARE(check->nextInFocusChain(), zui::control(&dialog, 4));
        // An edit is no button to take the place of: the button stays the caller's.
        CImageButton refused;
        QVERIFY(!refused.SubclassDlgItem(4, &dialog));
        QVERIFY(!refused.parent());
    }

    void hoverCursor()
    {
        QVERIFY(m_button->SetHoverCursor(163));
        QCOMPARE(m_button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(m_button->SetHoverCursor(0));
        // Qt sets this attribute on a widget with a cursor of its own; cleared, the widget shows
        // its parent's cursor again.
        QVERIFY(!m_button->testAttribute(Qt::WA_SetCursor));
        // An unknown cursor number is refused with false.
        QVERIFY(!m_button->SetHoverCursor(4711));
    }

    void tooltip()
    {
        m_button->SetTipText(QStringLiteral("Start Zenta Module"));
        QCOMPARE(m_button->toolTip(), QStringLiteral("Start Zenta Module"));
        // An empty text leaves the tip as it was; only the false argument further down takes it
        // away, whatever text comes with it.
        m_button->SetTipText(QString());
        QCOMPARE(m_button->toolTip(), QStringLiteral("Start Zenta Module"));
        m_button->SetTipText(QStringLiteral("off"), false);
        QCOMPARE(m_button->toolTip(), QString());
    }
};

ZENTA_TEST_CLASS(tst_ImageButton)
#include "tst_imagebutton.moc"
