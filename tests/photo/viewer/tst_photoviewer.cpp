// The photo viewer: pictures cut into textures, photos added, picked,
// dragged, zoomed, turned and removed, its settings, its print and how it
// looks with three photos (drawn by Mesa's software renderer).

#include "shared/suite/SuiteSettings.h"
#include "photo/viewer/CPhotoObject.h"
#include "photo/viewer/CPhotoViewer.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestPictures.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Before the application object: OpenGL needs an X server to draw on.
ztest::VirtualDisplay g_display;

// A picture with a frame of its own colour and a darker cross, so each
// photo is told apart on the screen.
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    // darker(200) halves the colour's brightness, so the cross and frame keep the hue but stay
    // well clear of the tolerance the colour checks allow.
    p.setPen(QPen(colour.darker(200), 8));
    p.drawLine(0, 0, size.width(), size.height());
    p.drawLine(0, size.height(), size.width(), 0);
    // The 8-wide pen runs along the middle of the outline, so an inset of 4 makes the frame end
    // exactly at the picture's edge instead of being cut in half by it.
    p.drawRect(image.rect().adjusted(4, 4, -4, -4));
    // The painter has to finish with the image before it is saved.
    p.end();
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

QString run(const QString &program, const QStringList &arguments)
{
    // A program that cannot start, or prints nothing to its standard output within the wait, gives
    // an empty text, which the callers' checks then fail on.
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(ztest::Patience);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window point of a photo's middle.
QPoint middleOf(CPhotoViewer &viewer, int index)
{
    const CPhotoObject &photo = viewer.photo(index);
    // A copy, because the next call turns it into the place in the world, with the photo's
    // position from m_info. The photo's own centre stays as it is, and a photo that was dragged is
    // found where it lies now.
    float centre[3] = {photo.m_info.centre[0], photo.m_info.centre[1], photo.m_info.centre[2]};
    COpenGL::GetPointWorldCoordinates(centre, &photo.m_info);
    QPointF p;
    viewer.GL().Camera().project(QVector3D(centre[0], centre[1], centre[2]), &p, nullptr);
    // Rounded to whole pixels, so two calls may differ from the true distance by about a pixel.
    return p.toPoint();
}

// True when at least half the pixels of the area have the colour.
bool mostlyOf(const QImage &image, const QRect &area, QColor colour)
{
    // Each pixel whose three channels are all within 7 of the colour adds one; the sum of the
    // comparison is a bool, 0 or 1. The area's bottom and right are its last row and column, hence
    // the <= in both loops.
    int same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            same += std::abs(seen.red() - colour.red()) < 8 && std::abs(seen.green() - colour.green()) < 8
                    && std::abs(seen.blue() - colour.blue()) < 8;
        }
    // Doubling the count avoids a division: a 40 x 40 area has 1600 pixels and passes from 800 on.
    if (2 * same >= area.width() * area.height())
        return true;
    // The counts tell a near miss from a photo that was not drawn at all.
    qWarning("%d of %d pixels of the colour", same, area.width() * area.height());
    return false;
}

// Plays one whole gesture: press, a move halfway, a move to the end, release. From (200,150) to
// (260,120) the middle step is (230,135). It moves a photo because AddPhoto leaves the viewer in
// MoveObjectMode; the photo under the starting point is the one taken.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

} // namespace

// Each test makes a viewer of its own, but they share the folder m_dir, so the pictures carry
// different names from test to test. The names missing.jpg and none.png must stay unwritten,
// because two tests need them absent.
class tst_PhotoViewer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Has to come before the first viewer is made: from here on QStandardPaths gives test
        // folders instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        // Runs before each test and each data row. Without it a row would start with the colours
        // and step that the row before stored, and the defaults expected for the grid colour or a
        // missing step would not be met.
        zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Photo);
        for (const char *name : {"BackGroundColor", "GridColor", "GridStep"})
            settings.Remove(QLatin1String(name));
    }

    void tilesOfAPicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QList<QRect>>("tiles");
        // The layout goes up a whole column before it moves right: 600 is 256 + 256 + 88 and 300
        // is 256 + 44, so three columns of two tiles. The tiles at the edge are smaller, not
        // filled up.
        QTest::newRow("600 x 300") << QSize(600, 300)
                                   << QList<QRect>{{0, 0, 256, 256},   {0, 256, 256, 44},  {256, 0, 256, 256},
                                                   {256, 256, 256, 44}, {512, 0, 88, 256}, {512, 256, 88, 44}};
        // An exact multiple must not leave an empty second tile behind.
        QTest::newRow("256 x 256") << QSize(256, 256) << QList<QRect>{{0, 0, 256, 256}};
        QTest::newRow("1 x 1") << QSize(1, 1) << QList<QRect>{{0, 0, 1, 1}};
    }
    void tilesOfAPicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QList<QRect>, tiles);
        const QList<PhotoTileRect> layout = PhotoTile::layout(picture.width(), picture.height());
        QList<QRect> got;
        for (const PhotoTileRect &t : layout)
            got << QRect(t.x0, t.y0, t.width, t.height);
        // The order counts as well as the sizes: photoObjectCutsThePicture takes tile 5 for the
        // top right one.
        QCOMPARE(got, tiles);
        const PhotoTileRect &last = layout.last();
        // Corner 2 is the one farthest from the origin. The texture is 256 x 256 whatever the tile
        // covers, so the last tile of 600 x 300 uses 88/256 = 0.34375 of its width and 44/256 =
        // 0.171875 of its height.
        QCOMPARE(last.texCoords[2], QVector2D(last.width / 256.0f, last.height / 256.0f));
        // A pixel is 0.002 units wide: the far corner of 600 x 300 lies at (1.2, 0.6).
        QCOMPARE(last.corners[2], QVector3D((last.x0 + last.width) * 0.002f, (last.y0 + last.height) * 0.002f, 0));
    }

    void photoObjectCutsThePicture()
    {
        QImage image(600, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        // QImage counts rows from the top, the tiles from the bottom: row 10 of 300 becomes 299 -
        // 10 = 289. In the tile that starts at (512, 256) that is row 33, column 8.
        image.setPixel(520, 10, qRgb(11, 22, 33));    // near the top right
        const QString path = m_dir.filePath(QStringLiteral("cut.png"));
        QVERIFY(image.save(path));
        CPhotoObject photo;
        QVERIFY(photo.Load(path));
        QCOMPARE(photo.tileCount(), 6);
        QCOMPARE(photo.width(), 600);
        // Rows count from the bottom: row 289, in the last tile (from 256).
        const PhotoTile &tile = photo.tile(5);
        QCOMPARE(tile.rect.x0, 512);
        QCOMPARE(tile.rect.y0, 256);
        // A row of the texture is 256 pixels of three bytes even in a tile 88 wide, so the pixel
        // starts at byte (33 * 256 + 8) * 3 = 25368, red first.
        const unsigned char *d = tile.image.GetImageData() + (33 * 256 + 8) * 3;
        QCOMPARE((QList<int>{d[0], d[1], d[2]}), (QList<int>{11, 22, 33}));
        // The photo is 1.2 wide and is moved left by half of that, so its middle lies at 0. The
        // centre in its own coordinates is half its height, 300 * 0.001.
        QCOMPARE(photo.m_info.translation[0], -0.6f);
        QCOMPARE(photo.m_info.centre[1], 0.3f);
        // Half the diagonal: 670.8 pixels at 0.001 each, about 0.67.
        QCOMPARE(photo.m_info.radius, float(std::sqrt(600.0 * 600 + 300 * 300) * 0.001));

        // A load that fails returns false and leaves the object without tiles.
        CPhotoObject broken;
        QVERIFY(!broken.Load(m_dir.filePath(QStringLiteral("missing.jpg"))));
        QCOMPARE(broken.tileCount(), 0);
    }

    void samePhotoAddedTwiceAppearsOnce()
    {
        CPhotoViewer viewer;
        const QString a = writePicture(m_dir, QStringLiteral("a.png"), QSize(300, 200), Qt::red);
        QVERIFY(viewer.AddPhoto(a, {}));
        const float distance = viewer.GL().Camera().distance();
        // Another mode is set on purpose: adding a photo that is already there succeeds and adds
        // nothing, yet still goes back to moving photos.
        viewer.GL().SetInteractionMode(COpenGL::PanMode);
        QVERIFY(viewer.AddPhoto(a, {}));
        QCOMPARE(viewer.photoCount(), 1);
        QCOMPARE(viewer.GL().GetInteractionMode(), int(COpenGL::MoveObjectMode));
        // The first photo fits the view to itself; a second leaves it.
        QVERIFY(!viewer.AddPhoto(m_dir.filePath(QStringLiteral("none.png")), {}));
        const QString b = writePicture(m_dir, QStringLiteral("b.png"), QSize(900, 600), Qt::green);
        QVERIFY(viewer.AddPhoto(b, {}));
        // The second photo is much larger, so a camera fitted again would show up as another
        // distance.
        QCOMPARE(viewer.GL().Camera().distance(), distance);
        QCOMPARE(viewer.photoCount(), 2);
        // A photo's pick name is its index, which is how a click finds its photo.
        QCOMPARE(viewer.photo(1).m_info.pickName, 1);
        // The fit box grows although the camera stayed: half the diagonal of 900 x 600 is about
        // 1.08, against 0.36 for the first photo.
        const float *box = viewer.fitBox();
        QCOMPARE(box[1], float(std::sqrt(900.0 * 900 + 600 * 600) * 0.001));
    }

    void removingTheMiddleOfThreeRenumbers()
    {
        CPhotoViewer viewer;
        // The window's middle, where the photos lie, is thereby (200, 150), the point clicked
        // below.
        viewer.resize(400, 300);
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << writePicture(m_dir, QStringLiteral("r%1.png").arg(i), QSize(200, 150), Qt::blue);
            QVERIFY(viewer.AddPhoto(paths.last(), {}));
        }
        // The photos lie on each other: a click picks the top one, the last.
        QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(viewer.selectedName(), 2);
        // The one between is removed by its path while the top one, name 2, is selected.
        QVERIFY(viewer.RemovePhoto(paths.at(1)));
        QCOMPARE(viewer.photoCount(), 2);
        QCOMPARE(viewer.photo(0).path(), paths.at(0));
        QCOMPARE(viewer.photo(0).m_info.pickName, 0);
        QCOMPARE(viewer.photo(1).path(), paths.at(2));
        // The third photo moves down to index 1 and its pick name with it; an old name 2 would
        // point past the end of the list.
        QCOMPARE(viewer.photo(1).m_info.pickName, 1);
        // The selected name 2 no longer exists after the renumbering, so the selection is dropped
        // rather than left on another photo.
        QCOMPARE(viewer.selectedName(), -1);
        QVERIFY(!viewer.IsCommandEnabled(CPhotoViewer::ID_REMOVE));

        // Remove from the menu takes the selected one.
        QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(viewer.selectedName(), 1);
        QVERIFY(viewer.OnCommand(CPhotoViewer::ID_REMOVE));
        QCOMPARE(viewer.photoCount(), 1);
        QCOMPARE(viewer.photo(0).path(), paths.at(0));
        // A click beside every photo clears the selection.
        QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(viewer.selectedName(), 0);
        QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(viewer.selectedName(), -1);
        QVERIFY(viewer.OnCommand(CPhotoViewer::ID_REMOVE_ALL));
        QCOMPARE(viewer.photoCount(), 0);
        QVERIFY(!viewer.IsCommandEnabled(CPhotoViewer::ID_FILE_PRINT));
    }

    void zoomAndTurnTheSelectedPhoto()
    {
        CPhotoViewer viewer;
        viewer.resize(400, 300);
        QVERIFY(viewer.AddPhoto(writePicture(m_dir, QStringLiteral("z.png"), QSize(200, 100), Qt::yellow), {}));
        const float distance = viewer.GL().Camera().distance();
        // Nothing selected: the commands that need a photo are off, the
        // wheel zooms the whole view.
        QVERIFY(!viewer.OnCommand(CPhotoViewer::ID_ROTATE_LEFT));
        QWheelEvent wheel(QPointF(200, 150), viewer.mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewer, &wheel);
        // One notch of the wheel (120) brings the camera nearer by a factor of 1.1.
        QVERIFY(qFuzzyCompare(viewer.GL().Camera().distance() * 1.1f, distance));

        QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(viewer.selectedName(), 0);
        // A reference, so the checks below see each command's effect on the photo itself.
        const SObjectInfo &info = viewer.photo(0).m_info;
        // The same event now moves the selected photo 0.1 towards the viewer, and zooming out by
        // command takes exactly that back.
        QApplication::sendEvent(&viewer, &wheel);
        QVERIFY(qFuzzyCompare(info.translation[2], 0.1f));
        QVERIFY(viewer.OnCommand(CPhotoViewer::ID_ZOOM_OUT));
        // qFuzzyCompare cannot compare with zero, hence qFuzzyIsNull.
        QVERIFY(qFuzzyIsNull(info.translation[2]));
        QVERIFY(viewer.OnCommand(CPhotoViewer::ID_ROTATE_LEFT));
        QVERIFY(viewer.OnCommand(CPhotoViewer::ID_ROTATE_LEFT));
        QVERIFY(viewer.OnCommand(CPhotoViewer::ID_ROTATE_RIGHT));
        // Each turn is 90 degrees, left counting up: 90 + 90 - 90.
        QCOMPARE(info.rotation[2], 90.0f);
        // The menu shows what can be done now.
        QMenu *menu = viewer.contextMenu();
        QStringList enabled;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabled << a->text();
        QCOMPARE(enabled.size(), 9);
    }

    void dragMovesThePickedPhoto()
    {
        CPhotoViewer viewer;
        viewer.resize(400, 300);
        QVERIFY(viewer.AddPhoto(writePicture(m_dir, QStringLiteral("d.png"), QSize(200, 100), Qt::cyan), {}));
        const QPoint start = middleOf(viewer, 0);
        drag(&viewer, start, start + QPoint(60, -30));
        QCOMPARE(viewer.selectedName(), 0);
        const QPoint end = middleOf(viewer, 0);
        // Both ends were rounded to whole pixels, so up to 2 pixels of difference are accepted.
        QVERIFY2((end - start - QPoint(60, -30)).manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(end.x()).arg(end.y())));
        // The fit box follows the photo.
        QVERIFY(viewer.fitBox()[1] > float(std::sqrt(200.0 * 200 + 100 * 100) * 0.001));
    }

    void settingsOfColoursAndGrid_data()
    {
        QTest::addColumn<QVariant>("storedStep");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("storedAfter");
        // The step is stored as a whole number of tenths: 7 stands for 0.7. A 0 or a missing value
        // gives 5, and the viewer writes that 5 back.
        QTest::newRow("step 7") << QVariant(7) << 0.7f << 7;
        QTest::newRow("stored 0 is rewritten") << QVariant(0) << 0.5f << 5;
        QTest::newRow("none stored") << QVariant() << 0.5f << 5;
    }
    void settingsOfColoursAndGrid()
    {
        QFETCH(QVariant, storedStep);
        QFETCH(float, step);
        QFETCH(int, storedAfter);
        {
            zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Photo);
            if (storedStep.isValid())
                settings.SetInt(QStringLiteral("GridStep"), storedStep.toInt());
            // Stored as 0, the background counts as not set: the viewer takes blue and stores it,
            // as checked below.
            settings.SetInt(QStringLiteral("BackGroundColor"), 0);
        }
        CPhotoViewer viewer;
        QVERIFY(qFuzzyCompare(viewer.gridStep(), step));
        QCOMPARE(viewer.backgroundColor(), QColor(0, 0, 255));
        QCOMPARE(viewer.gridColor(), QColor(200, 200, 200));
        zset::ProgramSettings settings = zshared::ProgramSettings(zshared::SuiteProgram::Photo);
        QCOMPARE(settings.Int(QStringLiteral("GridStep")), storedAfter);
        // Colours are stored with red in the lowest byte, so pure blue is 0xFF0000. The grid's
        // 200, 200, 200 is 0xC8 in each byte and shows no order.
        QCOMPARE(settings.Int(QStringLiteral("BackGroundColor")), 0xFF0000);
        QCOMPARE(settings.Int(QStringLiteral("GridColor")), 0xC8C8C8);

        viewer.SetGridSettings(QColor(10, 20, 30), 3);
        viewer.SetBackgroundColor(QColor(0, 128, 0));
        zset::ProgramSettings after = zshared::ProgramSettings(zshared::SuiteProgram::Photo);
        QCOMPARE(after.Int(QStringLiteral("GridStep")), 3);
        // 30, 20 and 10 are 0x1E, 0x14 and 0x0A: blue, green, red from the top byte down.
        QCOMPARE(after.Int(QStringLiteral("GridColor")), 0x1E140A);
        QCOMPARE(after.Int(QStringLiteral("BackGroundColor")), 0x008000);
        // A second viewer proves that the values come back from the settings and not from the
        // first viewer's members.
        CPhotoViewer again;
        QVERIFY(qFuzzyCompare(again.gridStep(), 0.3f));
        QCOMPARE(again.backgroundColor(), QColor(0, 128, 0));
    }

    void threePhotosOnTheScreen()
    {
        QVERIFY(g_display.isAvailable());
        CPhotoViewer viewer;
        viewer.resize(640, 400);
        viewer.show();
        QVERIFY(ztest::waitForExposed(&viewer));
        const QColor colours[3] = {QColor(220, 40, 40), QColor(40, 180, 40), QColor(240, 200, 40)};
        for (int i = 0; i < 3; ++i)
            QVERIFY(viewer.AddPhoto(writePicture(m_dir, QStringLiteral("s%1.png").arg(i), QSize(400, 300), colours[i]), {}));
        // Each added photo lies on the others; the user drags them apart.
        QImage frame = viewer.grab().toImage();
        QVERIFY(viewer.GL().IsDrawable());
        // The three photos have one size and one place, so this is the middle of each of them.
        const QPoint middle = middleOf(viewer, 2);
        // Takes the top photo, the last added, to the right. The next drag starts at the same
        // point and so takes photo 1, now the top one there, to the left; photo 0 stays.
        drag(&viewer, middle, middle + QPoint(200, 0));
        drag(&viewer, middle, middle + QPoint(-200, 0));
        QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(2, 2));
        // Adding a photo after the first leaves the camera alone, so the spread photos have to be
        // fitted into the view here.
        viewer.GL().FitAll();
        frame = viewer.grab().toImage();
        ztest::saveScreenshot(&viewer, QStringLiteral("photo_viewer_three_photos"));

        QCOMPARE(frame.pixelColor(3, 3), QColor(0, 0, 255));
        // The grabbed image counts device pixels, middleOf gives the widget's points.
        const qreal ratio = frame.devicePixelRatio();
        for (int i = 0; i < 3; ++i) {
            // The dark cross runs through the middle. On a 4 : 3 photo its diagonal is 22.5 down
            // at 30 across, so a point 10 down misses it.
            const QPoint p = middleOf(viewer, i) + QPoint(30, 10);
            const QColor seen = frame.pixelColor(p * ratio);
            // Blue is 40 in all three colours and would tell nothing.
            QVERIFY2(std::abs(seen.red() - colours[i].red()) < 8 && std::abs(seen.green() - colours[i].green()) < 8,
                     qPrintable(QStringLiteral("photo %1 shows %2").arg(i).arg(seen.name())));
        }
    }

    void printHoldsTheSceneAndTheCaption()
    {
        QVERIFY(g_display.isAvailable());
        CPhotoViewer viewer;
        viewer.resize(640, 400);
        QVERIFY(viewer.AddPhoto(writePicture(m_dir, QStringLiteral("p.png"), QSize(400, 300), Qt::magenta), {}));
        viewer.m_strPrintCaption = QStringLiteral("Smith, John 03/14/2007");
        const QString pdf = m_dir.filePath(QStringLiteral("viewer.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(viewer.PrintTo(printer));
        // The argument "-" makes pdftotext write to its standard output, where run() reads it.
        QVERIFY(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(viewer.m_strPrintCaption));
        const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QCOMPARE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);    // heading, rule, one picture
        // Printed on white, whatever the screen's background.
        const QImage printed = viewer.GL().PrintImage();
        QVERIFY(!printed.isNull());
        QCOMPARE(printed.pixelColor(1, 1), QColor(Qt::white));
        // Off the grid line through the middle and off the picture's cross.
        const QColor middle = printed.pixelColor(printed.width() / 2 + printed.width() / 10,
                                                 printed.height() / 2 + printed.height() / 25);
        // Magenta is 255, 0, 255; a margin of about 10 is left for the drawing.
        QVERIFY2(middle.red() > 245 && middle.green() < 10 && middle.blue() > 245, qPrintable(middle.name()));
    }

    // A camera's photo of 45 megapixels shows and prints; a header that
    // claims 30000 x 30000 pixels is refused, saying why, before a pixel of
    // it is read.
    void aCamerasLargePhotoShowsAndPrints()
    {
        QVERIFY(g_display.isAvailable());
        const QColor colour(30, 160, 200);
        const QString camera = ztest::writeJpeg(m_dir.filePath(QStringLiteral("camera.jpg")), QSize(8192, 5464),
                                                colour);
        CPhotoViewer viewer;
        viewer.resize(640, 400);
        viewer.show();
        QVERIFY(ztest::waitForExposed(&viewer));
        QString failure;
        QVERIFY2(viewer.AddPhoto(camera, {}, &failure), qPrintable(failure));
        // 8192 is 32 tiles of 256; 5464 is 21 tiles and a rest of 88 pixels, which takes a 22nd
        // row.
        QCOMPARE(viewer.photo(0).tileCount(), 32 * 22);
        const QImage frame = viewer.grab().toImage();
        ztest::saveScreenshot(&viewer, QStringLiteral("photo_viewer_45_megapixels"));
        // The grid's lines cross the photo: most of its middle shows it.
        QVERIFY(mostlyOf(frame, QRect(middleOf(viewer, 0) * frame.devicePixelRatio() - QPoint(20, 20), QSize(40, 40)),
                         colour));

        const QString pdf = m_dir.filePath(QStringLiteral("camera.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(viewer.PrintTo(printer));
        const QImage printed = viewer.GL().PrintImage();
        // Again a share of the pixels rather than one pixel, since the print may have a grid line
        // in its middle too.
        QVERIFY(mostlyOf(printed, QRect(printed.width() / 2 - 40, printed.height() / 2 - 40, 80, 80), colour));

        const QString absurd = ztest::writeJpegClaiming(m_dir.filePath(QStringLiteral("absurd.jpg")),
                                                        QSize(30000, 30000));
        QVERIFY(!viewer.AddPhoto(absurd, {}, &failure));
        QCOMPARE(failure, QStringLiteral("The picture %1 is too large: 30000 x 30000 pixels. Pictures of up to 120 "
                                         "megapixels can be used.")
                              .arg(absurd));
        // The refused picture leaves the photo that was there before.
        QCOMPARE(viewer.photoCount(), 1);
    }
};

QTEST_MAIN(tst_PhotoViewer)
#include "tst_photoviewer.moc"
