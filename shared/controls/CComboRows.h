#pragma once

#include "shared/controls/GrowingArray.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The rows of a multi-column combo, kept as compactly as the database keeps
// them: the cells' UTF-8 bytes one after the other in one block, a row
// being the place of its first cell and how many cells it keeps (the empty
// cells at its end are not kept and read as empty). A QString is made only
// for a cell that is drawn or asked for, so a list of 200,000 patients
// costs about what its text does.
//
// One set of rows may be shown by several combos at once, each with its own
// columns (CMultiColumnCombo::SetRows): the main view's three patient
// selectors show the same patients by name, by identifier and by social
// security number.
class CComboRows
{
public:
    // A patient's name as the lists show it, "Last, First MI", with no
    // blank at its end, put together in buffer (kept from row to row, so a
    // long read allocates once) from the UTF-8 cells of a read.
    static QByteArrayView patientName(std::string &buffer, QByteArrayView last, QByteArrayView first,
                                      QByteArrayView mi);

    CComboRows() { m_cellStart.push_back(0); }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // The cells row keeps; a column at or after it reads as empty.
    int cellCount(int row) const { return int(m_rows[size_t(row)].cells); }

    QByteArrayView cell(int row, int column) const
    {
        const Row &r = m_rows[size_t(row)];
        if (column < 0 || quint32(column) >= r.cells)
            return {};
        const size_t k = size_t(r.firstCell) + size_t(column);
        const CComboRows &text = m_base ? *m_base : *this;
        return QByteArrayView(text.m_bytes.data() + text.m_cellStart[k],
                              qsizetype(text.m_cellStart[k + 1] - text.m_cellStart[k]));
    }

    // The rows of rows from row first on, sharing their text: two lists of
    // the same patients, one with a few rows of its own before them (the
    // photo program's search list and its dialog's list), cost the text
    // once. Changing such rows gives them a copy of the text first.
    static std::shared_ptr<const CComboRows> tail(std::shared_ptr<const CComboRows> rows, int first);
    QString text(int row, int column) const { return QString::fromUtf8(cell(row, column)); }

    // Room for that many rows, cells and bytes of text in all, for a caller
    // that knows what it will hold; the rows grow with what they hold
    // without it.
    void reserve(int rows, qsizetype cells, qsizetype bytes);
    // Appends a row of n cells (UTF-8).
    void appendRow(const QByteArrayView *cells, int n);
    void appendRow(std::initializer_list<QByteArrayView> cells)
    {
        appendRow(cells.begin(), int(cells.size()));
    }
    // Takes the row out; the rows after it move up one.
    void removeRow(int row);
    void clear();

    // Bytes held for the rows, for the benchmarks.
    size_t bytesHeld() const;

private:
    struct Row
    {
        quint32 firstCell;
        quint32 cells;
    };
    // Takes a copy of the shared text (tail) before a change.
    void ownText();

    // Each grows with what it holds (zcombo::GrowingArray): nothing is set
    // aside for rows to come unless asked (reserve), a growing list never
    // holds two copies of itself, and a block of some megabytes is taken in
    // large pages (a list of 200,000 patients is some 10 MB of fresh memory).
    zcombo::GrowingArray<char> m_bytes;
    // Where each stored cell starts; one more at the end: cell k is
    // m_cellStart[k] up to m_cellStart[k + 1].
    zcombo::GrowingArray<quint32> m_cellStart;
    zcombo::GrowingArray<Row> m_rows;
    // The rows whose text these rows show (tail); none when the text is
    // their own.
    std::shared_ptr<const CComboRows> m_base;
};

// Comparing texts the way type-ahead does, letter case ignored: both texts
// are taken letter by letter in their case-folded form (as
// QString::startsWith with Qt::CaseInsensitive does), straight from UTF-8.
namespace zcombo {

// The case-folded letters of a text.
std::u32string foldedLetters(QStringView text);
// Compares the first letters of text, as many as key has, with key:
// negative, zero (text begins with key) or positive, in the order of the
// folded letters.
int comparePrefix(QByteArrayView text, const std::u32string &key);
// Compares two whole texts in the order of their folded letters.
int compareFolded(QByteArrayView a, QByteArrayView b);
// True when the whole text equals the key (folded letters).
bool equalsFolded(QByteArrayView text, const std::u32string &key);

} // namespace zcombo
