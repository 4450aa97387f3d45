#pragma once

#include "platform/ui/DataTableModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPainter;
class QPrinter;
class QKeyEvent;

namespace zui {

class DataTableView;
class DataTableDelegate;

// What a printed table shows besides its cells.
struct DataTablePrintOptions
{
    bool rowHeadings = false;
    bool columnHeadings = true;
    bool gridLines = true;
};
class DataTableHeader;

// The grid the forms show their lists and invoices in, and the hidden table
// they keep lists and row sets in while they work. Rows and columns carry
// headings; columns carry group captions, widths, display formats, input
// masks and drop-down lists; every cell holds a value and may have a back
// colour, a text colour, a bold font, a list, a mask or a format of its own,
// or refuse editing. One cell is current; its edit can be ended keeping or
// dropping what was typed. Rows sort on up to three keys, and the table
// prints itself under a heading.
//
// Widths and heights are in the table's units: pixels of a 96 dpi screen.
// Key codes and shift states are the desktop's virtual ones (VirtualKey).
//
// The forms' event numbers and the notifications that stand for them:
//    3  cellClicked          a cell was clicked (row, column)
//    6  cellChanged          the user changed a cell's value (row, column)
//    9  cellChanged          (the same notification)
//   10  editStarted          a cell edit began (row, column)
//   11  currentCellChanged   the current cell moved (row, column)
//   18  rowDeleted           the user removed a row (Delete key)
//   19  rowInserted          the user added a row (Insert, Down past the end)
//   38  beforeEdit           a cell edit is about to begin (row, column, cancel)
//   47  editorKey            a key in the cell editor (key code, shift)
//   63  editEnded            a cell edit ended (row, column)
//   76  editStarted          (the same as 10)
// -602  keyDown              a key while no cell is being edited (key code, shift)
// -605  mouseDown            a mouse button went down (button, shift, x, y)
// keyPressed comes first for every key, edited or not; editorKey or keyDown
// follow. A handler may change the key code it is given; the table then acts
// on the new key, and 0 drops the key.
class DataTable : public QWidget
{
    Q_OBJECT

public:
    enum Alignment { AlignByValue = -1, AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    // Sort settings keep the values the forms pass (order 1, kind 1).
    enum SortOrder { Ascending = 1, Descending = 2 };
    enum SortKind { SortByValue = 1, SortByText = 2 };
    using PrintOptions = DataTablePrintOptions;

    explicit DataTable(QWidget *parent = nullptr);
    ~DataTable() override;

    DataTableModel *model() const { return m_model; }
    DataTableView *view() const { return m_view; }

    // Whole table.
    void reset();                       // no rows, no columns
    void setRedraw(bool on);            // off while many rows are written
    bool redraw() const;
    void refresh();
    void setReadOnly(bool on);
    bool isReadOnly() const;
    // Insert and Delete add and remove rows, Down on the last row adds one.
    void setUserRowEditing(bool on) { m_userRowEditing = on; }
    bool userRowEditing() const { return m_userRowEditing; }
    void setWordWrap(bool on);
    void setDefaultRowHeight(int units);

    // Columns.
    int columnCount() const;
    void setColumnCount(int count);
    int addColumn(const QString &heading = QString(), int width = -1);
    void removeColumn(int column);
    void setColumnHeading(int column, const QString &heading);
    QString columnHeading(int column) const;
    void setColumnGroupHeading(int column, const QString &group);
    QString columnGroupHeading(int column) const;
    void setColumnWidth(int column, int units);
    int columnWidth(int column) const;
    void setColumnFormat(int column, const QString &format);
    QString columnFormat(int column) const;
    void setColumnMask(int column, const QString &mask);
    void setColumnList(int column, const QString &tabList);
    void setColumnAlignment(int column, int alignment);
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const;
    void setColumnBackColor(int column, const QColor &color);
    void setColumnReadOnly(int column, bool readOnly);
    // Why a key typed into the column's read-only cells is refused (shown
    // by the cell); empty: the table's own words.
    void setColumnReadOnlyReason(int column, const QString &reason);
    void setColumnMultiLine(int column, bool multiLine);
    // The next row after afterRow whose cell in the column holds the value
    // (texts compared exactly); -1 when none.
    int findInColumn(int column, const QVariant &value, int afterRow = -1) const;

    // Headings.
    void setHeadingHeight(int units);
    void setRowHeadingTitle(const QString &title);
    QString rowHeadingTitle() const { return m_cornerTitle; }
    void setRowHeadingWidth(int units);
    void setRowHeadingsVisible(bool visible);
    void setColumnHeadingsVisible(bool visible);

    // Rows.
    int rowCount() const;
    void setRowCount(int count);
    void removeAllRows();
    int addRow(const QVariantList &values = QVariantList());
    // Several rows at once; position -1 or -2 (or past the end) appends.
    int addRows(const QList<QVariantList> &rows, int position = -2);
    void addEmptyRows(int count);
    int insertRow(int before, const QVariantList &values = QVariantList());
    void removeRow(int row);
    // Every cell of the row that can be typed in is empty (or blanks): a
    // row added and left so, which no save stores.
    bool isRowBlank(int row) const;
    void setRowHeading(int row, const QString &heading);
    QString rowHeading(int row) const;
    void setRowHeight(int row, int units);
    int rowHeight(int row) const;
    void setRowBackColor(int row, const QColor &color);
    void setRowBold(int row, bool bold);
    void setRowFont(int row, const QFont &font);
    void setRowReadOnly(int row, bool readOnly);
    void setRowMultiLine(int row, bool multiLine);

    // Cells.
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    // The text the cell shows (its value in its display format).
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text) { setValue(row, column, text); }
    void setCellFormat(int row, int column, const QString &format);
    QString cellFormat(int row, int column) const;
    void setCellMask(int row, int column, const QString &mask);
    QString cellMask(int row, int column) const;
    void setCellList(int row, int column, const QString &tabList);
    QString cellList(int row, int column) const;
    // What an empty cell says of what it takes: the placeholder shows in its
    // editor and, while the cell is current and empty, in the cell; the
    // tool tip when the pointer rests on it. Empty texts: none.
    void setCellHint(int row, int column, const QString &placeholder, const QString &toolTip = QString());
    QString cellPlaceholder(int row, int column) const;
    QString cellToolTip(int row, int column) const;
    void setCellBackColor(int row, int column, const QColor &color);
    QColor cellBackColor(int row, int column) const;   // invalid: the table's own
    // What the cell held before the user's last change of it (an edit, or
    // Delete), so that a form refusing the change can give it back; the
    // cell's value when its last change was the program's.
    QVariant valueBeforeEdit(int row, int column) const;
    // What the cell shows: its value, or while its editor is open and holds
    // other text than it opened with, that text as typed.
    QVariant shownValue(int row, int column) const;
    // After an edit of a cell of a date column: a text that is no date (the
    // table would keep no part of it) is refused with the date boxes' own
    // message, and the cell gets back what it held before the edit. True
    // when refused; an emptied cell is no refusal.
    bool refuseTextThatIsNoDate(int row, int column);
    void setCellTextColor(int row, int column, const QColor &color);
    QColor cellTextColor(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    bool isCellBold(int row, int column) const;
    void setCellFont(int row, int column, const QFont &font);
    void setCellReadOnly(int row, int column, bool readOnly);
    bool isCellReadOnly(int row, int column) const;
    void setCellMultiLine(int row, int column, bool multiLine);
    // Cells the form refuses to edit though the table would let them (the
    // grey cells its before-edit handler turns away with a word): Tab and
    // Shift+Tab pass over them as over read-only cells.
    void setGrayCells(std::function<bool(int row, int column)> isGray) { m_grayCells = std::move(isGray); }
    // The cell can be seen: its row and column are neither hidden nor too
    // small to show a line of text. Only such a cell takes typing or Tab.
    bool isCellShown(int row, int column) const;
    // A cell Tab and Shift+Tab stop at: shown, open to editing, not grey.
    bool isTabStop(int row, int column) const;
    // A bar of value percent in the colour drawn under the cell's text.
    void setCellBar(int row, int column, int percent, const QColor &color = QColor(Qt::red));
    // A list cell whose typed text is never completed to the first entry it
    // begins: it becomes an entry only when it is one whole (in any letter
    // case), else it stays as typed ("11042" is no "11042 --  Debridement").
    void setCellExactList(int row, int column, bool exact);
    // The entries of a tab-separated list ("yes\tno\t " gives yes, no, blank).
    static QStringList listItems(const QString &tabList);

    // The current cell and its edit.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    void setCurrentRow(int row);
    bool isEditing() const;
    void editCurrentCell();
    void commitEdit();  // ends the edit keeping what was typed
    void cancelEdit();  // ends it dropping what was typed

    // Selection.
    QList<int> selectedRows() const;    // rows selected whole
    QList<int> rowsOfSelectedCells() const; // rows that hold a selected cell
    bool hasBlockSelection() const;
    void clearSelection();
    void selectRow(int row);

    // Sorting on up to three keys (0, 1, 2).
    void setSortKey(int key, int column, SortOrder order = Ascending, SortKind kind = SortByValue);
    void clearSortKey(int key);
    void clearSortKeys();
    // While on, rows stand in key order: sorted when switched on, when sort()
    // runs and after the user changes a key cell.
    void setAutoSort(bool on);
    bool autoSort() const { return m_autoSort; }
    void sort();

    // Prints the rows under the heading, the column headings repeated on
    // every page. False when nothing could be printed.
    bool print(QPrinter *printer, const QString &heading, const QString &subHeading = QString(),
               const PrintOptions &options = PrintOptions()) const;
    // The same on a painter already begun on printer, from the top of its
    // current page; the painter stays open for what the caller prints next.
    void print(QPainter &painter, QPrinter *printer, const QString &heading, const QString &subHeading = QString(),
               const PrintOptions &options = PrintOptions()) const;

    // Units to pixels on this screen.
    static int toPixels(int units);

signals:
    void cellClicked(int row, int column);
    void cellChanged(int row, int column);
    void editStarted(int row, int column);
    void currentCellChanged(int row, int column);
    void rowDeleted(int row);
    void rowInserted(int row);
    void beforeEdit(int row, int column, bool &cancel);
    void editorKey(int &keyCode, int shift);
    void editEnded(int row, int column);
    void keyPressed(int &keyCode, int shift);
    void keyDown(int &keyCode, int shift);
    void mouseDown(int button, int shift, int x, int y);
    void rowSelected(int row);
    void rowDeselected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class DataTableView;
    friend class DataTableDelegate;

    // Keys of the view (editor null) and of a cell editor: tells the forms,
    // then does what the (possibly changed) key does. True when handled.
    bool processKey(QKeyEvent *event, QWidget *editor);
    bool defaultKey(QKeyEvent *event, QWidget *editor);
    // The key that ended an edit, acted on as on a cell not being edited.
    void keyAfterEdit(QKeyEvent *event);
    // What a key does on a cell not being edited; afterEdit: it has just
    // ended an edit (Return and Enter open none again).
    bool keyWithoutEditor(QKeyEvent *event, bool afterEdit);
    int rowsPerPage() const;
    // A key typed where no cell takes it: a grid without a current cell
    // that takes new rows starts one; otherwise the user is told why.
    // True when the key was used.
    bool typedWithoutCell(QKeyEvent *event);
    void refuseTyping(const QModelIndex &index, const QString &why);
    // False when there is no cell to move to.
    bool moveCurrent(int rowStep, int columnStep, bool wrap);
    // The next tab stop after (before, step -1) the cell at position (row *
    // columns + column; -1 or rows * columns: none yet), -1 when none.
    int nextTabStop(int position, int step, bool wrap) const;
    // The focus came by Tab (back: Shift+Tab): a current cell no tab stop
    // gives way to the first (last) one.
    void enteredByTab(bool back);
    // Hands the focus on past the grid, as Tab from its last cell does.
    void leaveGrid(bool forward);
    void editorOpened(const QModelIndex &index, QWidget *editor);
    void editorClosed();
    void userChanged(int row, int column);
    void syncRowHeights();
    void syncColumn(int column);
    void headerChanged();
    void userInsertRow(int before);
    void userDeleteRows();
    void openListEditor(const QModelIndex &index);
    void showLookList(const QModelIndex &index);

    DataTableModel *m_model;
    DataTableView *m_view;
    DataTableDelegate *m_delegate;
    DataTableHeader *m_header;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
    QList<QPair<int, int>> m_pending;
    DataTableSortKey m_keys[3];
    bool m_autoSort = false;
    bool m_userRowEditing = false;
    bool m_forwarding = false;
    bool m_synthesizing = false;
    // The key being acted on is one a form's handler gave for another.
    bool m_keyFromForm = false;
    // A key the line of a list editor passed on to the list itself.
    const QKeyEvent *m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
    int m_lastKeyCode = 0;
    bool m_customHeights = false;
    // Counts the forms' own moves of the current cell: one made while an
    // edit ended (a refused value put back) is where the key leaves it.
    quint64 m_cellsPlaced = 0;
    std::function<bool(int, int)> m_grayCells;
    bool m_hadRowSelection = false;
    QString m_cornerTitle;
    QHash<int, QString> m_readOnlyReasons;
    int m_rowHeadingWidth = -1;
};

} // namespace zui
