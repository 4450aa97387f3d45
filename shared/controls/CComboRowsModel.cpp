/*
 * Presents one shared set of rows as a flat Qt table, reading counts and cells from it on demand.
 * setRows swaps the pointer inside a model reset, so attached views drop their old indexes. match
 * searches the UTF-8 directly for exact texts and leaves the rest to the base class.
 */
#include "shared/controls/CComboRowsModel.h"

#include "shared/controls/CComboRows.h"

CComboRowsModel::CComboRowsModel(int columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_nColumns(columns)
{
}

CComboRowsModel::~CComboRowsModel() = default;

void CComboRowsModel::setRows(std::shared_ptr<const CComboRows> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CComboRowsModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int CComboRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_nColumns;
}

QVariant CComboRowsModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

QVariant CComboRowsModel::data(const QModelIndex &index, int role) const
{
    if (!m_rows || !index.isValid() || index.row() >= m_rows->rowCount()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A column past the cells that the row keeps gives an empty text, not an invalid QVariant.
    return m_rows->text(index.row(), index.column());
}

QModelIndexList CComboRowsModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                       Qt::MatchFlags flags) const
{
    // The default flags include MatchWrap, so a caller reaches the direct search only by passing
    // MatchFixedString without it.
    const Qt::MatchFlags kind = flags & Qt::MatchTypeMask;
    if (!m_rows || !start.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || kind != Qt::MatchFixedString || (flags & (Qt::MatchRecursive | Qt::MatchWrap)))
        return QAbstractTableModel::match(start, role, value, hits, flags);
    QModelIndexList found;
    const QString text = value.toString();
    const int column = start.column();
    if (flags & Qt::MatchCaseSensitive) {
        const QByteArray wanted = text.toUtf8();
        // Runs from the start row to the last without going back to the top; negative hits collect
        // every match.
        for (int r = start.row(); r < m_rows->rowCount() && (hits < 0 || found.size() < hits); ++r)
            if (m_rows->cell(r, column) == QByteArrayView(wanted))
                found << index(r, column);
    } else {
        // Folded once here, so the loop decodes only the cells.
        const std::u32string wanted = zcombo::foldedLetters(text);
        for (int r = start.row(); r < m_rows->rowCount() && (hits < 0 || found.size() < hits); ++r)
            if (zcombo::equalsFolded(m_rows->cell(r, column), wanted))
                found << index(r, column);
    }
    return found;
}
