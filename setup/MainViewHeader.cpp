#include "setup/InstallationFiles.h"
#include "setup/PictureIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace zsetup {

using namespace icons;

namespace {

using Picture = void (*)(QPainter &);

// The main view lays its caption-less buttons over these rectangles (left,
// top, right, bottom in pixels); the header shows what each one does.
struct HeaderButton
{
    QRect rect;
    const char *label;
    Picture picture;
    bool beside;        // the picture left of the label (flat buttons)
};

const HeaderButton Buttons[] = {
    {QRect(QPoint(15, 30), QPoint(59, 69)), "Patient", drawRecord, false},
    {QRect(QPoint(65, 30), QPoint(109, 69)), "Billing", drawInvoice, false},
    {QRect(QPoint(115, 30), QPoint(159, 69)), "Send Mail", drawEnvelope, false},
    {QRect(QPoint(165, 30), QPoint(209, 69)), "Start Word", drawDocument, false},
    {QRect(QPoint(215, 30), QPoint(259, 69)), "Group Mail", drawLetters, false},
    {QRect(QPoint(265, 30), QPoint(309, 69)), "Print", drawPrinter, false},
    {QRect(QPoint(530, 5), QPoint(634, 44)), "Administration", drawGear, false},
    {QRect(QPoint(550, 47), QPoint(654, 79)), "Web Upgrades", drawGlobe, true},
    {QRect(QPoint(512, 90), QPoint(576, 119)), "Help", drawHelp, true},
    {QRect(QPoint(592, 90), QPoint(656, 119)), "Close", drawPower, true},
};

constexpr int Width = 1920;
constexpr int Height = 130;
constexpr int BandBottom = 88;      // the dark band of the category buttons
constexpr int BarBottom = 126;      // the light bar of the sub-buttons

void drawPicture(QPainter &p, Picture picture, const QPointF &at, double size)
{
    p.save();
    p.translate(at);
    p.scale(size / 40.0, size / 40.0);
    picture(p);
    p.restore();
}

void drawLabel(QPainter &p, const QRectF &r, const QString &text, int pixels, const QColor &colour, bool shadow,
               int flags = Qt::AlignCenter)
{
    p.setFont(pictureFont(pixels, true));
    drawShadowedText(p, r, flags, text, colour, shadow ? QColor(0, 0, 0, 120) : Qt::transparent);
}

} // namespace

QImage mainViewHeader()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, BandBottom));
    sky.setColorAt(0, QColor(18, 52, 86));
    sky.setColorAt(1, QColor(28, 84, 122));
    p.fillRect(QRect(0, 0, Width, BandBottom), sky);
    QRadialGradient glow(QPointF(330, 10), 520);
    glow.setColorAt(0, QColor(255, 255, 255, 38));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, Width, BandBottom), glow);

    QLinearGradient bar(QPointF(0, BandBottom), QPointF(0, BarBottom));
    bar.setColorAt(0, QColor(244, 248, 249));
    bar.setColorAt(1, QColor(214, 226, 230));
    p.fillRect(QRect(0, BandBottom, Width, BarBottom - BandBottom), bar);
    p.setPen(QColor(8, 30, 50));
    p.drawLine(QPointF(0, BandBottom - 0.5), QPointF(Width, BandBottom - 0.5));
    p.fillRect(QRect(0, BarBottom, Width, Height - BarBottom), QColor(22, 122, 136));

    // Where the patient selectors stand.
    drawLabel(p, QRectF(330, 3, 175, 15), QStringLiteral("Patient by name"), 11, QColor(190, 215, 235), false,
              Qt::AlignLeft | Qt::AlignVCenter);
    drawLabel(p, QRectF(332, 76, 78, 11), QStringLiteral("by ID"), 9, QColor(190, 215, 235), false,
              Qt::AlignLeft | Qt::AlignVCenter);
    drawLabel(p, QRectF(417, 76, 88, 11), QStringLiteral("by SSN"), 9, QColor(190, 215, 235), false,
              Qt::AlignLeft | Qt::AlignVCenter);

    for (const HeaderButton &b : Buttons) {
        const QRectF r = b.rect;
        const QString label = QLatin1String(b.label);
        const bool onBand = r.bottom() < BandBottom;
        if (onBand)
            drawTileFrame(p, r.adjusted(-1, -1, 1, 1));
        if (b.beside) {
            const double size = std::min(22.0, r.height() - 8);
            drawPicture(p, b.picture, QPointF(r.left() + 6, r.center().y() - size / 2), size);
            drawLabel(p, QRectF(r.left() + size + 10, r.top(), r.width() - size - 12, r.height()), label, 11,
                      onBand ? QColor(250, 250, 240) : QColor(20, 50, 70), onBand,
                      Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            const double size = 23;
            drawPicture(p, b.picture, QPointF(r.center().x() - size / 2, r.top() + 2), size);
            // Labels may reach into the gap beside a tile.
            drawLabel(p, QRectF(r.left() - 3, r.bottom() - 13, r.width() + 6, 13), label, 9, QColor(250, 250, 240),
                      true);
        }
    }

    // The suite's name at the right of the band.
    p.setFont(pictureFont(30, true, true));
    drawShadowedText(p, QRectF(700, 12, 150, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zenta"),
                     QColor(245, 248, 255), QColor(0, 0, 0, 110), 2);
    p.setFont(pictureFont(11, false));
    p.setPen(QColor(190, 215, 235));
    p.drawText(QRectF(702, 50, 220, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Practice Management Suite"));
    p.end();
    return image;
}

void installMainViewHeader(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("zenta_bkg.bmp"));
    if (QFile::exists(path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    mainViewHeader().save(path, "BMP");
}

} // namespace zsetup
