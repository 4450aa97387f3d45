#include "shared/pdf/HcfaClaimPdf.h"

#include "shared/pdf/PdfReportError.h"
#include "shared/pdf/TextLines.h"

#include <QFile>
#include <QImageReader>
#include <QPointF>

namespace zpdf {

namespace {

// Places on the form, in 1/300 inch from the bottom-left corner of an
// 8.5 x 11 inch sheet.
constexpr double FormWidth = 2550;
constexpr double FormHeight = 3300;

struct Place
{
    int value;
    double x;
    double y;
    bool rightAligned = false;
};

// Every single-line value of the claim but the service lines, box by box.
const Place Places[] = {
    // box 1 kinds of coverage; 1a insured's ID number
    {4, 115, 2830}, {5, 325, 2830}, {6, 535, 2830}, {7, 800, 2830}, {8, 1005, 2830}, {9, 1250, 2830},
    {10, 1430, 2830}, {47, 1600, 2830},
    // box 3 birth date and sex; 4 insured's name
    {20, 1035, 2735}, {21, 1340, 2735}, {22, 1490, 2735}, {48, 1600, 2735},
    // box 5 address; 6 relationship to insured; 7 insured's address
    {14, 130, 2635}, {23, 1065, 2635}, {24, 1220, 2635}, {25, 1340, 2635}, {26, 1490, 2635}, {49, 1600, 2635},
    // city, state; box 8 patient status; insured's city, state
    {15, 130, 2535}, {16, 860, 2535}, {27, 1125, 2535}, {28, 1310, 2535}, {29, 1490, 2535}, {50, 1580, 2535},
    {51, 2290, 2535},
    // zip code, telephone; employment and student status; insured's zip code, telephone
    {17, 130, 2435}, {19, 540, 2435}, {30, 1130, 2435}, {31, 1310, 2435}, {32, 1490, 2435}, {52, 1600, 2435},
    {53, 2040, 2435},
    // box 9 other insured's name; 11 insured's policy group
    {33, 130, 2335}, {54, 1600, 2335},
    // 9a; 10a yes, no; 11a insured's birth date and sex
    {34, 130, 2235}, {40, 1130, 2235}, {41, 1310, 2235}, {55, 1730, 2235}, {56, 2115, 2235}, {57, 2330, 2235},
    // 9b; 10b auto accident yes, no, place; 11b
    {35, 165, 2135}, {36, 620, 2135}, {37, 795, 2135}, {42, 1130, 2135}, {43, 1310, 2135}, {177, 1440, 2135},
    {58, 1600, 2135},
    // 9c; 10c other accident yes, no; 11c
    {38, 130, 2035}, {44, 1130, 2035}, {45, 1310, 2035}, {59, 1600, 2035},
    // 9d; 10d; 11d yes, no
    {39, 130, 1935}, {46, 980, 1935}, {60, 1635, 1935}, {61, 1785, 1935},
    // box 12 signature and date; 13 insured's signature
    {62, 260, 1745}, {63, 1180, 1745}, {64, 1740, 1745},
    // box 14; 15; 16 from, to
    {65, 165, 1635}, {66, 1230, 1635}, {67, 1740, 1635}, {68, 2150, 1635},
    // box 17 referring physician; 17a; 18 from, to
    {69, 130, 1535}, {70, 940, 1535}, {71, 1740, 1535}, {72, 2150, 1535},
    // box 19; 20 outside lab yes, no, charges
    {73, 130, 1440}, {74, 1635, 1440}, {75, 1785, 1440}, {76, 2200, 1440, true},
    // box 21 diagnoses 1 and 3; 22 resubmission code and reference number
    {80, 170, 1335}, {82, 995, 1335}, {77, 1600, 1335}, {78, 1950, 1335},
    // box 21 diagnoses 2 and 4; 23 prior authorization
    {81, 170, 1240}, {83, 995, 1240}, {79, 1600, 1240},
    // box 25 tax ID, SSN, EIN; 26 account number; 27 accept assignment; 28 total; 29 paid; 30 balance
    {162, 130, 440}, {163, 590, 440}, {164, 650, 440}, {165, 780, 440}, {166, 1220, 440}, {167, 1365, 440},
    {168, 1800, 440, true}, {169, 2095, 440, true}, {170, 2370, 440, true},
    // box 31 signature and date
    {171, 130, 230}, {172, 500, 230},
    // box 33 PIN and GRP
    {175, 1640, 185}, {176, 2080, 185},
};

// Box 24: the columns of a service line (seven values from 84 + 7i, then
// six from 126 + 6i, the charge right-aligned).
const double ServiceFirstColumns[7] = {140, 395, 650, 740, 850, 1040, 1340};
const double ServiceSecondColumns[6] = {1735, 1850, 1935, 2030, 2115, 2200};

// A right-aligned value starts 22.5 units left of its mark for every
// character past the third, so amounts end near the mark.
double alignedX(const Place &p, const QString &text)
{
    return p.rightAligned ? p.x - (text.size() - 3) * 22.5 : p.x;
}

// The resolution a JPEG file states in its JFIF header, in dots per inch;
// 0 when it states none.
double jfifDotsPerInch(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(20);
    if (head.size() < 18 || quint8(head[0]) != 0xff || quint8(head[1]) != 0xd8 || quint8(head[2]) != 0xff
        || quint8(head[3]) != 0xe0 || !head.mid(6, 5).startsWith(QByteArrayLiteral("JFIF\0")))
        return 0;
    const int units = quint8(head[13]);
    const int density = (quint8(head[14]) << 8) | quint8(head[15]);
    if (density <= 0)
        return 0;
    if (units == 1)
        return density;
    if (units == 2)
        return density * 2.54;
    return 0;
}

// The pixel size of a JPEG file; invalid when it is none.
QSize jpegSize(const QString &path)
{
    QImageReader reader(path, "jpeg");
    return reader.canRead() ? reader.size() : QSize();
}

} // namespace

QSizeF hcfaPageSize(const QString &imagePath, QSize pixelSize)
{
    const double dpi = jfifDotsPerInch(imagePath);
    const double scale = dpi > 0 ? 72.0 / dpi : 1.0;
    return QSizeF(pixelSize.width() * scale, pixelSize.height() * scale);
}

void drawHcfa1500(PdfDocument &doc, const QStringList &values, const QString &imagePath, bool fullForm,
                  double xMargin, double yMargin)
{
    doc.addPages(1);
    // Only the full form carries the picture; the values alone take its size.
    HPDF_Image image = nullptr;
    QSize pixels;
    if (fullForm) {
        image = doc.loadJpeg(imagePath);
        pixels = QSize(int(HPDF_Image_GetWidth(image)), int(HPDF_Image_GetHeight(image)));
        doc.check();
    } else {
        pixels = jpegSize(imagePath);
        if (!pixels.isValid())
            throw PdfReportError(PdfReportError::Library, QStringLiteral("cannot read %1").arg(imagePath));
    }
    const QSizeF size = hcfaPageSize(imagePath, pixels);
    HPDF_Page page = doc.page(0);
    HPDF_Page_SetWidth(page, HPDF_REAL(size.width()));
    HPDF_Page_SetHeight(page, HPDF_REAL(size.height()));
    doc.check();

    // The reader opens the claim fitted to the width of the window.
    HPDF_Destination dest = HPDF_Page_CreateDestination(page);
    doc.check();
    HPDF_Destination_SetFitH(dest, HPDF_Page_GetHeight(page));
    HPDF_SetOpenAction(doc.handle(), dest);
    doc.check();

    if (fullForm) {
        xMargin = 0;
        yMargin = 0;
        doc.drawImage(image, 0, 0, size.width(), size.height());
    }

    const double sx = size.width() / FormWidth;
    const double sy = size.height() / FormHeight;
    const auto place = [&](double x, double y) { return QPointF(x * sx + xMargin, y * sy + yMargin); };
    const auto value = [&values](int i) { return values.value(i); };
    const auto draw = [&](const Place &p) {
        const QString text = value(p.value);
        const QPointF at = place(alignedX(p, text), p.y);
        doc.text(at.x(), at.y(), text);
    };

    doc.setFontSize(9);
    doc.setFill(Black);

    // Carrier name and address: value 2, then the lines of value 3.
    const QPointF carrier = place(1500, 3165);
    doc.textLines(carrier.x(), carrier.y(), 9, QStringList{value(2)} + GetLines(value(3)));

    // Box 2: last name, first name and, when given, the middle initial.
    QString name = value(11) + QLatin1Char(',') + value(13);
    if (!value(12).isEmpty())
        name += QStringLiteral(", ") + value(12);
    const QPointF nameAt = place(130, 2735);
    doc.text(nameAt.x(), nameAt.y(), name);

    for (const Place &p : Places)
        draw(p);

    // Box 24: all values of the first kind line by line, then the second.
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 7; ++c)
            draw(Place{84 + 7 * i + c, ServiceFirstColumns[c], 1040 - 98.0 * i});
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 6; ++c)
            draw(Place{126 + 6 * i + c, ServiceSecondColumns[c], 1040 - 98.0 * i, c == 0});

    // Box 32 facility, box 33 physician: their lines, the first 9 points
    // below the mark.
    const QPointF facility = place(780, 370);
    doc.textLines(facility.x(), facility.y(), 9, GetLines(value(173)));
    const QPointF physician = place(1590, 375);
    doc.textLines(physician.x(), physician.y(), 9, GetLines(value(174)));
}

} // namespace zpdf
