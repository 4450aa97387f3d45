#include "shared/pdf/PdfDocument.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/ReplaceFile.h"
#include "platform/os/WriteAll.h"
#include "shared/pdf/PdfReportError.h"
#include "shared/pdf/PdfStreamFile.h"
#include "shared/pdf/ReportFileName.h"

// The library's own records of a page (its content stream, the fonts its
// resources name): what it would write of the page when it saves, which a
// streamed document writes as soon as the page is finished.
#include <hpdf_list.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <QFile>
#include <QScopeGuard>
#include <QRandomGenerator>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

void PdfErrorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void *userData)
{
    // Taken first: a failed write of the file has just set it.
    const int systemError = errno;
    std::printf("ERROR: error_no=%04X, detail_no=%u\n", unsigned(errorNo), unsigned(detailNo));
    std::fflush(stdout);
    auto *record = static_cast<zpdf::PdfErrorRecord *>(userData);
    if (record && record->errorNo == HPDF_OK) {
        record->errorNo = errorNo;
        record->detailNo = detailNo;
        record->systemError = systemError;
    }
}

namespace zpdf {

QByteArray toWinAnsi(const QString &text)
{
    // The characters of Windows code page 1252 at 0x80 to 0x9f; the rest of
    // 0xa0 to 0xff is Latin-1.
    static const char16_t high[32] = {
        0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
        0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0,
        0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
        0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178,
    };
    QByteArray out(text.size(), Qt::Uninitialized);
    char *to = out.data();
    const QChar *from = text.constData();
    const QChar *end = from + text.size();
    for (; from < end; ++from) {
        const char16_t c = from->unicode();
        if (c < 0x20 || c == 0x7f) {
            *to++ = ' ';
        } else if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) {
            *to++ = char(c);
        } else {
            char byte = '?';
            for (int i = 0; i < 32; ++i) {
                if (high[i] != 0 && high[i] == c) {
                    byte = char(0x80 + i);
                    break;
                }
            }
            // A character outside the basic plane is one "?".
            if (from->isHighSurrogate() && from + 1 < end && from[1].isLowSurrogate())
                ++from;
            *to++ = byte;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

namespace {

// A streamed document's pages are drawn in a library document that is made
// anew once it has made this many, all written out: the pages it keeps
// stay few (their content goes as each is written, some 5 KB of records a
// page stay), and making one (some 20 microseconds) is rare.
constexpr int LibraryPagesKept = 128;

} // namespace

PdfDocument::PdfDocument(bool compress)
{
    newLibraryDocument(compress);
}

PdfDocument::PdfDocument(bool compress, int fd)
{
    // The library only draws the pages; the file compresses their content
    // as it writes it.
    newLibraryDocument(false);
    m_stream = std::make_unique<PdfStreamFile>(fd, compress, PagesPerList);
}

PdfDocument::~PdfDocument()
{
    if (m_doc)
        HPDF_Free(m_doc);
}

void PdfDocument::newLibraryDocument(bool compress)
{
    if (m_doc) {
        HPDF_Free(m_doc);
        m_doc = nullptr;
        m_font = nullptr;
    }
    m_doc = HPDF_New(PdfErrorHandler, &m_error);
    if (!m_doc)
        throw PdfReportError(PdfReportError::NoDocument, QStringLiteral("cannot create Pdf Document object."));
    m_libraryPages = 0;
    // Before the first page: the library hangs the pages in lists of this
    // many under the document's own list, which then holds a list per
    // thousand pages instead of every page (its limit is 32,767 entries:
    // the letters of a large category pass it).
    HPDF_SetPagesConfiguration(m_doc, PagesPerList);
    if (compress)
        HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
    // WinAnsi rather than the font's built-in encoding: the names and
    // addresses of an office's patients carry accented letters.
    m_font = HPDF_GetFont(m_doc, "Helvetica", "WinAnsiEncoding");
    check();
}

HPDF_Doc PdfDocument::handle() const
{
    if (m_stream)
        throw std::logic_error("a streamed PDF document has no library document of its own");
    return m_doc;
}

int PdfDocument::open(int index) const
{
    if (index < m_first)
        throw std::logic_error("a PDF page drawn on after it was finished");
    Q_ASSERT(index - m_first < m_pages.size());
    return index - m_first;
}

void PdfDocument::finishPages()
{
    for (const PageEntry &entry : std::as_const(m_pages)) {
        auto *attr = static_cast<HPDF_PageAttr>(entry.page->attr);
        // What the library keeps in the page's resources besides the
        // fonts (pictures, graphics states) has no place in a streamed
        // document.
        if (attr->xobjects || attr->ext_gstates)
            throw std::logic_error("a streamed PDF page with resources other than its font");
        QList<QByteArray> fontNames;
        if (attr->fonts) {
            for (HPDF_UINT i = 0; i < attr->fonts->list->count; ++i) {
                const auto *element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(attr->fonts->list, i));
                if (HPDF_Dict_GetItem(attr->fonts, element->key, HPDF_OCLASS_DICT) != m_font)
                    throw std::logic_error("a streamed PDF page with a font of its own");
                fontNames << QByteArray(element->key);
            }
        }
        // The content as the library holds it, in its buffers, written
        // from there.
        HPDF_Stream content = attr->stream;
        QList<QByteArrayView> pieces;
        if (HPDF_Stream_Size(content) > 0) {
            for (HPDF_UINT i = 0, count = HPDF_MemStream_GetBufCount(content); i < count; ++i) {
                HPDF_UINT length = 0;
                const HPDF_BYTE *piece = HPDF_MemStream_GetBufPtr(content, i, &length);
                check();
                pieces << QByteArrayView(piece, qsizetype(length));
            }
        }
        m_stream->writePage(entry.id, HPDF_Page_GetWidth(entry.page), HPDF_Page_GetHeight(entry.page), pieces,
                            fontNames);
        // The library's copy goes at once; its page records with the
        // document, once a few more are written.
        HPDF_MemStream_FreeData(content);
    }
    m_first += int(m_pages.size());
    m_pages.clear();
    m_current = -1;
}

void PdfDocument::check() const
{
    if (m_error.errorNo != HPDF_OK)
        throw PdfReportError(PdfReportError::Library,
                             QStringLiteral("PDF library error %1, detail %2")
                                 .arg(unsigned(m_error.errorNo), 4, 16, QLatin1Char('0'))
                                 .arg(unsigned(m_error.detailNo)),
                             unsigned(m_error.errorNo), unsigned(m_error.detailNo));
}

void PdfDocument::addPages(int count, double width, double height)
{
    if (m_stream) {
        finishPages();
        if (m_libraryPages >= LibraryPagesKept)
            newLibraryDocument(false);
    }
    for (int i = 0; i < count; ++i) {
        HPDF_Page page = HPDF_AddPage(m_doc);
        check();
        HPDF_Page_SetWidth(page, HPDF_REAL(width));
        HPDF_Page_SetHeight(page, HPDF_REAL(height));
        check();
        m_pages.append(PageEntry{page, State{}, m_stream ? m_stream->addPage() : 0});
        ++m_libraryPages;
    }
    if (m_current < 0 && !m_pages.isEmpty())
        m_current = m_first;
}

void PdfDocument::setPage(int index)
{
    Q_ASSERT(index >= 0 && index < pageCount());
    open(index);
    m_current = index;
}

PdfDocument::PageEntry &PdfDocument::current()
{
    Q_ASSERT(m_current >= m_first);
    return m_pages[m_current - m_first];
}

double PdfDocument::pageWidth() const
{
    return HPDF_Page_GetWidth(page(m_current));
}

double PdfDocument::pageHeight() const
{
    return HPDF_Page_GetHeight(page(m_current));
}

void PdfDocument::setOutline(const QByteArray &title)
{
    if (!m_stream)
        throw std::logic_error("an outline of a kept PDF document");
    m_stream->setOutline(title);
}

void PdfDocument::addOutlineEntry(const QByteArray &title, int index)
{
    if (!m_stream)
        throw std::logic_error("an outline of a kept PDF document");
    const PageEntry &entry = m_pages.at(open(index));
    m_stream->addOutlineEntry(title, entry.id, HPDF_Page_GetHeight(entry.page));
}

void PdfDocument::finish()
{
    if (!m_stream)
        throw std::logic_error("a kept PDF document is saved, not finished");
    finishPages();
    m_stream->finish();
    HPDF_Free(m_doc);
    m_doc = nullptr;
}

void PdfDocument::applyText()
{
    PageEntry &p = current();
    if (p.applied.fontSize != m_want.fontSize) {
        HPDF_Page_SetFontAndSize(p.page, m_font, HPDF_REAL(m_want.fontSize));
        p.applied.fontSize = m_want.fontSize;
    }
    if (!(p.applied.fill == m_want.fill)) {
        HPDF_Page_SetRGBFill(p.page, HPDF_REAL(m_want.fill.r), HPDF_REAL(m_want.fill.g), HPDF_REAL(m_want.fill.b));
        p.applied.fill = m_want.fill;
    }
}

void PdfDocument::applyLine()
{
    PageEntry &p = current();
    if (p.applied.lineWidth != m_want.lineWidth) {
        HPDF_Page_SetLineWidth(p.page, HPDF_REAL(m_want.lineWidth));
        p.applied.lineWidth = m_want.lineWidth;
    }
    if (!(p.applied.stroke == m_want.stroke)) {
        HPDF_Page_SetRGBStroke(p.page, HPDF_REAL(m_want.stroke.r), HPDF_REAL(m_want.stroke.g),
                               HPDF_REAL(m_want.stroke.b));
        p.applied.stroke = m_want.stroke;
    }
}

void PdfDocument::text(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = toWinAnsi(text);
    HPDF_Page page = current().page;
    HPDF_Page_BeginText(page);
    applyText();
    HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(y));
    HPDF_Page_ShowText(page, bytes.constData());
    HPDF_Page_EndText(page);
    check();
}

double PdfDocument::textWidth(const QString &text) const
{
    const QByteArray bytes = toWinAnsi(text);
    const HPDF_TextWidth width = HPDF_Font_TextWidth(m_font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                                     HPDF_UINT(bytes.size()));
    return double(width.width) * m_want.fontSize / 1000.0;
}

void PdfDocument::textLines(double x, double y, double leading, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    HPDF_Page page = current().page;
    HPDF_Page_BeginText(page);
    applyText();
    HPDF_Page_SetTextLeading(page, HPDF_REAL(leading));
    HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(y));
    for (const QString &line : lines) {
        if (line.isEmpty())
            HPDF_Page_MoveToNextLine(page);
        else
            HPDF_Page_ShowTextNextLine(page, toWinAnsi(line).constData());
    }
    HPDF_Page_EndText(page);
    check();
}

void PdfDocument::textRect(double left, double top, double right, double bottom, const QString &text)
{
    if (text.isEmpty())
        return;
    HPDF_Page page = current().page;
    HPDF_Page_BeginText(page);
    applyText();
    // A text longer than the box is cut by the library, which says so in
    // the result and not through the error handler.
    HPDF_Page_TextRect(page, HPDF_REAL(left), HPDF_REAL(top), HPDF_REAL(right), HPDF_REAL(bottom),
                       toWinAnsi(text).constData(), HPDF_TALIGN_LEFT, nullptr);
    HPDF_Page_EndText(page);
    check();
}

void PdfDocument::line(double x1, double y1, double x2, double y2)
{
    strokePaths({{x1, y1, x2, y2}});
}

void PdfDocument::strokePaths(const QList<QList<double>> &paths)
{
    HPDF_Page page = current().page;
    applyLine();
    for (const QList<double> &path : paths) {
        for (qsizetype i = 0; i + 1 < path.size(); i += 2) {
            if (i == 0)
                HPDF_Page_MoveTo(page, HPDF_REAL(path.at(i)), HPDF_REAL(path.at(i + 1)));
            else
                HPDF_Page_LineTo(page, HPDF_REAL(path.at(i)), HPDF_REAL(path.at(i + 1)));
        }
    }
    HPDF_Page_Stroke(page);
    check();
}

HPDF_Image PdfDocument::loadJpeg(const QString &path)
{
    if (m_stream)
        throw std::logic_error("a picture in a streamed PDF document");
    // Read here, and only from a file of the folder (the library would open
    // a FIFO in its place and wait for good, and read through a link).
    QByteArray bytes;
    // The cause is what the read answered for the file.
    if (!zos::readFolderFile(QString(), path, &bytes))
        throw PdfReportError(PdfReportError::Library, zos::fileReadCause(path, errno));
    if (bytes.isEmpty())
        throw PdfReportError(PdfReportError::Library, QStringLiteral("\"%1\" is empty").arg(path));
    HPDF_Image image = HPDF_LoadJpegImageFromMem(m_doc, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()),
                                                 HPDF_UINT(bytes.size()));
    check();
    return image;
}

void PdfDocument::drawImage(HPDF_Image image, double x, double y, double width, double height)
{
    HPDF_Page_DrawImage(current().page, image, HPDF_REAL(x), HPDF_REAL(y), HPDF_REAL(width), HPDF_REAL(height));
    check();
}

QByteArray PdfDocument::bytes()
{
    if (m_stream)
        throw std::logic_error("a streamed PDF document is written as it is drawn");
    HPDF_SaveToStream(m_doc);
    check();
    const HPDF_UINT32 size = HPDF_GetStreamSize(m_doc);
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    HPDF_UINT32 got = size;
    if (size > 0)
        HPDF_ReadFromStream(m_doc, reinterpret_cast<HPDF_BYTE *>(out.data()), &got);
    check();
    out.truncate(qsizetype(got));
    return out;
}

namespace {

// The file written, through the descriptor held (its /proc/self/fd name).
bool endsWithEndMark(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    // Through the descriptor held.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    return file.read(16).trimmed().endsWith("%%EOF");
}

} // namespace

void PdfDocument::saveTo(const QString &dataFolder, const QString &path)
{
    if (m_stream)
        throw std::logic_error("a streamed PDF document is written as it is drawn");
    // The library writes the document straight into the temporary file: no
    // copy of the whole document in memory on the way. It opens the file by
    // a name that reaches it only while the descriptor stays open, so that
    // is closed last.
    replaceFile(dataFolder, path, [this](int fd, const QByteArray &temporary) {
        const auto closed = qScopeGuard([fd] { ::close(fd); });
        errno = 0;
        // Through the descriptor held: the name reaches the open file itself.
        const HPDF_STATUS status = HPDF_SaveToFile(m_doc, temporary.constData());
        const int afterSave = errno;
        if (status == HPDF_FILE_IO_ERROR || status == HPDF_FILE_OPEN_ERROR) {
            // A file that cannot be written is told as such, as every other
            // write of a report file is; the document itself is sound.
            const int error = m_error.systemError != 0 ? m_error.systemError : afterSave != 0 ? afterSave : EIO;
            HPDF_ResetError(m_doc);
            m_error = PdfErrorRecord{};
            throw std::system_error(error, std::generic_category());
        }
        check();
        // The library does not look at what closing its file gave: a disk
        // that ran full (or a size limit) while the last part was flushed
        // shows as a file cut short, without the document's end mark; the
        // failed flush left its error number.
        if (!endsWithEndMark(temporary))
            throw std::system_error(afterSave != 0 ? afterSave : EIO, std::generic_category());
    });
}

void writeStreamed(const QString &dataFolder, const QString &path, bool compress,
                   const std::function<void(PdfDocument &)> &draw)
{
    replaceFile(dataFolder, path, [&](int fd, const QByteArray &) {
        bool closed = false;
        const auto closeOnFailure = qScopeGuard([&] {
            if (!closed)
                ::close(fd);
        });
        {
            PdfDocument doc(compress, fd);
            draw(doc);
            doc.finish();
        }
        // What the file system reports only as the file closes (a share
        // that ran out of room) is a failure of the file too.
        closed = true;
        if (::close(fd) != 0)
            throw std::system_error(errno, std::generic_category());
    });
}

void replaceFile(const QString &dataFolder, const QString &path, const QByteArray &content)
{
    replaceFile(dataFolder, path, [&content](int fd, const QByteArray &) {
        int code = zos::writeAll(fd, content);
        if (::close(fd) != 0 && code == 0)
            code = errno;
        if (code != 0)
            throw std::system_error(code, std::generic_category());
    });
}

void replaceFile(const QString &dataFolder, const QString &path,
                 const std::function<void(int fd, const QByteArray &temporary)> &write)
{
    // Reports are made again at will, so no sync to the disk: renaming over
    // the old file is what keeps a half-written file out of its place.
    QString why;
    int code = 0;
    const bool replaced = zos::replaceFileIn(
        dataFolder, path,
        [&write](int fd, const QByteArray &temporary) {
            try {
                write(fd, temporary);
            } catch (const std::system_error &e) {
                return e.code().value();
            }
            return 0;
        },
        &why, &code);
    if (!replaced)
        throw PdfReportError::fileError(why, code);
}

} // namespace zpdf
