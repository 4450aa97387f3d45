#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace zui {

// Optional looks and rules of a cell, a row or a column; a cell takes what
// it does not set from its row, then its column.
struct DataTableStyle
{
    std::optional<QColor> back;
    std::optional<QColor> fore;
    std::optional<bool> bold;
    std::optional<QFont> font;
    std::optional<bool> readOnly;
    std::optional<bool> multiLine;
    std::optional<QString> format;
    std::optional<QString> mask;
    std::optional<QString> list;
    // What an empty cell says of what it takes: the placeholder its editor
    // (and the cell, while current) shows, and its tool tip.
    std::optional<QString> placeholder;
    std::optional<QString> toolTip;
    int barValue = -1;       // a bar of this many percent drawn under the text
    QColor barColor;
    bool exactList = false;  // a typed text becomes an entry only when it is one
};

// Sort keys of the table: a column, ascending or descending, by the values'
// kind (numbers as numbers, dates as dates, texts without regard to case)
// or by their shown text.
struct DataTableSortKey
{
    int column = -1;
    bool ascending = true;
    bool byText = false;
};

// The rows and columns behind a DataTable. Kept in plain vectors, the cells
// of many rows in one block, so that a hidden table used as an in-memory
// list or a report of 100,000 rows holds them cheaply: a cell costs its
// value, a row a pointer more; styles, headings and heights take room only
// where they were set.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString heading;
        QString group;
        int width = -1;           // units; -1 the table's default
        int alignment = -1;       // 0 left, 1 centred, 2 right, -1 by value
        bool hidden = false;
        DataTableStyle style;
    };

    explicit DataTableModel(QObject *parent = nullptr);
    ~DataTableModel() override;

    // Structure. Rows always have one cell per column.
    void reset();
    void removeAllRows();
    int addColumns(int count);
    void removeColumn(int column);
    int appendRows(const std::vector<QVariantList> &rows);
    int insertRows(int before, const std::vector<QVariantList> &rows);
    void appendEmptyRows(int count);
    void removeRowAt(int row);
    void moveRowTo(int from, int to);

    // While notifications are off (a table being filled) the views learn of
    // the changes at once when they are switched on again.
    void setNotify(bool on);
    bool notifies() const { return m_notify; }

    Column &column(int c) { return m_columns[size_t(c)]; }
    const Column &column(int c) const { return m_columns[size_t(c)]; }
    QString rowHeading(int row) const;
    void setRowHeading(int row, const QString &text);
    int rowHeight(int row) const;
    void setRowHeight(int row, int units);

    QVariant value(int row, int column) const;
    // Set by the program: no user notification.
    void setValue(int row, int column, const QVariant &value);
    QString text(int row, int column) const;

    // The style objects, made on first use.
    DataTableStyle &cellStyle(int row, int column);
    DataTableStyle &rowStyle(int row);
    const DataTableStyle *cellStyleIfAny(int row, int column) const;
    const DataTableStyle *rowStyleIfAny(int row) const;
    // A change of styles repaints the cells concerned.
    void stylesChanged(int row = -1, int column = -1);

    // What a cell shows and accepts, after cell, row, column and table.
    QColor backColor(int row, int column) const;
    QColor textColor(int row, int column) const;
    QFont font(int row, int column, const QFont &base) const;
    bool isBold(int row, int column) const;
    bool isReadOnly(int row, int column) const;
    bool isMultiLine(int row, int column) const;
    QString format(int row, int column) const;
    QString mask(int row, int column) const;
    QString list(int row, int column) const;
    QString placeholder(int row, int column) const;
    QString toolTip(int row, int column) const;
    // A cell with a list whose list opens: editable, or in a table that is
    // read-only as a whole, where the list is there to be looked at (a cell
    // made read-only on its own keeps its list closed).
    bool listOpens(int row, int column) const;
    int barValue(int row, int column) const;
    QColor barColor(int row, int column) const;
    bool isExactList(int row, int column) const;
    Qt::Alignment alignment(int row, int column) const;

    void setReadOnly(bool on) { m_readOnly = on; }
    bool isTableReadOnly() const { return m_readOnly; }
    void setDefaultRowHeight(int units) { m_defaultRowHeight = units; }
    int defaultRowHeight() const { return m_defaultRowHeight; }

    // Stable sort on up to three keys.
    void sort(const std::vector<DataTableSortKey> &keys);

    // The value a typed text stands for in a cell (mask, format).
    QVariant valueFromTyped(int row, int column, const QString &typed) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The view's edits: values the user typed. Emits userChanged.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // What the cell the user changed last held before (its present value
    // for any other cell).
    QVariant valueBefore(int row, int column) const;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void userChanged(int row, int column);

private:
    QPersistentModelIndex m_changedCell;
    QVariant m_changedFrom;
    // The rows' values, one run of width() values a row, kept in blocks of
    // many rows: a report of 100,000 rows costs a few hundred allocations
    // instead of one a row, and a removed row's values serve the next row.
    // A cell is its value alone; what few cells and rows have besides (a
    // style, a heading, a height) hangs off the row only where it was set.
    class CellPool
    {
    public:
        // Drops every value; runs are width values from now on.
        void reset(size_t width);
        size_t width() const { return m_width; }
        QVariant *take();           // width() empty values
        void give(QVariant *cells); // emptied, for the next take()

    private:
        size_t m_width = 0;
        std::vector<std::unique_ptr<QVariant[]>> m_blocks;
        size_t m_blockRows = 0;   // rows the last block holds
        size_t m_usedRows = 0;    // rows taken from it
        std::vector<QVariant *> m_free;
    };
    struct RowExtra
    {
        QString heading;
        int height = -1;
        std::unique_ptr<DataTableStyle> style;
        // By column, as far as the last styled cell.
        std::vector<std::unique_ptr<DataTableStyle>> cellStyles;
    };
    struct Row
    {
        QVariant *cells = nullptr;       // the pool's values of the row (columnCount() of them)
        std::unique_ptr<RowExtra> extra; // made on first use
    };

    // The rows let go of together, on the worker.
    struct DroppedRows
    {
        std::vector<Row> rows;
        CellPool pool;
    };
    // A table at least this large (rows times columns) of plain values
    // lets go of its rows on the worker when it is cleared or reset: the
    // rows of a large report (300,000 of them, a few million values) take
    // longer to free than the user should wait for the next report to start.
    static constexpr size_t BackgroundCells = 100000;
    // Values any thread may free: texts, numbers, dates and times, bytes.
    static bool isPlainValue(const QVariant &value);
    void noteValue(const QVariant &value)
    {
        if (m_plainValues && !isPlainValue(value))
            m_plainValues = false;
    }
    // Lets go of every row; the pool then hands out runs of width values.
    void dropRows(size_t width);

    RowExtra &extraOf(int row);
    void beginStructure();
    void endStructure();
    Row makeRow(const QVariantList &values);
    bool valid(int row, int column) const;

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    CellPool m_pool;
    // The runs of another width for every row, taken before the table
    // changes (a table that cannot get them stays as it is), then given to
    // the rows, moving the values and styles of the columns kept (skip: a
    // column left out).
    struct Repooled
    {
        CellPool pool;
        std::vector<QVariant *> cells; // by row
    };
    Repooled takeRuns(size_t count) const;
    void repool(Repooled &&fresh, int skip = -1) noexcept;
    // Room in m_rows for more rows, growing as a vector grows.
    void growRowsFor(size_t more);
    bool m_notify = true;
    // Every value stored since the rows were last let go is a plain one.
    bool m_plainValues = true;
    bool m_resetPending = false;
    bool m_readOnly = false;
    int m_defaultRowHeight = -1;
};

} // namespace zui
