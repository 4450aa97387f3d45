/*
 * Stores a list's text as one UTF-8 block with two index arrays, and compares such text letter by
 * letter without making a QString. A row names its cells and a cell its byte offsets, so removing
 * a row touches only the row array. A tail reads its text through m_base; reserve and appendRow
 * call ownText to copy that text before they write. The comparing functions decode through next
 * and expect keys already folded by foldedLetters.
 */
#include "shared/controls/CComboRows.h"

#include <cstring>

#include <QChar>
#include <QList>

#include <algorithm>

#include <limits>
#include <new>
#include <stdexcept>

// A tail of a tail points straight at the rows that own the text, so cell() never has to look
// further than one step. A first beyond the end gives no rows, and a negative one gives them all.
std::shared_ptr<const CComboRows> CComboRows::tail(std::shared_ptr<const CComboRows> rows, int first)
{
    auto out = std::make_shared<CComboRows>();
    if (!rows)
        return out;
    first = std::clamp(first, 0, rows->rowCount());
    // The text stays with the rows that hold it.
    out->m_base = rows->m_base ? rows->m_base : rows;
    out->m_rows.assign(rows->m_rows.begin() + first, rows->m_rows.end());
    return out;
}

void CComboRows::ownText()
{
    if (!m_base)
        return;
    // The local pointer keeps the shared text alive while it is copied. m_base has to be empty
    // before appendRow runs below, since appendRow calls ownText itself.
    const std::shared_ptr<const CComboRows> base = std::move(m_base);
    const zcombo::GrowingArray<Row> rows = std::move(m_rows);
    m_base.reset();
    m_rows.clear();
    m_bytes.clear();
    m_cellStart.assign(1, 0);
    QByteArrayView cells[64];
    for (const Row &r : rows) {
        std::vector<QByteArrayView> many;
        QByteArrayView *views = cells;
        // Rows of up to 64 cells use the array on the stack; only wider ones allocate.
        if (r.cells > 64) {
            many.resize(r.cells);
            views = many.data();
        }
        for (quint32 c = 0; c < r.cells; ++c) {
            const size_t k = size_t(r.firstCell) + c;
            views[c] = QByteArrayView(base->m_bytes.data() + base->m_cellStart[k],
                                      qsizetype(base->m_cellStart[k + 1] - base->m_cellStart[k]));
        }
        appendRow(views, int(r.cells));
    }
}

void CComboRows::reserve(int rows, qsizetype cells, qsizetype bytes)
{
    ownText();
    m_rows.reserve(size_t(std::max(rows, 0)));
    // One more than the cells, for the offset that closes the last cell.
    m_cellStart.reserve(size_t(std::max<qsizetype>(cells, 0)) + 1);
    m_bytes.reserve(size_t(std::max<qsizetype>(bytes, 0)));
}

QByteArrayView CComboRows::patientName(std::string &buffer, QByteArrayView last, QByteArrayView first,
                                       QByteArrayView mi)
{
    // "Smith", "Ann" and "B" give "Smith, Ann B"; with no first name or initial the trimming
    // leaves "Smith,". The view returned points into buffer and holds only until buffer changes.
    buffer.assign(last.data(), size_t(last.size())).append(", ").append(first.data(), size_t(first.size()));
    if (!mi.isEmpty())
        buffer.append(1, ' ').append(mi.data(), size_t(mi.size()));
    size_t end = buffer.size();
    while (end > 0 && (buffer[end - 1] == ' ' || (buffer[end - 1] >= '\t' && buffer[end - 1] <= '\r')))
        --end;
    return QByteArrayView(buffer.data(), qsizetype(end));
}

void CComboRows::appendRow(const QByteArrayView *cells, int n)
{
    ownText();
    // The empty cells at the end are not kept.
    while (n > 0 && cells[n - 1].isEmpty())
        --n;
    // Offsets are kept as quint32, so the total is checked before anything is written.
    size_t bytes = m_bytes.size();
    for (int i = 0; i < n; ++i)
        bytes += size_t(cells[i].size());
    if (bytes > std::numeric_limits<quint32>::max())
        throw std::length_error("the combo's rows hold more than 4 GiB of text");
    // Room for all of the row first: a row is added whole or not at all.
    m_bytes.makeRoom(bytes - m_bytes.size());
    m_cellStart.makeRoom(size_t(n));
    m_rows.makeRoom(1);
    // The closing offset of the last cell is also the start of the new row. With starts 0, 5, 8,
    // the row "Li", "", "7" gets firstCell 2 and 3 cells, and the starts become 0, 5, 8, 10, 10,
    // 11. An empty cell in the middle keeps its place this way.
    const Row row{quint32(m_cellStart.size() - 1), quint32(n)};
    // The row's bytes in one step, each cell copied to its place.
    size_t at = m_bytes.size();
    m_bytes.resizeForWrite(bytes);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    for (int i = 0; i < n; ++i) {
        if (!cells[i].isEmpty())
            std::memcpy(m_bytes.data() + at, cells[i].data(), size_t(cells[i].size()));
        at += size_t(cells[i].size());
        m_cellStart.push_back(quint32(at));
    }
    m_rows.push_back(row);
}

void CComboRows::removeRow(int row)
{
    // The row's bytes stay where they are until the rows are filled again.
    if (row >= 0 && row < rowCount())
        m_rows.erase(m_rows.begin() + row);
}

void CComboRows::clear()
{
    m_base.reset();
    m_bytes.clear();
    m_cellStart.assign(1, 0);
    m_rows.clear();
}

size_t CComboRows::bytesHeld() const
{
    // Counts capacity, not use, and leaves out text shared through m_base.
    return m_bytes.capacity() + m_cellStart.capacity() * sizeof(quint32) + m_rows.capacity() * sizeof(Row);
}

namespace zcombo {

namespace {

// The next letter of UTF-8 text, case-folded; a byte that does not start a
// well-formed sequence reads as the replacement character, as
// QString::fromUtf8 has it.
char32_t nextSlow(unsigned c, const unsigned char *&p, const unsigned char *end)
{
    int more = 0;
    char32_t cp = 0;
    char32_t least = 0;
    // The first byte fixes the length. For 0xC3 0x84, cp starts as 3 and becomes (3 << 6) | 4 =
    // 0xC4, which folds to 0xE4.
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        cp = c & 0x1F;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        cp = c & 0x0F;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        cp = c & 0x07;
        least = 0x10000;
    } else {
        return 0xFFFD;
    }
    // On failure p stays just after the first byte, so decoding resumes at the very next one.
    if (end - p < more)
        return 0xFFFD;
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms (0xE0 0x80 0x80 gives 0, below 0x800), surrogates and values above
    // 0x10FFFF.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    p += more;
    return QChar::toCaseFolded(cp);
}

inline char32_t next(const unsigned char *&p, const unsigned char *end)
{
    // The caller must make sure that p has not reached end.
    const unsigned c = *p++;
    // The subtraction is unsigned: a byte below 'A' wraps to a huge number, so one compare tests
    // both ends of the range.
    if (c < 0x80)
        return c - 'A' < 26u ? c + 32 : c;
    return nextSlow(c, p, end);
}

inline const unsigned char *bytes(QByteArrayView text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

} // namespace

std::u32string foldedLetters(QStringView text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    // Folding is one letter to one letter, which lets the comparisons walk text and key in step.
    for (const char32_t c : text.toUcs4())
        out.push_back(QChar::toCaseFolded(c));
    return out;
}

int comparePrefix(QByteArrayView text, const std::u32string &key)
{
    const unsigned char *p = bytes(text);
    const unsigned char *end = p + text.size();
    // An empty key matches every text. "Smith" against the key "smy" gives -1, as i comes before
    // y.
    for (const char32_t k : key) {
        if (p == end)
            return -1;
        const char32_t c = next(p, end);
        if (c != k)
            return c < k ? -1 : 1;
    }
    return 0;
}

int compareFolded(QByteArrayView a, QByteArrayView b)
{
    const unsigned char *p = bytes(a);
    const unsigned char *pe = p + a.size();
    const unsigned char *q = bytes(b);
    const unsigned char *qe = q + b.size();
    while (p != pe && q != qe) {
        // Equal bytes below 0x80 fold alike: the common start of two names
        // costs a byte compare.
        if (*p == *q && *p < 0x80) {
            ++p;
            ++q;
            continue;
        }
        const char32_t x = next(p, pe);
        const char32_t y = next(q, qe);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The text that runs out first sorts first: "Lee" comes before "Leeds".
    if (p == pe)
        return q == qe ? 0 : -1;
    return 1;
}

bool equalsFolded(QByteArrayView text, const std::u32string &key)
{
    // Each letter takes at least one byte, so a text with fewer bytes than the key has letters
    // cannot match.
    if (size_t(text.size()) < key.size())
        return false;
    const unsigned char *p = bytes(text);
    const unsigned char *end = p + text.size();
    for (const char32_t k : key) {
        if (p == end || next(p, end) != k)
            return false;
    }
    return p == end;
}

} // namespace zcombo
