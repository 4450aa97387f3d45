#include "shared/pdf/LabelPdf.h"

namespace zpdf {

namespace {

// A text in the room it has on the label: the usual size when it fits, else
// a smaller one down to MinSize, else cut with "..." at MinSize.
void fitted(PdfDocument &doc, double x, double y, double room, const QString &text)
{
    constexpr double Size = 10;
    constexpr double MinSize = 7;
    double size = Size;
    doc.setFontSize(size);
    while (size > MinSize && doc.textWidth(text) > room) {
        size -= 0.5;
        doc.setFontSize(size);
    }
    QString shown = text;
    if (doc.textWidth(shown) > room) {
        const QString dots = QStringLiteral("...");
        while (!shown.isEmpty() && doc.textWidth(shown + dots) > room)
            shown.chop(1);
        shown += dots;
    }
    doc.text(x, y, shown);
    doc.setFontSize(Size);
}

} // namespace

void drawLabelSheet(PdfDocument &doc, const QStringList &values)
{
    // Three columns of ten labels; the rows of the label stock are not
    // evenly spaced.
    static const double columns[] = {20, 220, 420};
    static const double rows[] = {785, 710, 645, 570, 495, 425, 350, 280, 210, 135};
    const auto value = [&values](int i) { return values.value(i); };

    QString name = value(1) + QStringLiteral(", ") + value(3);
    if (!value(2).isEmpty())
        name += QLatin1Char(' ') + value(2) + QLatin1Char('.');

    doc.setFontSize(10);
    for (double row : rows) {
        for (double x0 : columns) {
            const double y0 = row - 50;
            // The name ends before the identifier, the doctor at the label's edge.
            fitted(doc, x0, y0, 105, name);
            doc.text(x0 + 110, y0, value(0));
            doc.text(x0, y0 - 10, QStringLiteral("DOB: ") + value(9));
            doc.text(x0 + 100, y0 - 10, value(5));
            doc.text(x0 + 123, y0 - 10, value(4));
            doc.text(x0, y0 - 20, QStringLiteral("DOS: ") + value(8));
            fitted(doc, x0, y0 - 30, 175, QStringLiteral("Doctor: ") + value(6));
        }
    }
}

} // namespace zpdf
