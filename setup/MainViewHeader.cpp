/*
 * Draws the main view's header picture and saves it as a bitmap in the data folder. A table gives
 * each button's place, words and picture, and mainViewHeader paints the background first, then the
 * selector labels, the buttons and the suite's name. The positions are fixed pixels that have to
 * agree with the main view's own layout. installMainViewHeader draws only when the file is missing
 * and a GUI application is running.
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

using band::Picture;

// The main view lays its caption-less buttons over these rectangles (left,
// top, right, bottom in pixels); the header shows what each one does.
struct HeaderButton
{
    // Both corner points belong to the rectangle: (15, 30) to (59, 69) is 45 wide and 40 high.
    QRect rect;
    const char *label;
    Picture picture;
    bool beside;        // the picture left of the label (flat buttons)
};

// The six category tiles start 50 pixels apart, which leaves 5 between them, or 3 once each frame
// has grown by a pixel on every side.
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

// Much wider than what is drawn on it: the suite's name ends before 1000, and the rest is plain
// background.
constexpr int Width = 1920;
constexpr int Height = 130;
constexpr int BandBottom = 88;      // the dark band of the category buttons
constexpr int BarBottom = 126;      // the light bar of the sub-buttons

} // namespace

QImage mainViewHeader()
{
    // A new image has undefined pixels; drawBackground covers all 130 rows, so it has to come
    // before the rest.
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    band::drawBackground(p, image.size(), BandBottom, BarBottom, QPointF(330, 10));

    // Where the patient selectors stand.
    band::drawLabel(p, QRectF(330, 3, 175, 15), QStringLiteral("Patient by name"), 11, band::BandHint, false,
                    Qt::AlignLeft | Qt::AlignVCenter);
    band::drawLabel(p, QRectF(332, 76, 78, 11), QStringLiteral("by ID"), 9, band::BandHint, false,
                    Qt::AlignLeft | Qt::AlignVCenter);
    band::drawLabel(p, QRectF(417, 76, 88, 11), QStringLiteral("by SSN"), 9, band::BandHint, false,
                    Qt::AlignLeft | Qt::AlignVCenter);

    for (const HeaderButton &b : Buttons) {
        const QString label = QLatin1String(b.label);
        // Where a flat button stands follows from its rectangle: "Web Upgrades" ends at 79, above
        // 88, and gets the band's light label; "Help" ends at 119 and gets the bar's dark one.
        if (b.beside)
            band::drawFlat(p, b.rect, label, b.picture, b.rect.bottom() < BandBottom);
        else
            band::drawTile(p, b.rect, label, b.picture);
    }

    band::drawSuiteName(p, QPointF(700, 12), QStringLiteral("Practice Management Suite"));
    // Finishes the painting, so that no painter is still at work on the image when it is handed
    // back.
    p.end();
    return image;
}

void installMainViewHeader(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("zenta_bkg.bmp"));
    // Looking first saves drawing a picture that would not be written. Drawing text needs a
    // QGuiApplication; in a program without one no header is written, and no error is raised.
    if (zos::folderEntry(folder, path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    writeNewPicture(path, mainViewHeader(), "BMP");
}

} // namespace zsetup
