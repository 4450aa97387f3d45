/*
 * Draws a help document as a PDF in memory and writes it into the given folder if it is not there
 * yet. A small layout class keeps a writing position that moves down the page with each title,
 * heading, paragraph or entry, and opens a new page when the space runs out. The text itself is a
 * fixed sequence of calls to that class. The footers name the total number of pages, so finish
 * must follow all other output.
 */
#include "setup/InstallationFiles.h"

#include "platform/os/FolderFile.h"

#include "shared/pdf/PdfDocument.h"
#include "shared/pdf/PdfReportError.h"
#include "shared/pdf/ReportPage.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace zsetup {

namespace {

// Positions are in points from the lower left corner of the page. A letter page is 612 wide, so a
// right edge of 552 leaves the same margin of 60 on both sides and a text width of 492.
constexpr double Left = 60;
constexpr double Right = 552;
// Body text stops above this height, clear of the footer at 36.
constexpr double Bottom = 60;
constexpr double TextSize = 10;
constexpr double Leading = 13;
constexpr double LabelWidth = 150;
constexpr zpdf::Rgb HeadingBlue{0.1, 0.27, 0.47};
constexpr zpdf::Rgb Grey{0.35, 0.35, 0.35};

// Lays the help text out on letter pages: headings, wrapped paragraphs
// and entries of a caption with its explanation beside it.
class HelpLayout
{
public:
    // The document must outlive this object, which keeps a reference to it and a font handle that
    // belongs to it.
    explicit HelpLayout(zpdf::PdfDocument &doc)
        : m_doc(doc)
        , m_font(HPDF_GetFont(doc.handle(), "Helvetica", "WinAnsiEncoding"))
    {
        // A page must exist before anything is drawn. The band takes its top, so the text starts
        // at 700 here and at 740 on later pages.
        m_doc.addPages(1);
        zpdf::drawStandardBand(m_doc, QStringLiteral("Ambulatory Surgery Abstract"), QStringLiteral("Zenta"));
        m_y = 700;
    }

    // Makes no check for space, so it suits only the top of a page, where writeAbstractHelp calls
    // it.
    void title(const QString &text)
    {
        m_doc.setFontSize(13);
        m_doc.setFill(Grey);
        m_doc.text(Left, m_y, text);
        m_y -= 24;
    }

    void heading(const QString &text)
    {
        // Asks for 39 + 14 = 53 points although the heading uses 28, so that a first line of a
        // paragraph can follow it. At 113 the heading still fits and leaves 85, enough for a line
        // of 13; at 112 it moves to a new page.
        room(3 * Leading + 14);
        m_y -= 8;
        m_doc.setFontSize(12.5);
        m_doc.setFill(HeadingBlue);
        m_doc.text(Left, m_y, text);
        m_doc.setLineWidth(0.8);
        m_doc.setStroke(HeadingBlue);
        m_doc.line(Left, m_y - 4, Right, m_y - 4);
        m_y -= 20;
    }

    void paragraph(const QString &text, double indent = 0)
    {
        // The indent also narrows the lines, so the right edge stays at 552. A paragraph may break
        // across pages between any two lines.
        writeLines(wrap(text, Right - Left - indent), Left + indent);
        m_y -= 5;
    }

    // A caption in the left column, its explanation wrapped beside it;
    // gap points below it.
    void entry(const QString &caption, const QString &text, double gap = 4)
    {
        // Ten points less than the column, to keep a full caption line away from the explanation.
        const QStringList captions = wrap(caption, LabelWidth - 10);
        const QStringList lines = wrap(text, Right - Left - LabelWidth);
        const qsizetype rows = std::max(captions.size(), lines.size());
        // An entry stays on one page.
        room(rows * Leading);
        for (qsizetype i = 0; i < rows; ++i) {
            // Matters only for an entry taller than a page: between 740 and 60 there is space for
            // 52 rows of 13 points, and up to that size the call above has already made room.
            room(Leading);
            m_doc.setFontSize(TextSize);
            m_doc.setFill(HeadingBlue);
            // value() gives an empty string past the end of the shorter list, so the side with
            // fewer lines is simply left blank.
            m_doc.text(Left, m_y, captions.value(i));
            m_doc.setFill(zpdf::Black);
            m_doc.text(Left + LabelWidth, m_y, lines.value(i));
            m_y -= Leading;
        }
        m_y -= gap;
    }

    // "Page n of m" under every page.
    void finish()
    {
        m_doc.setFontSize(8);
        m_doc.setFill(Grey);
        // Pages are indexed from 0 and labelled from 1. A page added after this loop would have no
        // footer and make the printed totals too small.
        for (int i = 0; i < m_doc.pageCount(); ++i) {
            m_doc.setPage(i);
            m_doc.text(Left, 36, QStringLiteral("Zenta - ambulatory surgery abstract"));
            const QString page = QStringLiteral("Page %1 of %2").arg(i + 1).arg(m_doc.pageCount());
            m_doc.text(Right - width(page, 8), 36, page);
        }
    }

private:
    double width(const QString &text, double size) const
    {
        // The font was opened with WinAnsiEncoding, so the text is measured in bytes of that
        // encoding; UTF-8 would count some characters more than once.
        const QByteArray bytes = zpdf::toWinAnsi(text);
        const HPDF_TextWidth w = HPDF_Font_TextWidth(m_font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                                     HPDF_UINT(bytes.size()));
        // Font widths come in thousandths of the font size: 5000 units at size 10 are 50 points.
        return w.width * size / 1000.0;
    }

    // Puts as many words on each line as fit. Runs of blanks count as one, and an empty text gives
    // an empty list. Widths are taken at TextSize, so the result holds only for text drawn in that
    // size.
    QStringList wrap(const QString &text, double maxWidth) const
    {
        QStringList lines;
        QString line;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The first word of a line is taken whatever its width, so a word wider than the
            // column gets a line of its own and sticks out instead of being split.
            if (!line.isEmpty() && width(candidate, TextSize) > maxWidth) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        if (!line.isEmpty())
            lines << line;
        return lines;
    }

    void writeLines(const QStringList &lines, double x)
    {
        m_doc.setFontSize(TextSize);
        m_doc.setFill(zpdf::Black);
        for (const QString &line : lines) {
            room(Leading);
            // Repeated for each line because room may just have opened a new page, and a PDF page
            // starts with a fresh graphics state.
            m_doc.setFontSize(TextSize);
            m_doc.setFill(zpdf::Black);
            m_doc.text(x, m_y, line);
            m_y -= Leading;
        }
    }

    // A new page when less than height is left on this one.
    void room(double height)
    {
        // m_y is the baseline of the next line. A line of 13 at 73 still fits, as 73 - 13 is 60;
        // at 72 it goes to a new page.
        if (m_y - height >= Bottom)
            return;
        zpdf::addPageAtEnd(m_doc);
        m_y = 740;
    }

    zpdf::PdfDocument &m_doc;
    HPDF_Font m_font;
    double m_y = 0;
};

void writeAbstractHelp(HelpLayout &d)
{
    d.title(QStringLiteral("How to fill out the MIRCal abstract form"));
    d.paragraph(QStringLiteral(
        "The abstract form makes one ambulatory-surgery record for the patient selected in the main window and "
        "adds it, as one line of 384 characters, to a text file that you choose. Send that file to the state's "
        "reporting system as your office does. Every Save adds one record to the end of the file; nothing in "
        "the file is ever changed or removed."));

    d.heading(QStringLiteral("Before the first abstract"));
    d.paragraph(QStringLiteral(
        "The form reads the office's code lists (diagnoses, procedures and E-codes) when it first opens: the "
        "three code tables offer them in their drop-down lists, and the office's Facility ID, Abstract Record "
        "and National Provider ID are filled in from the stored ones. \"Setup/Add/Modify All Codes...\" is "
        "only needed to change those lists or identifiers; when you leave it with OK, the form reads them again."));
    d.paragraph(QStringLiteral(
        "The file dialog of \"Save to File...\" opens only an existing file. Make an empty text file for the "
        "abstracts first (for example abstracts.txt in the office's documents folder) and choose it at the "
        "first Save."));

    d.heading(QStringLiteral("What the form fills in"));
    d.paragraph(QStringLiteral(
        "When a patient is selected the form takes the date of birth, the sex, the social security number and "
        "the zip code from the patient's record. A patient without a zip code gets 99999 and one without a "
        "social security number 000000001; check them before saving."));

    d.heading(QStringLiteral("The fields"));
    d.entry(QStringLiteral("A. Facility ID"),
            QStringLiteral("The identifier (6 characters) that the state gave your surgery center. Required."));
    d.entry(QStringLiteral("B Abstract Record"),
            QStringLiteral("The office's own number for this abstract (up to 12 characters), so that the record "
                           "can be found again."));
    d.entry(QStringLiteral("1. DOB"),
            QStringLiteral("The patient's date of birth, written as year, month and day. Required."));
    d.entry(QStringLiteral("2. Sex"), QStringLiteral("F female, M male, U unknown. Required."));
    d.entry(QStringLiteral("3. Race"),
            QStringLiteral("R1 American Indian or Alaska Native, R2 Asian, R3 Black or African American, "
                           "R4 Native Hawaiian or Other Pacific Islander, R5 White, R9 Other Race, 99 Unknown. "
                           "Required."));
    d.entry(QStringLiteral("4. Ethnicity"),
            QStringLiteral("E1 Hispanic or Latino, E2 Non-Hispanic or Non-Latino, 99 Unknown. Required."));
    d.entry(QStringLiteral("5. Zip Code"),
            QStringLiteral("The five-digit zip code of the patient's home; 99999 when it is not known. Required."));
    d.entry(QStringLiteral("6. SSN"),
            QStringLiteral("The patient's social security number, nine digits; 000000001 when it is not known. "
                           "Required."));
    d.entry(QStringLiteral("7. Service Date"), QStringLiteral("The day of the surgery. Required."));
    d.entry(QStringLiteral("14. Disposition of Patient"),
            QStringLiteral("Where the patient went after the procedure, for example 01 home or self care, "
                           "02 short-term general hospital, 07 left against medical advice, 20 expired, "
                           "50 home with hospice care, 00 other. The list shows every code. Required."));
    d.entry(QStringLiteral("15. Expected Source of Payment"),
            QStringLiteral("Who is expected to pay, for example 09 self pay, MA or MB Medicare Part A or B, "
                           "MC Medicaid (Medi-Cal), BL Blue Cross/Blue Shield, CI commercial insurance, "
                           "HM health maintenance organization, WC workers' compensation, 00 other. Required."));
    // The row counts and code lengths of this and the next two entries return in the column table
    // below: 24 diagnoses of 7 characters fill columns 65 to 232.
    d.entry(QStringLiteral("Diagnosis"),
            QStringLiteral("ICD-9-CM codes. The first row is the principal diagnosis (required); up to 24 more "
                           "rows hold other diagnoses. A code is written with at most 7 characters."));
    d.entry(QStringLiteral("E-Code"),
            QStringLiteral("ICD-9-CM codes of the external cause of an injury. The first row is the principal "
                           "E-code (required); up to 4 more rows. At most 7 characters each."));
    d.entry(QStringLiteral("Procedure"),
            QStringLiteral("CPT-4 codes. The first row is the principal procedure (required); up to 20 more rows. "
                           "A code is written with at most 5 characters."));
    d.entry(QStringLiteral("National Provider ID"),
            QStringLiteral("The facility's ten-digit national provider identifier."));
    d.paragraph(
        QStringLiteral("Rows left empty between codes stay empty in the record: each row keeps its own place."));

    d.heading(QStringLiteral("The buttons"));
    d.entry(QStringLiteral("Save to File..."),
            QStringLiteral("Checks the form and names the first missing entry (\"Please enter a facility ID.\", "
                           "\"Please enter proper Race.\" and so on); nothing is written until every required "
                           "entry is there. Then it asks for the abstract file and adds the record at its end. "
                           "If you cancel the file dialog, nothing is written: the record is not added to any "
                           "file, not even to the one chosen before, and the form keeps its entries."));
    d.entry(QStringLiteral("Clear"),
            QStringLiteral("Empties the codes and the choices of race, ethnicity, disposition and payment for the "
                           "next abstract, and sets zip code and SSN back to 99999 and 000000001. The selected "
                           "patient's date of birth and sex stay."));
    d.entry(QStringLiteral("Setup/Add/Modify All Codes..."),
            QStringLiteral("Edits the office's code lists and its abstract identifiers; the form then shows the "
                           "lists and identifiers as changed."));

    d.heading(QStringLiteral("The record in the file"));
    d.paragraph(QStringLiteral(
        "Each abstract is one line of 384 characters. Every field starts at a fixed column, is filled up with "
        "blanks and is cut to its width when longer. Columns, counted from 1:"));
    // The ranges join without gap or overlap and end at 384, the length stated above. A changed
    // width shifts every range after it: one more procedure of 5 columns would move the provider
    // ID from 373 to 378.
    const char *const layout[][2] = {
        {"1 - 6", "A. Facility ID"},
        {"7 - 18", "B. Abstract record number"},
        {"19 - 27", "6. Social security number"},
        {"28 - 32", "5. Zip code"},
        {"33 - 40", "1. Date of birth (year, month, day)"},
        {"41", "2. Sex"},
        {"42 - 43", "3. Race"},
        {"44 - 45", "4. Ethnicity"},
        {"46 - 53", "7. Service date (year, month, day)"},
        {"54 - 55", "14. Disposition of patient"},
        {"56 - 57", "15. Expected source of payment"},
        {"58 - 64", "Principal diagnosis"},
        {"65 - 232", "Other diagnoses, 24 of 7 columns each"},
        {"233 - 239", "Principal E-code"},
        {"240 - 267", "Other E-codes, 4 of 7 columns each"},
        {"268 - 272", "Principal procedure"},
        {"273 - 372", "Other procedures, 20 of 5 columns each"},
        {"373 - 382", "National provider ID"},
        {"383 - 384", "End of the line (carriage return, line feed)"},
    };
    // A gap of 0 sets the rows as close as lines of text, so they read as a table.
    for (const auto &row : layout)
        d.entry(QLatin1String(row[0]), QLatin1String(row[1]), 0);
    d.finish();
}

} // namespace

QByteArray abstractHelpDocument()
{
    zpdf::PdfDocument doc(true);
    HelpLayout layout(doc);
    writeAbstractHelp(layout);
    return doc.bytes();
}

void installAbstractHelp(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("orvo_help/ASAbstract.pdf"));
    // An existing entry is left as it is, so a repeated installation neither draws nor overwrites
    // the document.
    if (zos::folderEntry(folder, path))
        return;
    makeInstallFolder(folder, QStringLiteral("orvo_help"));
    QByteArray document;
    try {
        // Drawn completely in memory before the file is written, so a failure in drawing leaves no
        // partial document behind.
        document = abstractHelpDocument();
    } catch (const zpdf::PdfReportError &e) {
        // Turned into a runtime_error that names the path, which the drawing error itself is not
        // given here; other exceptions pass to the caller unchanged.
        throw std::runtime_error(
            QStringLiteral("cannot draw %1: %2").arg(path, QString::fromLocal8Bit(e.what())).toStdString());
    }
    writeNewFile(path, document);
}

} // namespace zsetup
