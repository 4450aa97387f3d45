/*
 * Paints the header picture of the photo view and stores it as a BMP in a folder. photoBackground
 * builds the whole image in memory, back to front: the band, the title, the search panel, the
 * buttons, the suite name. installPhotoBackground writes it only when the folder has no such entry
 * yet. All positions are fixed pixels, so a moved control needs its drawn words moved here too.
 */
#include "setup/HeaderBand.h"

#include "platform/os/FolderFile.h"
#include "setup/InstallationFiles.h"
#include "setup/PictureIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

namespace zsetup {

using namespace icons;

namespace {

constexpr int Width = 1920;
constexpr int Height = 130;
constexpr int BandBottom = 88;
constexpr int BarBottom = 126;

void drawPanelLabel(QPainter &p, const QRectF &r, const QString &text, int flags = Qt::AlignRight | Qt::AlignVCenter)
{
    band::drawLabel(p, r, text, 11, band::PanelText, false, flags);
}

} // namespace

QImage photoBackground()
{
    // A new QImage has undefined pixels, so the background is painted over the full size before
    // anything else.
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    band::drawBackground(p, image.size(), BandBottom, BarBottom, QPointF(330, 10));

    band::drawPicture(p, drawCamera, QPointF(12, 18), 36);
    band::drawLabel(p, QRectF(54, 18, 92, 22), QStringLiteral("Photos"), 17, band::BandText, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    // drawText uses the painter's own font and pen, so both are set here rather than relying on
    // what the band helpers leave behind.
    p.setFont(pictureFont(10, false));
    p.setPen(band::BandHint);
    p.drawText(QRectF(55, 42, 92, 30), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Patients'\npictures"));

    // The search criteria: the view's selectors and dates stand on the
    // panel; their hidden labels' words are drawn beside them.
    QPainterPath panel;
    // The panel covers x 150 to 524 and y 4 to 114: past the band's bottom at 88, but above the
    // bar's at 126, and clear of the buttons that start at 530.
    panel.addRoundedRect(QRectF(150, 4, 374, 110), 7, 7);
    band::drawPanel(p, panel, BandBottom);
    band::drawLabel(p, QRectF(158, 6, 200, 15), QStringLiteral("Search Criteria"), 10, QColor(90, 110, 125), false,
                    Qt::AlignLeft | Qt::AlignVCenter);
    drawPanelLabel(p, QRectF(150, 25, 90, 20), QStringLiteral("By Patient:"));
    drawPanelLabel(p, QRectF(150, 50, 90, 20), QStringLiteral("By Procedure:"));
    drawPanelLabel(p, QRectF(150, 75, 90, 20), QStringLiteral("By Doctor:"));
    band::drawLabel(p, QRectF(430, 22, 90, 16), QStringLiteral("Photo date"), 10, QColor(90, 110, 125), false,
                    Qt::AlignLeft | Qt::AlignVCenter);
    drawPanelLabel(p, QRectF(386, 40, 40, 20), QStringLiteral("From"));
    drawPanelLabel(p, QRectF(386, 60, 40, 20), QStringLiteral("To"));
    p.setFont(pictureFont(10, false));
    p.setPen(QColor(70, 90, 105));
    p.drawText(QRectF(396, 84, 126, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("On each thumbnail\ndouble click to view,\nright click to profile."));

    // These rectangles are given by two corners, not by size: (530, 5) to (634, 44) is 104 x 39.
    band::drawTile(p, QRectF(QPointF(530, 5), QPointF(634, 44)), QStringLiteral("Administration"), drawGear);
    band::drawFlat(p, QRectF(QPointF(550, 47), QPointF(654, 79)), QStringLiteral("Web Upgrades"), drawGlobe, true);
    band::drawFlat(p, QRectF(QPointF(530, 90), QPointF(589, 119)), QStringLiteral("Help"), drawHelp, false);
    band::drawFlat(p, QRectF(QPointF(596, 90), QPointF(660, 119)), QStringLiteral("Close"), drawPower, false);

    band::drawSuiteName(p, QPointF(700, 12), QStringLiteral("Patient Photographs"));
    p.end();
    return image;
}

void installPhotoBackground(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("zenta_bkg_photos.bmp"));
    // Drawing text needs a QGuiApplication; under a plain QCoreApplication, or with no application
    // object, the cast gives null and no picture is written.
    if (zos::folderEntry(folder, path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    writeNewPicture(path, photoBackground(), "BMP");
}

} // namespace zsetup
