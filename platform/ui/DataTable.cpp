/*
 * Puts an editable grid together from a model, a view, a cell delegate and a heading widget, and
 * translates between the forms' units and cell numbers and Qt's pixels and indexes. Setters write
 * into the model; sizes reach the view through the sync methods, which wait while redraw is off. A
 * key press enters at processKey, where handlers may replace or swallow it, then goes to
 * defaultKey and, when no editor is open, to keyWithoutEditor. Changes made in an editor collect
 * in m_pending until editorClosed tells them. setCurrentCell counts up m_cellsPlaced, which shows
 * the key code that a handler moved the cursor.
 */
#include "platform/ui/DataTable.h"

#include "platform/ui/DataTableDelegate.h"
#include "platform/ui/DataTableHeader.h"
#include "platform/ui/DataTablePrinter.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/VirtualKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionHeader>
#include <QVBoxLayout>

#include <cmath>

namespace zui {

static QModelIndex indexOf(const DataTableModel *m, int row, int column)
{
    return m->index(row, column);
}

namespace {

// The list of a cell of a read-only table, opened over the cell to be
// looked at: it shows the entries and goes on a choice, a click elsewhere
// or Escape, changing nothing.
class LookList : public QComboBox
{
public:
    explicit LookList(QWidget *parent)
        : QComboBox(parent)
    {
        setObjectName(QStringLiteral("lookList"));
        // The box takes no focus of its own; showLookList gives the focus back to the view once
        // the list is destroyed.
        setFocusPolicy(Qt::NoFocus);
    }
    // Closing the popup ends the life of the whole box. It is hidden at once but deleted later
    // from the event loop, because code of this very object is still running when Qt calls here.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        hide();
        deleteLater();
    }
};

} // namespace

// m_header is built from m_model and m_view, so the class must declare those two before it:
// members are initialised in the order of their declaration, not in the order written here.
DataTable::DataTable(QWidget *parent)
    : QWidget(parent)
    , m_model(new DataTableModel(this))
    , m_view(new DataTableView(this))
    , m_delegate(new DataTableDelegate(this))
    , m_header(new DataTableHeader(m_model, m_view))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The header was made without a parent by this class; the view becomes its owner here.
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_header->setStretchLastSection(true);
    // Columns whose own width is negative show at this size. At a scale of 1.5 the 75 units are
    // 112.5, rounded to 113 pixels.
    m_header->setDefaultSectionSize(toPixels(75));
    m_header->setMinimumSectionSize(4);
    QHeaderView *rows = m_view->verticalHeader();
    // Layouts may shrink a row to a single pixel, which a larger minimum from the style would
    // prevent.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Interactive);
    rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Focus given to the table lands on the view, which holds the cursor and receives the keys.
    setFocusProxy(m_view);
    connect(m_model, &DataTableModel::userChanged, this, &DataTable::userChanged);
    // The corner above the row headings shows the title of that column.
    if (auto *corner = m_view->findChild<QAbstractButton *>())
        corner->installEventFilter(this);
    setDefaultRowHeight(-1);
}

DataTable::~DataTable() = default;

// Negative units mean "not set" to the callers and pass through unscaled. Others are rounded to
// the nearest pixel: 75 units at a scale of 1.25 are 93.75, so 94.
int DataTable::toPixels(int units)
{
    return units < 0 ? units : int(std::lround(units * DialogBuilder::scale()));
}

// ---- whole table -------------------------------------------------------

void DataTable::reset()
{
    // The open edit is dropped, its text unsaved, before the model loses the cell it stands on.
    cancelEdit();
    m_model->reset();
    m_customHeights = false;
    clearSortKeys();
    // The row headings' title and width belong to the layout that set them:
    // a table laid out again starts without either.
    m_cornerTitle.clear();
    setRowHeadingWidth(-1);
    headerChanged();
}

// While redraw is off, syncColumn, syncRowHeights and headerChanged return at once, so widths,
// heights and hidden columns set meanwhile reach only the model. Turning it on applies them in one
// pass. The model's notify flag has to be set first, since those three methods ask for it.
void DataTable::setRedraw(bool on)
{
    m_model->setNotify(on);
    m_view->setUpdatesEnabled(on);
    if (on) {
        syncRowHeights();
        for (int c = 0; c < columnCount(); ++c)
            syncColumn(c);
        headerChanged();
    }
}

bool DataTable::redraw() const
{
    return m_model->notifies();
}

void DataTable::refresh()
{
    m_view->viewport()->update();
    m_header->viewport()->update();
}

void DataTable::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
}

bool DataTable::isReadOnly() const
{
    return m_model->isTableReadOnly();
}

void DataTable::setWordWrap(bool on)
{
    m_view->setWordWrap(on);
    refresh();
}

// Zero or less means a height taken from the font: one line of text plus 6 pixels. Rows with
// heights of their own are matched to the model again afterwards.
void DataTable::setDefaultRowHeight(int units)
{
    m_model->setDefaultRowHeight(units);
    const int px = units > 0 ? toPixels(units) : QFontMetrics(font()).height() + 6;
    m_view->verticalHeader()->setDefaultSectionSize(px);
    if (m_customHeights)
        syncRowHeights();
}

void DataTable::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A default height set by a form stays as it is; one derived from the font is worked out
        // anew, by the same formula as in setDefaultRowHeight.
        if (m_model->defaultRowHeight() <= 0)
            m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
        headerChanged();
    }
}

// ---- columns -----------------------------------------------------------

int DataTable::columnCount() const
{
    return m_model->columnCount();
}

// Shrinking goes through removeColumn, from the right, so that an open edit is cancelled and sort
// keys on the lost columns are switched off. Growing adds the missing columns in one call.
void DataTable::setColumnCount(int count)
{
    while (columnCount() > count)
        removeColumn(columnCount() - 1);
    if (count > columnCount())
        m_model->addColumns(count - columnCount());
    headerChanged();
}

int DataTable::addColumn(const QString &heading, int width)
{
    const int c = m_model->addColumns(1);
    m_model->column(c).heading = heading;
    m_model->column(c).width = width;
    // Heading and width must be in the model by now, as syncColumn reads the width from there.
    syncColumn(c);
    headerChanged();
    return c;
}

void DataTable::removeColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    cancelEdit();
    m_model->removeColumn(column);
    // Sort keys hold column numbers and have to follow the shift: when column 2 goes, a key on 2
    // is switched off with -1 and a key on 5 becomes a key on 4.
    for (DataTableSortKey &k : m_keys) {
        if (k.column == column)
            k.column = -1;
        else if (k.column > column)
            --k.column;
    }
    headerChanged();
}

void DataTable::setColumnHeading(int column, const QString &heading)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->column(column).heading = heading;
    // The heading was written straight into the model's column record, so the signal that tells
    // the views about it is sent from here.
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    headerChanged();
}

QString DataTable::columnHeading(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->column(column).heading : QString();
}

void DataTable::setColumnGroupHeading(int column, const QString &group)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->column(column).group = group;
    headerChanged();
}

QString DataTable::columnGroupHeading(int column) const
{
    return column >= 0 && column < columnCount() ? m_model->column(column).group : QString();
}

void DataTable::setColumnWidth(int column, int units)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->column(column).width = units;
    syncColumn(column);
}

// Answers from the width kept in the model, in units, not from the pixels on the screen. A column
// without a width of its own reports the header's default turned back into units, and a column out
// of range reports 0.
int DataTable::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    const int w = m_model->column(column).width;
    return w >= 0 ? w : int(std::lround(m_header->defaultSectionSize() / DialogBuilder::scale()));
}

void DataTable::setColumnFormat(int column, const QString &format)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->column(column).style.format = format;
    // A row of -1 stands for the whole column here, as a column of -1 stands for the whole row in
    // the row setters.
    m_model->stylesChanged(-1, column);
}

QString DataTable::columnFormat(int column) const
{
    // The format is optional in the style, so an unset format and an empty one both come back as
    // an empty string.
    return column >= 0 && column < columnCount() ? m_model->column(column).style.format.value_or(QString()) : QString();
}

void DataTable::setColumnMask(int column, const QString &mask)
{
    if (column >= 0 && column < columnCount())
        m_model->column(column).style.mask = mask;
}

void DataTable::setColumnList(int column, const QString &tabList)
{
    if (column >= 0 && column < columnCount()) {
        m_model->column(column).style.list = tabList;
        m_model->stylesChanged(-1, column);
    }
}

void DataTable::setColumnAlignment(int column, int alignment)
{
    if (column >= 0 && column < columnCount()) {
        m_model->column(column).alignment = alignment;
        m_model->stylesChanged(-1, column);
    }
}

void DataTable::setColumnHidden(int column, bool hidden)
{
    if (column >= 0 && column < columnCount()) {
        m_model->column(column).hidden = hidden;
        syncColumn(column);
        headerChanged();
    }
}

bool DataTable::isColumnHidden(int column) const
{
    return column >= 0 && column < columnCount() && m_model->column(column).hidden;
}

void DataTable::setColumnBackColor(int column, const QColor &color)
{
    if (column >= 0 && column < columnCount()) {
        m_model->column(column).style.back = color;
        m_model->stylesChanged(-1, column);
    }
}

void DataTable::setColumnReadOnly(int column, bool readOnly)
{
    if (column >= 0 && column < columnCount())
        m_model->column(column).style.readOnly = readOnly;
}

void DataTable::setColumnReadOnlyReason(int column, const QString &reason)
{
    m_readOnlyReasons.insert(column, reason);
}

void DataTable::setColumnMultiLine(int column, bool multiLine)
{
    if (column >= 0 && column < columnCount()) {
        m_model->column(column).style.multiLine = multiLine;
        m_model->stylesChanged(-1, column);
    }
}

// The search begins in the row after afterRow: -1 starts at row 0, and passing the last hit finds
// the next one. A string is compared with the cell's value as text, so "12" finds a cell holding
// the number 12; other types are compared as variants. A cell without a value does not match a
// string, not even an empty one.
int DataTable::findInColumn(int column, const QVariant &value, int afterRow) const
{
    if (column < 0 || column >= columnCount())
        return -1;
    const bool textual = value.typeId() == QMetaType::QString;
    for (int r = std::max(0, afterRow + 1); r < rowCount(); ++r) {
        const QVariant v = m_model->value(r, column);
        if (textual ? (v.isValid() && !v.isNull() && v.toString() == value.toString()) : v == value)
            return r;
    }
    return -1;
}

void DataTable::syncColumn(int column)
{
    if (!m_model->notifies())
        return;
    const DataTableModel::Column &c = m_model->column(column);
    // The hidden state comes first, so that a column shown again is visible by the time its width
    // is checked below.
    m_view->setColumnHidden(column, c.hidden);
    const int w = c.width >= 0 ? toPixels(c.width) : m_header->defaultSectionSize();
    // A hidden section measures 0 in Qt, so comparing or sizing it would be pointless.
    // setColumnHidden comes through here again when the column is shown, and the width kept in the
    // model is applied then.
    if (m_header->sectionSize(column) != w && !c.hidden)
        m_header->resizeSection(column, w);
}

// ---- headings ----------------------------------------------------------

void DataTable::headerChanged()
{
    if (!m_model->notifies())
        return;
    m_header->updateGeometry();
    m_view->refreshGeometry();
    m_header->viewport()->update();
    if (m_rowHeadingWidth >= 0)
        m_view->verticalHeader()->setFixedWidth(toPixels(m_rowHeadingWidth));
}

void DataTable::setHeadingHeight(int units)
{
    m_header->setHeadingHeight(units > 0 ? toPixels(units) : -1);
    headerChanged();
}

void DataTable::setRowHeadingTitle(const QString &title)
{
    m_cornerTitle = title;
    m_view->update();
}

void DataTable::setRowHeadingWidth(int units)
{
    m_rowHeadingWidth = units;
    if (units >= 0)
        m_view->verticalHeader()->setFixedWidth(toPixels(units));
    else {
        // setFixedWidth had set the smallest and the largest width to one value. Both must be
        // opened again, or the row headings would keep the old width.
        m_view->verticalHeader()->setMinimumWidth(0);
        m_view->verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_view->refreshGeometry();
}

void DataTable::setRowHeadingsVisible(bool visible)
{
    m_view->verticalHeader()->setVisible(visible);
}

void DataTable::setColumnHeadingsVisible(bool visible)
{
    m_header->setVisible(visible);
}

// The constructor installs this filter on the corner button. When a title is set, the button's
// paint event is replaced by a header section drawn in the current style; without a title the
// button paints itself as usual.
bool DataTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_cornerTitle.isEmpty()) {
        auto *corner = qobject_cast<QAbstractButton *>(watched);
        if (corner) {
            QPainter p(corner);
            QStyleOptionHeader opt;
            opt.initFrom(corner);
            opt.rect = corner->rect();
            opt.position = QStyleOptionHeader::OnlyOneSection;
            opt.text = m_cornerTitle;
            opt.textAlignment = Qt::AlignCenter;
            corner->style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
            // The event is used up here, otherwise the button would paint itself over the title.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- rows --------------------------------------------------------------

int DataTable::rowCount() const
{
    return m_model->rowCount();
}

// Rows are taken from the end, so the numbers of the remaining rows stay valid. Shrinking cancels
// an open edit whichever row it is in; growing leaves it open.
void DataTable::setRowCount(int count)
{
    if (count < rowCount()) {
        cancelEdit();
        while (rowCount() > count)
            m_model->removeRowAt(rowCount() - 1);
    } else {
        m_model->appendEmptyRows(count - rowCount());
    }
    if (m_customHeights)
        syncRowHeights();
}

void DataTable::removeAllRows()
{
    cancelEdit();
    m_model->removeAllRows();
}

int DataTable::addRow(const QVariantList &values)
{
    std::vector<QVariantList> one;
    one.push_back(values);
    const int r = m_model->appendRows(one);
    if (m_customHeights)
        syncRowHeights();
    return r;
}

int DataTable::addRows(const QList<QVariantList> &rows, int position)
{
    std::vector<QVariantList> v(rows.begin(), rows.end());
    // A position below zero or past the end appends: with 5 rows, both -1 and 9 insert at 5.
    const int at = position < 0 || position > rowCount() ? rowCount() : position;
    const int r = m_model->insertRows(at, v);
    if (m_customHeights)
        syncRowHeights();
    return r;
}

void DataTable::addEmptyRows(int count)
{
    m_model->appendEmptyRows(count);
    if (m_customHeights)
        syncRowHeights();
}

int DataTable::insertRow(int before, const QVariantList &values)
{
    std::vector<QVariantList> one;
    one.push_back(values);
    const int r = m_model->insertRows(before, one);
    if (m_customHeights)
        syncRowHeights();
    return r;
}

void DataTable::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Only an edit in the row being removed is dropped. m_editIndex is a persistent index, so an
    // edit in another row stays with its cell when the row numbers shift.
    if (m_editIndex.isValid() && m_editIndex.row() == row)
        cancelEdit();
    m_model->removeRowAt(row);
    if (m_customHeights)
        syncRowHeights();
}

// Read-only cells do not count, so a row that shows nothing but text the user cannot change is
// still blank, and so is one whose typed cells hold only spaces.
bool DataTable::isRowBlank(int row) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (!isCellReadOnly(row, c) && !text(row, c).trimmed().isEmpty())
            return false;
    return true;
}

void DataTable::setRowHeading(int row, const QString &heading)
{
    m_model->setRowHeading(row, heading);
}

QString DataTable::rowHeading(int row) const
{
    return m_model->rowHeading(row);
}

void DataTable::setRowHeight(int row, int units)
{
    if (row < 0 || row >= rowCount())
        return;
    m_model->setRowHeight(row, units);
    // From now until reset, adding, removing or sorting rows has to bring the header's sizes back
    // into line with the rows, which is what syncRowHeights does when this flag is on.
    m_customHeights = true;
    // A height of 0 becomes one pixel, and a negative one gives the row the default height again.
    // With redraw off only the model learns of it; setRedraw applies it later.
    if (m_model->notifies())
        m_view->verticalHeader()->resizeSection(row, units >= 0 ? std::max(1, toPixels(units))
                                                                   : m_view->verticalHeader()->defaultSectionSize());
}

int DataTable::rowHeight(int row) const
{
    const int h = m_model->rowHeight(row);
    return h >= 0 ? h : int(std::lround(m_view->verticalHeader()->defaultSectionSize() / DialogBuilder::scale()));
}

void DataTable::syncRowHeights()
{
    // Heights belong to rows, the header's sizes to positions: after rows
    // moved, were added or went, the positions take their rows' heights.
    if (!m_customHeights || !m_model->notifies())
        return;
    QHeaderView *h = m_view->verticalHeader();
    const int def = h->defaultSectionSize();
    for (int r = 0; r < rowCount(); ++r) {
        const int units = m_model->rowHeight(r);
        const int want = units >= 0 ? std::max(1, toPixels(units)) : def;
        // Only rows that differ are resized, which spares the header a layout and a signal for the
        // others.
        if (h->sectionSize(r) != want)
            h->resizeSection(r, want);
    }
}

void DataTable::setRowBackColor(int row, const QColor &color)
{
    if (row < 0 || row >= rowCount())
        return;
    m_model->rowStyle(row).back = color;
    m_model->stylesChanged(row, -1);
}

void DataTable::setRowBold(int row, bool bold)
{
    if (row < 0 || row >= rowCount())
        return;
    m_model->rowStyle(row).bold = bold;
    m_model->stylesChanged(row, -1);
}

void DataTable::setRowFont(int row, const QFont &font)
{
    if (row < 0 || row >= rowCount())
        return;
    m_model->rowStyle(row).font = font;
    m_model->stylesChanged(row, -1);
}

void DataTable::setRowReadOnly(int row, bool readOnly)
{
    if (row >= 0 && row < rowCount())
        m_model->rowStyle(row).readOnly = readOnly;
}

void DataTable::setRowMultiLine(int row, bool multiLine)
{
    if (row >= 0 && row < rowCount()) {
        m_model->rowStyle(row).multiLine = multiLine;
        m_model->stylesChanged(row, -1);
    }
}

// ---- cells -------------------------------------------------------------

QVariant DataTable::value(int row, int column) const
{
    return m_model->value(row, column);
}

void DataTable::setValue(int row, int column, const QVariant &value)
{
    m_model->setValue(row, column, value);
}

QString DataTable::text(int row, int column) const
{
    return m_model->text(row, column);
}

// Guards the cell style setters and setCurrentCell, which do nothing for a cell outside the table.
// The cell getters hand their numbers to the model unchecked.
static bool inside(const DataTable *t, int row, int column)
{
    return row >= 0 && column >= 0 && row < t->rowCount() && column < t->columnCount();
}

void DataTable::setCellFormat(int row, int column, const QString &format)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).format = format;
    m_model->stylesChanged(row, column);
}

QString DataTable::cellFormat(int row, int column) const
{
    return m_model->format(row, column);
}

void DataTable::setCellMask(int row, int column, const QString &mask)
{
    if (inside(this, row, column))
        m_model->cellStyle(row, column).mask = mask;
}

QString DataTable::cellMask(int row, int column) const
{
    return m_model->mask(row, column);
}

void DataTable::setCellList(int row, int column, const QString &tabList)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).list = tabList;
    m_model->stylesChanged(row, column);
}

QString DataTable::cellList(int row, int column) const
{
    return m_model->list(row, column);
}

void DataTable::setCellHint(int row, int column, const QString &placeholder, const QString &toolTip)
{
    if (!inside(this, row, column))
        return;
    DataTableStyle &style = m_model->cellStyle(row, column);
    style.placeholder = placeholder;
    style.toolTip = toolTip;
    m_model->stylesChanged(row, column);
}

QString DataTable::cellPlaceholder(int row, int column) const
{
    return m_model->placeholder(row, column);
}

QString DataTable::cellToolTip(int row, int column) const
{
    return m_model->toolTip(row, column);
}

void DataTable::setCellBackColor(int row, int column, const QColor &color)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).back = color;
    m_model->stylesChanged(row, column);
}

QColor DataTable::cellBackColor(int row, int column) const
{
    return m_model->backColor(row, column);
}

void DataTable::setCellTextColor(int row, int column, const QColor &color)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).fore = color;
    m_model->stylesChanged(row, column);
}

QColor DataTable::cellTextColor(int row, int column) const
{
    return m_model->textColor(row, column);
}

void DataTable::setCellBold(int row, int column, bool bold)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).bold = bold;
    m_model->stylesChanged(row, column);
}

bool DataTable::isCellBold(int row, int column) const
{
    return m_model->isBold(row, column);
}

void DataTable::setCellFont(int row, int column, const QFont &font)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).font = font;
    m_model->stylesChanged(row, column);
}

void DataTable::setCellReadOnly(int row, int column, bool readOnly)
{
    if (inside(this, row, column))
        m_model->cellStyle(row, column).readOnly = readOnly;
}

// Returns true when the cell held text that is no date, after putting back the earlier value and
// telling the user. A date, a date with time and a blank cell pass, so a date may be cleared.
bool DataTable::refuseTextThatIsNoDate(int row, int column)
{
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.toString().trimmed().isEmpty())
        return false;
    // The earlier value goes back before the message appears, so the refused text is out of the
    // cell while the user reads it.
    setValue(row, column, valueBeforeEdit(row, column));
    messageBox(DateEdit::invalidDateMessage());
    return true;
}

QVariant DataTable::valueBeforeEdit(int row, int column) const
{
    return m_model->valueBefore(row, column);
}

// A changed editor holds a newer entry than the model, and its text is read without ending the
// edit. For another cell, or an editor the user has not changed, the stored value is returned.
QVariant DataTable::shownValue(int row, int column) const
{
    if (m_editor && m_editIndex.isValid() && m_editIndex.row() == row && m_editIndex.column() == column
        && DataTableDelegate::editorChanged(m_editor))
        return DataTableDelegate::editorText(m_editor);
    return value(row, column);
}

bool DataTable::isCellReadOnly(int row, int column) const
{
    return m_model->isReadOnly(row, column);
}

void DataTable::setCellMultiLine(int row, int column, bool multiLine)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).multiLine = multiLine;
    m_model->stylesChanged(row, column);
}

void DataTable::setCellBar(int row, int column, int percent, const QColor &color)
{
    if (!inside(this, row, column))
        return;
    DataTableStyle &s = m_model->cellStyle(row, column);
    s.barValue = percent;
    s.barColor = color;
    m_model->stylesChanged(row, column);
}

void DataTable::setCellExactList(int row, int column, bool exact)
{
    if (!inside(this, row, column))
        return;
    m_model->cellStyle(row, column).exactList = exact;
}

QStringList DataTable::listItems(const QString &tabList)
{
    // Each entry is followed by a tab; a last entry without one counts too.
    QStringList items = tabList.split(QLatin1Char('\t'));
    // "A", tab, "B", tab splits into "A", "B" and an empty piece, which is dropped here, so it
    // gives the same two entries as the text without the last tab. An empty string gives no
    // entries at all. Only one piece is dropped, so an empty entry in the middle is kept.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

// ---- current cell ------------------------------------------------------

int DataTable::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataTable::currentColumn() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void DataTable::setCurrentCell(int row, int column)
{
    if (!inside(this, row, column))
        return;
    // Ending the edit can run the forms' handlers, which may move or remove rows, so the index is
    // made only afterwards.
    if (isEditing())
        commitEdit();
    // Counted even when the cell is already the current one. Key handling compares the count
    // before and after its signals to learn that a handler placed the cursor, which comparing cell
    // numbers would miss in that case.
    ++m_cellsPlaced;
    const QModelIndex i = indexOf(m_model, row, column);
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
}

void DataTable::setCurrentRow(int row)
{
    // With no current cell the column is -1, which becomes column 0 here.
    setCurrentCell(row, std::max(0, currentColumn()));
}

bool DataTable::isEditing() const
{
    return m_editor != nullptr;
}

void DataTable::editCurrentCell()
{
    const QModelIndex i = m_view->currentIndex();
    if (i.isValid() && !isEditing())
        m_view->openEditor(i);
}

void DataTable::commitEdit()
{
    if (QWidget *editor = m_editor) {
        m_view->commitEditor(editor);
        // If the commit has already led to editorClosed, m_editor is null and there is nothing
        // left to close.
        if (m_editor)
            m_view->closeEditorNow(editor, QAbstractItemDelegate::NoHint);
    }
}

// Closes the editor without writing its text to the model. Without an open editor it does nothing,
// so callers need not ask isEditing first.
void DataTable::cancelEdit()
{
    if (QWidget *editor = m_editor)
        m_view->closeEditorNow(editor, QAbstractItemDelegate::RevertModelCache);
}

// From here until editorClosed the table counts as editing: isEditing answers from m_editor, and
// userChanged holds changes back as long as it is set.
void DataTable::editorOpened(const QModelIndex &index, QWidget *editor)
{
    m_editor = editor;
    m_editIndex = index;
}

// The order matters. The editing state is cleared first, so handlers find no open edit and may
// begin another. Then the held changes are told, then the end of the edit, and sorting comes last,
// because it moves rows and would make the row numbers still to be told wrong.
void DataTable::editorClosed()
{
    const QPersistentModelIndex index = m_editIndex;
    m_editor = nullptr;
    m_editIndex = QPersistentModelIndex();
    // The list is taken out before the first signal, so a handler that starts a new edit fills a
    // fresh list and not the one being walked.
    const QList<QPair<int, int>> pending = std::exchange(m_pending, {});
    bool keyChanged = false;
    for (const auto &p : pending) {
        emit cellChanged(p.first, p.second);
        for (const DataTableSortKey &k : m_keys)
            if (k.column >= 0 && k.column == p.second)
                keyChanged = true;
    }
    // The persistent index follows its cell when the handlers above moved rows. If they removed
    // the row it is invalid and no end is told.
    if (index.isValid())
        emit editEnded(index.row(), index.column());
    if (keyChanged && m_autoSort)
        sort();
}

void DataTable::userChanged(int row, int column)
{
    // Changes made in an editor are told once the editor is closed, so the
    // forms may move, edit or remove rows in their handlers.
    if (m_editor)
        m_pending.append({row, column});
    else
        emit cellChanged(row, column);
}

void DataTable::openListEditor(const QModelIndex &index)
{
    m_view->setCurrentIndex(index);
    // A read-only table still lets the user see what the list of a cell offers, but through a box
    // that is not tied to the model.
    if (isReadOnly()) {
        showLookList(index);
        return;
    }
    if (!m_view->openEditor(index))
        return;
    // The editor is looked up through m_editor, and a cell edited by some other widget simply
    // stays open without a popup.
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
        combo->showPopup();
}

void DataTable::showLookList(const QModelIndex &index)
{
    if (!m_model->listOpens(index.row(), index.column()))
        return;
    auto *list = new LookList(m_view->viewport());
    list->addItems(listItems(m_model->list(index.row(), index.column())));
    list->setMaxVisibleItems(12);
    list->setFont(m_model->font(index.row(), index.column(), font()));
    // Text that is not among the entries gives -1, which leaves the box without a selected entry.
    list->setCurrentIndex(list->findText(m_model->text(index.row(), index.column()), Qt::MatchExactly));
    list->setGeometry(m_view->visualRect(index));
    // The list may be destroyed together with the view when a window closes; the guarded pointer
    // and the visibility check keep the focus from being set on a view that is gone or hidden.
    connect(list, &QObject::destroyed, m_view, [view = QPointer<QWidget>(m_view)] {
        if (view && view->isVisible())
            view->setFocus(Qt::PopupFocusReason);
    });
    list->show();
    list->showPopup();
}

// ---- keys --------------------------------------------------------------

bool DataTable::processKey(QKeyEvent *event, QWidget *editor)
{
    // m_synthesizing is set while a replacement key is sent on to the editor or the view. That key
    // can arrive here again and must not be announced to the forms a second time.
    if (m_forwarding || m_synthesizing)
        return false;
    // One key event can come by twice, for instance when an editor leaves it to the widget above.
    // Its address alone would not identify it, since a later event may reuse the same memory, so
    // time and key are compared as well.
    if (event == m_lastKey && event->timestamp() == m_lastKeyTime && event->key() == m_lastKeyCode)
        return false;
    m_lastKey = event;
    m_lastKeyTime = event->timestamp();
    m_lastKeyCode = event->key();
    // Alt+Down (or Alt+Up) on a list cell opens its list, as on any list
    // box; the forms' key handlers would take it for a plain arrow.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && (event->modifiers() & Qt::AltModifier)
        && currentRow() >= 0 && m_model->listOpens(currentRow(), currentColumn())) {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (!combo)
            openListEditor(m_view->currentIndex());
        else if (!combo->view()->isVisible())
            combo->showPopup();
        event->accept();
        return true;
    }
    // A key without a code for the forms gives 0 and goes straight to its default action, with no
    // signal sent.
    const int original = VirtualKey::fromQt(event->key());
    if (original == 0)
        return defaultKey(event, editor);
    int code = original;
    const int shift = VirtualKey::shiftState(event->modifiers());
    // Taken before the first signal, so that a setCurrentCell called in either handler shows in
    // the comparison below.
    const quint64 placed = m_cellsPlaced;
    // The handlers may change the code: 0 swallows the key and another code replaces it. This
    // signal comes first, and if it leaves 0 neither editorKey nor keyDown is sent.
    emit keyPressed(code, shift);
    if (code != 0) {
        if (editor)
            emit editorKey(code, shift);
        else
            emit keyDown(code, shift);
    }
    // A handler that moved the cursor itself has done what the key does.
    if (code == 0 || (placed != m_cellsPlaced && !m_editor)) {
        event->accept();
        return true;
    }
    // The editor may have been closed by a handler.
    editor = m_editor;
    if (code == original)
        return defaultKey(event, editor);
    // A handler gave another key: act as if it had been pressed.
    const int qtKey = VirtualKey::toQt(code);
    Qt::KeyboardModifiers mods = VirtualKey::modifiers(shift);
    // Editors insert the text of a key event, not its key code, so a replacement needs one. The
    // codes from '0' to 'Z' are the characters themselves and are put in lower case: 65 gives "a".
    QString text;
    if (code == VirtualKey::Tab)
        text = QStringLiteral("\t");
    else if (code == VirtualKey::Return)
        text = QStringLiteral("\r");
    else if (code >= '0' && code <= 'Z')
        text = QString(QChar(code)).toLower();
    QKeyEvent other(QEvent::KeyPress, qtKey, mods, text);
    // Set only around this call: it keeps a replaced Tab inside the grid and stops keyAfterEdit
    // from telling the forms about a key they supplied.
    m_keyFromForm = true;
    const bool done = defaultKey(&other, editor);
    m_keyFromForm = false;
    if (done)
        return true;
    // defaultKey did not take the replacement, so no edit was ended and editor is still the open
    // one, if there is one. The key goes to the widget inside it that has the focus, or to the
    // view's own key handling.
    m_synthesizing = true;
    if (editor)
        QCoreApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, &other);
    else
        m_view->baseKeyPress(&other);
    m_synthesizing = false;
    // The key really pressed counts as used up, since its replacement has been played in its
    // place.
    return true;
}

bool DataTable::isCellShown(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return false;
    if (m_view->isRowHidden(row) || m_view->isColumnHidden(column))
        return false;
    // A row or column narrower than half a line shows no text a user could
    // read (the layouts shrink the rows they carry unseen to a pixel).
    const int least = std::max(4, m_view->fontMetrics().height() / 2);
    // With a line height of 16 pixels the least size is 8, so a row shrunk to one pixel is not
    // shown in this sense although Qt does not call it hidden. For very small fonts the limit
    // stays at 4.
    return m_view->rowHeight(row) >= least && m_view->columnWidth(column) >= least;
}

bool DataTable::isTabStop(int row, int column) const
{
    // m_grayCells is an optional callback; when none is set, no cell is ruled out as grey.
    return isCellShown(row, column) && !m_model->isReadOnly(row, column) && !(m_grayCells && m_grayCells(row, column));
}

// Cells are numbered along the rows, as row * columns + column: with 5 columns, 7 is row 1, column
// 2. The starting position itself is not tested, so -1 or rows * columns, just outside the grid,
// lets the search include the first or last cell. Returns -1 when there is no stop.
int DataTable::nextTabStop(int position, int step, bool wrap) const
{
    const int rows = rowCount(), cols = columnCount();
    if (rows == 0 || cols == 0)
        return -1;
    const int startRow = position / cols;
    for (int p = position + step; p >= 0 && p < rows * cols; p += step) {
        // Without wrap the search ends at the edge of the starting row. A start outside the grid
        // belongs to no row, so the limit is not applied to it.
        if (!wrap && position >= 0 && position < rows * cols && p / cols != startRow)
            return -1;
        if (isTabStop(p / cols, p % cols))
            return p;
    }
    return -1;
}

// A column step takes precedence over a row step, and only its sign counts: it goes to the next
// tab stop. A row step counts the shown rows to move. False means that no cell could be found to
// move to.
bool DataTable::moveCurrent(int rowStep, int columnStep, bool wrap)
{
    const int rows = rowCount(), cols = columnCount();
    if (rows == 0 || cols == 0)
        return false;
    int r = currentRow(), c = currentColumn();
    if (columnStep != 0) {
        // Along the rows, from one cell that can be seen and typed in to the
        // next: hidden, unseen, read-only and grey cells are passed over.
        int position = r < 0 || c < 0 ? (columnStep < 0 ? rows * cols : -1) : r * cols + c;
        // Without a current cell the start lies outside the grid, so going forward finds the first
        // stop and going back finds the last.
        position = nextTabStop(position, columnStep < 0 ? -1 : 1, wrap);
        if (position < 0)
            return false;
        r = position / cols;
        c = position % cols;
    } else {
        if (r < 0 || c < 0) {
            r = 0;
            c = 0;
            while (c < cols && isColumnHidden(c))
                ++c;
            if (c == cols)
                return false;
        }
        // Up and Down pass over rows nobody can see.
        int nr = r;
        // The cursor goes as far as it can when the rows run out: in 10 shown rows, a step of 20
        // from row 3 ends in row 9.
        for (int step = rowStep; step != 0; step += step > 0 ? -1 : 1) {
            int next = nr + (step > 0 ? 1 : -1);
            while (next >= 0 && next < rows && !isCellShown(next, c))
                next += step > 0 ? 1 : -1;
            if (next < 0 || next >= rows)
                break;
            nr = next;
        }
        r = nr;
    }
    const QModelIndex i = indexOf(m_model, r, c);
    // Set on the view directly and not through setCurrentCell, so this move is not counted in
    // m_cellsPlaced and is not mistaken for one made by a handler.
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
    return true;
}

// Puts the cursor on a cell to type in when the focus comes into the grid. A current cell that is
// already a tab stop is kept, and a read-only table keeps whatever cursor it has.
void DataTable::enteredByTab(bool back)
{
    if (isReadOnly() || (currentRow() >= 0 && isTabStop(currentRow(), currentColumn())))
        return;
    // Going back, the search starts one past the end: with 3 rows and 4 columns it starts at 12
    // and tests 11 first.
    const int position = nextTabStop(back ? rowCount() * columnCount() : -1, back ? -1 : 1, true);
    if (position < 0)
        return;
    const QModelIndex i = indexOf(m_model, position / columnCount(), position % columnCount());
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
}

void DataTable::leaveGrid(bool forward)
{
    // The focus is brought to the view first, so that leaving starts from the grid and not from
    // wherever a closed editor left it.
    if (!m_view->hasFocus())
        m_view->setFocus(Qt::OtherFocusReason);
    m_view->leave(forward);
}

// Returns true when the key is used up; false lets it go on to the editor or the view. With an
// editor open, the switch decides whether the key ends the edit; a key that does is then played
// again on the cell by keyAfterEdit.
bool DataTable::defaultKey(QKeyEvent *event, QWidget *editor)
{
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (editor) {
        const bool multi = qobject_cast<QPlainTextEdit *>(editor);
        auto *combo = qobject_cast<QComboBox *>(editor);
        // A list shown by its cell takes the keys that choose in it.
        const bool listShown = combo && combo->view()->isVisible();
        bool ends = false;
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A line break in a cell of several lines (Ctrl ends the edit).
            ends = !listShown && (!multi || (event->modifiers() & Qt::ControlModifier));
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab ends the edit in a cell of several lines too, and even while a list is shown.
            ends = true;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Within a cell of several lines they go from line to line.
            ends = plain && !multi && !listShown;
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            ends = plain && !listShown;
            break;
        case Qt::Key_Escape:
            // The shown list gets this Escape and closes; only another one, with the list gone,
            // gives up the edit.
            if (listShown)
                return false;
            cancelEdit();
            return true;
        default:
            break;
        }
        if (!ends)
            return false;
        // Taken before the commit, which may run handlers that place the cursor.
        const quint64 placed = m_cellsPlaced;
        commitEdit();
        // A form that put the cursor back on a refused value (or opened
        // the edit again) keeps it there.
        if (placed != m_cellsPlaced || isEditing())
            return true;
        keyAfterEdit(event);
        return true;
    }
    return keyWithoutEditor(event, false);
}

void DataTable::keyAfterEdit(QKeyEvent *event)
{
    // The key that ended the edit goes on as the same key on a cell not
    // being edited: the forms hear of it as such (unless it is one a form
    // gave already) and the table does what it does with it, so that no key
    // means one thing while typing and another after; only Return and Enter
    // open no new edit of the cell just typed.
    if (!m_keyFromForm) {
        const int original = VirtualKey::fromQt(event->key());
        int code = original;
        const int shift = VirtualKey::shiftState(event->modifiers());
        if (code != 0) {
            const quint64 placed = m_cellsPlaced;
            emit keyDown(code, shift);
            // The key goes no further when a handler swallowed it, opened an edit or placed the
            // cursor.
            if (code == 0 || isEditing() || placed != m_cellsPlaced)
                return;
            if (code != original) {
                QKeyEvent other(QEvent::KeyPress, VirtualKey::toQt(code), VirtualKey::modifiers(shift));
                keyWithoutEditor(&other, true);
                return;
            }
        }
    }
    // Reached with a key that a form supplied, one that has no code for the forms, or one that the
    // handlers left unchanged.
    keyWithoutEditor(event, true);
}

// Does what a key means on a cell that is not being edited. False hands it back to the caller, but
// keyAfterEdit ignores the result, so with afterEdit set a key that must still have an effect has
// to be dealt with in here.
bool DataTable::keyWithoutEditor(QKeyEvent *event, bool afterEdit)
{
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!afterEdit)
            editCurrentCell();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool back = key == Qt::Key_Backtab || shift;
        // From the last cell (or the first, backwards) the key leaves the
        // grid; a Tab a form made of another key (Enter or an arrow moving
        // along) stays in it.
        if (moveCurrent(0, back ? -1 : 1, true))
            return true;
        if (m_keyFromForm)
            return true;
        // The key that ended an edit will not reach the view any more, so the grid is left from
        // here. Otherwise false lets the view handle the Tab itself.
        if (afterEdit) {
            leaveGrid(!back);
            return true;
        }
        return false;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (!plain && !afterEdit)
            return false; // Shift widens the selection, as in any list
        const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
        // Down on the last row of a grid that takes new rows adds one.
        if (key == Qt::Key_Down && m_userRowEditing && !isReadOnly() && currentRow() == rowCount() - 1) {
            // In an empty table the current row and the last row are both -1, so Down makes the
            // first row as well.
            userInsertRow(rowCount());
            return true;
        }
        const int step = key == Qt::Key_Up || key == Qt::Key_Down ? 1 : rowsPerPage();
        moveCurrent(down ? step : -step, 0, false);
        return true;
    }
    case Qt::Key_F4:
        if (currentRow() >= 0 && m_model->listOpens(currentRow(), currentColumn())) {
            openListEditor(m_view->currentIndex());
            return true;
        }
        return false;
    case Qt::Key_Insert:
        if (!m_userRowEditing || isReadOnly())
            return false;
        // The new row goes above the current one, or at the end when there is no current cell.
        userInsertRow(currentRow() < 0 ? rowCount() : currentRow());
        return true;
    case Qt::Key_Delete:
        // In a grid whose rows the user may edit, Delete removes rows and does not get as far as
        // emptying the cell below.
        if (m_userRowEditing && !isReadOnly()) {
            userDeleteRows();
            return true;
        }
        // Delete empties the current cell.
        if (currentRow() >= 0 && !isCellReadOnly(currentRow(), currentColumn())) {
            bool cancel = false;
            // The forms may forbid the change here, as they might an edit, and the value then
            // stays.
            emit beforeEdit(currentRow(), currentColumn(), cancel);
            if (!cancel)
                m_model->setData(m_view->currentIndex(), QVariant(), Qt::EditRole);
        }
        // The key is used up even when the cell is read-only or a form forbade the change.
        return true;
    default:
        return false;
    }
}

// Finds a place for a key typed while no cell is current: a new first row if the user may add
// rows, else the first tab stop of the existing rows, else a message. False only when the table is
// read-only or there is a current cell after all.
bool DataTable::typedWithoutCell(QKeyEvent *event)
{
    if (isReadOnly() || m_view->currentIndex().isValid())
        return false;
    if (rowCount() == 0 && m_userRowEditing) {
        // The first row, as Insert would make it, takes the key.
        userInsertRow(0);
        // The handlers of the new row may have left the table without a current cell; the key is
        // then used up without opening an edit.
        if (!m_view->currentIndex().isValid())
            return true;
        m_view->editFor(m_view->currentIndex(), event);
        return true;
    }
    if (rowCount() > 0) {
        // A cursor where the user can see it, then the key goes there.
        enteredByTab(false);
        if (m_view->currentIndex().isValid()) {
            m_view->editFor(m_view->currentIndex(), event);
            return true;
        }
    }
    // Once for the keys of one try.
    if (!std::exchange(m_view->m_refusedNoCell, true))
        refuseTyping(QModelIndex(), QStringLiteral("This list has no row to type in."));
    return true;
}

void DataTable::refuseTyping(const QModelIndex &index, const QString &why)
{
    // Without a cell to point at, the message refers to the whole visible area.
    const QRect area = index.isValid() ? m_view->visualRect(index) : m_view->viewport()->rect();
    tellRefusedKey(m_view->viewport(), why, area);
}

// One row less than fits, so that paging keeps a row of the old page in sight: 300 pixels with
// rows of 20 give 15 - 1 = 14. Worked out from the default height, not from the rows' own, and
// never less than 1.
int DataTable::rowsPerPage() const
{
    const int row = std::max(1, m_view->verticalHeader()->defaultSectionSize());
    return std::max(1, m_view->viewport()->height() / row - 1);
}

void DataTable::userInsertRow(int before)
{
    // Used only when the new row has no tab stop; otherwise the loop below picks the column.
    int column = std::max(0, currentColumn());
    const int r = insertRow(before);
    // A new row is typed from its first cell (the code before its
    // description), whichever column the cursor came from.
    for (int c = 0; c < columnCount(); ++c) {
        if (isTabStop(r, c)) {
            column = c;
            break;
        }
    }
    // The cursor is in the new row before rowInserted is sent, so a handler finds it as the
    // current row. As this goes through setCurrentCell, it also ends an open edit.
    setCurrentCell(r, column);
    emit rowInserted(r);
}

void DataTable::userDeleteRows()
{
    QList<int> rows = selectedRows();
    // With no whole row selected, the row of the cursor is the one to go.
    if (rows.isEmpty() && currentRow() >= 0)
        rows.append(currentRow());
    // From the highest number down, so that removing a row leaves the numbers still to come right:
    // of rows 2 and 5, taking 2 first would turn 5 into 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows) {
        removeRow(r);
        // Sent after the row is gone, so the number tells where it was; another row may stand
        // there by now.
        emit rowDeleted(r);
    }
}

// ---- selection ---------------------------------------------------------

QList<int> DataTable::selectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    // Qt lists only the rows selected across all their columns here; rowsOfSelectedCells also
    // finds rows of which just some cells are selected.
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> DataTable::rowsOfSelectedCells() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    for (const QModelIndex &i : m_view->selectionModel()->selectedIndexes())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    // A row appears once for each of its selected cells. Removing the repeats works only on the
    // sorted list, where equal numbers stand side by side.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool DataTable::hasBlockSelection() const
{
    // A single selected cell is no block.
    return m_view->selectionModel() && m_view->selectionModel()->selectedIndexes().size() > 1;
}

void DataTable::clearSelection()
{
    m_view->clearSelection();
}

void DataTable::selectRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_view->selectRow(row);
}

// ---- sorting -----------------------------------------------------------

void DataTable::setSortKey(int key, int column, SortOrder order, SortKind kind)
{
    // There are three keys, 0 to 2; other numbers are ignored. Setting a key moves no rows until
    // sort is called.
    if (key < 0 || key > 2)
        return;
    m_keys[key].column = column;
    // Anything other than Descending counts as ascending.
    m_keys[key].ascending = order != Descending;
    m_keys[key].byText = kind == SortByText;
}

void DataTable::clearSortKey(int key)
{
    if (key >= 0 && key <= 2)
        m_keys[key] = DataTableSortKey();
}

void DataTable::clearSortKeys()
{
    for (DataTableSortKey &k : m_keys)
        k = DataTableSortKey();
}

void DataTable::setAutoSort(bool on)
{
    // Turning it on sorts at once. After that editorClosed sorts again when an edit changed a
    // column that one of the keys uses.
    m_autoSort = on;
    if (on)
        sort();
}

void DataTable::sort()
{
    // Sorting would move the rows under an open editor, so the entry is stored first and takes
    // part in the sort with its new value.
    if (isEditing())
        commitEdit();
    // All three keys are handed over, including unused ones, which the table marks with a column
    // of -1 when their column is removed.
    std::vector<DataTableSortKey> keys(std::begin(m_keys), std::end(m_keys));
    m_model->sort(keys);
    // The header keeps its sizes by position, so the rows' own heights have to be laid onto the
    // new order.
    syncRowHeights();
}

// ---- printing ----------------------------------------------------------

bool DataTable::print(QPrinter *printer, const QString &heading, const QString &subHeading,
                      const PrintOptions &options) const
{
    return DataTablePrinter(this).print(printer, heading, subHeading, options);
}

void DataTable::print(QPainter &painter, QPrinter *printer, const QString &heading, const QString &subHeading,
                      const PrintOptions &options) const
{
    DataTablePrinter(this).print(painter, printer, heading, subHeading, options);
}

} // namespace zui
