/*
 * Draws letters, labels and a tracking report through direct libhpdf calls and times a whole
 * mailing made that way. The drawing functions create a document, fetch Helvetica, add pages,
 * place texts at fixed coordinates counted up from the page's bottom left, then save and free the
 * document. For the documents of many records a callback gives the texts by index, so the same
 * code serves database rows and other sources. bareMailing runs the chain from start to end: it
 * reads the rows, hands them to the drawing function for the kind, and reports time, memory, file
 * size and row count.
 */
#include "bench/support/BenchPdf.h"

#include "bench/support/BenchChild.h"
#include "bench/support/BenchData.h"
#include "bench/support/BenchMemory.h"

#include "shared/pdf/MarketingPdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <hpdf.h>

namespace zbench {

namespace {

// The library's document as the writers set it up: pages in lists of a
// thousand (one flat list stops at 32,767 pages).
HPDF_Doc bareDocument(bool compress)
{
    // The caller owns the document and must end it with HPDF_Free, which also frees its pages,
    // fonts and outline entries.
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    // Must come before the first page is added: the library refuses to change the page lists once
    // a page exists.
    HPDF_SetPagesConfiguration(pdf, 1000);
    if (compress)
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    return pdf;
}

void showText(HPDF_Page page, HPDF_Font font, double size, double x, double y, const QByteArray &text)
{
    // A new text block starts at the page's origin, so the move below acts as an absolute
    // position. Sharing one block between two texts would make the second position relative to the
    // first.
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(size));
    HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(y));
    HPDF_Page_ShowText(page, text.constData());
    HPDF_Page_EndText(page);
}

void showBody(HPDF_Page page, HPDF_Font font, const QStringList &body)
{
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, 10);
    HPDF_Page_SetTextLeading(page, 10);
    // ShowTextNextLine steps down by the leading before it draws, so the first line stands at 430,
    // not 440; the thirtieth of benchLetterBody stands at 440 - 30 * 10 = 140.
    HPDF_Page_MoveTextPos(page, 60, 440);
    for (const QString &line : body)
        HPDF_Page_ShowTextNextLine(page, line.toLatin1().constData());
    HPDF_Page_EndText(page);
}

} // namespace

QStringList benchLetterBody()
{
    QStringList body;
    for (int i = 0; i < 30; ++i)
        body << QStringLiteral("Line %1 of the letter that the office sends to its patients this month.").arg(i);
    return body;
}

namespace {

// The nine address texts of a row, after the texts put before them.
QStringList addressOf(const BenchRows &rows, int row, QStringList before)
{
    // With one text before them, the columns land at 1 to 9: last name at 1, first name at 3,
    // street at 4, city, state and zip code at 5 to 7. The drawing functions rely on these
    // indexes.
    for (int c = 0; c < 9; ++c)
        before << QString::fromUtf8(rows.cell(row, c));
    return before;
}

} // namespace

void bareLettersOfAddresses(const QString &path, const BenchRows &rows, const QString &date)
{
    const QStringList body = benchLetterBody();
    const QString joined = body.join(QLatin1Char('\n'));
    // The joined body is the eleventh text of the record; bareLetters draws the body from its own
    // argument and does not read that text.
    bareLetters(
        path, rows.rowCount(), [&](int i) { return addressOf(rows, i, {date}) << joined; }, body);
}

void bareLabelsOfAddresses(const QString &path, const BenchRows &rows)
{
    // The empty first text stands where a letter has its date, so the address keeps the same
    // indexes in both.
    bareLabels(path, rows.rowCount(), [&](int i) { return addressOf(rows, i, {QString()}); });
}

void bareMailing(const QString &kind, const QString &database, const QString &sql, const QStringList &params,
                 const QString &date)
{
    // The folder and the file in it are removed on return, so the file's size has to be taken
    // before that.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("bare"));
    QElapsedTimer clock;
    clock.start();
    const BenchRows rows(database, sql, params);
    // The high-water mark does not fall, so it is read here, before the pages or lines are made
    // and can raise it.
    const qint64 read = peakKiB();
    if (kind == QLatin1String("letters")) {
        bareLettersOfAddresses(path, rows, date);
    } else if (kind == QLatin1String("labels")) {
        bareLabelsOfAddresses(path, rows);
    } else if (kind == QLatin1String("names")) {
        // The file is closed at the end of this branch, which flushes its buffer before the clock
        // and the size are read below.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        for (int i = 0; i < rows.rowCount(); ++i) {
            QByteArray line;
            for (int c = 0; c < rows.columnCount(); ++c)
                line += rows.cell(i, c).toByteArray() + (c + 1 < rows.columnCount() ? '\t' : '\n');
            file.write(line);
        }
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // For a kind that writes no file, the size is 0.
    printChildFigures(ms, read, QFileInfo(path).size(), rows.rowCount());
}

void bareLetters(const QString &path, int count, const RecordTexts &recipient, const QStringList &body)
{
    HPDF_Doc pdf = bareDocument(false);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    QList<HPDF_Page> pages;
    // All pages are made first and their handles kept, because the outline and the text passes
    // below find them by record index.
    for (int i = 0; i < count; ++i) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, 612);
        HPDF_Page_SetHeight(page, 792);
        pages << page;
    }
    HPDF_SetPageMode(pdf, HPDF_PAGE_MODE_USE_OUTLINE);
    HPDF_Outline root = HPDF_CreateOutline(pdf, nullptr, "letters", nullptr);
    HPDF_Outline_SetOpened(root, HPDF_TRUE);
    QList<HPDF_Outline> entries;
    for (int i = 0; i < count; ++i) {
        // recipient is asked for each record twice, here and when the page is drawn, so it must
        // give the same texts both times or the outline would not match the page.
        const QStringList r = recipient(i);
        entries << HPDF_CreateOutline(pdf, root, (r.value(1) + QLatin1Char(',') + r.value(3)).toLatin1().constData(),
                                      nullptr);
    }
    for (int i = 0; i < count; ++i) {
        HPDF_Destination dest = HPDF_Page_CreateDestination(pages.at(i));
        // The entry leads to the top left corner of its page (0, 792) at a zoom of 1, which is
        // actual size.
        HPDF_Destination_SetXYZ(dest, 0, HPDF_Page_GetHeight(pages.at(i)), 1);
        HPDF_Outline_SetDestination(entries.at(i), dest);
    }
    for (int i = 0; i < count; ++i) {
        HPDF_Page page = pages.at(i);
        const QStringList r = recipient(i);
        // value gives an empty string for an index past the end, so a short record leaves gaps
        // instead of failing.
        const auto f = [&](int k) { return r.value(k); };
        showText(page, font, 12, 60, 590, (f(1) + QLatin1Char(',') + f(3)).toLatin1());
        showText(page, font, 12, 400, 490, f(0).toLatin1());
        showText(page, font, 12, 60, 575, f(4).toLatin1());
        showText(page, font, 12, 60, 560,
                 (f(5) + QStringLiteral(", ") + f(6) + QStringLiteral(",  ") + f(7)).toLatin1());
        showText(page, font, 12, 60, 460, (QStringLiteral("Dear: ") + f(3)).toLatin1());
        showBody(page, font, body);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

void bareLabels(const QString &path, int count, const RecordTexts &label)
{
    HPDF_Doc pdf = bareDocument(true);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = nullptr;
    for (int n = 0; n < count; ++n) {
        // Places run row by row, three to a row: place 4 is column 4 % 3 = 1, row 4 / 3 = 1. Place
        // 0 starts a sheet, so page is set before the first label is drawn.
        const int place = n % zpdf::LabelsPerSheet;
        if (place == 0) {
            page = HPDF_AddPage(pdf);
            HPDF_Page_SetWidth(page, 612);
            HPDF_Page_SetHeight(page, 792);
        }
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, 10);
        HPDF_Page_SetTextLeading(page, 10);
        // The 10 added equals the leading that the first ShowTextNextLine steps down, which puts
        // the first line right on the row's baseline.
        HPDF_Page_MoveTextPos(page, HPDF_REAL(zpdf::LabelColumnX[place % 3]),
                              HPDF_REAL(zpdf::LabelRowBaseline[place / 3] + 10));
        for (const QString &line : zpdf::addressLabelLines(label(n)))
            HPDF_Page_ShowTextNextLine(page, line.toLatin1().constData());
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

void bareTracking(const QString &path, int count, const RecordTexts &row)
{
    // The row drawn and the one after it, whose status and doctor tell
    // where a band comes.
    QStringList current = count > 0 ? row(0) : QStringList();
    QStringList following;
    const auto text = [](const QStringList &texts, int k) { return texts.value(k).toLatin1(); };
    HPDF_Doc pdf = bareDocument(false);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = nullptr;
    double base = 525;
    int line = 2;
    // The font size and the fill as the page has them: set only where they
    // change, as the writer sets them.
    double size = 0;
    double fill = 0;
    const auto newPage = [&] {
        page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, zpdf::LandscapeWidth);
        HPDF_Page_SetHeight(page, zpdf::LandscapeHeight);
        HPDF_Page_SetTextLeading(page, 8);
        // A new page starts with no font and a black fill. Keeping the old values would make begin
        // skip the font setting, and the page's first text would have no font.
        size = 0;
        fill = 0;
    };
    const auto begin = [&](double wanted, double grey) {
        HPDF_Page_BeginText(page);
        // The assignment inside the call records the new size while passing it on. Font and fill
        // outlast a text block, so they need setting only on a change.
        if (wanted != size)
            HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(size = wanted));
        if (grey != fill)
            HPDF_Page_SetRGBFill(page, HPDF_REAL(fill = grey), HPDF_REAL(grey), HPDF_REAL(grey));
    };
    const auto coloured = [&](double wanted, double grey, double x, double y, const QByteArray &t) {
        if (t.isEmpty())
            return;
        begin(wanted, grey);
        HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(y));
        HPDF_Page_ShowText(page, t.constData());
        HPDF_Page_EndText(page);
    };
    const auto band = [&](double r, double g, double b, double from, const QByteArray &t, int after) {
        ++line;
        const double y = base - 10 * line;
        // A stroke 15 thick centred on y + 5 covers y - 2.5 to y + 12.5, around the text's
        // baseline. It is drawn before the text, which would otherwise be covered, and outside a
        // text block, where paths are not allowed.
        HPDF_Page_SetLineWidth(page, 15);
        HPDF_Page_SetRGBStroke(page, HPDF_REAL(r), HPDF_REAL(g), HPDF_REAL(b));
        HPDF_Page_MoveTo(page, HPDF_REAL(from), HPDF_REAL(y + 5));
        HPDF_Page_LineTo(page, 830, HPDF_REAL(y + 5));
        HPDF_Page_Stroke(page);
        coloured(10, 0, 60, y, t);
        line += after;
    };
    const auto breakIfFull = [&] {
        if (line < 50)
            return;
        newPage();
        // Later pages carry no title or headings, so their lines count from higher up than the
        // first page's 525.
        base = 570;
        line = 0;
    };
    const auto box = [&](double l, double t, double r, double b, const QByteArray &s) {
        if (s.isEmpty())
            return;
        begin(8, 0);
        // Wraps the text between the left and right edges at the page's leading of 8; what does
        // not fit above the bottom edge is left out.
        HPDF_Page_TextRect(page, HPDF_REAL(l), HPDF_REAL(t), HPDF_REAL(r), HPDF_REAL(b), s.constData(),
                           HPDF_TALIGN_LEFT, nullptr);
        HPDF_Page_EndText(page);
    };
    newPage();
    HPDF_Page_SetLineWidth(page, 18);
    HPDF_Page_SetRGBStroke(page, 0.5, 0.5, 0.9);
    HPDF_Page_MoveTo(page, 36, 570);
    HPDF_Page_LineTo(page, 756, 570);
    HPDF_Page_Stroke(page);
    coloured(14, 1, 50, 565, "Patient Tracking Report");
    // Without rows the report is one page with its title alone.
    if (count > 0) {
        coloured(16, 1, 350, 560, text(current, zpdf::TrackingOffice));
        for (const double x : {40, 100, 160, 270, 340, 400, 450, 630, 710})
            coloured(8, 0, x, 543, "Heading");
        // The loop draws bands only where a row differs from the one before, so the first row's
        // bands are drawn here.
        band(1, 1, 0.5, 20, "Status: " + text(current, zpdf::TrackingStatus), 1);
        band(0, 1, 0.5, 40, "Doctor: " + text(current, zpdf::TrackingDoctor), 2);
    }
    for (int r = 0; r < count; ++r) {
        const double y = base - 10 * line;
        coloured(8, 0, 40, y, text(current, zpdf::TrackingOffice));
        coloured(8, 0, 100, y, text(current, zpdf::TrackingInitialDate));
        box(160, y + 8, 250, y - 24, text(current, zpdf::TrackingPatientName));
        coloured(8, 0, 270, y, text(current, zpdf::TrackingReferral));
        coloured(8, 0, 340, y, text(current, zpdf::TrackingBookingDate));
        coloured(8, 0, 400, y, text(current, zpdf::TrackingDays));
        box(450, y + 8, 610, y - 16, text(current, zpdf::TrackingReason));
        box(630, y + 8, 700, y - 16, text(current, zpdf::TrackingConsultant));
        coloured(8, 0, 710, y, text(current, zpdf::TrackingPerformedDate));
        line += 2;
        // Leaves before the look ahead, so row is never asked for an index past count - 1.
        if (r + 1 >= count)
            break;
        following = row(r + 1);
        breakIfFull();
        const bool newStatus = text(following, zpdf::TrackingStatus) != text(current, zpdf::TrackingStatus);
        if (newStatus || text(following, zpdf::TrackingDoctor) != text(current, zpdf::TrackingDoctor)) {
            line += 2;
            breakIfFull();
            // A new status draws both bands, even when the doctor stays the same; a new doctor
            // alone draws only the second.
            if (newStatus)
                band(1, 1, 0.5, 20, "Status: " + text(following, zpdf::TrackingStatus), 1);
            band(0, 1, 0.5, 40, "Doctor: " + text(following, zpdf::TrackingDoctor), 2);
        }
        // The moved-from list is assigned anew by the next look ahead before it is read again.
        current = std::move(following);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

void bareLetter(const QString &path, const QStringList &values, const QStringList &body)
{
    // A single page needs no page lists, so the library's default document is used, uncompressed.
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, 612);
    HPDF_Page_SetHeight(page, 792);
    // values must hold at least four texts, since at, unlike value, does not allow an index past
    // the end; index 0 is not read.
    showText(page, font, 12, 60, 590, values.at(1).toLatin1());
    showText(page, font, 12, 400, 490, values.at(2).toLatin1());
    HPDF_Page_BeginText(page);
    // This block sets no font: it keeps the 12 point Helvetica of the showText before it. The
    // leading of 12 puts the address at 580 - 12 = 568.
    HPDF_Page_SetTextLeading(page, 12);
    HPDF_Page_MoveTextPos(page, 60, 580);
    HPDF_Page_ShowTextNextLine(page, values.at(3).toLatin1().constData());
    HPDF_Page_EndText(page);
    showText(page, font, 12, 60, 460, (QStringLiteral("Dear: ") + values.at(1)).toLatin1());
    showBody(page, font, body);
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

} // namespace zbench
