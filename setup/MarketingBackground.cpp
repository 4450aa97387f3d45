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
constexpr int Height = 240;     // the report tables start below
constexpr int BandBottom = 192; // the report buttons stand on the band
constexpr int BarBottom = 236;  // the patient count and summary labels

// The faces of the report buttons (the buttons themselves are see-through).
struct ReportButton
{
    int x, y;
    const char *label;
};

const ReportButton ReportButtons[] = {
    {5, 95, "Zip Code"},   {5, 115, "City"},        {5, 133, "State"},      {5, 151, "Referral"},
    {5, 169, "Procedure"}, {85, 95, "Tracking"},    {173, 95, "Financial"}, {173, 115, "Scheduled"},
    {255, 95, "Cash"},     {255, 115, "Insurance"},
};

// The four large buttons at the right of the band.
struct CommandButton
{
    int x;
    const char *label;
    band::Picture picture;
};

const CommandButton CommandButtons[] = {
    {500, "Print", drawPrinter}, {565, "Mail", drawEnvelope}, {625, "Help", drawHelp}, {680, "Exit", drawPower}};

void drawReportFace(QPainter &p, const QRectF &r, const QString &label)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255, 64));
    g.setColorAt(1, QColor(255, 255, 255, 20));
    p.setPen(QPen(QColor(255, 255, 255, 95), 1));
    p.setBrush(g);
    // Faces one above the other keep a gap between them.
    p.drawRoundedRect(r.adjusted(0.5, 1.5, -0.5, -0.5), 4, 4);
    band::drawLabel(p, r.adjusted(0, 1, 0, 0), label, 11, band::BandText, true);
}

void drawHeading(QPainter &p, double x, const QString &text)
{
    band::drawLabel(p, QRectF(x, 76, 90, 16), text, 10, band::BandHint, false, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

QImage marketingBackground()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    band::drawBackground(p, image.size(), BandBottom, BarBottom, QPointF(300, 20));

    band::drawPicture(p, drawChart, QPointF(12, 14), 42);
    band::drawLabel(p, QRectF(64, 12, 250, 26), QStringLiteral("Marketing"), 20, band::BandText, true,
                    Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(pictureFont(11, false));
    p.setPen(band::BandHint);
    p.drawText(QRectF(65, 40, 250, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Reports, letters and mailings"));

    // The report buttons, grouped as the reports are.
    drawHeading(p, 6, QStringLiteral("Patients by"));
    drawHeading(p, 86, QStringLiteral("Patients"));
    drawHeading(p, 174, QStringLiteral("Performance"));
    drawHeading(p, 256, QStringLiteral("Invoices"));
    for (const ReportButton &b : ReportButtons)
        drawReportFace(p, QRectF(b.x, b.y, 70, 18), QLatin1String(b.label));

    // The date range the reports cover.
    band::drawLabel(p, QRectF(320, 18, 76, 20), QStringLiteral("Start date"), 11, band::BandHint, false,
                    Qt::AlignRight | Qt::AlignVCenter);
    band::drawLabel(p, QRectF(320, 47, 76, 20), QStringLiteral("End date"), 11, band::BandHint, false,
                    Qt::AlignRight | Qt::AlignVCenter);

    // Where each report tells what it was built from.
    QLinearGradient remark(QPointF(0, 100), QPointF(0, 188));
    remark.setColorAt(0, QColor(250, 252, 253));
    remark.setColorAt(1, QColor(232, 240, 244));
    p.setPen(QPen(QColor(8, 30, 50), 1));
    p.setBrush(remark);
    p.drawRoundedRect(QRectF(355.5, 100.5, 375, 88), 6, 6);

    for (const CommandButton &b : CommandButtons)
        band::drawTile(p, QRectF(b.x + 1, 26, 53, 68), QLatin1String(b.label), b.picture, 34, 11);

    band::drawSuiteName(p, QPointF(780, 14), QStringLiteral("Practice Management Suite"));

    // The summary under the buttons.
    band::drawPicture(p, drawPeople, QPointF(24, 199), 30);
    p.end();
    return image;
}

void installMarketingBackground(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("marketing_bkg.bmp"));
    if (zos::folderEntry(folder, path) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    writeNewPicture(path, marketingBackground(), "BMP");
}

} // namespace zsetup
