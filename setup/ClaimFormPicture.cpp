/*
 * Draws a blank claim form with QPainter and saves it in two sizes, a 300 dpi letter sheet and the
 * smaller picture behind the claim screen. One set of drawing steps serves both: they give
 * positions in form units to ClaimFormPainter, which asks a FormScale for the pixels, so the two
 * pictures differ only in their scale. The install functions first check whether the file is there
 * and whether a GUI application exists, then draw into an image and hand it to writeNewPicture.
 * Coordinates are written out by hand, so a moved line needs its captions and check squares moved
 * along.
 */
#include "setup/InstallationFiles.h"

#include "platform/os/FolderFile.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <tuple>
#include <utility>

namespace zsetup {
namespace {

// Where a point of the blank claim form lands on a picture. The form is
// drawn in form units, 1/300 inch from the bottom-left corner of a US
// Letter sheet, as the claim writer places its values; each axis goes
// through its own list of (form unit, pixel) anchors, straight between
// them, so one drawing serves the sheet at 300 dpi and the smaller
// picture the claim screen lays its fields over.
class FormScale
{
public:
    // Each axis needs at least two anchors, in rising form units with no unit given twice:
    // through() reads a pair of neighbours and divides by their distance. textScale is separate
    // because the axes may stretch unevenly, while a font and a pen have one size.
    FormScale(QList<QPointF> xAnchors, QList<QPointF> yAnchors, double textScale)
        : m_x(std::move(xAnchors))
        , m_y(std::move(yAnchors))
        , m_text(textScale)
    {
    }

    // Pixels grow downward and form units upward, so the y anchors pair rising form units with
    // falling pixels; x rises in both.
    double x(double formX) const { return through(m_x, formX); }
    double y(double formY) const { return through(m_y, formY); }
    QPointF at(double formX, double formY) const { return QPointF(x(formX), y(formY)); }
    double text() const { return m_text; }

private:
    // Finds the first segment whose right end is not below v and interpolates on it. On the
    // screen's x axis 150 falls between 125 (pixel 36) and 335 (pixel 96), giving 36 + 25 * 60 /
    // 210, about 43.1.
    static double through(const QList<QPointF> &anchors, double v)
    {
        int i = 1;
        // Stopping at the last anchor keeps b inside the list. A value before the first anchor or
        // past the last one is not clamped but carried on along the end segment's slope.
        while (i < anchors.size() - 1 && v > anchors.at(i).x())
            ++i;
        const QPointF a = anchors.at(i - 1);
        const QPointF b = anchors.at(i);
        return a.y() + (v - a.x()) * (b.y() - a.y()) / (b.x() - a.x());
    }

    QList<QPointF> m_x;
    QList<QPointF> m_y;
    double m_text;
};

// Draws the blank claim form: positions in form units, pixel sizes of text
// and lines as at 300 dpi, all through the scale.
class ClaimFormPainter
{
public:
    // Both arguments are kept as references, so the painter and the scale must outlive this
    // object.
    ClaimFormPainter(QPainter &painter, const FormScale &scale)
        : m_p(painter)
        , m_s(scale)
    {
    }

    // The flat cap ends a line exactly at its coordinates, so the lengths given are the lengths
    // drawn and strokes do not stick out past the lines they meet.
    void hline(double x1, double x2, double y, double width = 3)
    {
        m_p.setPen(QPen(Ink, pen(width), Qt::SolidLine, Qt::FlatCap));
        m_p.drawLine(m_s.at(x1, y), m_s.at(x2, y));
    }

    void vline(double x, double y1, double y2, double width = 3)
    {
        m_p.setPen(QPen(Ink, pen(width), Qt::SolidLine, Qt::FlatCap));
        m_p.drawLine(m_s.at(x, y1), m_s.at(x, y2));
    }

    // A caption whose top stands at top, wrapped within width.
    void caption(double x, double top, const QString &text, double width = 0, int pixels = 20, bool bold = false)
    {
        m_p.setPen(Ink);
        m_p.setFont(font(pixels, bold));
        const QFontMetricsF metrics(m_p.font());
        // Without a width the text is one unwrapped line. drawText then takes a baseline, so the
        // font's ascent is added in pixels, after scaling, to bring the top of the text to the
        // given height.
        if (width <= 0) {
            m_p.drawText(QPointF(m_s.x(x), m_s.y(top) + metrics.ascent()), text);
            return;
        }
        // The width is the difference of two scaled ends, since the axis may not be even along the
        // way. The height of 400 is in picture pixels at either scale; it is only room for the
        // wrapped lines and moves nothing, as the text is aligned to the top.
        m_p.drawText(QRectF(m_s.x(x), m_s.y(top), m_s.x(x + width) - m_s.x(x), 400),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }

    // A caption on a value's baseline, left or right of where it starts.
    void label(double x, double baseline, const QString &text, int pixels = 18, bool alignRight = false)
    {
        m_p.setPen(Ink);
        m_p.setFont(font(pixels, false));
        // Measured in the scaled font, so the width is already in pixels and is subtracted after x
        // has gone through the scale.
        const double w = QFontMetricsF(m_p.font()).horizontalAdvance(text);
        m_p.drawText(QPointF(alignRight ? m_s.x(x) - w : m_s.x(x), m_s.y(baseline)), text);
    }

    // The square a check mark value drawn at (x, y) lands in, with its
    // caption after it.
    void check(double x, double y, const QString &text = QString())
    {
        m_p.setPen(QPen(Ink, pen(3)));
        m_p.setBrush(Qt::NoBrush);
        // The square is 40 form units wide and high, from 10 left of x to 30 right of it, so its
        // middle lies at x + 10. The screen's x anchors use these middles: the square given as
        // 1635 has its anchor at 1645. Changing the offsets here would shift the squares off the
        // screen's fields.
        m_p.drawRect(QRectF(m_s.at(x - 10, y + 32), m_s.at(x + 30, y - 8)));
        if (!text.isEmpty())
            label(x + 40, y, text);
    }

    // A check square with its caption before it.
    void labelledCheck(double x, double y, const QString &text, int pixels = 18)
    {
        // The caption ends 18 units before x and the square begins 10 before it, which leaves a
        // gap of 8.
        label(x - 18, y, text, pixels, true);
        check(x, y);
    }

    // "SEX" over the male and female squares of a row.
    void sexBoxes(double captionX, double captionTop, double male, double female, double y)
    {
        caption(captionX, captionTop, QStringLiteral("SEX"));
        labelledCheck(male, y, QStringLiteral("M"), 20);
        labelledCheck(female, y, QStringLiteral("F"), 20);
    }

    // Text turned to read upward, centred on (x, y).
    void upward(double x, double y, const QString &text, int pixels)
    {
        // The move and the turn change the painter's coordinates for whatever is drawn later, so
        // they are undone by the restore at the end.
        m_p.save();
        m_p.setPen(Ink);
        m_p.setFont(font(pixels, true));
        m_p.translate(m_s.at(x, y));
        m_p.rotate(-90);
        const double w = QFontMetricsF(m_p.font()).horizontalAdvance(text);
        // After the turn the origin is the centre point and the text runs along the new x axis.
        // Half the width goes before it, and the baseline is set a third of the font size off the
        // middle, about 7.3 pixels for size 22 at full scale, so that the capitals straddle the
        // centre line.
        m_p.drawText(QPointF(-w / 2, pixels * m_s.text() / 3.0), text);
        m_p.restore();
    }

    void centred(double x1, double x2, double baseline, const QString &text, int pixels, bool bold)
    {
        m_p.setPen(Ink);
        m_p.setFont(font(pixels, bold));
        const double w = QFontMetricsF(m_p.font()).horizontalAdvance(text);
        // The middle is taken between the scaled ends, not scaled from the form's middle, so the
        // text stays centred in its box on an uneven axis too.
        m_p.drawText(QPointF((m_s.x(x1) + m_s.x(x2) - w) / 2, m_s.y(baseline)), text);
    }

private:
    static inline const QColor Ink{200, 32, 48};

    // Never thinner than one pixel: at the screen's scale of 0.3 a width of 3 would be 0.9 and
    // becomes 1, while the heavy 6 comes out as 1.8.
    double pen(double width) const { return std::max(1.0, width * m_s.text()); }

    QFont font(int pixels, bool bold) const
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setStyleHint(QFont::SansSerif);
        // A pixel size, unlike a point size, does not depend on the resolution set on the image,
        // so the 300 dpi mark leaves the text as it is. Qt refuses sizes below 1, hence the lower
        // bound; 18 at scale 0.3 is 5.4 and rounds to 5.
        f.setPixelSize(std::max(1, qRound(pixels * m_s.text())));
        f.setBold(bold);
        return f;
    }

    QPainter &m_p;
    const FormScale &m_s;
};

// Left and right ends of the form, its two columns of boxes and the middle
// column of the patient part.
constexpr double L = 100;
constexpr double R = 2450;
constexpr double Mid = 1570;
constexpr double Centre = 960;

// Draws what stands above the heavy line at 2915, which itself belongs to the patient part.
void drawHeader(ClaimFormPainter &f)
{
    f.caption(L, 3230, QStringLiteral("PLEASE DO NOT STAPLE IN THIS AREA"), 0, 18);
    // Corners of the window for the carrier's name and address.
    for (const auto &[x, dx] : {std::pair{1480.0, 40.0}, std::pair{2440.0, -40.0}})
        for (const auto &[y, dy] : {std::pair{3200.0, -40.0}, std::pair{3000.0, 40.0}}) {
            // dx and dy point into the window, so the same two strokes serve all four corners:
            // from (1480, 3200) one runs right to 1520 and the other down to 3160.
            f.hline(x, x + dx, y, 2);
            f.vline(x, y, y + dy, 2);
        }
    f.centred(L, R, 2940, QStringLiteral("HEALTH INSURANCE CLAIM FORM"), 46, true);
    f.caption(L, 2975, QStringLiteral("PICA"), 0, 18);
    f.caption(R - 60, 2975, QStringLiteral("PICA"), 0, 18);
    f.hline(L, 500, 2925, 2);
    f.hline(R - 400, R, 2925, 2);
}

// Draws from 2915 down to the heavy line at 1730, which the next part draws. Captions mostly start
// 8 units under the line above them (2815 gives 2807), and the check squares are placed 15 above
// the line below (2720 gives 2735); keep both distances when a row moves.
void drawPatientAndInsured(ClaimFormPainter &f)
{
    // Row lines, the heavy ones at the ends of the part.
    f.hline(L, R, 2915, 6);
    for (double y : {2815, 2720, 2620, 2420, 2020})
        f.hline(L, R, y);
    // The patient status runs through two rows, box 10 through four.
    for (double y : {2520, 2320, 2220, 2120}) {
        // The stretch from Centre to Mid is left out, so the middle column stays open across these
        // heights.
        f.hline(L, Centre, y);
        f.hline(Mid, R, y);
    }
    f.vline(L, 2915, 1920);
    f.vline(R, 2915, 1920);
    f.vline(Mid, 2915, 1920);
    // Starts one row lower than its neighbours, because the coverage choices of box 1 take the
    // whole width from L to Mid.
    f.vline(Centre, 2815, 1920);
    f.vline(840, 2620, 2520);
    f.vline(2270, 2620, 2520);
    f.vline(440, 2520, 2420);
    f.vline(1860, 2520, 2420);

    // Box 1.
    f.caption(L + 10, 2907, QStringLiteral("1."), 0, 20, true);
    const struct { double x; const char *name; const char *id; } coverage[] = {
        {115, "MEDICARE", "(Medicare #)"}, {325, "MEDICAID", "(Medicaid #)"}, {535, "CHAMPUS", "(Sponsor's SSN)"},
        {800, "CHAMPVA", "(VA File #)"}, {1005, "GROUP HEALTH PLAN", "(SSN or ID)"},
        {1250, "FECA BLK LUNG", "(SSN)"}, {1430, "OTHER", "(ID)"},
    };
    for (const auto &c : coverage) {
        // The first name is moved 30 to the right, to 145, since the box number "1." already
        // stands at 110 on the same height. The test goes by the table's x, so a change of 115
        // there must be made here too.
        f.caption(c.x + (c.x == 115 ? 30 : 0), 2907, QLatin1String(c.name), 0, 18);
        f.check(c.x, 2830, QLatin1String(c.id));
    }
    f.caption(Mid + 10, 2907, QStringLiteral("1a. INSURED'S I.D. NUMBER                    (FOR PROGRAM IN ITEM 1)"));

    f.caption(L + 10, 2807, QStringLiteral("2. PATIENT'S NAME (Last Name, First Name, Middle Initial)"));
    f.caption(Centre + 10, 2807, QStringLiteral("3. PATIENT'S BIRTH DATE"));
    f.sexBoxes(1330, 2807, 1340, 1490, 2735);
    f.caption(Mid + 10, 2807, QStringLiteral("4. INSURED'S NAME (Last Name, First Name, Middle Initial)"));

    f.caption(L + 10, 2712, QStringLiteral("5. PATIENT'S ADDRESS (No., Street)"));
    f.caption(Centre + 10, 2712, QStringLiteral("6. PATIENT RELATIONSHIP TO INSURED"));
    const struct { double x; const char *name; } relations[] = {
        {1065, "Self"}, {1220, "Spouse"}, {1340, "Child"}, {1490, "Other"}};
    for (const auto &r : relations)
        f.labelledCheck(r.x, 2635, QLatin1String(r.name));
    f.caption(Mid + 10, 2712, QStringLiteral("7. INSURED'S ADDRESS (No., Street)"));

    f.caption(L + 10, 2612, QStringLiteral("CITY"));
    f.caption(850, 2612, QStringLiteral("STATE"));
    f.caption(Centre + 10, 2612, QStringLiteral("8. PATIENT STATUS"));
    const struct { double x; double y; const char *name; } status[] = {
        {1125, 2535, "Single"}, {1310, 2535, "Married"}, {1490, 2535, "Other"}, {1130, 2435, "Employed"},
        {1310, 2435, "Full-Time Student"}, {1490, 2435, "Part-Time Student"}};
    for (const auto &s : status) {
        const QString name = QLatin1String(s.name);
        // The two student captions are too long for one line before their square. The first word
        // goes 22 units above the second, both ending at x - 18 as in labelledCheck: "Full-Time
        // Student" becomes "Full-Time" over "Student".
        if (name.endsWith(QLatin1String(" Student"))) {
            f.label(s.x - 18, s.y + 22, name.section(QLatin1Char(' '), 0, 0), 16, true);
            f.label(s.x - 18, s.y, QStringLiteral("Student"), 16, true);
            f.check(s.x, s.y);
        } else {
            f.labelledCheck(s.x, s.y, name);
        }
    }
    f.caption(Mid + 10, 2612, QStringLiteral("CITY"));
    f.caption(2280, 2612, QStringLiteral("STATE"));

    f.caption(L + 10, 2512, QStringLiteral("ZIP CODE"));
    f.caption(450, 2512, QStringLiteral("TELEPHONE (Include Area Code)"));
    f.caption(Mid + 10, 2512, QStringLiteral("ZIP CODE"));
    f.caption(1870, 2512, QStringLiteral("TELEPHONE (Include Area Code)"));

    f.caption(L + 10, 2412, QStringLiteral("9. OTHER INSURED'S NAME (Last Name, First Name, Middle Initial)"));
    f.caption(Centre + 10, 2412, QStringLiteral("10. IS PATIENT'S CONDITION RELATED TO:"));
    f.caption(Mid + 10, 2412, QStringLiteral("11. INSURED'S POLICY GROUP OR FECA NUMBER"));

    f.caption(L + 10, 2312, QStringLiteral("a. OTHER INSURED'S POLICY OR GROUP NUMBER"));
    f.caption(Centre + 10, 2312, QStringLiteral("a. EMPLOYMENT? (CURRENT OR PREVIOUS)"));
    f.caption(Mid + 10, 2312, QStringLiteral("a. INSURED'S DATE OF BIRTH"));
    f.sexBoxes(2100, 2312, 2115, 2330, 2235);

    f.caption(L + 10, 2212, QStringLiteral("b. OTHER INSURED'S DATE OF BIRTH"));
    f.sexBoxes(600, 2212, 620, 795, 2135);
    f.caption(Centre + 10, 2212, QStringLiteral("b. AUTO ACCIDENT?"));
    f.caption(1420, 2212, QStringLiteral("PLACE (State)"), 0, 16);
    f.caption(Mid + 10, 2212, QStringLiteral("b. EMPLOYER'S NAME OR SCHOOL NAME"));

    f.caption(L + 10, 2112, QStringLiteral("c. EMPLOYER'S NAME OR SCHOOL NAME"));
    f.caption(Centre + 10, 2112, QStringLiteral("c. OTHER ACCIDENT?"));
    f.caption(Mid + 10, 2112, QStringLiteral("c. INSURANCE PLAN NAME OR PROGRAM NAME"));
    // One pass for each of the questions a, b and c, each 15 above the line that closes its row.
    for (double y : {2235, 2135, 2035}) {
        f.check(1130, y, QStringLiteral("YES"));
        f.check(1310, y, QStringLiteral("NO"));
    }

    f.caption(L + 10, 2012, QStringLiteral("d. INSURANCE PLAN NAME OR PROGRAM NAME"));
    f.caption(Centre + 10, 2012, QStringLiteral("10d. RESERVED FOR LOCAL USE"));
    f.caption(Mid + 10, 2012, QStringLiteral("d. IS THERE ANOTHER HEALTH BENEFIT PLAN?"));
    f.check(1635, 1935, QStringLiteral("YES"));
    f.check(1785, 1935, QStringLiteral("NO"));
    f.label(1880, 1935, QStringLiteral("If yes, return to and complete item 9 a-d."), 16);

    // Boxes 12 and 13.
    f.hline(L, R, 1920, 6);
    // The outer edges continue from 1920, where the ones drawn with the upper rows stop.
    f.vline(L, 1920, 1730);
    f.vline(R, 1920, 1730);
    // Begins at 1880, not at the row's top, so that it does not cut the sentence centred across
    // both columns with its baseline at 1892.
    f.vline(Mid, 1880, 1730);
    f.centred(L, R, 1892, QStringLiteral("READ BACK OF FORM BEFORE COMPLETING & SIGNING THIS FORM."), 20, true);
    // The wrap width is 1570 - 100 - 30 = 1440. Starting at 110, the text ends by 1550, 20 units
    // short of the column line; box 13 keeps the same distance from the right edge.
    f.caption(L + 10, 1875,
              QStringLiteral("12. PATIENT'S OR AUTHORIZED PERSON'S SIGNATURE  I authorize the release of any medical "
                             "or other information necessary to process this claim. I also request payment of "
                             "government benefits either to myself or to the party who accepts assignment below."),
              Mid - L - 30, 18);
    f.label(110, 1745, QStringLiteral("SIGNED"), 18);
    f.label(1100, 1745, QStringLiteral("DATE"), 18);
    f.caption(Mid + 10, 1875,
              QStringLiteral("13. INSURED'S OR AUTHORIZED PERSON'S SIGNATURE  I authorize payment of medical "
                             "benefits to the undersigned physician or supplier for services described below."),
              R - Mid - 30, 18);
    f.label(Mid + 20, 1745, QStringLiteral("SIGNED"), 18);
}

// Draws from 1730 down to the bottom line at 150. The outer edges are drawn in one stroke here,
// while the middle line is broken off for box 24, which has columns of its own.
void drawPhysicianAndSupplier(ClaimFormPainter &f)
{
    f.hline(L, R, 1730, 6);
    for (double y : {1620, 1520, 1425})
        f.hline(L, R, y);
    // Only the right column is divided here: box 21 on the left needs the whole height from 1425
    // to 1225 for its two rows of codes.
    f.hline(Mid, R, 1320);
    f.hline(L, R, 1225);
    f.vline(L, 1730, 150);
    f.vline(R, 1730, 150);
    f.vline(Mid, 1730, 1225);
    f.vline(Centre, 1730, 1620);
    f.vline(900, 1620, 1520);
    // Starts below the caption of box 22, which runs over both halves of the box.
    f.vline(1900, 1390, 1320);

    f.caption(L + 10, 1722, QStringLiteral("14. DATE OF CURRENT: ILLNESS (First symptom) OR INJURY (Accident) OR PREGNANCY (LMP)"),
              0, 16);
    f.caption(Centre + 10, 1722, QStringLiteral("15. IF PATIENT HAS HAD SAME OR SIMILAR ILLNESS, GIVE FIRST DATE"),
              0, 16);
    f.caption(Mid + 10, 1722, QStringLiteral("16. DATES PATIENT UNABLE TO WORK IN CURRENT OCCUPATION"));
    f.caption(L + 10, 1612, QStringLiteral("17. NAME OF REFERRING PHYSICIAN OR OTHER SOURCE"));
    f.caption(910, 1612, QStringLiteral("17a. I.D. NUMBER OF REFERRING PHYSICIAN"));
    f.caption(Mid + 10, 1612, QStringLiteral("18. HOSPITALIZATION DATES RELATED TO CURRENT SERVICES"));
    for (double y : {1635, 1535}) {
        f.label(1730, y, QStringLiteral("FROM"), 18, true);
        f.label(2140, y, QStringLiteral("TO"), 18, true);
    }
    f.caption(L + 10, 1512, QStringLiteral("19. RESERVED FOR LOCAL USE"));
    f.caption(Mid + 10, 1512, QStringLiteral("20. OUTSIDE LAB?"));
    f.caption(2000, 1512, QStringLiteral("$ CHARGES"));
    f.check(1635, 1440, QStringLiteral("YES"));
    f.check(1785, 1440, QStringLiteral("NO"));

    f.caption(L + 10, 1417,
              QStringLiteral("21. DIAGNOSIS OR NATURE OF ILLNESS OR INJURY. (RELATE ITEMS 1,2,3 OR 4 TO ITEM 24E BY LINE)"));
    for (const auto &[x, y, n] : {std::tuple{130.0, 1335.0, "1."}, std::tuple{955.0, 1335.0, "3."},
                                  std::tuple{130.0, 1240.0, "2."}, std::tuple{955.0, 1240.0, "4."}}) {
        f.label(x, y, QLatin1String(n), 20);
        f.hline(x + 35, x + 450, y - 10, 2);
    }
    f.caption(Mid + 10, 1417, QStringLiteral("22. MEDICAID RESUBMISSION CODE"));
    f.caption(1910, 1390, QStringLiteral("ORIGINAL REF. NO."), 0, 16);
    f.caption(Mid + 10, 1312, QStringLiteral("23. PRIOR AUTHORIZATION NUMBER"));

    // Box 24: heads, six service lines and their columns.
    f.caption(L + 10, 1217, QStringLiteral("24.  A"), 0, 18, true);
    f.caption(L + 110, 1217, QStringLiteral("DATE(S) OF SERVICE"), 0, 18);
    f.caption(L + 40, 1170, QStringLiteral("From"), 0, 16);
    f.caption(390, 1170, QStringLiteral("To"), 0, 16);
    f.caption(L + 20, 1148, QStringLiteral("MM    DD    YY"), 0, 16);
    f.caption(390, 1148, QStringLiteral("MM    DD    YY"), 0, 16);
    // Each column's x2 is the next one's x1. Only left edges are drawn from this table, and the
    // last column is closed by the form's right edge at 2450, so a column's border has to be
    // changed in both entries.
    const struct { double x1; double x2; const char *text; } heads[] = {
        {620, 720, "B\nPlace\nof\nService"}, {720, 830, "C\nType\nof\nService"},
        {830, 1320, "D\nPROCEDURES, SERVICES, OR SUPPLIES\n(Explain Unusual Circumstances)\nCPT/HCPCS  |  MODIFIER"},
        {1320, 1580, "E\nDIAGNOSIS\nCODE"}, {1580, 1830, "F\n\n$ CHARGES"}, {1830, 1920, "G\nDAYS\nOR\nUNITS"},
        {1920, 2010, "H\nEPSDT\nFamily\nPlan"}, {2010, 2100, "I\n\nEMG"}, {2100, 2185, "J\n\nCOB"},
        {2185, 2450, "K\nRESERVED FOR\nLOCAL USE"},
    };
    for (const auto &h : heads) {
        // Empty rows are kept by the split and hold their place: in "F\n\n$ CHARGES" the text is
        // row 2 and lands at 1200 - 46 = 1154. With four rows the last stands at 1131, just over
        // the line at 1123.
        const QStringList rows = QString::fromLatin1(h.text).split(QLatin1Char('\n'));
        for (int i = 0; i < rows.size(); ++i)
            f.centred(h.x1, h.x2, 1200 - 23.0 * i, rows.at(i), i == 0 ? 18 : 15, i == 0);
        f.vline(h.x1, 1225, 535);
    }
    // Parts the from and to dates, beginning under the heading that both share.
    f.vline(380, 1170, 535);
    f.vline(1020, 1123, 535, 2);
    for (int i = 0; i < 6; ++i) {
        const double bottom = 1025 - 98.0 * i;
        // Draws the top of each service line: 1123 for the first, then 98 lower each time down to
        // 633. The bottom of the sixth, 1025 - 490 = 535, is the heavy line drawn with the next
        // boxes.
        f.hline(L, R, bottom + 98, i == 0 ? 3 : 2);
        // The line numbers stand at 70, outside the form's left edge at 100.
        f.label(70, bottom + 15, QString::number(i + 1), 22);
    }

    // Boxes 25 to 30.
    f.hline(L, R, 535, 6);
    f.hline(L, R, 425);
    for (double x : {760, 1200, 1900, 2160})
        f.vline(x, 535, 425);
    // Takes up the middle line again below box 24 and carries it to the bottom; with the next
    // line, box 31 and box 32 get their sides.
    f.vline(Mid, 535, 150);
    f.vline(760, 425, 150);
    f.caption(L + 10, 527, QStringLiteral("25. FEDERAL TAX I.D. NUMBER"));
    f.caption(578, 527, QStringLiteral("SSN  EIN"), 0, 16);
    // These two squares have no captions of their own: the single text above, with its two spaces,
    // serves both.
    f.check(590, 440);
    f.check(650, 440);
    f.caption(770, 527, QStringLiteral("26. PATIENT'S ACCOUNT NO."));
    f.caption(1210, 527, QStringLiteral("27. ACCEPT ASSIGNMENT?"));
    f.caption(1210, 505, QStringLiteral("(For govt. claims, see back)"), 0, 15);
    f.check(1220, 440, QStringLiteral("YES"));
    f.check(1365, 440, QStringLiteral("NO"));
    f.caption(Mid + 10, 527, QStringLiteral("28. TOTAL CHARGE"));
    f.caption(1910, 527, QStringLiteral("29. AMOUNT PAID"));
    f.caption(2170, 527, QStringLiteral("30. BALANCE DUE"));
    for (double x : {1585, 1915, 2175})
        f.label(x, 440, QStringLiteral("$"), 22);

    // Boxes 31 to 33.
    f.caption(L + 10, 417,
              QStringLiteral("31. SIGNATURE OF PHYSICIAN OR SUPPLIER INCLUDING DEGREES OR CREDENTIALS (I certify that "
                             "the statements on the reverse apply to this bill and are made a part thereof.)"),
              760 - L - 20, 16);
    f.hline(120, 740, 205, 2);
    f.label(130, 178, QStringLiteral("SIGNED"), 16);
    f.label(500, 178, QStringLiteral("DATE"), 16);
    // The width is 1570 - 760 - 20 = 790, so from 770 the text wraps by 1560, 10 short of the line
    // at Mid.
    f.caption(770, 417,
              QStringLiteral("32. NAME AND ADDRESS OF FACILITY WHERE SERVICES WERE RENDERED (If other than home or office)"),
              Mid - 760 - 20, 16);
    f.caption(Mid + 10, 417, QStringLiteral("33. PHYSICIAN'S, SUPPLIER'S BILLING NAME, ADDRESS, ZIP CODE & PHONE #"),
              R - Mid - 20, 18);
    f.label(Mid + 10, 185, QStringLiteral("PIN#"), 18);
    f.label(2020, 185, QStringLiteral("GRP#"), 18);
    f.vline(2010, 215, 150);
    f.hline(Mid, R, 215, 2);
    f.hline(L, R, 150, 6);

    f.centred(L, R, 100, QStringLiteral("PLEASE PRINT OR TYPE"), 24, true);
    f.label(R, 100, QStringLiteral("FORM HCFA-1500"), 22, true);
}

// The claim screen's picture: the form where the screen's fields lie over
// its boxes (the screen is laid out in dialog units of 1.5 x 1.625 pixels).
const QSize ClaimScreenSize(770, 960);
// Each axis through the places where the screen's fields meet the form's
// lines and check squares.
// clang-format off
const FormScale ScreenScale(
    {{0, -4.5}, {100, 25.5}, {125, 36}, {335, 96}, {545, 157.5}, {600, 177.75}, {630, 186.75}, {660, 194.25},
     {760, 221}, {805, 239}, {840, 248}, {900, 269.5}, {960, 286.5}, {1015, 298.5}, {1075, 321}, {1140, 336.5},
     {1230, 367}, {1260, 375}, {1320, 391}, {1350, 403.5}, {1375, 410.25}, {1440, 429}, {1500, 448}, {1570, 467},
     {1645, 492}, {1795, 537}, {1900, 573.5}, {2010, 607}, {2125, 637.5}, {2160, 652}, {2340, 702},
     {2450, 739.5}, {2550, 770}},
    {{0, 987}, {150, 942.5}, {205, 926.5}, {215, 922.5}, {425, 861.5}, {535, 831}, {1123, 659.5}, {1225, 624.5},
     {1320, 597.5}, {1425, 562.5}, {1520, 536.5}, {1620, 505.5}, {1730, 471}, {1920, 414}, {2020, 384.5},
     {2120, 353.5}, {2220, 322.5}, {2320, 294.5}, {2420, 265.5}, {2520, 234.5}, {2620, 203.5}, {2720, 177},
     {2815, 143.5}, {2915, 114}, {3300, -1.5}},
    0.3);
// clang-format on

void drawClaimForm(QPainter &painter, const FormScale &scale)
{
    // Scaled positions are mostly fractions of a pixel on the screen picture, and smoothing keeps
    // lines and small text there from jumping to whole pixels.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ClaimFormPainter form(painter, scale);
    drawHeader(form);
    drawPatientAndInsured(form);
    drawPhysicianAndSupplier(form);
    form.upward(2500, 2420, QStringLiteral("PATIENT AND INSURED INFORMATION"), 22);
    // 940 is the middle of this part's height, between 1730 and 150. The upward texts stand at
    // 2500, in the margin right of the form's edge at 2450.
    form.upward(2500, 940, QStringLiteral("PHYSICIAN OR SUPPLIER INFORMATION"), 22);
    form.upward(2500, 3100, QStringLiteral("CARRIER"), 22);
}

// Text needs the fonts of a GUI application (the set-up command makes one).
bool canDraw(const char *file)
{
    // The cast gives null both when no application exists and when it is one without a GUI, so
    // either case ends in the warning.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    qWarning("%s not drawn: no GUI application", file);
    return false;
}

} // namespace

// Does not check for a GUI application itself; a caller must have made sure of one, as
// installClaimScreenPicture does through canDraw.
QImage claimScreenPicture()
{
    QImage image(ClaimScreenSize, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the form draws only lines and text, so the paper must
    // be filled first.
    image.fill(Qt::white);
    QPainter painter(&image);
    drawClaimForm(painter, ScreenScale);
    return image;
}

void installHcfaForm(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("HCFA1500.jpg"));
    // The file is looked for first, so the warning about a missing GUI comes only when a picture
    // would really have been drawn.
    if (zos::folderEntry(folder, path) || !canDraw("HCFA1500.jpg"))
        return;
    // 8.5 by 11 inches at 300 dots each: 2550 by 3300 pixels, one pixel to a form unit.
    QImage image(2550, 3300, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 300 dpi: the claim writer makes the page the size of a letter sheet.
    image.setDotsPerMeterX(11811);
    // Qt counts dots per metre: 300 / 0.0254 is 11811 when rounded.
    image.setDotsPerMeterY(11811);
    {
        // The painter lives in its own block so that painting has ended before the image is
        // written.
        QPainter painter(&image);
        // x passes through unchanged and y is turned over: the line at 2915 lands on pixel row
        // 385. The temporary scale lasts until the call returns, which is as long as the form
        // painter refers to it.
        drawClaimForm(painter, FormScale({{0, 0}, {2550, 2550}}, {{0, 3300}, {3300, 0}}, 1));
    }
    writeNewPicture(path, image, "jpeg", 90);
}

void installClaimScreenPicture(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("hcfa.bmp"));
    if (zos::folderEntry(folder, path) || !canDraw("hcfa.bmp"))
        return;
    writeNewPicture(path, claimScreenPicture(), "BMP");
}

} // namespace zsetup
