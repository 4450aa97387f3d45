#include "platform/ui/PvComboBox.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/VirtualKey.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

namespace zui {

namespace {
// A combo box that tells when its list closes.
class ClosingCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onClose;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (onClose)
            onClose();
    }
};
} // namespace

PvComboBox::PvComboBox(QWidget *parent)
    : QWidget(parent)
    , m_combo(new ClosingCombo(this))
    , m_model(new QStandardItemModel(0, 1, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    m_combo->setModel(m_model);
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxVisibleItems(15);
    m_widths.append(-1);
    static_cast<ClosingCombo *>(m_combo)->onClose = [this] { emit closeUp(); };
    setFocusProxy(m_combo);
    setFocusPolicy(Qt::StrongFocus);
    m_combo->installEventFilter(this);
    watchLine();
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The entry before this change, so that a form can refuse it.
        m_beforeChoice = m_lastStable;
        m_lastStable = index;
        showStart();
        emit selectionChanged();
    });
}

PvComboBox::~PvComboBox()
{
    // The combo box and its line still tell of focus loss, a closed list or
    // a changed entry while they go: none of it may reach this object, whose
    // own part is gone by then.
    static_cast<ClosingCombo *>(m_combo)->onClose = nullptr;
    disconnectControls(this);
    m_combo->removeEventFilter(this);
    if (QLineEdit *line = m_combo->lineEdit())
        line->removeEventFilter(this);
}

void PvComboBox::showStart()
{
    QLineEdit *line = m_combo->isEditable() ? m_combo->lineEdit() : nullptr;
    if (!line)
        return;
    // A long entry shows its start, not its end; in the field it stays
    // selected, so that typing replaces it.
    const int length = int(line->text().size());
    if (m_combo->hasFocus() || line->hasFocus())
        line->setSelection(length, -length);
    else
        line->setCursorPosition(0);
}

void PvComboBox::keepStartInView()
{
    // The whole text selected with the caret at its end (the field entered
    // with Tab, a choice) shows the end of a long entry: the same selection
    // from the end back to the start puts the caret, which the field keeps
    // in view, at the start.
    QLineEdit *line = m_combo->lineEdit();
    const int length = line ? int(line->text().size()) : 0;
    if (length > 0 && line->selectionStart() == 0 && line->selectedText().size() == length
        && line->cursorPosition() == length)
        line->setSelection(length, -length);
}

void PvComboBox::watchLine()
{
    if (QLineEdit *line = m_combo->lineEdit()) {
        line->installEventFilter(this);
        connect(line, &QLineEdit::textEdited, this, &PvComboBox::editChanged, Qt::UniqueConnection);
        connect(line, &QLineEdit::selectionChanged, this, &PvComboBox::keepStartInView, Qt::UniqueConnection);
    }
}

void PvComboBox::setEditable(bool on)
{
    m_combo->setEditable(on);
    if (on) {
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        watchLine();
    }
}

bool PvComboBox::isEditable() const
{
    return m_combo->isEditable();
}

QAbstractItemModel *PvComboBox::model() const
{
    return m_rowModel ? m_rowModel : static_cast<QAbstractItemModel *>(m_model);
}

void PvComboBox::setRowModel(QAbstractItemModel *rows)
{
    if (rows == model())
        return;
    const int before = m_combo->currentIndex();
    {
        // The swap itself chooses an entry of its own; the list chooses none.
        const QSignalBlocker block(m_combo);
        m_rowModel = rows;
        m_combo->setModel(model());
        m_combo->setCurrentIndex(-1);
        if (m_combo->isEditable())
            m_combo->setEditText(QString());
        // A long list is not measured entry by entry for the field's width:
        // the dialogs place their fields themselves.
        m_combo->setSizeAdjustPolicy(m_rowModel ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                                : QComboBox::AdjustToContentsOnFirstShow);
    }
    while (m_widths.size() < columnCount())
        m_widths.append(-1);
    updateView();
    if (before >= 0) {
        m_beforeChoice = before;
        m_lastStable = -1;
        emit selectionChanged();
    }
}

int PvComboBox::columnCount() const
{
    return model()->columnCount();
}

int PvComboBox::addColumn(int width, const QString &heading)
{
    // The first column exists from the start; the first call gives it its
    // width and heading.
    int c;
    if (m_firstColumnFree) {
        c = 0;
        m_firstColumnFree = false;
    } else if (m_rowModel) {
        // The owner's rows have the columns they have: only the width is kept.
        c = int(m_widths.size());
        m_widths.append(-1);
    } else {
        c = m_model->columnCount();
        m_model->setColumnCount(c + 1);
        m_widths.append(-1);
    }
    m_widths[c] = width;
    m_model->setHeaderData(c, Qt::Horizontal, heading);
    updateView();
    return c;
}

void PvComboBox::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_widths.size())
        return;
    m_widths[column] = width;
    updateView();
}

void PvComboBox::setColumnHeading(int column, const QString &heading)
{
    if (column < 0 || column >= columnCount())
        return;
    model()->setHeaderData(column, Qt::Horizontal, heading);
    updateView();
}

void PvComboBox::updateView()
{
    // Entries of several columns show in a table under column headings.
    if (columnCount() > 1 && !m_tree) {
        m_tree = new QTreeView(m_combo);
        m_tree->setRootIsDecorated(false);
        m_tree->setItemsExpandable(false);
        m_tree->setAllColumnsShowFocus(true);
        m_tree->setUniformRowHeights(true);
        m_tree->header()->setStretchLastSection(true);
        m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        const int keep = m_combo->currentIndex();
        m_combo->setView(m_tree);
        m_combo->setCurrentIndex(keep);
    }
    // A column given the width 0 carries values for the form (an
    // identifier, a phone) and is not shown; one without a width shows 100.
    int total = 0;
    bool headings = false;
    for (int c = 0; c < columnCount(); ++c) {
        const bool hidden = m_widths.value(c) == 0;
        const int w = hidden ? 0 : DataTable::toPixels(m_widths.value(c) > 0 ? m_widths.value(c) : 100);
        if (m_tree) {
            m_tree->setColumnHidden(c, hidden);
            if (!hidden)
                m_tree->setColumnWidth(c, w);
        }
        total += w;
        headings = headings || (!hidden && !model()->headerData(c, Qt::Horizontal).toString().isEmpty());
    }
    if (m_tree) {
        m_tree->setHeaderHidden(!headings);
        m_tree->setMinimumWidth(total + 4);
    } else if (m_widths.value(0) > 0) {
        m_combo->view()->setMinimumWidth(DataTable::toPixels(m_widths.value(0)));
    }
}

int PvComboBox::count() const
{
    return m_combo->count();
}

int PvComboBox::addItem(const QString &text)
{
    return insertItem(count(), text);
}

int PvComboBox::insertItem(int position, const QString &text)
{
    if (m_rowModel)
        return -1;
    position = std::clamp(position, 0, count());
    QList<QStandardItem *> row;
    for (int c = 0; c < columnCount(); ++c)
        row.append(new QStandardItem(c == 0 ? text : QString()));
    // Adding entries leaves the field as it was (no entry chosen by itself).
    const QString shown = m_combo->isEditable() ? m_combo->currentText() : QString();
    const bool wasEmpty = count() == 0;
    {
        const QSignalBlocker block(m_combo);
        m_model->insertRow(position, row);
        if (wasEmpty) {
            m_combo->setCurrentIndex(-1);
            if (m_combo->isEditable())
                m_combo->setEditText(shown);
        }
    }
    return position;
}

void PvComboBox::removeItem(int position)
{
    if (position < 0 || position >= count() || m_rowModel)
        return;
    m_combo->removeItem(position);
}

void PvComboBox::clear()
{
    if (m_rowModel) {
        m_model->removeRows(0, m_model->rowCount());
        setRowModel(nullptr);
        return;
    }
    m_combo->clear();
}

QString PvComboBox::itemText(int position, int column) const
{
    if (m_rowModel)
        return m_rowModel->index(position, column).data().toString();
    const QStandardItem *item = m_model->item(position, column);
    return item ? item->text() : QString();
}

void PvComboBox::setItemText(int position, int column, const QString &text)
{
    if (position < 0 || position >= count() || column < 0 || column >= columnCount() || m_rowModel)
        return;
    if (QStandardItem *item = m_model->item(position, column))
        item->setText(text);
    else
        m_model->setItem(position, column, new QStandardItem(text));
}

int PvComboBox::findItem(const QString &text, int column, int from, Qt::CaseSensitivity cs) const
{
    if (m_rowModel) {
        // The owner's model may look up faster than entry by entry.
        if (from < 0)
            from = 0;
        if (from >= count() || column < 0 || column >= columnCount())
            return -1;
        Qt::MatchFlags flags = Qt::MatchFixedString;
        if (cs == Qt::CaseSensitive)
            flags |= Qt::MatchCaseSensitive;
        const QModelIndexList hit = m_rowModel->match(m_rowModel->index(from, column), Qt::DisplayRole, text, 1, flags);
        return hit.isEmpty() ? -1 : hit.first().row();
    }
    for (int i = std::max(0, from); i < count(); ++i)
        if (itemText(i, column).compare(text, cs) == 0)
            return i;
    return -1;
}

int PvComboBox::currentIndex() const
{
    return m_combo->currentIndex();
}

void PvComboBox::setCurrentIndex(int position)
{
    if (position < 0 || position >= count())
        position = -1;
    m_combo->setCurrentIndex(position);
    if (position < 0 && m_combo->isEditable())
        m_combo->setEditText(QString());
    showStart();
}

QString PvComboBox::text() const
{
    return m_combo->currentText();
}

void PvComboBox::setText(const QString &text)
{
    if (m_combo->isEditable()) {
        m_combo->setEditText(text);
        // A long value shows its start.
        if (QLineEdit *line = m_combo->lineEdit())
            line->setCursorPosition(0);
    } else {
        setCurrentIndex(findItem(text));
    }
}

void PvComboBox::dropChoice()
{
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(m_beforeChoice);
    if (m_beforeChoice < 0 && m_combo->isEditable())
        m_combo->setEditText(QString());
    m_lastStable = m_beforeChoice;
    showStart();
}

bool PvComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // The combo box keeps the focus for its line and hands it the keys.
    if (event->type() == QEvent::KeyPress && watched == m_combo) {
        if (VirtualKey::hook(m_combo, static_cast<QKeyEvent *>(event),
                             [this](int &code, int &shift) { emit keyDown(code, shift); }))
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const QWidget *now = QApplication::focusWidget();
        const bool stillInside = now && (now == m_combo || m_combo->isAncestorOf(now));
        if (reason != Qt::PopupFocusReason && !stillInside && watched == m_combo) {
            showStart();
            emit focusLeft();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zui
