#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "shared/pdf/PageOutput.h"

#include <hpdf.h>

#include <functional>
#include <memory>

namespace zpdf {

class PdfStreamFile;

struct Rgb
{
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{1, 1, 1};
inline constexpr Rgb Red{1, 0, 0};
inline constexpr Rgb BandBlue{0.5, 0.5, 0.9};

inline constexpr double LetterWidth = 612;
inline constexpr double LetterHeight = 792;

// What the library's error handler noted for one document: the first
// failure (later ones follow from it).
struct PdfErrorRecord
{
    HPDF_STATUS errorNo = HPDF_OK;
    HPDF_STATUS detailNo = 0;
    // The system's error number as the library met the failure (what a
    // failed write of the file gave).
    int systemError = 0;
};

// One PDF document of the report writers, drawn with libhpdf in the
// standard Helvetica font. The library calls its error handler for a
// failing operation; the handler only notes the failure, and every step
// here looks at the note and raises PdfReportError, so no jump ever crosses
// C++ frames. The graphics state the writers set (font size, colours, line
// width) carries over from one drawing to the next, as on the page itself;
// it is sent to the page only where it changes.
//
// A streamed document (PageOutput::Streamed) is drawn page after page:
// adding pages finishes every page before them, which then goes to the file
// (its content as the library made it) and can no longer be drawn on. Its
// pages hold text and lines; it has no pictures and no open action, and the
// outline is its own (setOutline).
class PdfDocument
{
public:
    // Creates the document; full compression when asked. Throws
    // PdfReportError(NoDocument) when the library gives none. Its pages hang
    // in a tree of page lists (PagesPerList each), so a document holds any
    // number of pages: one flat list stops at the library's 32,767.
    explicit PdfDocument(bool compress);
    // A streamed document written into the open file fd (left open): its
    // beginning now, each page as it is finished, the rest by finish().
    // A failed write throws std::system_error with its error number.
    PdfDocument(bool compress, int fd);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // The library's document of a kept document (a streamed one has none
    // that lasts).
    HPDF_Doc handle() const;

    static constexpr unsigned PagesPerList = 1000;

    // Appends pages of the given size in points; the first page added
    // becomes the current page when there was none. In a streamed document
    // the pages before them are finished first.
    void addPages(int count, double width = LetterWidth, double height = LetterHeight);
    int pageCount() const { return m_first + int(m_pages.size()); }
    // A page not yet finished.
    HPDF_Page page(int index) const { return m_pages.at(open(index)).page; }
    // Makes page index (not yet finished) the one the drawing calls draw on.
    void setPage(int index);
    int currentPage() const { return m_current; }
    double pageWidth() const;
    double pageHeight() const;

    // State for the following drawing.
    void setFontSize(double size) { m_want.fontSize = size; }
    void setFill(Rgb colour) { m_want.fill = colour; }
    void setStroke(Rgb colour) { m_want.stroke = colour; }
    void setLineWidth(double width) { m_want.lineWidth = width; }
    double fontSize() const { return m_want.fontSize; }
    Rgb fill() const { return m_want.fill; }

    // One text object with the text's baseline starting at (x, y); an
    // empty text draws nothing.
    void text(double x, double y, const QString &text);
    // The width in points of text in the document's font at the font size set.
    double textWidth(const QString &text) const;
    // One text object: lines one leading apart, the first one leading
    // below (x, y).
    void textLines(double x, double y, double leading, const QStringList &lines);
    // The library's own wrapping text box (left aligned); what does not fit
    // the box is left out.
    void textRect(double left, double top, double right, double bottom, const QString &text);
    // One stroked line.
    void line(double x1, double y1, double x2, double y2);
    // Several open paths stroked together: each entry is one polyline of
    // x, y pairs.
    void strokePaths(const QList<QList<double>> &paths);

    // The JPEG image at path (the file is read now).
    HPDF_Image loadJpeg(const QString &path);
    void drawImage(HPDF_Image image, double x, double y, double width, double height);

    // The library's error state: throws PdfReportError(Library) when a
    // library operation has failed since the document was made.
    void check() const;

    // A streamed document opens with its outline shown: one top entry of
    // this title, opened, and under it the entries added, each leading to
    // the top of its page (not yet finished) at zoom 1. Titles in PDF's
    // text encoding (toPdfDocText).
    void setOutline(const QByteArray &title);
    void addOutlineEntry(const QByteArray &title, int page);
    // A streamed document's end: its last pages and the rest of the file
    // written. Nothing can be drawn after.
    void finish();

    // The finished document as PDF bytes (a kept document).
    QByteArray bytes();
    // Writes the finished document to path, a file of a folder inside
    // dataFolder (empty: the current folder): into a new file beside it
    // first, which then takes the place of the old one, so a failure leaves
    // the last good file as it was (a kept document). The folders between are reached
    // without following a link (see zos::replaceFileIn): a link put in the
    // place of the report folder while the program runs is removed, and
    // what it points to never written. Throws PdfReportError(File) with the
    // system's error number of the step that failed.
    void saveTo(const QString &dataFolder, const QString &path);

private:
    struct State
    {
        double fontSize = 0;   // 0: no font set on the page yet
        Rgb fill = Black;
        Rgb stroke = Black;
        double lineWidth = 1;
    };
    struct PageEntry
    {
        HPDF_Page page = nullptr;
        State applied;
        unsigned id = 0; // a streamed page's object number
    };

    void newLibraryDocument(bool compress);
    int open(int index) const;
    void finishPages();
    void applyText();
    void applyLine();
    PageEntry &current();

    HPDF_Doc m_doc = nullptr;
    HPDF_Font m_font = nullptr;
    PdfErrorRecord m_error;
    // The pages not yet finished (a kept document's every page), from page
    // m_first on.
    QList<PageEntry> m_pages;
    int m_first = 0;
    int m_current = -1;
    State m_want;
    std::unique_ptr<PdfStreamFile> m_stream;
    // Pages the library's document of a streamed one has made: it is
    // made anew after a few, once they are all written.
    int m_libraryPages = 0;
};

// Makes a streamed document, lets draw fill it and puts it in path's place
// as saveTo does, each page written into the new file as it is finished:
// a failure at any point (a full disk half way, the library, draw's own)
// leaves the last good file as it was and no partial file.
void writeStreamed(const QString &dataFolder, const QString &path, bool compress,
                   const std::function<void(PdfDocument &)> &draw);

// Puts content in the place of the file at path inside dataFolder (as
// saveTo reaches it): written in full to a new file beside it first (in
// the user's usual file mode), which then replaces the old one, so a
// failure at any step leaves the last good file as it was and no partial
// file behind. Throws PdfReportError(File) with the system's error number.
void replaceFile(const QString &dataFolder, const QString &path, const QByteArray &content);
// The same with the writing left to write: it is handed the open temporary
// file and a path reaching that file while it is open, and closes the
// file. A std::system_error it throws is told as PdfReportError(File) with
// its error number; the temporary file never stays behind.
void replaceFile(const QString &dataFolder, const QString &path,
                 const std::function<void(int fd, const QByteArray &temporary)> &write);

// Text for the library's standard fonts in their WinAnsi encoding: what
// that encoding lacks becomes "?", control characters become blanks.
QByteArray toWinAnsi(const QString &text);

} // namespace zpdf

// The error handler the writers give the library. It prints
// "ERROR: error_no=%04X, detail_no=%u" to the standard output (nobody sees
// it in a windowed program; it helps whoever runs one from a terminal) and
// notes the error in the PdfErrorRecord passed as user data.
void PdfErrorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void *userData);
