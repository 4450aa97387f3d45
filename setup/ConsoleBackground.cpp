/*
 * Paints the console's background, with a frame, picture and label for each button, the web
 * address and the product name, and saves it as a bitmap when the folder has none. The installer
 * reads the address from the folder's settings and passes it to consoleBackground, which does the
 * drawing. Positions are fixed pixels of a 506 by 140 image, so they must match where the console
 * puts its buttons.
 */
#include "setup/InstallationFiles.h"

#include "platform/os/FolderFile.h"
#include "setup/PictureIcons.h"

#include "platform/settings/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

namespace zsetup {

using namespace icons;

namespace {

// The places of the console's picture buttons on its background, in pixels.
struct Tile
{
    QRect rect;
    const char *label;
};

} // namespace

QImage consoleBackground(const QString &webSite)
{
    const QList<Tile> tiles = {
        {QRect(5, 5, 72, 85), "Zenta"},         {QRect(79, 5, 72, 85), "Appointments"},
        {QRect(153, 5, 72, 85), "Photo"},       {QRect(227, 5, 72, 85), "Marketing"},
        {QRect(299, 5, 70, 85), "Web"},         {QRect(369, 5, 68, 85), "XCharge"},
        {QRect(436, 5, 65, 85), "Close"},
    };
    using Picture = void (*)(QPainter &);
    // Matched to tiles by index alone: both lists must keep the same order and length, or a tile
    // gets the wrong picture or the loop reads past the end.
    const Picture pictures[] = {drawRecord, drawCalendar, drawCamera, drawChart, drawGlobe, drawCard, drawPower};

    QImage image(506, 140, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, 140));
    sky.setColorAt(0, QColor(18, 52, 86));
    sky.setColorAt(0.65, QColor(28, 84, 122));
    sky.setColorAt(1, QColor(14, 40, 68));
    // Covers the whole image, whose pixels are undefined until now; everything later is laid over
    // it.
    p.fillRect(image.rect(), sky);
    // A soft band of light behind the buttons.
    QRadialGradient glow(QPointF(253, 30), 300);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // The half pixel centres the one-pixel line on row 97; on a whole number smoothing would
    // spread it over two rows. The border below does the same.
    p.drawLine(QPointF(5, 97.5), QPointF(501, 97.5));
    p.setPen(QPen(QColor(8, 24, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 505, 139));

    for (int i = 0; i < tiles.size(); ++i) {
        const QRectF r = tiles.at(i).rect;
        drawTileFrame(p, r);
        p.save();
        // Moves the origin to 20 left of the tile's middle and 10 under its top, (21, 15) for the
        // first tile. The save and restore around it keep each picture's changes from the next.
        p.translate(r.center().x() - 20, r.top() + 10);
        pictures[i](p);
        p.restore();
        // Only "Appointments", with 12 letters, takes the smaller size.
        p.setFont(pictureFont(qstrlen(tiles.at(i).label) > 10 ? 10 : 11, true));
        drawShadowedText(p, QRectF(r.left(), r.top() + 56, r.width(), 24), Qt::AlignCenter,
                         QLatin1String(tiles.at(i).label), QColor(250, 250, 240), QColor(0, 0, 0, 120));
    }

    // The web address, where the console lays its link button.
    QString address = webSite;
    address.remove(QRegularExpression(QStringLiteral("^[a-zA-Z]+://")));
    QFont link = pictureFont(12, true);
    link.setUnderline(true);
    p.setFont(link);
    p.setPen(QColor(255, 214, 90));
    p.drawText(QRectF(10, 105, 195, 25), Qt::AlignLeft | Qt::AlignVCenter, address);

    p.setFont(pictureFont(26, true, true));
    drawShadowedText(p, QRectF(260, 99, 160, 34), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Zenta"),
                     QColor(245, 248, 255), QColor(0, 0, 0, 110), 2);
    p.setFont(pictureFont(10, false));
    p.setPen(QColor(190, 215, 235));
    p.drawText(QRectF(426, 104, 76, 30), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Practice\nManagement"));
    // Ends painting before the image is handed to the caller.
    p.end();
    return image;
}

void installConsoleBackground(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("console_bkg.bmp"));
    // Drawing text needs the GUI side of Qt, which the set-up command
    // always has; a program without it (a test without widgets) gets no picture.
    if (zos::folderEntry(folder, path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The settings are read only once it is clear that a picture will be drawn.
    writeNewPicture(path, consoleBackground(zset::InstallSettings(folder).productWebSite()), "BMP");
}

} // namespace zsetup
