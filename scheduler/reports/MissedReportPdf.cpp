#include "scheduler/reports/MissedReportPdf.h"

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/PdfDocument.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"

#include <QList>
#include <QPair>

#include <functional>
#include <memory>

namespace {

using zpdf::PdfDocument;

constexpr double LineHeight = 10;     // one step of the line counter
constexpr double FirstPageBase = 720; // the first line counts down from here
constexpr double LaterPageBase = 756;
// After a record the next one goes on a new page past this line.
constexpr int LastLine = 68;
// A group's title stands a line above its first record, which starts two
// lines below the band.
constexpr int GroupTitleLines = 3;
constexpr double TextSize = 8;

const zpdf::Rgb TitleBar{0.5, 0.5, 0.9};
const zpdf::Rgb GroupBand{1, 1, 0.5};

// How one of the three reports differs from the others.
struct Layout
{
    QString title;
    double headerX;
    int width;  // texts per record
    int status; // the record's text that holds its state
    int linesPerRecord;
    // The name line above the title band; empty: none.
    std::function<QString(const QStringList &records)> nameLine;
    QList<QPair<QString, double>> headings;
    // Draws record r at baseline y in 8 points on the current page.
    std::function<void(PdfDocument &, double y, const QStringList &record)> drawRecord;
};

// A text box of the record's row: from a font size above its baseline to
// three below, so up to four lines of wrapped text.
void box(PdfDocument &doc, double left, double right, double y, const QString &text)
{
    doc.textRect(left, y + TextSize, right, y - 3 * TextSize, text);
}

// The patient's name, phone and e-mail, one under the other.
void patientBlock(PdfDocument &doc, double x, double y, const QString &name, const QString &phone, const QString &email)
{
    doc.textLines(x, y + TextSize, TextSize, {name, phone, email});
}

// The mark at the top of a page, above the name line and the band.
void drawMark(PdfDocument &doc, const QString &mark)
{
    if (mark.isEmpty())
        return;
    doc.setFontSize(TextSize);
    doc.setFill(zpdf::Red);
    doc.text(36, 783, mark);
}

void drawReport(PdfDocument &doc, const Layout &layout, const QStringList &texts, const QString &headerText,
                const QString &period, const QString &mark)
{
    const int n = int(texts.size() / layout.width);
    const auto record = [&](int i) { return texts.mid(qsizetype(i) * layout.width, layout.width); };

    doc.addPages(1);
    drawMark(doc, mark);
    // The band is as high as the title's letters (748 to 768), so the white
    // title stands on it whole; the name line goes above it.
    doc.setLineWidth(20);
    doc.setStroke(TitleBar);
    doc.line(36, 758, 576, 758);
    doc.setFontSize(16);
    doc.setFill(zpdf::White);
    doc.text(50, 751, layout.title);
    doc.setFontSize(8);
    doc.setFill(zpdf::Red);
    doc.text(layout.headerX, 751, headerText);
    if (n == 0) {
        doc.setFill(zpdf::Black);
        doc.setFontSize(10);
        if (!period.isEmpty())
            doc.text(50, 728, period);
        if (mark.isEmpty()) {
            doc.setFontSize(12);
            doc.text(50, 706, QStringLiteral("No appointments."));
        }
        return;
    }

    doc.setFill(zpdf::Black);
    if (layout.nameLine) {
        doc.setFontSize(10);
        doc.text(256, 772, layout.nameLine(texts));
    }
    doc.setFontSize(8);
    for (const auto &heading : layout.headings)
        doc.text(heading.second, 738, heading.first);

    double base = FirstPageBase;
    int line = 0;
    const auto newPage = [&] {
        // The page list grows with the report: no bound on its length.
        doc.addPages(1);
        doc.setPage(doc.pageCount() - 1);
        drawMark(doc, mark);
        line = 0;
        base = LaterPageBase;
    };
    int i = 0;
    while (i < n) {
        // A group whose title and first record would stand below the last
        // line starts on a new page rather than off the page's bottom.
        if (line + GroupTitleLines > LastLine)
            newPage();
        const QString &group = texts.at(qsizetype(i) * layout.width + layout.status);
        line += 1;
        double y = base - LineHeight * line;
        doc.setLineWidth(15);
        doc.setStroke(GroupBand);
        doc.line(36, y + 5, 576, y + 5);
        doc.setFontSize(10);
        doc.setFill(zpdf::Black);
        doc.text(60, y, group);
        line += 2;
        for (;;) {
            y = base - LineHeight * line;
            doc.setFontSize(TextSize);
            layout.drawRecord(doc, y, record(i));
            ++i;
            line += layout.linesPerRecord;
            if (i == n)
                return;
            if (line > LastLine)
                newPage();
            if (texts.at(qsizetype(i) * layout.width + layout.status) != group)
                break;
        }
    }
}

const Layout &staffLayout()
{
    using T = MissedReportPdf::StaffText;
    static const Layout layout{QStringLiteral("Missed/Cancel Report"),
                               512,
                               T::StaffTextCount,
                               T::StaffStatus,
                               4,
                               [](const QStringList &records) { return records.value(T::StaffDoctor); },
                               {{QStringLiteral("Date"), 40},
                                {QStringLiteral("Time"), 100},
                                {QStringLiteral("Appt. Type"), 150},
                                {QStringLiteral("Appt. Reason"), 250},
                                {QStringLiteral("Patient Information"), 450}},
                               [](PdfDocument &doc, double y, const QStringList &r) {
                                   doc.text(40, y, r.at(T::StaffDate));
                                   doc.text(100, y, r.at(T::StaffTime));
                                   doc.text(150, y, r.at(T::StaffType));
                                   box(doc, 250, 430, y, r.at(T::StaffReason));
                                   patientBlock(doc, 450, y, r.at(T::StaffPatientName), r.at(T::StaffPhone),
                                                r.at(T::StaffEmail));
                               }};
    return layout;
}

const Layout &roomLayout()
{
    using T = MissedReportPdf::RoomText;
    static const Layout layout{QStringLiteral("Rooms Canceled Report"),
                               496,
                               T::RoomTextCount,
                               T::RoomStatus,
                               4,
                               {},
                               {{QStringLiteral("Rooms"), 40},
                                {QStringLiteral("Date"), 100},
                                {QStringLiteral("Time"), 150},
                                {QStringLiteral("Doctor"), 200},
                                {QStringLiteral("Procedure"), 300},
                                {QStringLiteral("Patient Information"), 470}},
                               [](PdfDocument &doc, double y, const QStringList &r) {
                                   doc.text(40, y, r.at(T::RoomRoom));
                                   doc.text(100, y, r.at(T::RoomDate));
                                   doc.text(150, y, r.at(T::RoomTime));
                                   box(doc, 200, 285, y, r.at(T::RoomDoctor));
                                   box(doc, 300, 450, y, r.at(T::RoomProcedure));
                                   patientBlock(doc, 470, y, r.at(T::RoomPatientName), r.at(T::RoomPatientPhone),
                                                r.at(T::RoomPatientEmail));
                               }};
    return layout;
}

const Layout &businessLayout()
{
    using T = MissedReportPdf::BusinessText;
    static const Layout layout{
        QStringLiteral("Missed/Canceled Report"),
        496,
        T::BusinessTextCount,
        T::BusinessStatus,
        3,
        [](const QStringList &) { return QStringLiteral("Business Center"); },
        {{QStringLiteral("Date"), 40}, {QStringLiteral("Time"), 100}, {QStringLiteral("Notes"), 150}},
        [](PdfDocument &doc, double y, const QStringList &r) {
            doc.text(40, y, r.at(T::BusinessDate));
            doc.text(100, y, r.at(T::BusinessTime));
            box(doc, 150, 600, y, r.at(T::BusinessNote));
        }};
    return layout;
}

// Makes the document, draws it and puts it in the place of path, telling a
// failure as every report writer of the suite does; its pages, as many as
// the records ask, written as they are finished.
// The office's header text is read as the document is made: a settings
// file that cannot be read is told as the writer's failure, and nothing is
// printed with a header the office never chose.
void write(const QString &dataFolder, const QString &path, const Layout &layout, const QStringList &records,
           const QString &period, const QString &mark)
{
    CPdfReport::write(
        dataFolder, path, true, CPdfReport::OnFailure::ShowAndPassOn,
        [&](PdfDocument &doc) {
            drawReport(doc, layout, records, zset::InstallSettings(dataFolder).reportHeaderText(), period, mark);
        },
        zpdf::PageOutput::Streamed);
}

} // namespace

MissedReportPdf::MissedReportPdf(const QString &dataFolder)
    : m_dataFolder(dataFolder)
{
}

void MissedReportPdf::WriteMissedStaffReport(const QString &path, const QStringList &records)
{
    write(m_dataFolder, path, staffLayout(), records, m_period, m_mark);
}

void MissedReportPdf::WriteCanceledRoomsReport(const QString &path, const QStringList &records)
{
    write(m_dataFolder, path, roomLayout(), records, m_period, m_mark);
}

void MissedReportPdf::WriteMissedBusinessCenterReport(const QString &path, const QStringList &records)
{
    write(m_dataFolder, path, businessLayout(), records, m_period, m_mark);
}
