/*
 * Draws the appointment card at fixed places on a page the caller has already added: a title band,
 * a column of captions and the visit's texts beside them.
 */
#include "shared/pdf/AppointmentCardPdf.h"

#include "shared/pdf/ReportPage.h"

namespace zpdf {

void drawAppointmentCard(PdfDocument &doc, const QStringList &values, const QString &headerText)
{
    drawTitleBand(doc, TitleBand{50, 550, 750, 40, 60, 740, 18, 450, 740, 14}, QStringLiteral("Your Appointment "),
                  headerText);
    doc.setFill(Black);
    doc.setFontSize(14);
    doc.text(55, 660, QStringLiteral("Your Doctor:"));
    doc.text(55, 640, QStringLiteral("Visit Date:"));
    doc.text(55, 620, QStringLiteral("Visit Time:"));
    doc.text(55, 600, QStringLiteral("Visit Type:"));
    doc.text(55, 580, QStringLiteral("Reason For Visit:"));
    doc.setFontSize(12);
    // A position past the end of the list reads as empty and leaves a blank. Position 3 is not
    // drawn.
    doc.text(55, 700, values.value(6));
    doc.text(200, 660, values.value(0));
    doc.text(200, 640, values.value(1));
    doc.text(200, 620, values.value(2));
    doc.text(200, 600, values.value(4));
    // A reason longer than the box is cut at its bottom.
    doc.textRect(80, 570, 580, 210, values.value(5));
}

} // namespace zpdf
