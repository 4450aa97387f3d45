#include "setup/HeaderBand.h"

#include "platform/os/FolderFile.h"
#include "setup/InstallationFiles.h"
#include "setup/PictureIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

namespace zsetup {

using namespace icons;

namespace {

constexpr int Width = 1920;
constexpr int Height = 130;
constexpr int BandBottom = 88;
constexpr int BarBottom = 126;

// A raised light key on a panel: the picture over its label.
void drawKey(QPainter &p, const QRectF &r, const QString &label, band::Picture picture)
{
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(218, 228, 234));
    p.setPen(QPen(QColor(120, 145, 165), 1));
    p.setBrush(face);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    band::drawPicture(p, picture, QPointF(r.center().x() - 10, r.top() + 4), 20);
    band::drawLabel(p, QRectF(r.left(), r.bottom() - 12, r.width(), 10), label, 9, band::PanelText, false);
}

void drawPanelLabel(QPainter &p, const QRectF &r, const QString &text, int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    band::drawLabel(p, r, text, 11, band::PanelText, false, flags);
}

} // namespace

QImage schedulerBackground()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    band::drawBackground(p, image.size(), BandBottom, BarBottom, QPointF(360, 10));

    // The program's name where the view has no control.
    band::drawPicture(p, drawCalendar, QPointF(14, 18), 38);
    band::drawLabel(p, QRectF(60, 16, 134, 22), QStringLiteral("Appointments"), 16, band::BandText, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(pictureFont(10, false));
    p.setPen(band::BandHint);
    p.drawText(QRectF(61, 40, 134, 30), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Staff, operating rooms\nand business center"));

    // The panel of the view's own controls: the dates, the calendar keys,
    // the three display modes with their selectors and the day style.
    // The panel runs down past the band where its keys and lists do (Back
    // and Next end at 110, the day style at 101) and closes under them, left
    // of the Help button (from 515); elsewhere it ends at the band.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(196, 4, 328, 84), 7, 7);
    QPainterPath wide;
    wide.addRoundedRect(QRectF(196, 48, 350, 40), 7, 7);
    QPainterPath lower;
    lower.addRoundedRect(QRectF(196, 60, 312, 54), 7, 7);
    band::drawPanel(p, panel.united(wide).united(lower), BarBottom);

    drawPanelLabel(p, QRectF(210, 38, 80, 16), QStringLiteral("Date"));
    drawKey(p, QRectF(205, 75, 42, 35), QStringLiteral("Back"), drawBack);
    drawKey(p, QRectF(250, 75, 42, 35), QStringLiteral("Next"), drawForward);

    p.setFont(pictureFont(10, false));
    p.setPen(QColor(90, 110, 125));
    p.drawText(QRectF(334, 8, 186, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Show the schedule of"));
    // The radio buttons have no caption: their words are here.
    drawPanelLabel(p, QRectF(350, 25, 100, 15), QStringLiteral("Business Center"));
    drawPanelLabel(p, QRectF(350, 43, 48, 15), QStringLiteral("Rooms"));
    drawPanelLabel(p, QRectF(350, 61, 48, 15), QStringLiteral("Staff"));
    drawPanelLabel(p, QRectF(320, 83, 76, 18), QStringLiteral("Day style"), Qt::AlignRight | Qt::AlignVCenter);

    band::drawTile(p, QRectF(QPointF(530, 5), QPointF(634, 44)), QStringLiteral("Administration"), drawGear);
    band::drawFlat(p, QRectF(QPointF(550, 47), QPointF(654, 79)), QStringLiteral("Web Upgrades"), drawGlobe, true);
    band::drawFlat(p, QRectF(QPointF(515, 90), QPointF(574, 119)), QStringLiteral("Help"), drawHelp, false);
    band::drawFlat(p, QRectF(QPointF(595, 90), QPointF(659, 119)), QStringLiteral("Close"), drawPower, false);

    band::drawSuiteName(p, QPointF(700, 12), QStringLiteral("Appointment Scheduler"));
    p.end();
    return image;
}

void installSchedulerBackground(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("zenta_bkg_appoint.bmp"));
    if (zos::folderEntry(folder, path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    writeNewPicture(path, schedulerBackground(), "BMP");
}

} // namespace zsetup
