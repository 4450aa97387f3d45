/*
 * Writes a PDF front to back while it is being composed, so finished pages need not stay in
 * memory. An object number comes from reserve(), which opens a slot in m_offsets; beginObject()
 * fills the slot with the object's position and put() appends its bytes to the buffer that flush()
 * empties into the descriptor. Numbers can therefore be referred to before their objects exist. A
 * page must go through addPage() before writePage(), and setOutline() must come before
 * addOutlineEntry(). finish() comes last: it writes the objects that needed the complete lists,
 * then the cross-reference table built from m_offsets.
 */
#include "shared/pdf/PdfStreamFile.h"

#include "platform/os/WriteAll.h"

#include <hpdf.h>
#include <hpdf_consts.h>
#include <hpdf_utils.h>
#include <hpdf_version.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace zpdf {

namespace {

// Written to the descriptor in pieces of about this size.
constexpr qsizetype BufferBytes = 256 * 1024;

QByteArray number(unsigned value)
{
    return QByteArray::number(value);
}

QByteArray reference(unsigned id)
{
    return number(id) + " 0 R";
}

// A real as the library writes one (its own conversion: its reals are
// single precision, written with five decimals at most).
QByteArray real(double value)
{
    char text[HPDF_TMP_BUF_SIZ];
    const char *end = HPDF_FToA(text, HPDF_REAL(value), text + sizeof(text) - 1);
    return QByteArray(text, end - text);
}

// A literal string: the printable ASCII as it is but the parentheses and
// the backslash, every other byte as an octal escape.
QByteArray literal(const QByteArray &text)
{
    QByteArray out("(");
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Three octal digits are written each time, so a digit that follows in the text is not
        // taken into the escape: "(" is 0x28 and becomes \050.
        if (byte < 0x20 || byte > 0x7e || c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += char('0' + (byte >> 6));
            out += char('0' + ((byte >> 3) & 7));
            out += char('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out + ')';
}

} // namespace

// A pagesPerList of 0 is raised to 1, since addPage() and writePage() divide by it. The four
// numbers reserved here are 1 to 4; the catalog and the page root stay unwritten until finish().
PdfStreamFile::PdfStreamFile(int fd, bool compress, unsigned pagesPerList)
    : m_fd(fd)
    , m_compress(compress)
    , m_pagesPerList(pagesPerList < 1 ? 1 : pagesPerList)
{
    m_buffer.reserve(BufferBytes + 64 * 1024);
    put(QByteArray("%PDF-1.3\n%\xB7\xBE\xAD\xAA\n"));
    m_catalog = reserve();
    m_pages = reserve();
    m_info = reserve();
    m_font = reserve();
    beginObject(m_info);
    put("<<\n/Producer " + literal("Haru Free PDF Library " HPDF_VERSION_TEXT) + "\n>>\nendobj\n");
    beginObject(m_font);
    put("<<\n/Type /Font\n/BaseFont /Helvetica\n/Subtype /Type1\n/Encoding /WinAnsiEncoding\n>>\nendobj\n");
}

unsigned PdfStreamFile::reserve()
{
    // 0 stands for reserved but not written. Slot 0 exists from the start, so the first number
    // given out is 1 and the table's size is one more than the highest number.
    m_offsets.push_back(0);
    return unsigned(m_offsets.size() - 1);
}

void PdfStreamFile::beginObject(unsigned id)
{
    // An offset of 0 can serve as the mark for "not written" because the header occupies the start
    // of the file.
    if (id == 0 || id >= m_offsets.size() || m_offsets[id] != 0)
        throw std::logic_error("a PDF object written twice or never reserved");
    // Position of the next byte put: what has gone to the descriptor plus what still waits in the
    // buffer, so it holds whether or not a flush came between. Nothing may be put between this and
    // the object's first line.
    m_offsets[id] = m_written + quint64(m_buffer.size());
    put(number(id) + " 0 obj\n");
}

void PdfStreamFile::put(QByteArrayView bytes)
{
    m_buffer += bytes;
    if (m_buffer.size() >= BufferBytes)
        flush();
}

void PdfStreamFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (const int code = zos::writeAll(m_fd, m_buffer))
        throw std::system_error(code, std::generic_category());
    // Counted only once the write has succeeded. The sum of m_written and the buffer's size is the
    // same before and after, so later offsets are unaffected.
    m_written += quint64(m_buffer.size());
    m_buffer.clear();
}

unsigned PdfStreamFile::addPage()
{
    // Each list of pages is numbered with its first page, so its pages can
    // name it as their parent when they are written.
    if (m_pageIds.size() % m_pagesPerList == 0)
        m_listIds.push_back(reserve());
    // Numbers only grow, which keeps m_pageIds sorted for the search in writePage(). With two
    // pages per list and nothing else reserved between, the first three pages get 6, 7 and 9,
    // their lists 5 and 8.
    m_pageIds.push_back(reserve());
    return m_pageIds.back();
}

void PdfStreamFile::writePage(unsigned page, double width, double height, const QList<QByteArrayView> &content,
                              const QList<QByteArray> &fontNames)
{
    // The page's list: pages are numbered in order, so a search finds it.
    const auto at = std::lower_bound(m_pageIds.begin(), m_pageIds.end(), page);
    if (at == m_pageIds.end() || *at != page)
        throw std::logic_error("a PDF page written that was never added");
    const unsigned list = m_listIds.at(size_t(at - m_pageIds.begin()) / m_pagesPerList);
    const unsigned contents = reserve();

    beginObject(page);
    QByteArray dict;
    dict.reserve(256);
    dict.append("<<\n/Type /Page\n/MediaBox [ 0 0 ")
        .append(real(width))
        .append(' ')
        .append(real(height))
        .append(" ]\n/Contents ")
        .append(reference(contents))
        .append("\n/Resources <<\n/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]\n");
    if (!fontNames.isEmpty()) {
        dict.append("/Font <<\n");
        for (const QByteArray &name : fontNames)
            dict.append('/').append(name).append(' ').append(reference(m_font)).append('\n');
        dict.append(">>\n");
    }
    dict.append(">>\n/Parent ").append(reference(list)).append("\n>>\nendobj\n");
    put(dict);

    beginObject(contents);
    if (m_compress) {
        // zlib's stream, as the library's FlateDecode writes it (qCompress
        // puts the length before it).
        QByteArray whole;
        for (const QByteArrayView piece : content)
            whole.append(piece);
        const QByteArray data = qCompress(whole).mid(4);
        put("<<\n/Length " + QByteArray::number(data.size()) + "\n/Filter /FlateDecode\n>>\nstream\r\n");
        put(data);
    } else {
        // The length stands in the dictionary before the data, so the pieces are added up first
        // and written in a second pass.
        qsizetype length = 0;
        for (const QByteArrayView piece : content)
            length += piece.size();
        put("<<\n/Length " + QByteArray::number(length) + "\n>>\nstream\r\n");
        for (const QByteArrayView piece : content)
            put(piece);
    }
    put("\nendstream\nendobj\n");
}

void PdfStreamFile::setOutline(const QByteArray &title)
{
    if (m_outlines != 0)
        throw std::logic_error("a PDF document's outline set twice");
    m_outlines = reserve();
    m_top = reserve();
    m_topTitle = title;
}

void PdfStreamFile::writePendingEntry(unsigned next)
{
    beginObject(m_pending.id);
    QByteArray dict = "<<\n/Title " + literal(m_pending.title) + "\n/Parent " + reference(m_top) + '\n';
    if (m_beforePending != 0)
        dict += "/Prev " + reference(m_beforePending) + '\n';
    if (next != 0)
        dict += "/Next " + reference(next) + '\n';
    dict += "/Dest [ " + reference(m_pending.page) + " /XYZ 0 " + real(m_pending.top) + " 1 ]\n>>\nendobj\n";
    put(dict);
    m_beforePending = m_pending.id;
}

void PdfStreamFile::addOutlineEntry(const QByteArray &title, unsigned page, double top)
{
    if (m_outlines == 0)
        throw std::logic_error("a PDF outline entry without the outline");
    // The entry before can be written now that its /Next is known, and this one is held in turn.
    // For three entries A, B and C, adding B writes A, adding C writes B, and finish() writes C.
    const unsigned id = reserve();
    if (m_pending.id != 0)
        writePendingEntry(id);
    else
        m_firstEntry = id;
    m_pending = Entry{id, title, page, top};
    m_lastEntry = id;
    ++m_entries;
}

void PdfStreamFile::finish()
{
    if (m_pending.id != 0) {
        writePendingEntry(0);
        m_pending = Entry{};
    }
    for (size_t l = 0; l < m_listIds.size(); ++l) {
        const size_t first = l * m_pagesPerList;
        // The last list may be short: 5 pages at 2 a list give the third list first = 4 and end =
        // min(5, 6) = 5, a /Count of 1.
        const size_t end = std::min(m_pageIds.size(), first + m_pagesPerList);
        QByteArray dict = "<<\n/Type /Pages\n/Kids [ ";
        for (size_t p = first; p < end; ++p)
            dict += reference(m_pageIds[p]) + ' ';
        dict += "]\n/Count " + QByteArray::number(qulonglong(end - first)) + "\n/Parent " + reference(m_pages)
                + "\n>>\nendobj\n";
        beginObject(m_listIds[l]);
        put(dict);
    }
    QByteArray root = "<<\n/Type /Pages\n/Kids [ ";
    for (const unsigned list : m_listIds)
        root += reference(list) + ' ';
    root += "]\n/Count " + QByteArray::number(qulonglong(m_pageIds.size())) + "\n>>\nendobj\n";
    beginObject(m_pages);
    put(root);

    QByteArray catalog = "<<\n/Type /Catalog\n/Pages " + reference(m_pages) + '\n';
    if (m_outlines != 0) {
        // The top entry is opened: it counts with its entries.
        beginObject(m_outlines);
        put("<<\n/Type /Outlines\n/First " + reference(m_top) + "\n/Last " + reference(m_top) + "\n/Count "
            + number(m_entries + 1) + "\n>>\nendobj\n");
        QByteArray top = "<<\n/Title " + literal(m_topTitle) + "\n/Parent " + reference(m_outlines) + '\n';
        if (m_entries > 0)
            top += "/First " + reference(m_firstEntry) + "\n/Last " + reference(m_lastEntry) + "\n/Count "
                   + number(m_entries) + '\n';
        beginObject(m_top);
        put(top + ">>\nendobj\n");
        catalog += "/PageMode /UseOutlines\n/Outlines " + reference(m_outlines) + '\n';
    }
    beginObject(m_catalog);
    put(catalog + ">>\nendobj\n");

    // A slot still at 0 would give the table an entry pointing at the header; a page added but
    // never written ends here.
    for (size_t id = 1; id < m_offsets.size(); ++id)
        if (m_offsets[id] == 0)
            throw std::logic_error("a PDF object reserved and never written");
    const quint64 table = m_written + quint64(m_buffer.size());
    put("xref\n0 " + QByteArray::number(qulonglong(m_offsets.size())) + "\n0000000000 65535 f\r\n");
    // Each entry has to be exactly 20 bytes, as readers compute its place: 10 digits, a blank, 5
    // digits, a blank, the letter and CR LF.
    for (size_t id = 1; id < m_offsets.size(); ++id)
        put(QByteArray::number(m_offsets[id]).rightJustified(10, '0') + " 00000 n\r\n");
    put("trailer\n<<\n/Root " + reference(m_catalog) + "\n/Info " + reference(m_info) + "\n/Size "
        + QByteArray::number(qulonglong(m_offsets.size())) + "\n>>\nstartxref\n" + QByteArray::number(table)
        + "\n%%EOF\n");
    flush();
}

} // namespace zpdf
