#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace ztest {

// A PDF read back with the outside readers (poppler's pdftotext, pdfinfo,
// pdftoppm and qpdf), as an office's PDF reader would show it.

// One word as pdftotext -bbox places it: page from 1, box in points with y
// from the top of the page.
struct PdfWord
{
    int page = 0;
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double pageHeight = 0;

    // The word's baseline in PDF coordinates (from the bottom of the page).
    // poppler's box runs from the font's ascent to its descent; for the
    // standard Helvetica the descent is 0.207 and the box 0.925 of the size.
    double baseline() const { return pageHeight - yMax + (yMax - yMin) * 0.207 / 0.925; }
};

// pdftotext -layout: the pages' text, one string per page.
QStringList pdfPages(const QString &path);
// All pages' text in one string (pages separated by form feeds).
QString pdfText(const QString &path);
// Every word with its box.
QList<PdfWord> pdfWords(const QString &path);
// The words on page (from 1) whose text is text, in reading order.
QList<PdfWord> pdfFind(const QList<PdfWord> &words, const QString &text, int page = 0);
// Whether a word text starts at x with its baseline at y (PDF coordinates,
// from the bottom) on page, within tolerance points.
bool pdfWordAt(const QList<PdfWord> &words, const QString &text, double x, double y, int page = 1,
               double tolerance = 1.0);
// Where the words text stand ("p1 (x, baseline) ..."), for failure messages.
QString pdfWordPlaces(const QList<PdfWord> &words, const QString &text);
// Page sizes in points.
QList<QSizeF> pdfPageSizes(const QString &path);
// qpdf --check: empty when the file passes, else qpdf's report.
QString qpdfProblems(const QString &path);
// What is wrong with a document that should pass qpdf --check and have
// pages pages of pageSize points; empty when nothing is.
QString pdfDocumentProblems(const QString &path, int pages, QSizeF pageSize = QSizeF(612, 792));
// Fails the running test when the document is not as pdfDocumentProblems
// wants it: ZTEST_VERIFY_PDF(path, pages[, pageSize]).
#define ZTEST_VERIFY_PDF(path, ...)                                                          \
    do {                                                                                     \
        const QString pdfProblems_ = ztest::pdfDocumentProblems(path, __VA_ARGS__);           \
        QVERIFY2(pdfProblems_.isEmpty(), qPrintable(pdfProblems_));                          \
    } while (false)

// qpdf --json output of the document (outlines, pages, ...).
QByteArray qpdfJson(const QString &path);

// What a page is made of, as qpdf reads it: what two documents must share
// to show the same page.
struct PdfPageLayout
{
    QString mediaBox;   // its numbers, as JSON
    QByteArray content; // the content streams, decoded and joined
    QStringList fonts;  // "name BaseFont Encoding" of each font its resources name
    QString procSet;    // as JSON
    bool operator==(const PdfPageLayout &o) const = default;
};
// Every page's layout, in order; empty when qpdf cannot read the file.
QList<PdfPageLayout> pdfPageLayouts(const QString &path);
// Renders page (from 1) to <name>.png in the build's screenshot folder at
// dpi; returns the PNG's path.
QString pdfPagePng(const QString &path, int page, const QString &name, int dpi = 100);
// Runs an outside program; its standard output (empty when it failed).
QByteArray runTool(const QString &program, const QStringList &arguments);

} // namespace ztest
