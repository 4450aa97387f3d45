// The OpenGL layer's arithmetic, without a rendering context: the grid, the
// placement of objects, the camera's fit and zoom, and picking.

#include "photo/gl/GlCamera.h"
#include "photo/gl/GlGrid.h"
#include "photo/gl/GlPickRenderer.h"
#include "photo/gl/CRasterImage.h"

#include <QTest>

#include <algorithm>

namespace {

// Rounds to three decimals, because a float widened to double is slightly off: 0.1f becomes about
// 0.1000000015 and is brought back to 0.1. The list is taken by value, so the caller's copy stays
// as it was.
QList<double> rounded(QList<double> values)
{
    for (double &v : values)
        v = std::round(v * 1000) / 1000;
    return values;
}

// A unit square at z, drawn under a name.
void drawSquare(GlRenderer &r, int name, float x, float y, float z, float size)
{
    // The tests look only at names and positions, so one default image shared by the calls is
    // enough.
    static CRasterImage image;
    // The corners run anticlockwise from the lower left when y points up, and the texture corners
    // below follow the same order.
    const QVector3D corners[4] = {{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}};
    const QVector2D tex[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The name has to be loaded before the quad is drawn, since the quad is recorded under the
    // name current at that time.
    r.loadName(name);
    r.drawTexturedQuad(image, corners, tex);
}

} // namespace

class tst_GlArithmetic : public QObject
{
    Q_OBJECT

private slots:
    void gridLinesCoverTheViewArea()
    {
        // FRECT takes left, top, right, bottom. The area ends half a step beyond the outermost
        // lines, so float rounding cannot decide whether a line at the edge is counted.
        const FRECT area{-1.05f, 0.55f, 1.05f, -0.55f};
        const QList<GridLine> lines = gridLines(area, 0.1f);
        QList<double> horizontal, vertical, wideH, wideV;
        for (const GridLine &l : lines) {
            // Equal y at both ends marks a horizontal line, which must span the area from left to
            // right; the others must run from bottom to top.
            if (qFuzzyCompare(l.a.y(), l.b.y())) {
                QCOMPARE(l.a.x(), area.left);
                QCOMPARE(l.b.x(), area.right);
                horizontal << l.a.y();
                if (l.width == 2)
                    wideH << l.a.y();
            } else {
                QCOMPARE(l.a.y(), area.bottom);
                QCOMPARE(l.b.y(), area.top);
                vertical << l.a.x();
                if (l.width == 2)
                    wideV << l.a.x();
            }
        }
        // Lines start at 0, go up to the top and then from the first step below 0 down to the
        // bottom. That gives 1 + 5 + 5 lines here and 1 + 10 + 10 vertical ones, with 1.0 at index
        // 10 and -1.0 at the end.
        QCOMPARE(rounded(horizontal), (QList<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, -0.1, -0.2, -0.3, -0.4, -0.5}));
        QCOMPARE(vertical.size(), 21);
        QCOMPARE(rounded(vertical).first(), 0.0);
        QCOMPARE(rounded(vertical).at(10), 1.0);
        QCOMPARE(rounded(vertical).last(), -1.0);
        QCOMPARE(rounded(wideH), QList<double>{0});
        // The lines at 0 and at ten steps to either side are 2 wide. The area's height reaches
        // only five steps each way, so among the horizontal lines only the one at 0 is wide.
        QCOMPARE(rounded(wideV), (QList<double>{0, 1.0, -1.0}));
    }

    void gridLinesNoneForAnEmptyAreaOrStep_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("right");
        QTest::addColumn<float>("step");
        QTest::newRow("no width") << 1.0f << 1.0f << 0.5f;
        QTest::newRow("step 0 hides the grid") << -1.0f << 1.0f << 0.0f;
        // A width of 2000 at a step of 0.1 would need about 20000 vertical lines; none are
        // returned instead.
        QTest::newRow("too fine to see") << -1000.0f << 1000.0f << 0.1f;
    }
    void gridLinesNoneForAnEmptyAreaOrStep()
    {
        QFETCH(float, left);
        QFETCH(float, right);
        QFETCH(float, step);
        QVERIFY(gridLines(FRECT{left, 1, right, -1}, step).isEmpty());
    }

    void placementTurnsAboutTheCentre()
    {
        // A 600 x 300 picture's placement: centred on the origin.
        SObjectInfo info;
        info.translation[0] = -0.6f;
        info.translation[1] = -0.3f;
        info.centre[0] = 0.6f;
        info.centre[1] = 0.3f;
        // The translation is minus the centre, so the middle of the picture lands on the origin.
        QVector3D centre = GlCamera::objectMatrix(info).map(QVector3D(0.6f, 0.3f, 0));
        QVERIFY(centre.length() < 1e-6f);
        // A quarter turn left keeps the middle and stands the picture upright.
        info.rotation[2] = 90;
        const QMatrix4x4 m = GlCamera::objectMatrix(info);
        QVERIFY(m.map(QVector3D(0.6f, 0.3f, 0)).length() < 1e-6f);
        // The corner lies (0.6, 0.3) from the centre. A quarter turn to the left makes that (-0.3,
        // 0.6), and as the centre sits on the origin, this is also the final position.
        const QVector3D corner = m.map(QVector3D(1.2f, 0.6f, 0));
        QCOMPARE(std::round(double(corner.x()) * 1000) / 1000, -0.3);
        QCOMPARE(std::round(double(corner.y()) * 1000) / 1000, 0.6);
        info.translation[2] = 0.1f;
        QCOMPARE(GlCamera::objectMatrix(info).map(QVector3D(0.6f, 0.3f, 0)).z(), 0.1f);
    }

    void fitAllShowsTheWholeBox()
    {
        GlCamera camera;
        camera.setViewport(QSize(800, 400));
        // The limits are given in pairs, lowest and highest for x, y and z. The reference point is
        // their middle: (-2 + 4) / 2 = 1, (-1 + 3) / 2 = 1 and 0.
        camera.setFitAllInfo(-2, 4, -1, 3, -0.5f, 0.5f);
        camera.fitAll();
        QCOMPARE(camera.referencePoint(), QVector3D(1, 1, 0));
        // All eight corners are checked, as near and far ones may project to different places.
        for (float x : {-2.0f, 4.0f})
            for (float y : {-1.0f, 3.0f})
                for (float z : {-0.5f, 0.5f}) {
                    QPointF p;
                    QVERIFY(camera.project(QVector3D(x, y, z), &p, nullptr));
                    QVERIFY2(p.x() >= 0 && p.x() <= 800 && p.y() >= 0 && p.y() <= 400,
                             qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
                }
        // The reference point is the middle of the window.
        QPointF middle;
        QVERIFY(camera.project(QVector3D(1, 1, 0), &middle, nullptr));
        QCOMPARE(middle, QPointF(400, 200));
    }

    void zoomByTheFactor()
    {
        GlCamera camera;
        camera.setViewport(QSize(300, 200));
        const FRECT before = camera.viewArea();
        // The view area takes the shape of the window, 300 / 200 = 1.5, so pictures are not
        // stretched.
        QCOMPARE((before.right - before.left) / (before.top - before.bottom), 1.5f);
        camera.zoomIn(1.1f);
        const FRECT in = camera.viewArea();
        // Zooming in by 1.1 divides the height of the view area by 1.1, and zooming out by the
        // same factor has to bring it back.
        QVERIFY(qFuzzyCompare((before.top - before.bottom) / (in.top - in.bottom), 1.1f));
        camera.zoomOut(1.1f);
        QVERIFY(qFuzzyCompare(camera.viewArea().top, before.top));
    }

    void dragMovesWithTheMouse()
    {
        GlCamera camera;
        camera.setViewport(QSize(400, 400));
        camera.setFitAllInfo(-1, 1, -1, 1, -1, 1);
        camera.fitAll();
        QPointF start;
        QVERIFY(camera.project(QVector3D(0, 0, 0), &start, nullptr));
        // The mouse moves 40 pixels right and 20 up, as window y grows downwards. The drag starts
        // at the origin, so the returned shift is also the new position and can be projected
        // directly.
        const QVector3D move = camera.dragDelta(QVector3D(0, 0, 0), QPointF(40, -20));
        QPointF end;
        QVERIFY(camera.project(move, &end, nullptr));
        QVERIFY(std::abs(end.x() - start.x() - 40) < 0.01);
        QVERIFY(std::abs(end.y() - start.y() + 20) < 0.01);
    }

    void pickTakesTheNearestUnderThePoint()
    {
        GlCamera camera;
        camera.setViewport(QSize(400, 400));
        camera.setFitAllInfo(-1, 1, -1, 1, -1, 1);
        camera.fitAll();
        GlPickRenderer pick;
        GlRenderState state;
        pick.setViewport(camera.viewport());
        // The viewport and the pass must be set up before drawing, with the same camera that later
        // projects the test points. The projection stands on the left of the product so that the
        // view matrix applies to a point first.
        pick.beginPass(camera.projectionMatrix() * camera.viewMatrix(), camera.viewMatrix(), &state);
        drawSquare(pick, 0, -0.5f, -0.5f, 0, 1);
        drawSquare(pick, 1, -0.5f, -0.5f, 0.2f, 0.3f);    // nearer, over the lower left
        drawSquare(pick, 2, 0.6f, 0.6f, 0, 0.2f);
        // Name -1 marks what cannot be picked. This square is the nearest and covers the others,
        // so it would hide them if it counted.
        pick.loadName(-1);
        drawSquare(pick, -1, -1, -1, 0.5f, 2);             // not pickable
        QPointF p;
        QVERIFY(camera.project(QVector3D(0.2f, 0.2f, 0), &p, nullptr));
        QCOMPARE(pick.pick(p), 0);
        // This point lies on both square 0 and square 1; the one at z 0.2 is nearer and wins.
        QVERIFY(camera.project(QVector3D(-0.4f, -0.4f, 0.2f), &p, nullptr));
        QCOMPARE(pick.pick(p), 1);
        QVERIFY(camera.project(QVector3D(0.7f, 0.7f, 0), &p, nullptr));
        QCOMPARE(pick.pick(p), 2);
        // No named square lies near the window's corner, and -1 reports that nothing was hit.
        QCOMPARE(pick.pick(QPointF(2, 2)), -1);
    }

    void sameDepthPicksTheOneDrawnLater()
    {
        GlCamera camera;
        camera.setViewport(QSize(200, 200));
        GlPickRenderer pick;
        GlRenderState state;
        pick.setViewport(camera.viewport());
        pick.beginPass(camera.projectionMatrix() * camera.viewMatrix(), camera.viewMatrix(), &state);
        // The three squares have the same corners and so the same depth. A later one must replace
        // an earlier one at equal depth, which leaves name 2.
        for (int name = 0; name < 3; ++name)
            drawSquare(pick, name, -1, -1, 0, 2);
        QCOMPARE(pick.pick(QPointF(100, 100)), 2);
    }
};

QTEST_GUILESS_MAIN(tst_GlArithmetic)
#include "tst_glarithmetic.moc"
