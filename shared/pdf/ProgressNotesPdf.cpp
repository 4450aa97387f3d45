/*
 * Draws one visit as a report with its labels, values and signature lines at fixed places, then
 * lets the note run over as many pages as it needs. The note is wrapped first and handed to
 * flowLines(), which calls back for each further page. The callback adds that page and repeats the
 * heading before the text goes on.
 */
#include "shared/pdf/ProgressNotesPdf.h"

#include "shared/pdf/EditControlWrap.h"
#include "shared/pdf/ReportPage.h"

namespace zpdf {

namespace {

const QString Title = QStringLiteral("Progress Notes ");

void drawSignatureLines(PdfDocument &doc)
{
    doc.setLineWidth(1);
    doc.setStroke(Black);
    doc.setFontSize(12);
    doc.text(50, 40, QStringLiteral("Signature: "));
    doc.line(115, 40, 300, 40);
    doc.text(400, 40, QStringLiteral("Date: "));
    doc.line(430, 40, 550, 40);
}

} // namespace

void drawProgressNotes(PdfDocument &doc, const QStringList &visit, const QFont &editFont, const QString &headerText)
{
    // value() gives an empty string past the end of the list, so a short visit leaves fields
    // blank.
    const auto value = [&visit](int i) { return visit.value(i); };
    QString name = value(7) + QStringLiteral(" , ") + value(9);
    if (!value(8).isEmpty())
        name += QStringLiteral("  ") + value(8);

    drawStandardBand(doc, Title, headerText, 60);

    doc.setFontSize(14);
    doc.text(55, 700, QStringLiteral("Patient Name:"));
    doc.text(400, 700, QStringLiteral("Visit Date:"));
    doc.text(55, 680, QStringLiteral("Provider:"));
    doc.text(55, 660, QStringLiteral("Visit Type:"));
    doc.text(55, 640, QStringLiteral("Reason For Visit:"));

    doc.setLineWidth(2);
    doc.setStroke(Black);
    doc.line(50, 600, 550, 600);

    doc.setFontSize(12);
    doc.text(180, 700, name);
    doc.text(480, 700, value(2));
    doc.text(180, 680, value(3));
    doc.text(180, 660, value(4));
    doc.text(180, 640, value(5));

    doc.setFontSize(14);
    doc.text(50, 580, QStringLiteral("Notes:"));

    drawSignatureLines(doc);

    // The note down to just above the signature line; the rest on further
    // pages that carry the band, the patient and the date of the visit.
    doc.setFontSize(12);
    // The first page holds (570 - 54) / 12 = 43 lines, the last baseline at 54, above the
    // signature line at 40; a further page starts at 660 and holds 50. The font size set just
    // before is the one flowLines() restores after the callback.
    flowLines(doc, wrapLikeEditControl(value(6), editFont, 440), 12, FlowArea{55, 570, 54},
              [&doc, &headerText, &name, &value] {
                  addPageAtEnd(doc);
                  drawStandardBand(doc, Title, headerText, 60);
                  doc.setFontSize(14);
                  doc.text(55, 700, QStringLiteral("Patient Name:"));
                  doc.text(400, 700, QStringLiteral("Visit Date:"));
                  doc.text(50, 670, QStringLiteral("Notes:"));
                  doc.setFontSize(12);
                  doc.text(180, 700, name);
                  doc.text(480, 700, value(2));
                  drawSignatureLines(doc);
                  return FlowArea{55, 660, 54};
              });
}

} // namespace zpdf
