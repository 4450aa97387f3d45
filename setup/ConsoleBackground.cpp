#include "setup/InstallationFiles.h"

#include "platform/settings/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

namespace zsetup {

namespace {

// The places of the console's picture buttons on its background, in pixels.
struct Tile
{
    QRect rect;
    const char *label;
};

QFont pictureFont(int pixels, bool bold, bool italic = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void drawTileFrame(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255, 70));
    g.setColorAt(1, QColor(255, 255, 255, 18));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}

// Each picture is drawn in a 40 x 40 box whose top-left corner is at the origin.
void drawRecord(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(6, 4, 28, 34), 3, 3);
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(13, 1, 14, 7), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 35, 45));
    p.drawRect(QRectF(17, 13, 6, 18));
    p.drawRect(QRectF(11, 19, 18, 6));
}

void drawCalendar(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(3, 5, 34, 32), 3, 3);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(3, 5, 34, 9), 3, 3);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(3 + 8.5 * i, 16), QPointF(3 + 8.5 * i, 35));
    for (int j = 1; j < 3; ++j)
        p.drawLine(QPointF(5, 14 + 7.5 * j), QPointF(35, 14 + 7.5 * j));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 200));
    p.drawRect(QRectF(21, 22.5, 7.5, 6.5));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(11, 2), QPointF(11, 8));
    p.drawLine(QPointF(29, 2), QPointF(29, 8));
}

void drawCamera(QPainter &p)
{
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.setBrush(QColor(70, 75, 85));
    p.drawRoundedRect(QRectF(2, 11, 36, 24), 4, 4);
    p.drawRect(QRectF(13, 6, 14, 6));
    p.setBrush(QColor(200, 215, 230));
    p.drawEllipse(QPointF(20, 23), 9, 9);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(QPointF(20, 23), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawRect(QRectF(31, 14, 4, 3));
}

void drawChart(QPainter &p)
{
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.drawLine(QPointF(4, 36), QPointF(38, 36));
    p.drawLine(QPointF(4, 4), QPointF(4, 36));
    const QColor colours[] = {QColor(240, 180, 40), QColor(60, 190, 90), QColor(60, 150, 230)};
    const double heights[] = {12, 20, 28};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawRect(QRectF(9 + 10 * i, 35 - heights[i], 7, heights[i]));
    }
    p.setPen(QPen(QColor(230, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(7, 22), QPointF(16, 16), QPointF(24, 18), QPointF(35, 6)}));
    p.setBrush(QColor(230, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(37, 3), QPointF(30, 6), QPointF(35, 10)}));
}

void drawGlobe(QPainter &p)
{
    QRadialGradient g(QPointF(15, 14), 22);
    g.setColorAt(0, QColor(120, 190, 250));
    g.setColorAt(1, QColor(20, 90, 170));
    p.setPen(QPen(QColor(230, 240, 255), 1.5));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 17, 17);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 240, 255, 200), 1.2));
    p.drawEllipse(QPointF(20, 20), 7, 17);
    p.drawLine(QPointF(20, 3), QPointF(20, 37));
    p.drawLine(QPointF(3, 20), QPointF(37, 20));
    p.drawLine(QPointF(6, 11), QPointF(34, 11));
    p.drawLine(QPointF(6, 29), QPointF(34, 29));
}

void drawCard(QPainter &p)
{
    QLinearGradient g(QPointF(0, 8), QPointF(40, 34));
    g.setColorAt(0, QColor(40, 160, 120));
    g.setColorAt(1, QColor(20, 100, 80));
    p.setPen(QPen(QColor(230, 240, 235), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 8, 38, 25), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    p.drawRect(QRectF(1.5, 13, 37, 5));
    p.setBrush(QColor(230, 200, 90));
    p.drawRoundedRect(QRectF(5, 21, 8, 6), 1, 1);
    p.setBrush(QColor(235, 245, 240));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(17 + 5 * i, 27, 3.5, 2));
}

void drawPower(QPainter &p)
{
    QRadialGradient g(QPointF(16, 15), 22);
    g.setColorAt(0, QColor(240, 90, 80));
    g.setColorAt(1, QColor(160, 20, 20));
    p.setPen(QPen(QColor(255, 220, 215), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 17, 17);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(11, 12, 18, 18), 120 * 16, 300 * 16);
    p.drawLine(QPointF(20, 8), QPointF(20, 20));
}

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
    const Picture pictures[] = {drawRecord, drawCalendar, drawCamera, drawChart, drawGlobe, drawCard, drawPower};

    QImage image(506, 140, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, 140));
    sky.setColorAt(0, QColor(18, 52, 86));
    sky.setColorAt(0.65, QColor(28, 84, 122));
    sky.setColorAt(1, QColor(14, 40, 68));
    p.fillRect(image.rect(), sky);
    // A soft band of light behind the buttons.
    QRadialGradient glow(QPointF(253, 30), 300);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(5, 97.5), QPointF(501, 97.5));
    p.setPen(QPen(QColor(8, 24, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 505, 139));

    for (int i = 0; i < tiles.size(); ++i) {
        const QRectF r = tiles.at(i).rect;
        drawTileFrame(p, r);
        p.save();
        p.translate(r.center().x() - 20, r.top() + 10);
        pictures[i](p);
        p.restore();
        p.setFont(pictureFont(qstrlen(tiles.at(i).label) > 10 ? 10 : 11, true));
        p.setPen(QColor(0, 0, 0, 120));
        const QRectF label(r.left(), r.top() + 56, r.width(), 24);
        p.drawText(label.translated(1, 1), Qt::AlignCenter, QLatin1String(tiles.at(i).label));
        p.setPen(QColor(250, 250, 240));
        p.drawText(label, Qt::AlignCenter, QLatin1String(tiles.at(i).label));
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
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QRectF(262, 101, 160, 34), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Zenta"));
    p.setPen(QColor(245, 248, 255));
    p.drawText(QRectF(260, 99, 160, 34), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Zenta"));
    p.setFont(pictureFont(10, false));
    p.setPen(QColor(190, 215, 235));
    p.drawText(QRectF(426, 104, 76, 30), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Practice\nManagement"));
    p.end();
    return image;
}

void installConsoleBackground(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("console_bkg.bmp"));
    // Drawing text needs the GUI side of Qt, which the set-up command
    // always has; a program without it (a test without widgets) gets no picture.
    if (QFile::exists(path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    consoleBackground(zset::InstallSettings(folder).productWebSite()).save(path, "BMP");
}

} // namespace zsetup
