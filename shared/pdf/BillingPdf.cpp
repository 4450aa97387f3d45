/*
 * Draws the three billing documents from flat lists of texts whose positions are the enums of
 * BillingValues.h. Each drawing function sets captions, rules and values at fixed coordinates on a
 * page the caller has already added, with y falling down the page, and ends with the note, the one
 * part that may outgrow the page. For the overflow, drawNotes adds pages and calls back for the
 * heading to repeat. Font size, line width and colours stay in force from one call to the next, so
 * the order of the set calls matters.
 */
#include "shared/pdf/BillingPdf.h"

#include "shared/pdf/BillingValues.h"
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
    // The page must be added before drawFrame runs, so that the frame lands on the new page. The
    // font size is set again after it because a frame may leave another one behind, as the
    // proposal's signatures do with 12.
    flowLines(doc, wrapLikeEditControl(note, editFont, width), 10, first, [&] {
        addPageAtEnd(doc);
        drawFrame();
        doc.setFontSize(10);
        doc.text(50, 700, QStringLiteral("Notes"));
        // Further pages keep the left edge and floor of the first area but start near the top, at
        // 700.
        return FlowArea{first.x, 700, first.floor};
    });
}

// The five services (date, procedure, doctor; never the amount) from y
// down, step apart; the fee proposal keeps them in the invoice's places.
void drawServices(PdfDocument &doc, const QStringList &values, double y, double step)
{
    using namespace CashInvoiceValues;
    // The positions are the cash invoice's for both callers; the static_assert in BillingValues.h
    // keeps the first service at the same place in both lists. Row 2, for example, has its date at
    // 3 + 4 * 2 = 11.
    for (int r = 0; r < 5; ++r, y -= step) {
        doc.text(55, y, values.value(serviceDate(r)));
        doc.text(130, y, values.value(serviceProcedure(r)));
        doc.text(400, y, values.value(serviceDoctor(r)));
    }
}

// Leaves font size 12 and line width 2 set, so a caller that goes on drawing sets its own.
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

// Leaves font size 10 and black fill set. drawInvoice sets no size itself and depends on this, on
// the first page and on those for the notes.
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
    // Both lists need seven captions in the order of the fee positions: the drawing loops read
    // them with at(0) to at(6).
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
    using namespace FeeProposalValues;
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
    doc.text(400, 710, values.value(QuoteDate));
    doc.text(60, 700, values.value(PatientName));
    doc.text(400, 690, values.value(QuoteNumber));

    doc.setFontSize(10);
    // Five rows 20 apart end at 510, above the rule at 480.
    drawServices(doc, values, 590, 20);

    // Caption and amount differ in size, so the size is switched twice in each row. The last row,
    // r = 6, is the total at y = 330, above the rule at 290.
    for (int r = 0; r < 7; ++r) {
        const double y = 450 - 20 * r;
        doc.setFontSize(14);
        doc.text(50, y, fees.at(r));
        doc.setFontSize(10);
        doc.text(170, y, values.value(fee(r)));
    }

    doc.setFontSize(14);
    doc.text(50, 270, QStringLiteral("Notes"));
    doc.setFontSize(10);
    // Above the signature lines, which every further page repeats.
    drawNotes(doc, values.value(Notes), 440, editFont, FlowArea{100, 280, 120}, [&] {
        drawStandardBand(doc, title, headerText);
        drawProposalSignatures(doc);
    });
}

void drawInvoice(PdfDocument &doc, const QStringList &values, const QFont &editFont, int officeType,
                 const QString &headerText)
{
    using namespace CashInvoiceValues;
    const QStringList fees = feeCaptions(officeType);

    // Corner marks of the address window, stroked together.
    doc.setLineWidth(1);
    doc.setStroke(Black);
    // Each path is a list of x, y pairs making one corner: the first runs from (80, 640) to (50,
    // 640) and down to (50, 610). Together they mark a window from x 50 to 310 and y 560 to 640,
    // in which the "Bill to" address starts at x 60.
    doc.strokePaths({{80, 640, 50, 640, 50, 610},
                     {80, 560, 50, 560, 50, 590},
                     {280, 640, 310, 640, 310, 610},
                     {280, 560, 310, 560, 310, 590}});

    // Comes before the texts, which use the size and colour it sets.
    drawInvoiceBand(doc, headerText);

    doc.text(330, 630, QStringLiteral("Bill from:"));
    doc.textLines(350, 630, 10, wrapLikeEditControl(values.value(BillFrom), editFont, 150));
    doc.text(20, 630, QStringLiteral("Bill to:"));
    doc.textLines(60, 630, 10, wrapLikeEditControl(values.value(BillTo), editFont, 150));

    doc.text(360, 750, QStringLiteral("Invoice Date:"));
    doc.text(455, 750, values.value(InvoiceDate));
    doc.text(360, 730, QStringLiteral("Invoice Number:"));
    doc.text(455, 730, values.value(InvoiceNumber));

    doc.text(55, 530, QStringLiteral("Date"));
    doc.text(135, 530, QStringLiteral("Procedure"));
    doc.text(405, 530, QStringLiteral("Provider"));

    doc.setLineWidth(1);
    doc.setStroke(Black);
    for (double y : {525, 410, 305, 255})
        doc.line(50, y, 550, y);

    drawServices(doc, values, 510, 15);
    // The seven rows run from 400 to 400 - 15 * 6 = 310, just above the rule at 305, so an eighth
    // would cross it.
    for (int r = 0; r < 7; ++r) {
        const double y = 400 - 15 * r;
        doc.text(50, y, fees.at(r));
        doc.text(450, y, values.value(fee(r)));
    }
    doc.text(200, 415, QStringLiteral("Date"));
    doc.text(450, 415, QStringLiteral("Amount"));

    // Ties each caption to the positions of its date and amount. The three rows stand at 290, 275
    // and 260, between the rules at 305 and 255.
    const struct
    {
        const char *caption;
        Index date;
        Index amount;
    } totals[] = {
        {"Payment", PaymentDate, PaymentAmount}, {"Past Due", PastDueDate, PastDueAmount}, {"Due", DueDate, DueAmount}};
    double y = 290;
    for (const auto &t : totals) {
        doc.text(50, y, QLatin1String(t.caption));
        doc.text(200, y, values.value(t.date));
        doc.text(450, y, values.value(t.amount));
        y -= 15;
    }

    doc.text(50, 200, QStringLiteral("Notes"));
    // On further pages the invoice number takes the place the date has on the first, and the date
    // is not repeated. Nothing is drawn below the note, so its floor can be as low as 30.
    drawNotes(doc, values.value(Notes), 440, editFont, FlowArea{100, 200, 30}, [&] {
        drawInvoiceBand(doc, headerText);
        doc.text(360, 750, QStringLiteral("Invoice Number:"));
        doc.text(455, 750, values.value(InvoiceNumber));
    });
}

void drawInsuranceBill(PdfDocument &doc, const QStringList &values, const QFont &editFont, const QString &headerText)
{
    using namespace InsuranceBillValues;
    const auto value = [&values](int i) { return values.value(i); };
    const QString title = QStringLiteral("Insurance Billing Statement");
    QStringList descriptionCaptions;
    QStringList codeCaptions;
    // Builds the captions in the order of codeDescription and code: five diagnoses, then five
    // procedures. Index 5 is thus "Procedure Desc. 1:", and its text is read from 12 + 2 * 5 = 22.
    for (const char *kind : {"Diagnosis", "Procedure"}) {
        for (int i = 1; i <= 5; ++i) {
            descriptionCaptions << QStringLiteral("%1 Desc. %2:").arg(QLatin1String(kind)).arg(i);
            codeCaptions << QStringLiteral("%1 Code %2:").arg(QLatin1String(kind)).arg(i);
        }
    }

    drawStandardBand(doc, title, headerText);
    doc.setFontSize(10);

    doc.text(60, 710, value(LastName) + QLatin1Char(',') + value(FirstName));
    doc.text(350, 710, QStringLiteral("ID: ") + value(PatientId));
    doc.text(60, 690, QStringLiteral("Invoice# :") + value(InvoiceNumber));
    doc.text(350, 690, QStringLiteral("Invoice Date: ") + value(InvoiceDate));

    doc.setStroke(Black);
    doc.setLineWidth(2);
    doc.line(50, 685, 550, 685);

    QStringList descriptions;
    QStringList codes;
    for (int k = 0; k < 10; ++k) {
        descriptions << value(codeDescription(k));
        codes << value(code(k));
    }
    // The four columns share their start and step, so that line k of each belongs to the same
    // code. Ten lines of 15 take 150 in height, from 680 to 530, which just clears the rule at
    // 525.
    doc.textLines(55, 680, 15, descriptionCaptions);
    doc.textLines(150, 680, 15, descriptions);
    doc.textLines(400, 680, 15, codeCaptions);
    doc.textLines(500, 680, 15, codes);

    doc.setLineWidth(1);
    doc.line(50, 600, 550, 600);
    // This width also holds for the rules at 445 and 230 further down.
    doc.setLineWidth(2);
    doc.line(50, 525, 550, 525);

    doc.textLines(55, 525, 15,
                  {QStringLiteral("Company Name:"), QStringLiteral("Company Type:"),
                   QStringLiteral("Date of Verification:"), QStringLiteral("Proposed Date of Service:"),
                   QStringLiteral("Pre-Authorozation Required:")});
    doc.textLines(185, 525, 15,
                  {value(CompanyName), value(CompanyType), value(DateOfVerification), value(ProposedDateOfService),
                   value(PreAuthorizationRequired)});
    // Four lines that start one step lower than the five on the left, so both columns end level.
    // The captions and the values below must stay in the same order, as they are matched by line
    // alone.
    doc.textLines(400, 510, 15,
                  {QStringLiteral("Pre-Authorozation:"), QStringLiteral("Pre-Exisiting Cluase:"),
                   QStringLiteral("Second Opinion:"), QStringLiteral("Verified By:")});
    doc.textLines(500, 510, 15,
                  {value(PreAuthorization), value(PreExistingClause), value(SecondOpinion), value(VerifiedBy)});

    doc.line(50, 445, 550, 445);

    doc.text(55, 430, QStringLiteral("Date"));
    doc.text(120, 430, QStringLiteral("Procedure"));
    doc.text(350, 430, QStringLiteral("Provider"));
    doc.text(500, 430, QStringLiteral("Amount"));
    // Unlike the invoice and the fee proposal, this document shows the amount of each service. The
    // rows run from 415 to 355.
    for (int r = 0; r < 5; ++r) {
        const double y = 415 - 15 * r;
        doc.text(55, y, value(serviceDate(r)));
        doc.text(120, y, value(serviceProcedure(r)));
        doc.text(350, y, value(serviceProvider(r)));
        doc.text(500, y, value(serviceAmount(r)));
    }

    // The tracking rows; the patient's share shows its amount only.
    static const char *const dateCaptions[] = {
        "Bill Submitted Date: ",   "Payment Recieved Date: ", "Applied Discount Date: ", nullptr,
        "Previous Balance Date: ", "Patient Payment Date: ",  "Balance Due Date: "};
    static const char *const amountCaptions[] = {
        "Bill Submitted Amount: ",   "Payment Recieved Amount: ",
        "Applied Discount Amount: ", "Patient Resposibity (deductible) Amount: ",
        "Previous Balance Amount: ", "Patient Payment Amount: ",
        "Balance Due Amount: "};
    // Both caption arrays are indexed by the tracking row, so each needs seven entries. The rows
    // run from 330 to 240, above the rule at 230.
    for (int j = 0; j < 7; ++j) {
        const double y = 330 - 15 * j;
        // The null caption at row 3 leaves out both the caption and the date; the row keeps its
        // place at y = 285 and shows its amount.
        if (dateCaptions[j]) {
            doc.text(55, y, QLatin1String(dateCaptions[j]));
            doc.text(180, y, value(trackingDate(j)));
        }
        doc.text(300, y, QLatin1String(amountCaptions[j]));
        doc.text(500, y, value(trackingAmount(j)));
    }

    doc.line(50, 230, 550, 230);
    doc.text(50, 215, QStringLiteral("Notes"));
    // Further pages repeat the patient's name and the invoice number, so that a loose page can
    // still be matched to its bill.
    drawNotes(doc, value(Notes), 490, editFont, FlowArea{55, 210, 30}, [&] {
        drawStandardBand(doc, title, headerText);
        doc.setFontSize(10);
        doc.text(60, 710, value(LastName) + QLatin1Char(',') + value(FirstName));
        doc.text(60, 690, QStringLiteral("Invoice# :") + value(InvoiceNumber));
    });
}

} // namespace zpdf
