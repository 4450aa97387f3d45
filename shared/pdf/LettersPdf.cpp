/*
 * Lays out letters that share one body, with the recipient's details at fixed places on a letter's
 * first page. Both drawing functions size a letter with letterPageCount, add its pages, write the
 * head at 12 points and leave the body to drawBody at 10. The count and drawBody's slices rest on
 * the same two line limits and must change together.
 */
#include "shared/pdf/LettersPdf.h"

#include "shared/pdf/TextLines.h"

namespace zpdf {

namespace {

// The body of one letter on its pages first .. first + pages - 1.
void drawBody(PdfDocument &doc, int firstPage, const QStringList &body)
{
    doc.setFontSize(10);
    const int pages = letterPageCount(int(body.size()));
    for (int p = 0; p < pages; ++p) {
        doc.setPage(firstPage + p);
        if (p == 0)
            doc.textLines(60, 440, 10, body.mid(0, LetterFirstPageLines));
        else
            doc.textLines(60, 700, 10,
                          body.mid(LetterFirstPageLines + LetterFollowingPageLines * (p - 1),
                                   LetterFollowingPageLines));
    }
}

} // namespace

// Rounds the lines past the first page up to whole pages: 37 lines give 1 + 60 / 60 = 2. An empty
// body still needs the page that holds the head.
int letterPageCount(int bodyLines)
{
    if (bodyLines <= LetterFirstPageLines)
        return 1;
    return 1 + (bodyLines - LetterFirstPageLines + LetterFollowingPageLines - 1) / LetterFollowingPageLines;
}

QByteArray toPdfDocText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Works by UTF-16 unit, so a character stored as a surrogate pair becomes two question
        // marks.
        const char16_t u = c.unicode();
        // Latin-1 letters stand at the same codes in PDF's text encoding;
        // its 0x80 to 0xa0 hold other signs.
        out.append(u < 0x20 || u == 0x7f || u == 0xa0 ? ' ' : (u < 0x80 || (u > 0xa0 && u <= 0xff)) ? char(u) : '?');
    }
    return out;
}

void drawLetter(PdfDocument &doc, const QStringList &values, const QStringList &body)
{
    doc.addPages(letterPageCount(int(body.size())));
    // The head and body go to page 0, so the document must have no pages on entry.
    doc.setPage(0);
    doc.setFontSize(12);
    doc.text(60, 590, values.value(1));
    doc.text(400, 490, values.value(2));
    doc.textLines(60, 580, 12, GetLines(values.value(3)));
    doc.text(60, 460, QStringLiteral("Dear: ") + values.value(1));
    drawBody(doc, 0, body);
}

void drawLetters(PdfDocument &doc, const PdfRecords &recipients, const QStringList &body)
{
    const int pagesPerLetter = letterPageCount(int(body.size()));

    // Letter after letter, each finished before the next one's pages come.
    doc.setOutline("letters");
    for (int i = 0; i < recipients.count(); ++i) {
        const QStringList r = recipients.at(i);
        const auto field = [&r](int k) { return r.value(k); };
        // Read before the pages are added, the count is the index of this letter's first page.
        const int first = doc.pageCount();
        doc.addPages(pagesPerLetter);
        doc.addOutlineEntry(toPdfDocText(field(1) + QLatin1Char(',') + field(3)), first);
        doc.setPage(first);
        doc.setFontSize(12);
        doc.text(60, 590, field(1) + QLatin1Char(',') + field(3));
        doc.text(400, 490, field(0));
        doc.text(60, 575, field(4));
        doc.text(60, 560, field(5) + QStringLiteral(", ") + field(6) + QStringLiteral(",  ") + field(7));
        doc.text(60, 460, QStringLiteral("Dear: ") + field(3));
        drawBody(doc, first, body);
    }
}

} // namespace zpdf
