/*
 * Writes each kind of report through CPdfReport into a test data folder, then reads the PDF back
 * and checks words by position, page text in reading order, page counts and, for the progress
 * notes, pixel colours. Most tests share one folder and its settings, filled in before the first
 * test, so a test that changes a setting has to put it back. The later tests make writing fail on
 * purpose and check three things: the exception, the message shown, and what is left on disk. The
 * last one checks the wording of failures without writing a file.
 */
#include "ReportTestData.h"

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/PdfDocument.h"

#include "platform/settings/InstallSettings.h"
#include "shared/suite/ReportFailure.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <new>

#include <cerrno>
#include <unistd.h>

using ztest::pdfWordAt;

// The one-page reports of the main program (patient profile, progress
// notes, fee proposal, cash invoice, insurance bill), read back as a PDF
// reader shows them.
class tst_PdfReport : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder m_folder;

    // The tests that call this share one PDFReport folder, and some share a file name too: the fee
    // caption test and the invoice page test both write SJ000123_cashInvoice.pdf. A test must
    // therefore write its file before reading it, and must not count on what an earlier test left.
    QString pdf(const QString &name) const { return m_folder.filePath(QStringLiteral("PDFReport/") + name); }


    // Texts appear on the page in this order when read as lines.
    static void checkOrder(const QString &page, const QStringList &texts)
    {
        // Each search starts where the last match ended, so the same text listed twice has to
        // occur twice. A failed check returns from this helper only: the test is marked failed,
        // but the calling test carries on with its next statement.
        qsizetype at = 0;
        for (const QString &text : texts) {
            const qsizetype found = page.indexOf(text, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" not found in order in:\n%2").arg(text, page)));
            // Moves past the whole match, not just its start: a 4-letter text found at 10 makes
            // the next search begin at 14, so two expected texts cannot share characters.
            at = found + text.size();
        }
    }

    // Lets the data-driven failure tests pick a report by name. An empty data folder means the
    // shared one. Exceptions from the writer go through to the caller, which is what those tests
    // look for. A kind not listed here writes nothing and raises nothing, so a new row in a data
    // table needs its branch here as well.
    void write(const QString &kind, const QString &path, const QString &dataFolder = QString())
    {
        CPdfReport report(dataFolder.isEmpty() ? m_folder.path() : dataFolder);
        if (kind == QLatin1String("profile"))
            report.WritePatientProfile(path, reportdata::profileRecord());
        else if (kind == QLatin1String("notes"))
            report.WriteProgressNotes(path, reportdata::visit(QStringLiteral("Healing well.")));
        else if (kind == QLatin1String("proposal"))
            report.WriteFeeProposal(path, reportdata::feeDocument());
        else if (kind == QLatin1String("invoice"))
            report.WriteInvoice(path, reportdata::feeDocument());
        else if (kind == QLatin1String("insurance"))
            report.WriteInsuranceBill(path, reportdata::insuranceBill());
        else if (kind == QLatin1String("letter"))
            report.WriteLetter(path, {QString(), QStringLiteral("John Smith"), QStringLiteral("03/15/24"),
                                      QStringLiteral("12 Elm Street")},
                               {QStringLiteral("Thank you for your visit.")});
        else if (kind == QLatin1String("letters"))
            report.WriteLetters(path, QStringList(11, QStringLiteral("x")), {QStringLiteral("Hello.")});
        else if (kind == QLatin1String("label"))
            report.WriteLabel(path, QStringList(10, QStringLiteral("x")));
    }

private slots:
    // Qt Test runs this before the other slots, and a failed check here keeps them from running.
    // The header text set here is what the page tests later look for as "Lakeside" in the top
    // band.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        zset::InstallSettings(m_folder.path())
            .setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText), QStringLiteral("Lakeside Clinic"));
    }

    // Checks the full sheet in three ways: single words by position, the surgery text by its box,
    // and the page text by reading order. Positions are in points with y counted from the bottom
    // edge, so the signature line is at 40 and the top band at 765. In the upper rows a value
    // stands 20 points under its caption, as Date at 740 and 03/15/2024 at 720.
    void patientProfileSheet()
    {
        const QString path = pdf(QStringLiteral("Smith_John_Profile.pdf"));
        CPdfReport(m_folder.path()).WritePatientProfile(path, reportdata::profileRecord());
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // Band, captions, values, company addresses line by line.
        const struct { const char *text; double x, y; } places[] = {
            {"Patient", 50, 765}, {"Lakeside", 450, 765}, {"Date", 35, 740}, {"Age", 550, 740},
            {"Marital", 35, 700}, {"Relationship", 355, 620}, {"Primary", 35, 580}, {"Secondary", 310, 580},
            {"Authorization", 480, 500}, {"Attention", 435, 420}, {"Diagnosis", 35, 380}, {"Signature", 35, 40},
            {"Witness", 405, 40},
            {"03/15/2024", 35, 720}, {"SJ000123", 100, 720}, {"Smith", 165, 720}, {"John", 280, 720},
            {"Q", 380, 720}, {"Male", 420, 720}, {"04/12/1961", 480, 720}, {"63", 550, 720},
            {"Married", 35, 680}, {"(217)555-0101", 130, 680}, {"(217)555-0103", 220, 680},
            {"(217)555-0102", 310, 680}, {"123-45-6789", 400, 680}, {"S1234567", 480, 680},
            {"12", 35, 640}, {"Springfield", 235, 640}, {"IL", 360, 640}, {"62701", 400, 640}, {"Teacher", 480, 640},
            {"Mary", 35, 600}, {"(217)555-0199", 175, 600}, {"987-65-4321", 280, 600}, {"Spouse", 355, 600},
            {"(217)555-0104", 480, 600},
            {"BlueShield", 35, 560}, {"PO", 35, 550}, {"Chicago", 35, 540}, {"60601", 35, 530},
            {"Aetna", 310, 560}, {"Hartford", 310, 540},
            {"987-65-4321", 35, 480}, {"GRP-44", 125, 480}, {"555-44-3333", 310, 480}, {"GRP-99", 400, 480},
            {"(Name:)", 35, 440}, {"Dr.Adams", 35, 400},
        };
        // Tests the words one by one, so the failure message can name the places where the missing
        // word was found instead.
        for (const auto &p : places)
            QVERIFY2(pdfWordAt(w, QLatin1String(p.text), p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, QLatin1String(p.text))));
        // The proposed surgery in its box under the caption.
        const QList<ztest::PdfWord> surgery = ztest::pdfFind(w, QStringLiteral("Rhinoplasty"));
        // The count must be checked before first() is used, since first() on an empty list is not
        // allowed. It also shows that the surgery is printed in one place only.
        QCOMPARE(surgery.size(), 1);
        QCOMPARE(surgery.first().xMin, 35.0);
        // Only a range is asked for here, because the exact height inside the box is not fixed by
        // this test: the text has to lie between 310 and 340, under the Diagnosis caption at 380.
        QVERIFY(surgery.first().baseline() < 340 && surgery.first().baseline() > 310);
        const QString page = ztest::pdfPages(path).value(0);
        QVERIFY(!page.contains(QStringLiteral("not printed")));
        // Reading goes line by line across both insurance columns. BlueShield and Aetna stand side
        // by side at y 560, so Aetna comes before the first company's PO Box at 550 and its city
        // at 540.
        checkOrder(page, {QStringLiteral("Patient Profile"), QStringLiteral("Lakeside Clinic"), QStringLiteral("Date"),
                          QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("BlueShield"),
                          QStringLiteral("Aetna"), QStringLiteral("PO Box 100"), QStringLiteral("Chicago IL"),
                          QStringLiteral("Signature")});
        // The brackets are part of the printed text and so are escaped. The gaps are matched as
        // any run of white space, since the text reader may turn the distance between two words
        // into one space or several.
        QVERIFY(QRegularExpression(QStringLiteral("\\(Name:\\)\\s+Acme\\s+\\(Address:\\)\\s+1 Main St\\s+"
                                                  "\\(Phone:\\)\\s+\\(217\\)555-0199"))
                    .match(page)
                    .hasMatch());
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_profile"));
    }

    // Empty fields must leave their cells blank without moving anything else. The record is the
    // full one with fields cleared, not shortened, because its entries are addressed by index.
    void profileWithoutInsuranceOrMiddleInitial()
    {
        QStringList record = reportdata::profileRecord();
        // Clears the 60 entries from 30 to 89. The record must have at least 90 entries, as
        // indexing past the end of a QStringList is an error and does not extend the list.
        for (int i = 30; i < 90; ++i)
            record[i].clear();
        record[2].clear();
        const QString path = pdf(QStringLiteral("NoInsurance_Profile.pdf"));
        CPdfReport(m_folder.path()).WritePatientProfile(path, record);
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(ztest::pdfFind(w, QStringLiteral("Q")).isEmpty());
        // The sex keeps its column at x 420 although the cell to its left, at x 380, is now empty.
        QVERIFY(pdfWordAt(w, QStringLiteral("Male"), 420, 720));
        QVERIFY(ztest::pdfFind(w, QStringLiteral("BlueShield")).isEmpty());
        // Grid and captions in full.
        QVERIFY(pdfWordAt(w, QStringLiteral("Secondary"), 310, 580));
        QVERIFY(pdfWordAt(w, QStringLiteral("Group"), 400, 500));
    }

    // The rows sit on both sides of the page limit: 25 lines still fit on the sheet and the 26th
    // opens a second page. With 120 lines, 95 are left after the first sheet and they need two
    // more pages, which shows that the text can break more than once.
    void profileFreeText_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("93 texts: none") << false << 0 << 1;
        QTest::newRow("one line") << true << 1 << 1;
        QTest::newRow("fills the sheet") << true << 25 << 1;
        QTest::newRow("runs on to a second page") << true << 26 << 2;
        QTest::newRow("long") << true << 120 << 3;
    }
    void profileFreeText()
    {
        QFETCH(bool, given);
        QFETCH(int, lines);
        QFETCH(int, pages);
        QStringList text;
        // Each line ends in three spaces before its line break. They must not cost an extra line,
        // or the later lines would stand lower than the positions checked below.
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("Office%1 text   ").arg(i);
        const QString path = pdf(QStringLiteral("FreeText_Profile.pdf"));
        // With no lines the joined text is empty, and the flag goes along to the test record so
        // that the row without free text can build a different one.
        CPdfReport(m_folder.path()).WritePatientProfile(path, reportdata::profileRecord(text.join(QStringLiteral("\r\n")), given));
        ZTEST_VERIFY_PDF(path, pages);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // Without lines there are no positions to check, so the test ends here once the first word
        // is known to be absent.
        if (lines == 0) {
            QVERIFY(ztest::pdfFind(w, QStringLiteral("Office1")).isEmpty());
            return;
        }
        // From y 300 down every 10 points, above the signature box.
        QVERIFY(pdfWordAt(w, QStringLiteral("Office1"), 20, 300));
        if (lines >= 25)
            QVERIFY(pdfWordAt(w, QStringLiteral("Office25"), 20, 60));
        if (lines >= 26) {
            // The rest under the sheet's band on the next page.
            QVERIFY(pdfWordAt(w, QStringLiteral("Office26"), 20, 730, 2));
            QVERIFY(pdfWordAt(w, QStringLiteral("Patient"), 50, 765, 2));
            // Exactly one hit for each number shows that no line is lost or printed twice at a
            // page break. It relies on whole words being compared: Office1 must not be counted
            // again for Office10 or Office12.
            for (int i = 1; i <= lines; ++i)
                QCOMPARE(ztest::pdfFind(w, QStringLiteral("Office%1").arg(i)).size(), 1);
        }
        if (lines == 120)
            ztest::pdfPagePng(path, 2, QStringLiteral("pdf_profile_page2"));
    }

    // The second column is a piece of a regular expression, not plain text. With a middle initial,
    // any white space may stand between it and the first name.
    void progressNotesName_data()
    {
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("shownPattern");
        QTest::newRow("with middle initial") << QStringLiteral("Q") << QStringLiteral("Smith , John\\s+Q");
        QTest::newRow("without") << QString() << QStringLiteral("Smith , John");
    }
    void progressNotesName()
    {
        QFETCH(QString, middle);
        QFETCH(QString, shownPattern);
        const QString path = pdf(QStringLiteral("SJ000123_Visit.pdf"));
        CPdfReport(m_folder.path()).WriteProgressNotes(path, reportdata::visit(QStringLiteral("Healing well."), middle));
        ZTEST_VERIFY_PDF(path, 1);
        const QString page = ztest::pdfPages(path).value(0);
        // The name pattern is followed directly by white space and the next caption. In the row
        // without an initial, a stray letter after John would therefore break the match.
        const QRegularExpression nameLine(QStringLiteral("Patient Name:\\s+") + shownPattern
                                          + QStringLiteral("\\s+Visit Date:\\s+03/15/2024"));
        QVERIFY2(nameLine.match(page).hasMatch(), qPrintable(page));
    }

    // Checks the words by position first and then the drawn lines by colour, as text read back
    // from a PDF says nothing about the colour of a rule or band.
    void progressNotesPage()
    {
        const QString path = pdf(QStringLiteral("Notes_Visit.pdf"));
        CPdfReport(m_folder.path()).WriteProgressNotes(path, reportdata::visit(reportdata::longNote(6)));
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const struct { const char *text; double x, y; } places[] = {
            {"Progress", 60, 740}, {"Lakeside", 450, 740}, {"Patient", 55, 700}, {"Visit", 400, 700},
            {"Provider:", 55, 680}, {"Reason", 55, 640}, {"Smith", 180, 700}, {"03/15/2024", 480, 700},
            {"Dr.Adams", 180, 680}, {"Follow-up", 180, 660}, {"Post-op", 180, 640}, {"Notes:", 50, 580},
            {"Sentence1", 55, 558}, {"Signature:", 50, 40}, {"Date:", 400, 40},
        };
        for (const auto &p : places)
            QVERIFY2(pdfWordAt(w, QLatin1String(p.text), p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, QLatin1String(p.text))));
        // The note wrapped at 440 pixels: several lines 12 points apart.
        const QList<ztest::PdfWord> second = ztest::pdfFind(w, QStringLiteral("Sentence3"));
        QCOMPARE(second.size(), 1);
        // Sentence1 is on the first line at 558. A lower baseline for Sentence3 proves that the
        // note was wrapped and did not run on past the margin.
        QVERIFY(second.first().baseline() < 558);
        // The rule under the visit is black, not the band's blue (100 dpi:
        // y 600 is row 267, x 300 column 417).
        const QImage png(ztest::pdfPagePng(path, 1, QStringLiteral("pdf_progress_notes")));
        // The pixel positions below hold only for this size: 612 by 792 points at 100 dpi give 850
        // by 1100 pixels. Rows count from the top, so y 600 is (792 - 600) * 100 / 72, about 267,
        // and x 300 is about 417.
        QCOMPARE(png.size(), QSize(850, 1100));
        const QColor rule = png.pixelColor(417, 267);
        // Near black is enough, since a thin line may be blended with the paper around it when the
        // page is drawn. The limit of 60 still shuts out the blue of the band.
        QVERIFY2(rule.red() < 60 && rule.green() < 60 && rule.blue() < 60, qPrintable(rule.name()));
        const QColor band = png.pixelColor(417, 60); // y 750
        QVERIFY2(band.blue() > 200 && band.red() < 160, qPrintable(band.name()));
    }

    // A note too long for the page goes on to a second one, which repeats the patient's name and
    // the signature line. The lines are short, so none wraps and each line number gives an exact
    // height.
    void progressNotesLongNoteContinues()
    {
        QStringList lines;
        for (int i = 1; i <= 60; ++i)
            lines << QStringLiteral("Line%1").arg(i);
        const QString path = pdf(QStringLiteral("Long_Visit.pdf"));
        CPdfReport(m_folder.path()).WriteProgressNotes(path, reportdata::visit(lines.join(QStringLiteral("\r\n"))));
        ZTEST_VERIFY_PDF(path, 2);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // 43 lines from 558 down to 54, above the signature line.
        QVERIFY(pdfWordAt(w, QStringLiteral("Line1"), 55, 558));
        QVERIFY(pdfWordAt(w, QStringLiteral("Line43"), 55, 54));
        QVERIFY(pdfWordAt(w, QStringLiteral("Line44"), 55, 648, 2));
        QVERIFY(pdfWordAt(w, QStringLiteral("Line60"), 55, 648 - 16 * 12, 2));
        QVERIFY(pdfWordAt(w, QStringLiteral("Signature:"), 50, 40, 2));
        QVERIFY(pdfWordAt(w, QStringLiteral("Smith"), 180, 700, 2));
    }

    void progressNotesEmptyNote()
    {
        const QString path = pdf(QStringLiteral("Empty_Visit.pdf"));
        CPdfReport(m_folder.path()).WriteProgressNotes(path, reportdata::visit(QString()));
        ZTEST_VERIFY_PDF(path, 1);
        const QString page = ztest::pdfPages(path).value(0);
        // Skips the six characters of the caption "Notes:" itself. What then stands before
        // "Signature:" has to be white space only, as trimming must leave an empty string.
        const QString afterNotes = page.mid(page.indexOf(QStringLiteral("Notes:")) + 6);
        QCOMPARE(afterNotes.section(QStringLiteral("Signature:"), 0, 0).trimmed(), QString());
    }

    // The office type in the settings decides which captions go with the same seven amounts. The
    // last two captions, Others and Total Amount, are the same for both types.
    void feeCaptions_data()
    {
        QTest::addColumn<int>("officeType");
        QTest::addColumn<QStringList>("captions");
        const QStringList surgical{QStringLiteral("Surgeon Fee"), QStringLiteral("OR Fee"),
                                   QStringLiteral("Anesthesia Fee"), QStringLiteral("Implants"),
                                   QStringLiteral("Laboratory"), QStringLiteral("Others"),
                                   QStringLiteral("Total Amount")};
        QTest::newRow("surgical office") << 1 << surgical;
        QTest::newRow("general office")
            << 2
            << QStringList{QStringLiteral("Fee #1"), QStringLiteral("Fee #2"), QStringLiteral("Fee #3"),
                           QStringLiteral("Fee #4"), QStringLiteral("Fee #5"), QStringLiteral("Others"),
                           QStringLiteral("Total Amount")};
        // An unknown type is the surgical office's, not a missing document.
        QTest::newRow("unknown type") << 7 << surgical;
    }
    void feeCaptions()
    {
        // Both documents are written under the row's office type and checked afterwards. Each
        // amount is checked by position, and then together with its caption on one line of the
        // page text.
        QFETCH(int, officeType);
        QFETCH(QStringList, captions);
        zset::InstallSettings settings(m_folder.path());
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), officeType);
        const QString proposal = pdf(QStringLiteral("SJ000123_PriceGuote.pdf"));
        const QString invoice = pdf(QStringLiteral("SJ000123_cashInvoice.pdf"));
        // The rows reuse these two names, and another test writes the same invoice. Removing the
        // files first means that a file found later was made by this row.
        QFile::remove(proposal);
        QFile::remove(invoice);
        CPdfReport(m_folder.path()).WriteFeeProposal(proposal, reportdata::feeDocument());
        CPdfReport(m_folder.path()).WriteInvoice(invoice, reportdata::feeDocument());
        // The settings belong to the shared folder, so the surgical type is put back for the tests
        // that follow. This comes before the checks because a failed check leaves the function at
        // once and would skip it.
        settings.setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), 1);
        ZTEST_VERIFY_PDF(proposal, 1);
        ZTEST_VERIFY_PDF(invoice, 1);
        const QStringList fees{QStringLiteral("$4,500.00"), QStringLiteral("$1,200.00"), QStringLiteral("$800.00"),
                               QStringLiteral("$300.00"), QStringLiteral("$150.00"), QStringLiteral("$50.00"),
                               QStringLiteral("$7,000.00")};
        const QList<ztest::PdfWord> pw = ztest::pdfWords(proposal);
        const QList<ztest::PdfWord> iw = ztest::pdfWords(invoice);
        const QStringList proposalLines = ztest::pdfPages(proposal).value(0).split(QLatin1Char('\n'));
        const QStringList invoiceLines = ztest::pdfPages(invoice).value(0).split(QLatin1Char('\n'));
        // The proposal has its rows 20 points apart and the invoice 15. The total in row 6 is thus
        // at 450 - 120 = 330 in the first and at 400 - 90 = 310 in the second.
        for (int r = 0; r < 7; ++r) {
            QVERIFY2(pdfWordAt(pw, fees.at(r), 170, 450 - 20 * r), qPrintable(fees.at(r)));
            QVERIFY2(pdfWordAt(iw, fees.at(r), 450, 400 - 15 * r), qPrintable(fees.at(r)));
            // Ties a caption to its own amount. Finding both somewhere on the page would not
            // notice two captions that had changed places.
            const auto onOneLine = [&](const QStringList &lines) {
                for (const QString &line : lines)
                    if (line.contains(captions.at(r)) && line.contains(fees.at(r)))
                        return true;
                return false;
            };
            QVERIFY2(onOneLine(proposalLines), qPrintable(captions.at(r)));
            QVERIFY2(onOneLine(invoiceLines), qPrintable(captions.at(r)));
        }
    }

    void feeProposalPage()
    {
        const QString path = pdf(QStringLiteral("Smith_PriceGuote.pdf"));
        QStringList values = reportdata::feeDocument();
        // The names in FeeProposalValues are indexes into the value list. The invoice test changes
        // the same kind of list through CashInvoiceValues, so the order of the entries matters to
        // both writers.
        values[zpdf::FeeProposalValues::PatientName] = QStringLiteral("John Smith");
        CPdfReport(m_folder.path()).WriteFeeProposal(path, values);
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const struct { const char *text; double x, y; } places[] = {
            {"Professional", 50, 740}, {"Lakeside", 450, 740}, {"Date", 55, 620}, {"Procedure", 135, 620},
            {"Provider", 405, 620}, {"Consultant", 50, 100}, {"Patient", 335, 100}, {"Physician", 50, 80},
            {"Consultant", 335, 80}, {"03/15/2024", 400, 710}, {"John", 60, 700}, {"SJ000123-INV7", 400, 690},
            {"03/10/2024", 55, 590}, {"Rhinoplasty", 130, 590}, {"Dr.Adams", 400, 590}, {"03/14/2024", 55, 510},
            {"Follow-up", 130, 510}, {"Notes", 50, 270}, {"Payment", 100, 270},
        };
        for (const auto &p : places)
            QVERIFY2(pdfWordAt(w, QLatin1String(p.text), p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, QLatin1String(p.text))));
        const QString page = ztest::pdfPages(path).value(0);
        // Looks for $90.11, $91.11 and so on up to $94.11, none of which may appear on the
        // proposal.
        for (int r = 0; r < 5; ++r)
            QVERIFY(!page.contains(QStringLiteral("$9%1.11").arg(r)));
        // Payment, past due and due belong to the invoice only.
        QVERIFY(!page.contains(QStringLiteral("$2,000.00")));
        QVERIFY(!page.contains(QStringLiteral("Lakeside Surgical")));
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_fee_proposal"));
    }

    // The bill-to address is replaced by one whose second line is too wide. John is at 620 and the
    // street at 610; its overflow takes 600, so Springfield moves down to 590. The sender's lines
    // on the right keep their own spacing, with Chicago at 600.
    void invoicePage()
    {
        const QString path = pdf(QStringLiteral("SJ000123_cashInvoice.pdf"));
        QStringList values = reportdata::feeDocument();
        // A bill-to line wider than 150 pixels goes on to a further line.
        values[zpdf::CashInvoiceValues::BillTo] = QStringLiteral(
            "John Smith\r\n12 Elm Street Apartment 4B Rear Entrance\r\nSpringfield IL 62701");
        CPdfReport(m_folder.path()).WriteInvoice(path, values);
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const struct { const char *text; double x, y; } places[] = {
            {"Invoice", 360, 769}, {"Lakeside", 520, 770}, {"Bill", 330, 630}, {"Bill", 20, 630},
            {"Lakeside", 350, 620}, {"400", 350, 610}, {"Chicago", 350, 600},
            {"John", 60, 620}, {"12", 60, 610}, {"Springfield", 60, 590},
            {"Invoice", 360, 750}, {"03/15/2024", 455, 750}, {"SJ000123-INV7", 455, 730},
            {"Date", 55, 530}, {"03/10/2024", 55, 510}, {"Septoplasty", 130, 495}, {"Dr.Adams", 400, 450},
            {"Date", 200, 415}, {"Amount", 450, 415}, {"Payment", 50, 290}, {"03/16/2024", 200, 290},
            {"$2,000.00", 450, 290}, {"Past", 50, 275}, {"$100.00", 450, 275}, {"Due", 50, 260},
            {"$5,100.00", 450, 260}, {"Notes", 50, 200}, {"Payment", 100, 190},
        };
        for (const auto &p : places)
            QVERIFY2(pdfWordAt(w, QLatin1String(p.text), p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, QLatin1String(p.text))));
        const QString page = ztest::pdfPages(path).value(0);
        for (int r = 0; r < 5; ++r)
            QVERIFY(!page.contains(QStringLiteral("$9%1.11").arg(r)));
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_invoice"));
    }

    // Checks the bill with all its values first and then writes it once more with the last name
    // cleared.
    void insuranceBillPage()
    {
        const QString path = pdf(QStringLiteral("SJ000123_InsuranceInvoice.pdf"));
        CPdfReport(m_folder.path()).WriteInsuranceBill(path, reportdata::insuranceBill());
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const struct { const char *text; double x, y; } places[] = {
            {"Insurance", 50, 740}, {"Smith,John", 60, 710}, {"ID:", 350, 710}, {"Invoice#", 60, 690},
            {"Invoice", 350, 690}, {"Diagnosis", 55, 665}, {"Diagnosis1", 150, 665}, {"D470", 500, 665},
            {"Procedure5", 150, 530}, {"P30404", 500, 530}, {"Company", 55, 510}, {"BlueShield", 185, 510},
            {"Yes", 185, 450}, {"Pre-Authorozation:", 400, 495}, {"PA-778", 500, 495}, {"Ann", 500, 450},
            {"Date", 55, 430}, {"Amount", 500, 430}, {"03/20/2024", 55, 415}, {"Service5", 120, 355},
            {"$500.00", 500, 355}, {"Bill", 55, 330}, {"04/12/2024", 180, 330}, {"$52.50", 500, 330},
            {"Patient", 300, 285}, {"$58.50", 500, 285}, {"Balance", 55, 240}, {"$64.50", 500, 240},
            {"Notes", 50, 215}, {"Claim", 55, 200},
        };
        for (const auto &p : places)
            QVERIFY2(pdfWordAt(w, QLatin1String(p.text), p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, QLatin1String(p.text))));
        const QString page = ztest::pdfPages(path).value(0);
        QVERIFY(!page.contains(QStringLiteral("NeverShown")));
        QVERIFY(!page.contains(QStringLiteral("Qz")));
        QVERIFY(page.contains(QStringLiteral("Patient Resposibity (deductible) Amount:")));
        checkOrder(page, {QStringLiteral("Pre-Exisiting Cluase:"), QStringLiteral("Second Opinion:")});
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_insurance_bill"));

        // No last name: the comma stays.
        QStringList values = reportdata::insuranceBill();
        values[zpdf::InsuranceBillValues::LastName].clear();
        // Writes to the same path, so this bill replaces the one checked above and the earlier
        // word list no longer describes the file.
        CPdfReport(m_folder.path()).WriteInsuranceBill(path, values);
        QVERIFY(pdfWordAt(ztest::pdfWords(path), QStringLiteral(",John"), 60, 710));
    }

    // The three documents start their notes at different heights, so the first page holds a
    // different number of lines in each. The test therefore counts the lines on page 2 and does
    // not expect a fixed break.
    void longNotesContinue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("firstY");
        QTest::newRow("fee proposal") << QStringLiteral("proposal") << 100.0 << 270.0;
        QTest::newRow("invoice") << QStringLiteral("invoice") << 100.0 << 190.0;
        QTest::newRow("insurance bill") << QStringLiteral("insurance") << 55.0 << 200.0;
    }
    void longNotesContinue()
    {
        QFETCH(QString, kind);
        QFETCH(double, x);
        QFETCH(double, firstY);
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("Note%1").arg(i);
        const QString notes = lines.join(QStringLiteral("\r\n"));
        const QString path = pdf(kind + QStringLiteral("_long.pdf"));
        CPdfReport report(m_folder.path());
        if (kind == QLatin1String("insurance"))
            report.WriteInsuranceBill(path, reportdata::insuranceBill(notes));
        else if (kind == QLatin1String("invoice"))
            report.WriteInvoice(path, reportdata::feeDocument(notes));
        else
            report.WriteFeeProposal(path, reportdata::feeDocument(notes));
        ZTEST_VERIFY_PDF(path, 2);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(pdfWordAt(w, QStringLiteral("Note1"), x, firstY));
        // Every line once, the rest on page 2 from the top under "Notes".
        int onSecond = 0;
        for (int i = 1; i <= 40; ++i) {
            const QList<ztest::PdfWord> found = ztest::pdfFind(w, QStringLiteral("Note%1").arg(i));
            QCOMPARE(found.size(), 1);
            // The notes must stop above the bottom edge of the page; a line pushed below this
            // height counts as a failure even if a reader still finds its text.
            QVERIFY(found.first().baseline() >= 29.5);
            // The comparison adds 1 for a line on page 2 and 0 otherwise.
            onSecond += found.first().page == 2;
        }
        // Must hold before the next lookup: with no line on page 2 that lookup would ask for
        // Note41, which does not exist, and call first() on an empty list.
        QVERIFY(onSecond > 0);
        QVERIFY(pdfWordAt(w, QStringLiteral("Notes"), 50, 700, 2));
        // The first line on page 2 follows from the count: with 15 lines there it is 40 - 15 + 1 =
        // Note26. It has to stand close under the heading at 700.
        QVERIFY(ztest::pdfFind(w, QStringLiteral("Note%1").arg(40 - onSecond + 1), 2).first().baseline() > 685);
        if (kind == QLatin1String("proposal"))
            QVERIFY(pdfWordAt(w, QStringLiteral("Physician"), 50, 80, 2));
        if (kind == QLatin1String("invoice"))
            ztest::pdfPagePng(path, 2, QStringLiteral("pdf_invoice_page2"));
    }

    // The flag says whether the writer shows a message itself. The fee proposal shows none, but it
    // still has to raise the exception like the others.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("message");
        QTest::newRow("profile") << QStringLiteral("profile") << true;
        QTest::newRow("progress notes") << QStringLiteral("notes") << true;
        QTest::newRow("fee proposal") << QStringLiteral("proposal") << false;
        QTest::newRow("invoice") << QStringLiteral("invoice") << true;
        QTest::newRow("insurance bill") << QStringLiteral("insurance") << true;
        QTest::newRow("letter") << QStringLiteral("letter") << true;
        QTest::newRow("letters") << QStringLiteral("letters") << true;
        QTest::newRow("label") << QStringLiteral("label") << true;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, message);
        const QString path = pdf(kind + QStringLiteral("_old.pdf"));
        // The first write has no limit and must succeed, as its bytes are the old file that the
        // second write may not harm.
        write(kind, path);
        ZTEST_VERIFY_PDF(path, 1);
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray good = old.readAll();
        old.close();
        // Hidden files are listed too, so that a temporary file with a leading dot left by the
        // failed write would show up in the comparison below.
        const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);

        // The disk refuses the new file part-way (a file size limit holds
        // even for root, unlike folder permissions): told by its cause, the
        // account's limit, without the reader's line.
        ztest::ScriptedMessages messages;
        // Becomes true only for a failure of the File kind. A write that succeeds, or that fails
        // for another reason of the library, leaves it false and fails the test.
        bool thrown = false;
        {
            // The limit lives in this inner block so that it ends before the checks. It applies to
            // the second write only, not to anything the test does afterwards.
            const ztest::FileSizeLimit limit(200);
            try {
                write(kind, path);
            } catch (const zpdf::PdfReportError &e) {
                thrown = e.kind() == zpdf::PdfReportError::File;
            }
        }

        QVERIFY(thrown);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), good);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), before);
        if (message)
            QCOMPARE(messages.texts(),
                     QStringList{
                         QStringLiteral("The file would be larger than this account may write (\"%1\").").arg(path)});
        else
            QCOMPARE(messages.count(), 0);
    }

    // The frame every writer of the suite builds its document in (letters,
    // labels, the tracking report, planners, ...) holds more pages than the
    // library's one list of pages (32,767).
    void documentOfAnyPageCount()
    {
        // One more than the 32,767 that a single list holds, so the smallest count that needs more
        // than one list.
        constexpr int Pages = 32768;
        const QString path = pdf(QStringLiteral("Many_Pages.pdf"));
        ztest::ScriptedMessages messages;
        CPdfReport::write(m_folder.path(), path, true, CPdfReport::OnFailure::ShowAndPassOn,
                          [](zpdf::PdfDocument &doc) {
                              doc.addPages(Pages);
                              // Pages are counted from 0 here, while pdftotext below counts from
                              // 1. Index 32767 is therefore its page 32768, and finding the text
                              // there shows that the last page can really be drawn on.
                              doc.setPage(Pages - 1);
                              doc.setFontSize(10);
                              doc.text(60, 700, QStringLiteral("Last page"));
                          });
        // No message may have been shown: with this failure setting a problem would be told in a
        // box as well as raised.
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ztest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}).trimmed(),
                 QByteArray::number(Pages));
        // Reads the last page alone. Trimming takes off the line end and the form feed that
        // pdftotext puts after the page.
        QCOMPARE(ztest::runTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-f"), QString::number(Pages), QStringLiteral("-l"),
                                 QString::number(Pages), path, QStringLiteral("-")})
                     .trimmed(),
                 QByteArray("Last page"));
    }

    // Where the file cannot be put, in an office's report folder: what
    // stood in the way, with no reader's line (a folder in the
    // file's place, a file in the folder's, the folder gone, a folder this
    // account may not write, as "PDFReport" of mode 2550 is to everyone but
    // its owner, and what the administrator does about it); on a full disk,
    // the disk. A writer tells it in its own box, or passes it on to its
    // caller, whose one box gives the caller's line first. A full disk asks
    // for room.
    void unwritablePlaces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("passedOn");
        QTest::addColumn<QString>("where");
        // %1 the data folder, %2 the account, %3 the set-up command beside this
        // program, %4 the data folder's group.
        QTest::addColumn<QString>("cause");
        const struct
        {
            const char *name;
            const char *where;
            QString cause;
        } places[] = {
            {"folder in the file's place", "folder",
             QStringLiteral("\"%1/PDFReport/report.pdf\" is a folder, not a file.")},
            {"file in the folder's place", "file", QStringLiteral("\"%1/PDFReport\" is a file, not a folder.")},
            {"no such folder", "missing", QStringLiteral("The folder \"%1/PDFReport\" is missing.")},
            {"folder this account may not write", "readonly",
             QStringLiteral("The folder \"%1/PDFReport\" cannot be written by this account (%2): ask the "
                            "administrator to give the office's group write permission back\n(%3 %1 --group %4).")},
            {"full disk", "full",
             QStringLiteral("The disk that holds \"%1/PDFReport/report.pdf\" is full.\nPlease make room on the disk "
                            "and reprint.")},
        };
        // Three kinds of report with five places each give 15 rows, and the profile passed on to
        // its caller adds five more.
        for (const char *kind : {"profile", "invoice", "letters"}) {
            for (const auto &place : places) {
                QTest::addRow("%s, %s", kind, place.name)
                    << QString::fromLatin1(kind) << false << QString::fromLatin1(place.where) << place.cause;
            }
        }
        for (const auto &place : places) {
            QTest::addRow("profile passed on, %s", place.name)
                << QStringLiteral("profile") << true << QString::fromLatin1(place.where) << place.cause;
        }
    }
    void unwritablePlaces()
    {
        QFETCH(QString, kind);
        QFETCH(bool, passedOn);
        QFETCH(QString, where);
        QFETCH(QString, cause);
        // Root may write to a folder whatever its permissions say, so the read-only row means
        // something only under an ordinary account.
        if (where == QLatin1String("readonly"))
            ZTEST_AS_ORDINARY_USER();
        if (where == QLatin1String("full"))
            ZTEST_WHERE_DISKS_MOUNT();
        QTemporaryDir dir;
        // The expected message contains this path as text. Resolving symbolic links first keeps it
        // equal to the path the writer is given, even where the system's temporary folder is
        // itself a link.
        const QString data = QDir(dir.path()).canonicalPath();
        const QString reports = data + QStringLiteral("/PDFReport");
        QVERIFY(QDir().mkpath(reports));
        const QString path = reports + QStringLiteral("/report.pdf");
        // Declared after the temporary folder and outside the branches on purpose. It lasts until
        // the checks are done, and it is destroyed before the folder it was set up on is removed.
        std::unique_ptr<ztest::FullDisk> full;
        if (where == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (where == QLatin1String("file")) {
            // The folder has to go first, as a file cannot be created under a name that a folder
            // holds.
            QVERIFY(QDir(reports).removeRecursively());
            ztest::writeFile(reports);
        } else if (where == QLatin1String("missing")) {
            QVERIFY(QDir(reports).removeRecursively());
        } else if (where == QLatin1String("full")) {
            full = std::make_unique<ztest::FullDisk>(reports);
            // Without such a disk on this machine the row is skipped with the reason, not failed.
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            QVERIFY(full->fill());
        } else {
            // Read and enter are allowed for owner and group, but writing for nobody, not even the
            // owner. The path can still be looked up, so the missing permission to write is what
            // stops the report.
            QVERIFY(QFile::setPermissions(reports, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                       | QFile::ExeGroup));
        }
        // Fills in the four values in one pass, so a percent sign inside a path is not taken for
        // another placeholder. Texts that use only %1 ignore the other values.
        const QString told = cause.arg(
            data, ztest::accountName(),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-setup")),
            ztest::groupName(QFileInfo(data).groupId()));
        ztest::ScriptedMessages messages;
        // When passed on, the writer itself must stay silent and the caller's report gives the one
        // box, its own line above the cause. Otherwise the writer shows the cause alone and the
        // exception still arrives. Comparing the whole list of messages catches a second box in
        // either case.
        if (passedOn) {
            try {
                CPdfReport(data, CPdfReport::OnFailure::PassOn).WritePatientProfile(path, reportdata::profileRecord());
                QFAIL("a profile written where it cannot be");
            } catch (const std::exception &e) {
                zshared::ReportFailure(e, QStringLiteral("Unhandle exceptions"));
            }
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Unhandle exceptions\n\n") + told});
        } else {
            QVERIFY_THROWS_EXCEPTION(zpdf::PdfReportError, write(kind, path, data));
            QCOMPARE(messages.texts(), QStringList{told});
        }
        // Gives the owner write permission back for the clean-up of the temporary folder. The
        // result is not looked at, since in the row with the missing folder there is nothing to
        // change.
        QFile::setPermissions(reports, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // False both when nothing is there and when a folder is there, so the check also fits the
        // row where a folder stands in the file's place.
        QCOMPARE(QFileInfo(path).isFile(), false);
        // Nothing is left beside the disk's own filler.
        if (full)
            QCOMPARE(QDir(reports).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".filler")});
    }

    // Each failure in its own words: why the file's place could not be
    // written, after the reprint message where another program holds it.
    void failureWording_data()
    {
        QTest::addColumn<int>("kind");   // zpdf::PdfReportError::Kind, -1 for out of memory
        QTest::addColumn<int>("number"); // error number: the system's for a file, the library's else
        QTest::addColumn<QString>("told");
        using E = zpdf::PdfReportError;
        // The cause is given to the error as "the way it went"; the message must come out with a
        // capital letter and a full stop.
        const QString why = QStringLiteral("The way it went.");
        // The reader's line only where another program holds the file:
        // closing it mends nothing else.
        const QString held = CPdfReport::ReopenMessage + QStringLiteral("\n\n") + why;
        // These three numbers are the ones that put the reopen line in front of the cause. The
        // rows after them make sure that a missing right, a folder in the way or a failing disk do
        // not.
        QTest::newRow("file, busy") << int(E::File) << EBUSY << held;
        QTest::newRow("file, text busy") << int(E::File) << ETXTBSY << held;
        QTest::newRow("file, locked") << int(E::File) << EAGAIN << held;
        QTest::newRow("file, no right") << int(E::File) << EACCES << why;
        QTest::newRow("file, folder in its place") << int(E::File) << EISDIR << why;
        QTest::newRow("file, folder unreachable") << int(E::File) << 0 << why;
        QTest::newRow("file, disk failing") << int(E::File) << EIO << why;
        QTest::newRow("file, read-only disk") << int(E::File) << EROFS << why;
        // The request to make room comes after the cause on a new line, for a full disk and for a
        // used-up quota. A file over the size limit does not get it, since freeing space would not
        // help there.
        const QString makeRoom = QStringLiteral("\n") + CPdfReport::MakeRoomMessage;
        QTest::newRow("file, disk full") << int(E::File) << ENOSPC << why + makeRoom;
        QTest::newRow("file, quota used up") << int(E::File) << EDQUOT << why + makeRoom;
        QTest::newRow("file, size limit") << int(E::File) << EFBIG << why;
        QTest::newRow("file, open-files limit") << int(E::File) << EMFILE << why;
        QTest::newRow("file, the computer's open files") << int(E::File) << ENFILE << why;
        QTest::newRow("library, page list full")
            << int(E::Library) << 0x1001
            << QStringLiteral(
                   "The PDF library could not make this file (error 0x1001, detail 7).\nNothing was written.");
        // One number of the library is told in the same words as std::bad_alloc in the next row,
        // so running out of memory reads the same wherever it happens.
        QTest::newRow("library, no memory") << int(E::Library) << 0x1015 << CPdfReport::NoMemoryMessage;
        QTest::newRow("out of memory") << -1 << 0 << CPdfReport::NoMemoryMessage;
        QTest::newRow("no document") << int(E::NoDocument) << 0 << QStringLiteral("cannot create Pdf Document object.");
        QTest::newRow("nothing to print") << int(E::NoPages) << 0 << CPdfReport::NothingToPrintMessage;
    }
    void failureWording()
    {
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(QString, told);
        using E = zpdf::PdfReportError;
        // Minus one is no Kind at all; it selects a plain std::bad_alloc, which shows that
        // FailureMessage also takes exceptions that are not a PdfReportError. The other errors are
        // built with detail 7, the value the library row expects to see printed.
        if (kind < 0)
            QCOMPARE(CPdfReport::FailureMessage(std::bad_alloc()), told);
        else if (kind == E::File)
            QCOMPARE(CPdfReport::FailureMessage(E::fileError(QStringLiteral("the way it went"), number)), told);
        else
            QCOMPARE(CPdfReport::FailureMessage(E(E::Kind(kind), QString(), unsigned(number), 7)), told);
    }
};

// The include that follows brings in the code moc generates for the class above. It has to stand
// after the class, because a Q_OBJECT class declared in a .cpp file has no header through which
// that code could see it.
ZENTA_TEST_MAIN(tst_PdfReport)
#include "tst_pdfreport.moc"
