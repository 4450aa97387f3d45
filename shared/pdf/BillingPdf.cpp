#include "shared/pdf/BillingPdf.h"

#include "shared/pdf/EditControlWrap.h"
#include "shared/pdf/ReportPage.h"

namespace zpdf {

namespace {

// The notes of a document: a caption, then the wrapped note; the lines that
// do not fit above the floor go on further pages that drawFrame prepares,
// under a caption "Notes" at (50, 700).
void drawNotes(PdfDocument &doc, const QString &note, int width, const QFont &editFont, FlowArea first,
               const std::function<void()> &drawFrame)
{
    flowLines(doc, wrapLikeEditControl(note, editFont, width), 10, first, [&] {
        addPageAtEnd(doc);
        drawFrame();
        doc.setFontSize(10);
        doc.text(50, 700, QStringLiteral("Notes"));
        return FlowArea{first.x, 700, first.floor};
    });
}

// The five services (date, procedure, doctor; never the amount) from y
// down, step apart.
void drawServices(PdfDocument &doc, const QStringList &values, double y, double step)
{
    for (int r = 0; r < 5; ++r, y -= step) {
        doc.text(55, y, values.value(3 + 4 * r));
        doc.text(130, y, values.value(4 + 4 * r));
        doc.text(400, y, values.value(5 + 4 * r));
    }
}

void drawProposalSignatures(PdfDocument &doc)
{
    doc.setFontSize(12);
    doc.setLineWidth(2);
    doc.setStroke(Black);
    doc.text(50, 100, QStringLiteral("Consultant"));
    doc.line(115, 100, 250, 100);
    doc.text(335, 100, QStringLiteral("Patient"));
    doc.line(400, 100, 550, 100);
    doc.text(50, 80, QStringLiteral("Physician"));
    doc.line(115, 80, 250, 80);
    doc.text(335, 80, QStringLiteral("Consultant"));
    doc.line(400, 80, 550, 80);
}

void drawInvoiceBand(PdfDocument &doc, const QString &headerText)
{
    drawTitleBand(doc, TitleBand{350, 600, 774, 14, 360, 769, 14, 520, 770, 10}, QStringLiteral("Invoice"),
                  headerText);
    doc.setFontSize(10);
    doc.setFill(Black);
}

} // namespace

QStringList feeCaptions(int officeType)
{
    if (officeType == 2)
        return {QStringLiteral("Fee #1"), QStringLiteral("Fee #2"), QStringLiteral("Fee #3"), QStringLiteral("Fee #4"),
                QStringLiteral("Fee #5"), QStringLiteral("Others"), QStringLiteral("Total Amount")};
    return {QStringLiteral("Surgeon Fee"), QStringLiteral("OR Fee"), QStringLiteral("Anesthesia Fee"),
            QStringLiteral("Implants"), QStringLiteral("Laboratory"), QStringLiteral("Others"),
            QStringLiteral("Total Amount")};
}

void drawFeeProposal(PdfDocument &doc, const QStringList &values, const QFont &editFont, int officeType,
                     const QString &headerText)
{
    const QStringList fees = feeCaptions(officeType);
    const QString title = QStringLiteral("Professional Fee Proposal");
    drawStandardBand(doc, title, headerText);

    doc.setFontSize(14);
    doc.text(55, 620, QStringLiteral("Date"));
    doc.text(135, 620, QStringLiteral("Procedure"));
    doc.text(405, 620, QStringLiteral("Provider"));

    doc.setLineWidth(2);
    doc.setStroke(Black);
    for (double y : {615, 480, 290})
        doc.line(50, y, 550, y);

    drawProposalSignatures(doc);

    doc.setFontSize(12);
    doc.text(400, 710, values.value(1));
    doc.text(60, 700, values.value(37));
    doc.text(400, 690, values.value(2));

    doc.setFontSize(10);
    drawServices(doc, values, 590, 20);

    for (int r = 0; r < 7; ++r) {
        const double y = 450 - 20 * r;
        doc.setFontSize(14);
        doc.text(50, y, fees.at(r));
        doc.setFontSize(10);
        doc.text(170, y, values.value(23 + r));
    }

    doc.setFontSize(14);
    doc.text(50, 270, QStringLiteral("Notes"));
    doc.setFontSize(10);
    // Above the signature lines, which every further page repeats.
    drawNotes(doc, values.value(36), 440, editFont, FlowArea{100, 280, 120}, [&] {
        drawStandardBand(doc, title, headerText);
        drawProposalSignatures(doc);
    });
}

void drawInvoice(PdfDocument &doc, const QStringList &values, const QFont &editFont, int officeType,
                 const QString &headerText)
{
    const QStringList fees = feeCaptions(officeType);

    // Corner marks of the address window, stroked together.
    doc.setLineWidth(1);
    doc.setStroke(Black);
    doc.strokePaths({{80, 640, 50, 640, 50, 610},
                     {80, 560, 50, 560, 50, 590},
                     {280, 640, 310, 640, 310, 610},
                     {280, 560, 310, 560, 310, 590}});

    drawInvoiceBand(doc, headerText);

    doc.text(330, 630, QStringLiteral("Bill from:"));
    doc.textLines(350, 630, 10, wrapLikeEditControl(values.value(38), editFont, 150));
    doc.text(20, 630, QStringLiteral("Bill to:"));
    doc.textLines(60, 630, 10, wrapLikeEditControl(values.value(37), editFont, 150));

    doc.text(360, 750, QStringLiteral("Invoice Date:"));
    doc.text(455, 750, values.value(1));
    doc.text(360, 730, QStringLiteral("Invoice Number:"));
    doc.text(455, 730, values.value(2));

    doc.text(55, 530, QStringLiteral("Date"));
    doc.text(135, 530, QStringLiteral("Procedure"));
    doc.text(405, 530, QStringLiteral("Provider"));

    doc.setLineWidth(1);
    doc.setStroke(Black);
    for (double y : {525, 410, 305, 255})
        doc.line(50, y, 550, y);

    drawServices(doc, values, 510, 15);
    for (int r = 0; r < 7; ++r) {
        const double y = 400 - 15 * r;
        doc.text(50, y, fees.at(r));
        doc.text(450, y, values.value(23 + r));
    }
    doc.text(200, 415, QStringLiteral("Date"));
    doc.text(450, 415, QStringLiteral("Amount"));

    const char *const totals[] = {"Payment", "Past Due", "Due"};
    for (int i = 0; i < 3; ++i) {
        const double y = 290 - 15 * i;
        doc.text(50, y, QLatin1String(totals[i]));
        doc.text(200, y, values.value(30 + 2 * i));
        doc.text(450, y, values.value(31 + 2 * i));
    }

    doc.text(50, 200, QStringLiteral("Notes"));
    drawNotes(doc, values.value(36), 440, editFont, FlowArea{100, 200, 30}, [&] {
        drawInvoiceBand(doc, headerText);
        doc.text(360, 750, QStringLiteral("Invoice Number:"));
        doc.text(455, 750, values.value(2));
    });
}

void drawInsuranceBill(PdfDocument &doc, const QStringList &values, const QFont &editFont, const QString &headerText)
{
    const auto value = [&values](int i) { return values.value(i); };
    const QString title = QStringLiteral("Insurance Billing Statement");
    QStringList descriptionCaptions;
    QStringList codeCaptions;
    for (const char *kind : {"Diagnosis", "Procedure"}) {
        for (int i = 1; i <= 5; ++i) {
            descriptionCaptions << QStringLiteral("%1 Desc. %2:").arg(QLatin1String(kind)).arg(i);
            codeCaptions << QStringLiteral("%1 Code %2:").arg(QLatin1String(kind)).arg(i);
        }
    }

    drawStandardBand(doc, title, headerText);
    doc.setFontSize(10);

    doc.text(60, 710, value(67) + QLatin1Char(',') + value(69));
    doc.text(350, 710, QStringLiteral("ID: ") + value(0));
    doc.text(60, 690, QStringLiteral("Invoice# :") + value(2));
    doc.text(350, 690, QStringLiteral("Invoice Date: ") + value(1));

    doc.setStroke(Black);
    doc.setLineWidth(2);
    doc.line(50, 685, 550, 685);

    QStringList descriptions;
    QStringList codes;
    for (int i = 0; i < 10; ++i) {
        descriptions << value(12 + 2 * i);
        codes << value(13 + 2 * i);
    }
    doc.textLines(55, 680, 15, descriptionCaptions);
    doc.textLines(150, 680, 15, descriptions);
    doc.textLines(400, 680, 15, codeCaptions);
    doc.textLines(500, 680, 15, codes);

    doc.setLineWidth(1);
    doc.line(50, 600, 550, 600);
    doc.setLineWidth(2);
    doc.line(50, 525, 550, 525);

    doc.textLines(55, 525, 15,
                  {QStringLiteral("Company Name:"), QStringLiteral("Company Type:"),
                   QStringLiteral("Date of Verification:"), QStringLiteral("Proposed Date of Service:"),
                   QStringLiteral("Pre-Authorozation Required:")});
    doc.textLines(185, 525, 15, {value(3), value(4), value(5), value(6), value(7)});
    doc.textLines(400, 510, 15,
                  {QStringLiteral("Pre-Authorozation:"), QStringLiteral("Pre-Exisiting Cluase:"),
                   QStringLiteral("Second Opinion:"), QStringLiteral("Verified By:")});
    doc.textLines(500, 510, 15, {value(8), value(9), value(10), value(11)});

    doc.line(50, 445, 550, 445);

    doc.text(55, 430, QStringLiteral("Date"));
    doc.text(120, 430, QStringLiteral("Procedure"));
    doc.text(350, 430, QStringLiteral("Provider"));
    doc.text(500, 430, QStringLiteral("Amount"));
    for (int i = 0; i < 5; ++i) {
        const double y = 415 - 15 * i;
        doc.text(55, y, value(32 + 4 * i));
        doc.text(120, y, value(33 + 4 * i));
        doc.text(350, y, value(34 + 4 * i));
        doc.text(500, y, value(35 + 4 * i));
    }

    struct Amount
    {
        double y;
        const char *dateCaption; // nullptr: no date on that row
        int date;
        const char *amountCaption;
        int amount;
    };
    static const Amount amounts[] = {
        {330, "Bill Submitted Date: ", 52, "Bill Submitted Amount: ", 53},
        {315, "Payment Recieved Date: ", 54, "Payment Recieved Amount: ", 55},
        {300, "Applied Discount Date: ", 56, "Applied Discount Amount: ", 57},
        {285, nullptr, 0, "Patient Resposibity (deductible) Amount: ", 59},
        {270, "Previous Balance Date: ", 60, "Previous Balance Amount: ", 61},
        {255, "Patient Payment Date: ", 62, "Patient Payment Amount: ", 63},
        {240, "Balance Due Date: ", 64, "Balance Due Amount: ", 65},
    };
    for (const Amount &a : amounts) {
        if (a.dateCaption) {
            doc.text(55, a.y, QLatin1String(a.dateCaption));
            doc.text(180, a.y, value(a.date));
        }
        doc.text(300, a.y, QLatin1String(a.amountCaption));
        doc.text(500, a.y, value(a.amount));
    }

    doc.line(50, 230, 550, 230);
    doc.text(50, 215, QStringLiteral("Notes"));
    drawNotes(doc, value(66), 490, editFont, FlowArea{55, 210, 30}, [&] {
        drawStandardBand(doc, title, headerText);
        doc.setFontSize(10);
        doc.text(60, 710, value(67) + QLatin1Char(',') + value(69));
        doc.text(60, 690, QStringLiteral("Invoice# :") + value(2));
    });
}

} // namespace zpdf
