/*
 * Keeps a table's cells, headings and styles and serves them to views through the Qt model
 * interface. A row holds a bare pointer to its run of cells, which m_pool owns, plus an optional
 * extra part for styles, heading and height; moving or sorting rows therefore leaves the cells
 * where they are. Adding rows or columns takes the memory first, then announces the change, then
 * alters the data. With notifications off, a change in the number of rows or columns opens one
 * model reset, which setNotify(true) closes. Most attributes are looked up from cell to row to
 * column.
 */
#include "platform/ui/DataTableModel.h"

#include "platform/os/BackgroundRelease.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/EditMask.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace zui {

// Frees the blocks, so pointers handed out by take become invalid; the caller must drop the rows
// that hold them.
void DataTableModel::CellPool::reset(size_t width)
{
    m_width = width;
    m_blocks.clear();
    m_free.clear();
    m_blockRows = 0;
    m_usedRows = 0;
}

// Hands out a run of m_width empty cells that the pool goes on owning, or null when the width is
// zero. Runs given back are used again before a block is touched.
QVariant *DataTableModel::CellPool::take()
{
    if (m_width == 0)
        return nullptr;
    if (!m_free.empty()) {
        QVariant *cells = m_free.back();
        m_free.pop_back();
        return cells;
    }
    // m_usedRows counts the runs of the last block alone. Blocks hold 8, 16, 32 runs and so on; a
    // full block is left in place and a new one added, so pointers into earlier blocks stay good.
    if (m_usedRows == m_blockRows) {
        // Small tables stay small; large ones grow by blocks of up to 1,024 rows.
        m_blockRows = std::min<size_t>(1024, m_blockRows == 0 ? 8 : m_blockRows * 2);
        m_blocks.push_back(std::make_unique<QVariant[]>(m_blockRows * m_width));
        m_usedRows = 0;
    }
    // At width 5 the third run starts at cell 10 of the block.
    return m_blocks.back().get() + m_width * m_usedRows++;
}

void DataTableModel::CellPool::give(QVariant *cells)
{
    if (!cells)
        return;
    // Emptied now, since a reused run must look like a new one: appendEmptyRows does not clear
    // what it takes.
    for (size_t i = 0; i < m_width; ++i)
        cells[i] = QVariant();
    m_free.push_back(cells);
}

// Prepares one run of the new width for each present row without touching the table. The runs are
// allocated here, ahead of repool, which can then be noexcept.
DataTableModel::Repooled DataTableModel::takeRuns(size_t count) const
{
    Repooled r;
    r.pool.reset(count);
    r.cells.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        r.cells.push_back(r.pool.take());
    return r;
}

// Moves the cells into the runs from takeRuns, which must match m_rows one to one. A skip of zero
// or more leaves that column out: with four columns and skip 1, old cells 0, 2 and 3 become 0, 1
// and 2.
void DataTableModel::repool(Repooled &&fresh, int skip) noexcept
{
    const size_t count = fresh.pool.width();
    const size_t old = m_pool.width();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row &r = m_rows[i];
        QVariant *cells = fresh.cells[i];
        size_t to = 0;
        for (size_t from = 0; from < old && to < count; ++from) {
            if (int(from) == skip)
                continue;
            cells[to++] = std::move(r.cells[from]);
        }
        r.cells = cells;
        if (r.extra) {
            auto &styles = r.extra->cellStyles;
            // cellStyles may be shorter than the row, as cellStyle extends it just far enough for
            // the column asked for.
            if (skip >= 0 && size_t(skip) < styles.size())
                styles.erase(styles.begin() + skip);
            if (styles.size() > count)
                styles.resize(count);
        }
    }
    // Must come last: the old blocks are freed here, and the loop above still reads from them.
    m_pool = std::move(fresh.pool);
}

void DataTableModel::growRowsFor(size_t more)
{
    // Growth at least doubles the capacity, so adding rows singly does not reallocate each time:
    // with 100 rows in a capacity of 100, one more reserves 200, not 101.
    const size_t need = m_rows.size() + more;
    if (need > m_rows.capacity())
        m_rows.reserve(std::max(need, m_rows.capacity() * 2));
}

DataTableModel::RowExtra &DataTableModel::extraOf(int row)
{
    // Made on first use. The reading methods look at the pointer themselves, so that asking does
    // not allocate.
    auto &e = m_rows[size_t(row)].extra;
    if (!e)
        e = std::make_unique<RowExtra>();
    return *e;
}

DataTableModel::DataTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DataTableModel::~DataTableModel() = default;

bool DataTableModel::valid(int row, int column) const
{
    return row >= 0 && column >= 0 && size_t(row) < m_rows.size() && size_t(column) < m_columns.size();
}

void DataTableModel::beginStructure()
{
    // Notifications off: one reset covers every change until they are on again.
    if (!m_notify && !m_resetPending) {
        // Stays set until setNotify clears it, so a second change in the meantime does not open
        // another reset.
        m_resetPending = true;
        beginResetModel();
    }
}

void DataTableModel::endStructure()
{
}

void DataTableModel::setNotify(bool on)
{
    if (m_notify == on)
        return;
    m_notify = on;
    // The flag falls before the views are told, so a slot that turns notifications off again and
    // changes the table gets a reset of its own.
    if (on && m_resetPending) {
        m_resetPending = false;
        endResetModel();
    }
}

bool DataTableModel::isPlainValue(const QVariant &value)
{
    // Values of these types can be destroyed on any thread; a type not listed counts as not plain.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// Empties the table and leaves a pool for rows of the given width. A large table of plain values
// hands rows and pool together to the worker, because the rows point into the pool; otherwise both
// are emptied here. Callers announce the change themselves.
void DataTableModel::dropRows(size_t width)
{
    if (m_plainValues && m_rows.size() * m_pool.width() >= BackgroundCells) {
        // What hangs off a few rows (styles with their fonts and colours)
        // belongs to this thread and goes here; the values go on the worker.
        for (Row &r : m_rows)
            r.extra.reset();
        zos::releaseInBackground(DroppedRows{std::exchange(m_rows, {}), std::exchange(m_pool, {})});
    }
    m_rows.clear();
    m_pool.reset(width);
    // No cells are left, so no value of another type can be among them.
    m_plainValues = true;
}

void DataTableModel::reset()
{
    if (m_notify)
        beginResetModel();
    else
        beginStructure();
    m_columns.clear();
    dropRows(0);
    if (m_notify)
        endResetModel();
}

void DataTableModel::removeAllRows()
{
    if (m_rows.empty())
        return;
    if (m_notify)
        beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    else
        beginStructure();
    dropRows(m_columns.size());
    if (m_notify)
        endRemoveRows();
}

// Returns the index of the first new column, or the present column count if none is asked for. The
// new cells are empty.
int DataTableModel::addColumns(int count)
{
    const int first = int(m_columns.size());
    if (count <= 0)
        return first;
    // What the wider rows need is taken before anything changes: a table
    // that cannot get it stays as it was (see insertRows).
    m_columns.reserve(m_columns.size() + size_t(count));
    Repooled wider = takeRuns(m_columns.size() + size_t(count));
    if (m_notify)
        beginInsertColumns(QModelIndex(), first, first + count - 1);
    else
        beginStructure();
    // The reserve above keeps this from reallocating once the views have been told.
    m_columns.resize(m_columns.size() + size_t(count));
    repool(std::move(wider));
    if (m_notify)
        endInsertColumns();
    return first;
}

void DataTableModel::removeColumn(int c)
{
    if (c < 0 || size_t(c) >= m_columns.size())
        return;
    Repooled narrower = takeRuns(m_columns.size() - 1);
    if (m_notify)
        beginRemoveColumns(QModelIndex(), c, c);
    else
        beginStructure();
    m_columns.erase(m_columns.begin() + c);
    repool(std::move(narrower), c);
    if (m_notify)
        endRemoveColumns();
}

// Surplus values are dropped and missing ones leave empty cells. Without columns the run is null
// and the loop does not start.
DataTableModel::Row DataTableModel::makeRow(const QVariantList &values)
{
    Row r;
    r.cells = m_pool.take();
    const qsizetype n = std::min<qsizetype>(values.size(), qsizetype(m_columns.size()));
    for (qsizetype i = 0; i < n; ++i) {
        // noteValue is given the value before it is stored, as in setValue and setData.
        noteValue(values.at(i));
        r.cells[size_t(i)] = values.at(i);
    }
    return r;
}

int DataTableModel::appendRows(const std::vector<QVariantList> &rows)
{
    return insertRows(int(m_rows.size()), rows);
}

int DataTableModel::insertRows(int before, const std::vector<QVariantList> &rows)
{
    // A position outside the table is moved to the nearer end rather than refused.
    before = std::clamp(before, 0, int(m_rows.size()));
    if (rows.empty())
        return before;
    // Every row is made, and room for it taken, before the views hear of
    // it: a table that runs out of memory half-way (a report of a large
    // office) keeps the rows it had, each with all its cells, and its views
    // stay in step with it. What the made rows took goes back with the
    // pool.
    growRowsFor(rows.size());
    std::vector<Row> made;
    made.reserve(rows.size());
    for (const QVariantList &values : rows)
        made.push_back(makeRow(values));
    if (m_notify)
        beginInsertRows(QModelIndex(), before, before + int(rows.size()) - 1);
    else
        beginStructure();
    // Into the room taken: nothing here can fail.
    m_rows.insert(m_rows.begin() + before, std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
    if (m_notify)
        endInsertRows();
    return before;
}

void DataTableModel::appendEmptyRows(int count)
{
    if (count <= 0)
        return;
    // As insertRows: the cells first, then the rows.
    growRowsFor(size_t(count));
    const int first = int(m_rows.size());
    if (count == 1) {
        // The reports add their rows one at a time.
        Row r;
        r.cells = m_pool.take();
        if (m_notify)
            beginInsertRows(QModelIndex(), first, first);
        else
            beginStructure();
        m_rows.push_back(std::move(r));
        if (m_notify)
            endInsertRows();
        return;
    }
    std::vector<QVariant *> cells;
    cells.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        cells.push_back(m_pool.take());
    if (m_notify)
        beginInsertRows(QModelIndex(), first, first + count - 1);
    else
        beginStructure();
    // growRowsFor has made the room, so this loop does not reallocate m_rows.
    for (QVariant *c : cells) {
        m_rows.emplace_back();
        m_rows.back().cells = c;
    }
    if (m_notify)
        endInsertRows();
}

void DataTableModel::removeRowAt(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    if (m_notify)
        beginRemoveRows(QModelIndex(), row, row);
    else
        beginStructure();
    // The row does not own its cells; without this the run would lie unused until the pool is
    // replaced or reset.
    m_pool.give(m_rows[size_t(row)].cells);
    m_rows.erase(m_rows.begin() + row);
    if (m_notify)
        endRemoveRows();
}

void DataTableModel::moveRowTo(int from, int to)
{
    if (from == to || from < 0 || to < 0 || size_t(from) >= m_rows.size() || size_t(to) >= m_rows.size())
        return;
    if (m_notify)
        emit layoutAboutToBeChanged();
    // The target is the place in the finished order: moving row 0 to 2 in A, B, C, D gives B, C,
    // A, D.
    Row r = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(r));
    if (m_notify)
        emit layoutChanged();
}

QString DataTableModel::rowHeading(int row) const
{
    const RowExtra *e = row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].extra.get() : nullptr;
    return e ? e->heading : QString();
}

void DataTableModel::setRowHeading(int row, const QString &text)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    // Clearing the heading of a row without extras needs no allocation.
    if (!text.isEmpty() || m_rows[size_t(row)].extra)
        extraOf(row).heading = text;
    if (m_notify)
        emit headerDataChanged(Qt::Vertical, row, row);
}

int DataTableModel::rowHeight(int row) const
{
    const RowExtra *e = row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].extra.get() : nullptr;
    return e ? e->height : -1;
}

void DataTableModel::setRowHeight(int row, int units)
{
    // rowHeight already answers -1 for a row without extras, so setting -1 there stores nothing.
    if (row >= 0 && size_t(row) < m_rows.size() && (units != -1 || m_rows[size_t(row)].extra))
        extraOf(row).height = units;
}

QVariant DataTableModel::value(int row, int column) const
{
    return valid(row, column) ? m_rows[size_t(row)].cells[size_t(column)] : QVariant();
}

// Writes without comparing old and new, and does not emit userChanged as setData does.
void DataTableModel::setValue(int row, int column, const QVariant &value)
{
    if (!valid(row, column))
        return;
    noteValue(value);
    m_rows[size_t(row)].cells[size_t(column)] = value;
    if (m_notify) {
        const QModelIndex i = createIndex(row, column);
        emit dataChanged(i, i);
    }
}

QString DataTableModel::text(int row, int column) const
{
    if (!valid(row, column))
        return QString();
    return DisplayFormat::text(m_rows[size_t(row)].cells[size_t(column)], format(row, column));
}

// Creates the style if it is missing; to read, use cellStyleIfAny. The position must be valid.
// Styles are held by pointer, so the reference survives a growing cellStyles or a move of the row.
// Writing through it tells no view; stylesChanged does that.
DataTableStyle &DataTableModel::cellStyle(int row, int column)
{
    Q_ASSERT(valid(row, column));
    auto &styles = extraOf(row).cellStyles;
    if (styles.size() <= size_t(column))
        styles.resize(size_t(column) + 1);
    auto &s = styles[size_t(column)];
    if (!s)
        s = std::make_unique<DataTableStyle>();
    return *s;
}

DataTableStyle &DataTableModel::rowStyle(int row)
{
    auto &s = extraOf(row).style;
    if (!s)
        s = std::make_unique<DataTableStyle>();
    return *s;
}

const DataTableStyle *DataTableModel::cellStyleIfAny(int row, int column) const
{
    if (!valid(row, column))
        return nullptr;
    const RowExtra *e = m_rows[size_t(row)].extra.get();
    return e && size_t(column) < e->cellStyles.size() ? e->cellStyles[size_t(column)].get() : nullptr;
}

const DataTableStyle *DataTableModel::rowStyleIfAny(int row) const
{
    const RowExtra *e = row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].extra.get() : nullptr;
    return e ? e->style.get() : nullptr;
}

void DataTableModel::stylesChanged(int row, int column)
{
    if (!m_notify || m_rows.empty() || m_columns.empty())
        return;
    // A negative row or column means all of them: row -1 and column 2 in a table of ten rows
    // reports cells (0, 2) to (9, 2).
    const int r0 = row < 0 ? 0 : row, r1 = row < 0 ? int(m_rows.size()) - 1 : row;
    const int c0 = column < 0 ? 0 : column, c1 = column < 0 ? int(m_columns.size()) - 1 : column;
    emit dataChanged(createIndex(r0, c0), createIndex(r1, c1));
}

// Looks up one attribute: cell, then row, then column.
template<class T>
static T resolve(const DataTableStyle *cell, const DataTableStyle *row, const DataTableStyle &column,
                 std::optional<T> DataTableStyle::*field, const T &fallback)
{
    // What counts is whether the field is set, not its value: a cell's readOnly set to false
    // overrides a column's true.
    if (cell && (cell->*field))
        return *(cell->*field);
    if (row && (row->*field))
        return *(row->*field);
    return (column.*field).value_or(fallback);
}

// Uses row and column from the method around it. The position is checked before m_columns is
// indexed, and a bad one gives the fallback. T is deduced from field and fallback alike, so the
// fallback needs the field's exact type.
#define ZUI_RESOLVE(field, fallback)                                                                          \
    (valid(row, column) ? resolve(cellStyleIfAny(row, column), rowStyleIfAny(row), m_columns[size_t(column)].style, \
                                  &DataTableStyle::field, fallback)                                            \
                        : fallback)

QColor DataTableModel::backColor(int row, int column) const
{
    return ZUI_RESOLVE(back, QColor());
}

QColor DataTableModel::textColor(int row, int column) const
{
    return ZUI_RESOLVE(fore, QColor());
}

bool DataTableModel::isBold(int row, int column) const
{
    return ZUI_RESOLVE(bold, false);
}

QFont DataTableModel::font(int row, int column, const QFont &base) const
{
    QFont f = ZUI_RESOLVE(font, base);
    // Bold is added on top of the chosen font; a bold setting of false does not take it away from
    // a font that is bold already.
    if (isBold(row, column))
        f.setBold(true);
    return f;
}

bool DataTableModel::isReadOnly(int row, int column) const
{
    // A position outside the table counts as read-only.
    return m_readOnly || !valid(row, column) || ZUI_RESOLVE(readOnly, false);
}

bool DataTableModel::listOpens(int row, int column) const
{
    // m_readOnly is not asked, so a list can open in a table that is read-only as a whole, but not
    // where the styles make the cell itself read-only.
    return valid(row, column) && !list(row, column).isEmpty() && !ZUI_RESOLVE(readOnly, false);
}

bool DataTableModel::isMultiLine(int row, int column) const
{
    return ZUI_RESOLVE(multiLine, false);
}

QString DataTableModel::format(int row, int column) const
{
    return ZUI_RESOLVE(format, QString());
}

QString DataTableModel::mask(int row, int column) const
{
    return ZUI_RESOLVE(mask, QString());
}

QString DataTableModel::list(int row, int column) const
{
    return ZUI_RESOLVE(list, QString());
}

QString DataTableModel::placeholder(int row, int column) const
{
    return ZUI_RESOLVE(placeholder, QString());
}

QString DataTableModel::toolTip(int row, int column) const
{
    return ZUI_RESOLVE(toolTip, QString());
}

#undef ZUI_RESOLVE

int DataTableModel::barValue(int row, int column) const
{
    // Bars belong to the cell alone; row and column styles are not consulted. A cell without a
    // style answers -1.
    const DataTableStyle *s = cellStyleIfAny(row, column);
    return s ? s->barValue : -1;
}

bool DataTableModel::isExactList(int row, int column) const
{
    const DataTableStyle *s = cellStyleIfAny(row, column);
    return s && s->exactList;
}

QColor DataTableModel::barColor(int row, int column) const
{
    const DataTableStyle *s = cellStyleIfAny(row, column);
    return s && s->barColor.isValid() ? s->barColor : QColor(Qt::red);
}

Qt::Alignment DataTableModel::alignment(int row, int column) const
{
    if (!valid(row, column))
        return Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment v = isMultiLine(row, column) ? Qt::AlignTop : Qt::AlignVCenter;
    // A column setting of 0, 1 or 2 decides; with another value the format and the type of the
    // cell choose, so a string "12" without a number format stands to the left.
    switch (m_columns[size_t(column)].alignment) {
    case 0: return Qt::AlignLeft | v;
    case 1: return Qt::AlignHCenter | v;
    case 2: return Qt::AlignRight | v;
    default: break;
    }
    // Money and numbers stand to the right, everything else to the left.
    const QVariant &val = m_rows[size_t(row)].cells[size_t(column)];
    const bool number = DisplayFormat::kind(format(row, column)) == DisplayFormat::Number
        || val.typeId() == QMetaType::Double || val.typeId() == QMetaType::Int || val.typeId() == QMetaType::LongLong;
    return (number ? Qt::AlignRight : Qt::AlignLeft) | v;
}

QVariant DataTableModel::valueFromTyped(int row, int column, const QString &typed) const
{
    const EditMask m(mask(row, column));
    if (!m.isEmpty()) {
        // The mask's literals are put in first, and an empty result empties the cell. Under a date
        // mask, text that does not read as a date is kept as a string instead of being lost.
        const QString shown = m.withLiterals(typed);
        if (shown.isEmpty())
            return QVariant();
        if (m.isDate()) {
            const QDate d = DisplayFormat::readDate(shown);
            return d.isValid() ? QVariant(d) : QVariant(shown);
        }
        return shown;
    }
    if (typed.isEmpty())
        return QVariant();
    return DisplayFormat::parse(typed, format(row, column));
}

// Sort keys of one cell, worked out once per sort.
namespace {
struct SortValue
{
    int rank = 0;      // 0 empty, 1 number, 2 date, 3 text
    double number = 0;
    QString text;
};

// Gives a value its rank, then the number or text that orders it within the rank. A string is
// tried as a date first, then as a number, and ranks as text when neither fits.
SortValue sortValueOf(const QVariant &v, const QString &shown, bool byText)
{
    SortValue s;
    if (!v.isValid() || v.isNull() || shown.isEmpty()) {
        s.rank = 0;
        return s;
    }
    if (byText) {
        s.rank = 3;
        s.text = shown;
        return s;
    }
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
        s.rank = 1;
        s.number = v.toDouble();
        return s;
    case QMetaType::QDate:
        s.rank = 2;
        s.number = double(v.toDate().toJulianDay());
        return s;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        s.rank = 2;
        // Days plus the fraction of the day, so noon sorts half a day after the plain date.
        s.number = double(dt.date().toJulianDay()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return s;
    }
    case QMetaType::QTime:
        s.rank = 2;
        // A time alone is below 1 and so comes before present-day dates, which share its rank.
        s.number = v.toTime().msecsSinceStartOfDay() / 86400000.0;
        return s;
    default:
        break;
    }
    const QString t = v.toString();
    // A string of blanks keeps rank 0 and sorts with the empty cells.
    if (t.trimmed().isEmpty())
        return s;
    const QDate d = DisplayFormat::readDate(t);
    if (d.isValid()) {
        s.rank = 2;
        s.number = double(d.toJulianDay());
        return s;
    }
    double n = 0;
    if (DisplayFormat::readNumber(t, &n)) {
        s.rank = 1;
        s.number = n;
        return s;
    }
    s.rank = 3;
    s.text = t;
    return s;
}

int compareSortValues(const SortValue &a, const SortValue &b)
{
    // Values of different kinds compare by rank alone, so a number comes before a date however
    // large it is.
    if (a.rank != b.rank) {
        // Empty first; numbers and dates before texts.
        return a.rank < b.rank ? -1 : 1;
    }
    if (a.rank == 0)
        return 0;
    if (a.rank != 3)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    const int c = a.text.compare(b.text, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
} // namespace

void DataTableModel::sort(const std::vector<DataTableSortKey> &given)
{
    std::vector<DataTableSortKey> keys;
    for (const DataTableSortKey &k : given)
        if (k.column >= 0 && size_t(k.column) < m_columns.size())
            keys.push_back(k);
    if (keys.empty() || m_rows.size() < 2)
        return;
    const size_t n = m_rows.size();
    std::vector<std::vector<SortValue>> values(keys.size(), std::vector<SortValue>(n));
    // Keys by value pass a non-empty dummy: sortValueOf takes an empty shown text for an empty
    // cell, and formatting the real one would be wasted work.
    for (size_t k = 0; k < keys.size(); ++k)
        for (size_t r = 0; r < n; ++r)
            values[k][r] = sortValueOf(m_rows[r].cells[size_t(keys[k].column)],
                                       keys[k].byText ? text(int(r), keys[k].column) : QStringLiteral("x"),
                                       keys[k].byText);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            int c = compareSortValues(values[k][a], values[k][b]);
            // Turning the result round also turns the ranks, so a descending sort puts empty cells
            // last.
            if (!keys[k].ascending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        // Rows equal in all keys keep their present order, as the sort is stable.
        return false;
    });
    // Everything the new order needs is taken before the views hear of it;
    // once they have, they hear its end whatever happens.
    std::vector<Row> sorted;
    sorted.reserve(n);
    std::vector<int> moved(n);
    // order maps new rows to old ones, moved maps old to new. Rows C, A, B give order 1, 2, 0 and
    // moved 2, 0, 1.
    for (size_t i = 0; i < n; ++i)
        moved[order[i]] = int(i);
    if (m_notify)
        emit layoutAboutToBeChanged();
    // Runs when the method ends, hence after changePersistentIndexList; views that heard
    // layoutChanged earlier would still find indexes naming the old rows.
    const auto told = qScopeGuard([this] {
        if (m_notify)
            emit layoutChanged();
    });
    // This moves the rows' pointers, not their cells, into room already reserved.
    for (size_t i : order)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
    // The current cell and the selection follow their rows.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex &i : from)
        to.append(i.isValid() && size_t(i.row()) < n ? index(moved[size_t(i.row())], i.column()) : QModelIndex());
    changePersistentIndexList(from, to);
}

int DataTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row(), c = index.column();
    if (!valid(r, c))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // Texts joined with carriage returns show as lines.
        const QString t = text(r, c);
        return t.contains(QLatin1Char('\r')) ? ztext::withLineFeeds(t) : t;
    }
    case Qt::EditRole:
        // The stored value with its type, where DisplayRole gives the formatted text.
        return m_rows[size_t(r)].cells[size_t(c)];
    case Qt::BackgroundRole: {
        const QColor b = backColor(r, c);
        // An unset colour becomes an empty QVariant, which lets the view use its own.
        return b.isValid() ? QVariant(b) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor f = textColor(r, c);
        return f.isValid() ? QVariant(f) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(r, c));
    case Qt::ToolTipRole: {
        const QString tip = toolTip(r, c);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return QVariant();
    }
}

bool DataTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int r = index.row(), c = index.column();
    if (role != Qt::EditRole || !valid(r, c))
        return false;
    QVariant &cell = m_rows[size_t(r)].cells[size_t(c)];
    // The type must match too: QVariant finds the int 5 equal to the double 5.0, yet storing one
    // in place of the other is a change. An unchanged cell reports success without signals.
    const bool same = (cell.isNull() && value.isNull()) || (cell.typeId() == value.typeId() && cell == value);
    if (same)
        return true;
    // Kept before the cell is overwritten and the signals go out, so a slot can ask valueBefore
    // for the old value.
    m_changedCell = index;
    m_changedFrom = cell;
    noteValue(value);
    cell = value;
    emit dataChanged(index, index);
    emit userChanged(r, c);
    return true;
}

QVariant DataTableModel::valueBefore(int row, int column) const
{
    // Just the latest change made through setData is remembered; for other cells the present value
    // is the answer.
    if (m_changedCell.isValid() && m_changedCell.row() == row && m_changedCell.column() == column)
        return m_changedFrom;
    return value(row, column);
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isReadOnly(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && size_t(section) < m_columns.size() ? m_columns[size_t(section)].heading : QString();
    // rowHeading checks the range itself and answers a section outside it with an empty string.
    return rowHeading(section);
}

} // namespace zui
