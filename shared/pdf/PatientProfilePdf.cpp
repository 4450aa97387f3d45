/*
 * Draws a patient's record as a one-page form, then lets the free text run on below it and over as
 * many further pages as it needs. The form is table-driven: captions, values and column dividers
 * are lists of fixed page coordinates, and drawSheet walks them in turn. The tables share one
 * 40-point row grid, so moving a row means changing its entries in each of them. The caller
 * provides the current page for the sheet; only the overflow of the free text adds pages here.
 */
#include "shared/pdf/PatientProfilePdf.h"

#include "shared/pdf/EditControlWrap.h"
#include "shared/pdf/ReportPage.h"
#include "shared/pdf/TextLines.h"

namespace zpdf {

namespace {

// The profile's band runs across the whole page.
constexpr TitleBand ProfileBand{10, 600, 770, 40, 50, 765, 18, 450, 765, 14};

struct Item
{
    double x;
    double y;
    const char *text;
};

// Red captions of the grid, row by row (row k's captions 10 points below
// its top line at 790 - 40k); row 6 has none, the company blocks run on.
const Item Captions[] = {
    {35, 740, "Date"}, {100, 740, "Patient I.D."}, {165, 740, "Last Name"}, {280, 740, "First Name"},
    {380, 740, "MI"}, {420, 740, "Sex"}, {480, 740, "DOB"}, {550, 740, "Age"},
    {35, 700, "Marital Status"}, {130, 700, "Home Phone"}, {220, 700, "Cell Phone"}, {310, 700, "Work Phone"},
    {400, 700, "SSN"}, {480, 700, "Driver License #"},
    {35, 660, "Address"}, {235, 660, "City"}, {360, 660, "State"}, {400, 660, "Zip Code"}, {480, 660, "Occupation"},
    {35, 620, "Insured Name"}, {175, 620, "Work Phone"}, {280, 620, "Insured SSN"},
    {355, 620, "Relationship to Insured"}, {480, 620, "Insured Phone"},
    {35, 580, "Primary Insurance Company Name / Address"}, {310, 580, "Secondary Insurance Company Name / Address"},
    {35, 500, "I.D.# / SSN"}, {125, 500, "Group #"}, {210, 500, "Authorization"},
    {310, 500, "I.D.# / SSN"}, {400, 500, "Group #"}, {480, 500, "Authorization"},
    {35, 460, "Insured Employer / Phone"},
    {35, 420, "Doctor"}, {210, 420, "DOI"}, {310, 420, "Claim #"}, {435, 420, "Attention"},
    {35, 380, "Diagnosis"},
    {35, 340, "Proposed Surgery"},
    {35, 40, "Signature"}, {255, 40, "Date"}, {405, 40, "Witness"},
};

// One record element at a fixed place. Its baseline is 20 points below its caption's, as with 720
// under 740 in the first row.
struct Value
{
    double x;
    double y;
    int element;
};

// Single-line values of the record, by element.
const Value Values[] = {
    {35, 720, 90}, {100, 720, 0}, {165, 720, 1}, {280, 720, 3}, {380, 720, 2}, {420, 720, 15}, {480, 720, 11},
    {550, 720, 17},
    {35, 680, 16}, {130, 680, 10}, {220, 680, 27}, {310, 680, 21}, {400, 680, 12}, {480, 680, 13},
    {35, 640, 4}, {235, 640, 5}, {360, 640, 6}, {400, 640, 7}, {480, 640, 18},
    // The insured's work phone: the record has the employer's phone.
    {35, 600, 40}, {175, 600, 59}, {280, 600, 47}, {355, 600, 50}, {480, 600, 45},
    {35, 480, 47}, {125, 480, 52}, {310, 480, 77}, {400, 480, 82},
    {35, 400, 25},
};

// The vertical lines between the boxes of one row, from its top line to its bottom line. Copying a
// Dividers shares the list of x values instead of duplicating it, so the original has to outlive
// the copy.
struct Dividers
{
    double top;
    double bottom;
    std::initializer_list<double> xs;
};

// Each x lies 5 points left of the caption that starts the next box: 95 for the caption at 100.
// The company row is 80 points high, 590 to 510; rows with a single box across the page have no
// entry.
const Dividers RowDividers[] = {
    {750, 710, {95, 160, 275, 375, 415, 475, 545}},
    {710, 670, {125, 215, 305, 395, 475}},
    {670, 630, {230, 355, 395, 475}},
    {630, 590, {170, 275, 350, 475}},
    {590, 510, {305}},
    {510, 470, {120, 205, 305, 395, 475}},
    {430, 390, {205, 305, 430}},
};

// Band and captions come first while the fill is red, then the grid, then the values in black.
// Elements the record lacks read as empty strings, so a short record leaves blank boxes.
void drawSheet(PdfDocument &doc, const QStringList &record, const QString &headerText)
{
    drawTitleBand(doc, ProfileBand, QStringLiteral("Patient Profile"), headerText);

    // Captions stay in the header's red.
    doc.setFontSize(10);
    for (const Item &c : Captions)
        doc.text(c.x, c.y, QLatin1String(c.text));

    doc.setLineWidth(1);
    doc.setStroke(Black);
    QList<QList<double>> grid;
    // There is no line at 550, because the company blocks take two rows.
    for (double y : {750, 710, 670, 630, 590, 510, 470, 430, 390, 350, 310})
        grid.append({20, y, 580, y});
    for (const Dividers &row : RowDividers)
        for (double x : row.xs)
            grid.append({x, row.top, x, row.bottom});
    grid.append({20, 310, 20, 750});
    grid.append({580, 310, 580, 750});
    // The signature box.
    grid.append({20, 50, 580, 50});
    grid.append({20, 10, 580, 10});
    for (double x : {20, 250, 400, 580})
        grid.append({x, 10, x, 50});
    for (const QList<double> &segment : grid)
        doc.line(segment[0], segment[1], segment[2], segment[3]);

    // The fill is still the captions' red at this point.
    doc.setFill(Black);
    const auto value = [&record](int i) { return record.value(i); };
    for (const Value &v : Values)
        doc.text(v.x, v.y, value(v.element));
    doc.text(35, 560, value(32));
    // The first address line falls one leading below the given y, at 550 under the name at 560.
    // Four lines, down to 520, fit above the row's bottom line at 510.
    doc.textLines(35, 560, 10, GetLines(value(33)));
    doc.text(310, 560, value(62));
    doc.textLines(310, 560, 10, GetLines(value(63)));
    // The three labels are printed even when their elements are empty.
    doc.text(35, 440, QStringLiteral("(Name:)  ") + value(57) + QStringLiteral("   (Address:)  ") + value(58)
                          + QStringLiteral("   (Phone:)  ") + value(59));

    doc.textRect(35, 340, 580, 300, value(91));
}

} // namespace

// A record of fewer than 94 elements gives the sheet alone. The check has to come before at(93),
// which, unlike value(), needs an index within the list.
void drawPatientProfile(PdfDocument &doc, const QStringList &record, const QFont &editFont, const QString &headerText)
{
    drawSheet(doc, record, headerText);

    // The office's free text, when the record carries one.
    if (record.size() < 94)
        return;
    QStringList lines = wrapLikeEditControl(record.at(93), editFont, 620);
    for (QString &line : lines) {
        // Only trailing blanks go; indentation stays. "Knee pain" followed by two spaces shrinks
        // from 11 characters to 9, and a line of blanks becomes empty but keeps its place in the
        // list, so paragraph gaps survive.
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        line.truncate(end);
    }
    doc.setFontSize(10);
    doc.setFill(Black);
    // Above the signature box on the sheet, then on pages of its own under
    // the sheet's band.
    flowLines(doc, lines, 10, FlowArea{20, 310, 60}, [&doc, &headerText] {
        // The new page must exist before the band is drawn on it. The returned area starts at 740
        // instead of 310, as these pages have no grid, and reaches down to 20, as they have no
        // signature box.
        addPageAtEnd(doc);
        drawTitleBand(doc, ProfileBand, QStringLiteral("Patient Profile"), headerText);
        return FlowArea{20, 740, 20};
    });
}

} // namespace zpdf
