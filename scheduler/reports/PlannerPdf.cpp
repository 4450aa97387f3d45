#include "scheduler/reports/PlannerPdf.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/PdfDocument.h"
#include "shared/pdf/PdfReportError.h"
#include "shared/pdf/ReportPage.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using zpdf::PdfDocument;
using zpdf::Rgb;

constexpr double PageWidth = 792;
constexpr double PageHeight = 612;
// The table's top on the first page (under the headings) and on the others.
constexpr double FirstTop = 525;
constexpr double LaterTop = 576;
// A page takes rows while fewer lines than this are used; the row that
// starts on it is finished there.
constexpr int LinesPerPage = 50;
constexpr double LineStep = 10;
constexpr double Leading = 8;

constexpr Rgb YellowBand{1, 1, 0.5};
constexpr Rgb BusinessBand{1, 1, 0};

// Where the writing stands: the page's top and the lines used below it.
struct Layout
{
    PdfDocument &doc;
    double top = FirstTop;
    int lines = 0;

    double y() const { return top - LineStep * lines; }

    // A new page once this one has had its lines. The document's page list
    // grows with the planner: no number of appointments overruns it.
    void breakIfFull()
    {
        if (lines < LinesPerPage)
            return;
        doc.addPages(1, PageWidth, PageHeight);
        doc.setPage(doc.pageCount() - 1);
        top = LaterTop;
        lines = 0;
    }

    // The band that opens a group, its text on it; the group's first row
    // stands two lines lower.
    void band(const QString &text, Rgb colour)
    {
        lines += 1;
        const double at = y();
        doc.setLineWidth(15);
        doc.setStroke(colour);
        doc.line(36, at + 5, 756, at + 5);
        doc.setFill(zpdf::Black);
        doc.setFontSize(10);
        doc.text(60, at, text);
        lines += 2;
    }
};

// The lines the wrap box shows for text at width pixels, without their
// trailing blanks; an empty text is one empty line.
QStringList wrapped(const QString &text, const QFont &font, int width)
{
    QStringList lines = zpdf::wrapLikeEditControl(text, font, width);
    if (lines.isEmpty())
        lines << QString();
    for (QString &line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        line.truncate(end);
    }
    return lines;
}

// Lines from a top baseline y, one leading apart.
void linesFrom(PdfDocument &doc, double x, double y, const QStringList &lines)
{
    doc.textLines(x, y + Leading, Leading, lines);
}

// A text laid out by the library in the box from x to x2 at the row's y;
// what does not fit is left out.
void boxed(PdfDocument &doc, double x, double x2, double y, const QString &text)
{
    doc.textRect(x, y + 8, x2, y - 24, text);
}

QList<QStringList> split(const QStringList &texts, int width)
{
    QList<QStringList> rows;
    for (qsizetype n = 0; n + width <= texts.size(); n += width)
        rows << texts.mid(n, width);
    return rows;
}

// The first page's furniture: the band with the title and the header text.
// The band is 18 points high (561 to 579) so that the white title (14 or
// 16 points on its baseline at 565), descenders included, stands inside it
// whole; the header text sits on the band's top edge.
void titleBand(PdfDocument &doc, const QString &title, double titleSize, const QString &header)
{
    zpdf::drawTitleBand(doc, zpdf::TitleBand{36, 756, 570, 18, 50, 565, titleSize, 700, 580, 8}, title, header);
    doc.setFill(zpdf::Black);
}

void subtitle(PdfDocument &doc, const QString &text)
{
    doc.setFill(zpdf::Black);
    doc.setFontSize(16);
    doc.text(300, 580, text);
}

// A planner without an appointment still says which day or week it is for.
void emptyPlanner(PdfDocument &doc, const QString &period)
{
    if (!period.isEmpty())
        subtitle(doc, period);
    doc.setFontSize(12);
    doc.text(40, 535, QStringLiteral("No appointments."));
}

// The patient's name, age and sex, those there are, with commas between:
// a row without a patient shows no stray commas.
QString patientLine(const QString &name, const QString &age, const QString &sex)
{
    QStringList parts;
    for (const QString &part : {name, age, sex})
        if (!part.trimmed().isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

void headings(PdfDocument &doc, double size, const QList<QPair<double, QString>> &columns)
{
    doc.setFill(zpdf::Black);
    doc.setFontSize(size);
    for (const auto &[x, text] : columns)
        doc.text(x, 535, text);
}

// One row drawn at y; the lines it takes, or 0 when it was not printed
// (the next row then opens a group of its own).
using DrawRow = std::function<int(const QStringList &row, double y)>;

// The rows of one section under their bands. The page is broken before a
// row (never before the section's first one) once the lines are used up.
void drawSection(Layout &layout, const QList<QStringList> &rows, const std::function<QString(const QStringList &)> &groupOf,
                 Rgb colour, const DrawRow &draw)
{
    QString group;
    bool newGroup = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows.at(i);
        if (i > 0)
            layout.breakIfFull();
        const QString text = groupOf(row);
        if (newGroup || text != group) {
            layout.band(text, colour);
            group = text;
        }
        layout.doc.setFill(zpdf::Black);
        layout.doc.setFontSize(8);
        const int taken = draw(row, layout.y());
        layout.lines += taken;
        newGroup = taken == 0;
    }
}

} // namespace

PlannerPdf::PlannerPdf(const QString &dataFolder, CPdfReport::OnFailure onFailure)
    : m_dataFolder(dataFolder)
    , m_onFailure(onFailure)
{
}

namespace {

void writeDocument(const QString &dataFolder, const QString &path, CPdfReport::OnFailure onFailure,
                   const std::function<void(PdfDocument &)> &draw)
{
    // As many pages as the planner's appointments ask, written as they are
    // finished.
    CPdfReport::write(
        dataFolder, path, true, onFailure,
        [&](PdfDocument &doc) {
            doc.addPages(1, PageWidth, PageHeight);
            draw(doc);
        },
        zpdf::PageOutput::Streamed);
}

} // namespace

void PlannerPdf::WriteStaffPlanner(const QString &path, const QStringList &texts, bool daily, const QFont &editFont,
                                   const QString &period)
{
    const QList<QStringList> rows = split(texts, StaffPlannerRowTexts);
    writeDocument(m_dataFolder, path, m_onFailure, [&](PdfDocument &doc) {
        // Read as the document is made: a failure is told as the writer's.
        const QString header = zset::InstallSettings(m_dataFolder).reportHeaderText();
        titleBand(doc, daily ? QStringLiteral("Daily Staff Planner") : QStringLiteral("Weekly Staff Planner"), 14,
                  header);
        if (rows.isEmpty()) {
            emptyPlanner(doc, period);
            return;
        }
        subtitle(doc, rows.first().at(daily ? StaffDate : StaffName));
        headings(doc, 10,
                 {{40, QStringLiteral("Status")}, {130, QStringLiteral("Time")}, {190, QStringLiteral("Length")},
                  {240, QStringLiteral("Appt. Type")}, {320, QStringLiteral("Appt. Reason")},
                  {450, QStringLiteral("Patient Information")}, {600, QStringLiteral("Comments")}});
        Layout layout{doc};
        drawSection(
            layout, rows, [daily](const QStringList &r) { return r.at(daily ? StaffName : StaffDate); }, YellowBand,
            [&](const QStringList &r, double y) {
                doc.text(40, y, r.at(StaffConfirmation));
                doc.text(130, y, r.at(StaffStartTime));
                doc.text(190, y, r.at(StaffDuration));
                doc.text(240, y, r.at(StaffType));
                const QStringList reason = wrapped(r.at(StaffReason), editFont, 130);
                linesFrom(doc, 320, y + 2, reason);
                linesFrom(doc, 450, y,
                          {patientLine(r.at(StaffPatient), r.at(StaffAge), r.at(StaffSex)),
                           r.at(StaffPhone), r.at(StaffEmail)});
                const QStringList comments = wrapped(r.at(StaffComments), editFont, 200);
                linesFrom(doc, 600, y, comments);
                const int taken = int(std::max<qsizetype>({3, reason.size(), comments.size()})) + 1;
                return taken;
            });
    });
}

void PlannerPdf::WriteRoomsPlanner(const QString &path, const QStringList &texts, bool daily, const QFont &editFont,
                                   const QString &period)
{
    const QList<QStringList> rows = split(texts, RoomPlannerRowTexts);
    writeDocument(m_dataFolder, path, m_onFailure, [&](PdfDocument &doc) {
        // Read as the document is made: a failure is told as the writer's.
        const QString header = zset::InstallSettings(m_dataFolder).reportHeaderText();
        titleBand(doc, daily ? QStringLiteral("Daily Rooms Planner") : QStringLiteral("Weekly Rooms Planner"), 16,
                  header);
        if (rows.isEmpty()) {
            emptyPlanner(doc, period);
            return;
        }
        if (daily)
            subtitle(doc, rows.first().at(RoomDate));
        QList<QPair<double, QString>> columns;
        if (!daily)
            columns << qMakePair(40.0, QStringLiteral("Rooms"));
        columns << qMakePair(100.0, QStringLiteral("Doctor")) << qMakePair(180.0, QStringLiteral("Time"))
                << qMakePair(225.0, QStringLiteral("Length")) << qMakePair(260.0, QStringLiteral("Procedure"))
                << qMakePair(375.0, QStringLiteral("Patient Information"))
                << qMakePair(520.0, QStringLiteral("Anesthesiologist"))
                << qMakePair(600.0, QStringLiteral("Anesthetic Type")) << qMakePair(680.0, QStringLiteral("Comments"));
        headings(doc, 8, columns);
        Layout layout{doc};
        drawSection(
            layout, rows, [daily](const QStringList &r) { return r.at(daily ? RoomRoom : RoomDate); }, YellowBand,
            [&](const QStringList &r, double y) {
                if (!daily)
                    doc.text(40, y, r.at(RoomRoom));
                boxed(doc, 100, 160, y, r.at(RoomDoctor));
                doc.text(180, y, r.at(RoomStartTime));
                doc.text(225, y, r.at(RoomDuration));
                const QStringList procedure = wrapped(r.at(RoomProcedure), editFont, 120);
                linesFrom(doc, 260, y + 2, procedure);
                linesFrom(doc, 375, y,
                          {patientLine(r.at(RoomPatient), r.at(RoomAge), r.at(RoomSex)),
                           r.at(RoomPhone), r.at(RoomEmail)});
                boxed(doc, 520, 580, y, r.at(RoomAnesthesiologist));
                boxed(doc, 600, 660, y, r.at(RoomAnestheticType));
                const QStringList comments = wrapped(r.at(RoomComments), editFont, 100);
                linesFrom(doc, 680, y, comments);
                const int taken = int(std::max<qsizetype>({3, procedure.size(), comments.size()})) + 1;
                return taken;
            });
    });
}

void PlannerPdf::WriteBusinessCenterPlanner(const QString &path, const QStringList &texts,
                                            const QStringList &roomTexts, bool daily, const QFont &editFont,
                                            const QString &period)
{
    const QList<QStringList> rows = split(texts, BusinessCenterPlannerRowTexts);
    const QList<QStringList> roomRows = split(roomTexts, BusinessCenterPlannerRowTexts);
    writeDocument(m_dataFolder, path, m_onFailure, [&](PdfDocument &doc) {
        // Read as the document is made: a failure is told as the writer's.
        const QString header = zset::InstallSettings(m_dataFolder).reportHeaderText();
        titleBand(doc,
                  daily ? QStringLiteral("Daily Business Center Planner")
                        : QStringLiteral("Weekly Business Center Planner"),
                  14, header);
        if (rows.isEmpty() && roomRows.isEmpty())
            emptyPlanner(doc, period);
        if (!rows.isEmpty()) {
            if (daily)
                subtitle(doc, rows.first().at(CenterDate));
            headings(doc, 10,
                     {{40, QStringLiteral("Status")}, {130, QStringLiteral("Time")}, {190, QStringLiteral("Length")},
                      {240, QStringLiteral("Appt./Doctor")}, {340, QStringLiteral("Reason/Procedure")},
                      {550, QStringLiteral("Comments")}});
        }
        Layout layout{doc};
        const auto drawRow = [&](bool firstSection) {
            return [&, firstSection](const QStringList &r, double y) {
                // An operating-room row without a room has its (empty) band
                // and nothing else.
                if (!firstSection && r.at(CenterRoom).isEmpty())
                    return 0;
                doc.text(40, y, r.at(CenterConfirmation));
                doc.text(130, y, r.at(CenterStartTime));
                doc.text(190, y, r.at(CenterDuration));
                boxed(doc, 240, 320, y, r.at(firstSection ? CenterType : CenterName));
                const QStringList reason = wrapped(r.at(CenterReason), editFont, 250);
                linesFrom(doc, 340, y, reason);
                const QStringList comments = wrapped(r.at(CenterComments), editFont, 250);
                linesFrom(doc, 550, y, comments);
                const int taken = int(std::max(reason.size(), comments.size())) + 1;
                return taken;
            };
        };
        drawSection(
            layout, rows, [daily](const QStringList &r) { return r.at(daily ? CenterName : CenterDate); },
            BusinessBand, drawRow(true));
        if (roomRows.isEmpty())
            return;
        if (!rows.isEmpty())
            layout.breakIfFull();
        // The day above the rooms, unless the first page's subtitle already
        // names it there.
        if (daily && !(doc.currentPage() == 0 && !rows.isEmpty()))
            subtitle(doc, roomRows.first().at(CenterDate));
        drawSection(
            layout, roomRows, [](const QStringList &r) { return r.at(CenterRoom); }, YellowBand, drawRow(false));
    });
}
