#include "shared/pdf/MarketingPdf.h"

#include "shared/pdf/ReportPage.h"

namespace zpdf {

namespace {

constexpr Rgb StatusBand{1, 1, 0.5};
constexpr Rgb DoctorBand{0, 1, 0.5};
// Rows go down the page in steps of 10 points; a page is full at step 50.
constexpr double Step = 10;
constexpr int FullAt = 50;

class TrackingPages
{
public:
    TrackingPages(PdfDocument &doc, const QString &mark)
        : m_doc(doc)
        , m_mark(mark)
    {
    }

    void firstPage(const QString &headerText)
    {
        m_doc.addPages(1, LandscapeWidth, LandscapeHeight);
        m_doc.setPage(0);
        prepare();
        // The band holds the whole title (its capitals and its "g"), as
        // the planners' band does; the header stands just above it.
        drawTitleBand(m_doc, TitleBand{36, 756, 570, 18, 50, 565, 14, 700, 582, 8},
                      QStringLiteral("Patient Tracking Report"), headerText);
        m_base = 525;
        m_line = 2;
    }

    // A further page when the current one is full: no title, no headings.
    void breakIfFull()
    {
        if (m_line < FullAt)
            return;
        m_doc.addPages(1, LandscapeWidth, LandscapeHeight);
        m_doc.setPage(m_doc.pageCount() - 1);
        prepare();
        m_base = 570;
        m_line = 0;
    }

    double y() const { return m_base - Step * m_line; }
    void advance(int lines) { m_line += lines; }

    void band(const Rgb &colour, double from, const QString &text, int after)
    {
        advance(1);
        m_doc.setLineWidth(15);
        m_doc.setStroke(colour);
        m_doc.line(from, y() + 5, 830, y() + 5);
        m_doc.setFontSize(10);
        m_doc.setFill(Black);
        m_doc.text(60, y(), text);
        advance(after);
    }

private:
    void prepare()
    {
        // The wrapped boxes of the rows step down by the font's 8 points.
        HPDF_Page_SetTextLeading(m_doc.page(m_doc.currentPage()), 8);
        m_doc.check();
        if (!m_mark.isEmpty()) {
            // Above the band and the header text, on every page.
            m_doc.setFontSize(8);
            m_doc.setFill(Red);
            m_doc.text(36, 594, m_mark);
        }
    }

    PdfDocument &m_doc;
    QString m_mark;
    double m_base = 525;
    int m_line = 0;
};

void drawHeadings(PdfDocument &doc)
{
    doc.setFontSize(8);
    doc.setFill(Black);
    const auto heading = [&doc](double x, const QStringList &lines) { doc.textLines(x, 535 + 8, 8, lines); };
    heading(40, {QStringLiteral("Office")});
    heading(100, {QStringLiteral("Initial"), QStringLiteral("Consultation"), QStringLiteral("Date")});
    heading(160, {QStringLiteral("Patient Name")});
    heading(270, {QStringLiteral("Referral")});
    heading(340, {QStringLiteral("Procedrue"), QStringLiteral("Booked"), QStringLiteral("Date")});
    heading(400, {QStringLiteral("Days"), QStringLiteral("Elapsed")});
    heading(450, {QStringLiteral("Consultation Reason")});
    heading(630, {QStringLiteral("Consultant")});
    heading(710, {QStringLiteral("Date of"), QStringLiteral("Services"), QStringLiteral("Performed")});
}

} // namespace

void drawPatientTracking(PdfDocument &doc, const PdfRecords &rows, const QString &headerText,
                         const std::function<void(int row, int count)> &beforeRow, const QString &mark)
{
    TrackingPages pages(doc, mark);
    pages.firstPage(headerText);
    const int count = rows.count();
    if (count == 0)
        return;
    // The row drawn and the one after it, whose status and doctor tell
    // where the next bands come.
    QStringList row = rows.at(0);
    QStringList next;

    doc.setFontSize(16);
    doc.setFill(White);
    doc.text(350, 560, row.value(TrackingOffice));
    drawHeadings(doc);

    pages.band(StatusBand, 20, QStringLiteral("Status: ") + row.value(TrackingStatus), 1);
    pages.band(DoctorBand, 40, QStringLiteral("Doctor: ") + row.value(TrackingDoctor), 2);
    for (int r = 0; r < count; ++r) {
        if (beforeRow)
            beforeRow(r, count);
        const auto text = [&row](int k) { return row.value(k); };
        const double y = pages.y();
        doc.setFontSize(8);
        doc.setFill(Black);
        doc.text(40, y, text(TrackingOffice));
        doc.text(100, y, text(TrackingInitialDate));
        doc.textRect(160, y + 8, 250, y - 24, text(TrackingPatientName));
        doc.text(270, y, text(TrackingReferral));
        doc.text(340, y, text(TrackingBookingDate));
        doc.text(400, y, text(TrackingDays));
        doc.textRect(450, y + 8, 610, y - 16, text(TrackingReason));
        doc.textRect(630, y + 8, 700, y - 16, text(TrackingConsultant));
        doc.text(710, y, text(TrackingPerformedDate));
        pages.advance(2);
        if (r + 1 >= count)
            break;
        next = rows.at(r + 1);
        pages.breakIfFull();
        const bool newStatus = next.value(TrackingStatus) != row.value(TrackingStatus);
        if (newStatus || next.value(TrackingDoctor) != row.value(TrackingDoctor)) {
            pages.advance(2);
            pages.breakIfFull();
            if (newStatus)
                pages.band(StatusBand, 20, QStringLiteral("Status: ") + next.value(TrackingStatus), 1);
            pages.band(DoctorBand, 40, QStringLiteral("Doctor: ") + next.value(TrackingDoctor), 2);
        }
        row = std::move(next);
    }
}

QStringList addressLabelLines(const QStringList &label)
{
    const auto text = [&label](int k) { return label.value(k); };
    QString first = text(LabelLastName) + QLatin1Char(',') + text(LabelFirstName);
    if (!text(LabelMiddleInitial).isEmpty())
        first += QStringLiteral(", ") + text(LabelMiddleInitial);
    return {first, text(LabelStreet),
            text(LabelCity) + QStringLiteral(", ") + text(LabelState) + QStringLiteral(", ") + text(LabelZip)};
}

void drawAddressLabels(PdfDocument &doc, const PdfRecords &labels)
{
    for (int n = 0; n < labels.count(); ++n) {
        // Sheet after sheet, each finished before the next one comes.
        if (n % LabelsPerSheet == 0)
            addPageAtEnd(doc);
        doc.setFontSize(10);
        doc.setFill(Black);
        const int place = n % LabelsPerSheet;
        // Line 1 on the row's baseline, lines 2 and 3 one leading below.
        doc.textLines(LabelColumnX[place % 3], LabelRowBaseline[place / 3] + 10, 10, addressLabelLines(labels.at(n)));
    }
}

} // namespace zpdf
