#include "shared/controls/CMultiColumnCombo.h"

#include "platform/ui/DialogBuilder.h"
#include "shared/SuiteProgram.h"
#include "shared/controls/ControlBinding.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How the programs of the suite differ in this control.
enum class CloseUpAction {
    CaretToStart,           // the main program: nothing is passed on
    NotifySelectAndCaret,   // the scheduler: close-up, then the row as a selection change
    Notify,                 // the photo and marketing programs
};

struct ProgramBehaviour
{
    int columnCapacity;
    CloseUpAction closeUp;
    bool caretToStartOnKillFocus;
};

ProgramBehaviour behaviour()
{
    switch (zshared::suiteProgram()) {
    case zshared::SuiteProgram::Scheduler:
        return {20, CloseUpAction::NotifySelectAndCaret, true};
    case zshared::SuiteProgram::Photo:
        return {20, CloseUpAction::Notify, true};
    case zshared::SuiteProgram::Marketing:
        return {15, CloseUpAction::Notify, false};
    case zshared::SuiteProgram::Main:
    case zshared::SuiteProgram::Console:
        break;
    }
    return {20, CloseUpAction::CaretToStart, true};
}

constexpr int MaxVisibleItems = 12;

} // namespace

// The dropped list's items: the texts of m_items, one per list item.
class CComboListModel : public QAbstractListModel
{
public:
    explicit CComboListModel(CMultiColumnCombo *combo) : QAbstractListModel(combo), m_combo(combo) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_combo->m_items.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid() && index.row() < m_combo->m_items.size())
            return m_combo->m_items.at(index.row());
        return {};
    }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginAppend(int row) { beginInsertRows({}, row, row); }
    void endAppend() { endInsertRows(); }

private:
    CMultiColumnCombo *m_combo;
};

// Draws list items the way the combo's DrawItem says.
class CComboItemDelegate : public QStyledItemDelegate
{
public:
    explicit CComboItemDelegate(CMultiColumnCombo *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_combo->DrawItem(painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(1, m_combo->itemHeight());
    }

private:
    CMultiColumnCombo *m_combo;
};

int CMultiColumnCombo::kColumnCapacity()
{
    return behaviour().columnCapacity;
}

CMultiColumnCombo::CMultiColumnCombo(QWidget *parent)
    : QWidget(parent)
    , m_nCapacity(kColumnCapacity())
    , m_edit(new QLineEdit(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_view(new QListView(m_popup))
    , m_model(new CComboListModel(this))
{
    m_cells.resize(m_nCapacity);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed, QSizePolicy::ComboBox));

    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, &CMultiColumnCombo::OnEditChange);

    m_font = QFont(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    // "Arial" at a cell height of 15 pixels, semibold.
    m_font.setPixelSize(13);
    m_font.setWeight(QFont::DemiBold);

    m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_popup->setLineWidth(1);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    m_view->setFrameStyle(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CComboItemDelegate(this));
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_popup->hide();

    m_nItemHeight = itemHeight();
    layoutEdit();
}

CMultiColumnCombo::~CMultiColumnCombo()
{
    // No close-up or focus notifications while going away.
    m_bClosingUp = true;
    m_edit->removeEventFilter(this);
    m_popup->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
}

bool CMultiColumnCombo::Init(int controlId, QWidget *parentWindow, bool splitAtTab, int displayValue)
{
    const bool attached = zshared::replaceControl(parentWindow, controlId, this);
    if (attached) {
        // The resource's height is that of the control with its list
        // dropped; the edit part keeps the height of its font.
        setGeometry(x(), y(), width(), sizeHint().height());
    }
    m_bSplitAtTab = splitAtTab;
    m_nDisplayValue = displayValue;
    // The default item height of the list, made 15 % higher; never lower
    // than the row font with its top margin, so no text is cut.
    const int base = QFontMetrics(font()).height();
    m_nItemHeight = std::max(int(base * 1.15), QFontMetrics(m_font).height() + 4);
    layoutEdit();
    return true;
}

namespace {

// A row's cell; the cells after the last one it keeps are empty.
const QString &cellOf(const ComboRow &row, qsizetype column)
{
    static const QString empty;
    return column < row.size() ? row.at(column) : empty;
}

} // namespace

// ---- rows

void CMultiColumnCombo::AddRow(const QString *cells, int n, int column)
{
    if (column == -1) {
        for (int i = 0; i < n && i < m_nCapacity; ++i)
            m_cells[i] = cells[i];
    } else if (column >= 0 && column < m_nCapacity && column < n) {
        m_cells[column] = cells[column];
    }
    // The row keeps its cells up to the last one that holds a text: a list
    // of names and numbers stores those, not the control's whole capacity.
    qsizetype used = m_cells.size();
    while (used > 0 && m_cells.at(used - 1).isEmpty())
        --used;
    const int row = int(m_rows.size());
    m_rows.append(ComboRow(m_cells.cbegin(), m_cells.cbegin() + used));
    const int item = int(m_items.size());
    m_model->beginAppend(item);
    m_items.append(m_cells.at(0));
    m_rowMap.append(row);
    m_model->endAppend();
}

void CMultiColumnCombo::AddRow(const QStringList &cells, int column)
{
    AddRow(cells.constData(), int(cells.size()), column);
}

void CMultiColumnCombo::ReserveRows(int count)
{
    if (count <= m_rows.size())
        return;
    m_rows.reserve(count);
    m_items.reserve(count);
    m_rowMap.reserve(count);
}

void CMultiColumnCombo::AddString(const QString &text)
{
    QString cells[2];
    if (m_bSplitAtTab) {
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            cells[0] = text.left(tab);
            cells[1] = text.mid(tab + 1);
        } else {
            cells[1] = text;
        }
    } else {
        cells[0] = text;
    }
    AddRow(cells, 2);
}

void CMultiColumnCombo::DeleteRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

void CMultiColumnCombo::RemoveAllRows()
{
    m_rows.clear();
    resetList();
    m_edit->clear();
}

int CMultiColumnCombo::GetRowCount() const
{
    return int(m_rows.size());
}

QString CMultiColumnCombo::GetRowText(int n) const
{
    return GetCellText(n < 0 ? GetCurSelData() : n, 0);
}

QString CMultiColumnCombo::GetCellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_nCapacity)
        return QString();
    return cellOf(m_rows.at(row), column);
}

int CMultiColumnCombo::FindRow(int column, const QString &text) const
{
    if (column < 0 || column >= m_nCapacity)
        return -1;
    const QString wanted = text.toLower();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (cellOf(m_rows.at(i), column).toLower() == wanted)
            return i;
    }
    return -1;
}

bool CMultiColumnCombo::StartsWithNoCase(const QString &text, const QString &prefix)
{
    if (prefix.isEmpty())
        return true;
    if (text.size() < prefix.size())
        return false;
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool CMultiColumnCombo::GetRow(int n, QString *cells) const
{
    if (n < 0 || n >= m_rows.size())
        return false;
    const ComboRow &row = m_rows.at(n);
    for (int i = 0; i < m_nCapacity; ++i)
        cells[i] = cellOf(row, i);
    return true;
}

QString CMultiColumnCombo::LookupCell(int keyColumn, const QString &value, int resultColumn) const
{
    if (keyColumn < 0 || keyColumn >= m_nCapacity || resultColumn < 0 || resultColumn >= m_nCapacity)
        return QString();
    const QString wanted = value.toLower();
    for (const ComboRow &row : m_rows) {
        if (cellOf(row, keyColumn).toLower() == wanted)
            return cellOf(row, resultColumn);
    }
    return QString();
}

int CMultiColumnCombo::FindRowIndex(int column, const QString &value, QString *cells) const
{
    const int row = FindRow(column, value);
    if (row < 0)
        return -1;
    for (int i = 0; i < 10 && i < m_nCapacity; ++i)
        cells[i] = cellOf(m_rows.at(row), i);
    return row;
}

// ---- the list

void CMultiColumnCombo::resetList()
{
    m_model->beginReset();
    m_rowMap.clear();
    m_items.clear();
    m_model->endReset();
    m_nListSel = -1;
}

void CMultiColumnCombo::refillAll()
{
    m_model->beginReset();
    m_rowMap.clear();
    m_items.clear();
    m_rowMap.reserve(m_rows.size());
    m_items.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rowMap.append(i);
        m_items.append(cellOf(m_rows.at(i), 0));
    }
    m_model->endReset();
    m_nListSel = -1;
}

void CMultiColumnCombo::setListSel(int item)
{
    m_nListSel = (item >= 0 && item < m_items.size()) ? item : -1;
    // Selecting a list item shows its text in the edit part, all selected;
    // selecting none empties it.
    if (m_nListSel >= 0) {
        m_edit->setText(m_items.at(m_nListSel));
        m_edit->selectAll();
        const QModelIndex index = m_model->index(m_nListSel);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (m_popup->isVisible())
            m_view->scrollTo(index);
    } else {
        m_edit->clear();
        m_view->selectionModel()->clear();
    }
}

void CMultiColumnCombo::FillList()
{
    refillAll();
    if (!m_rows.isEmpty()) {
        setListSel(m_nCurSel);
        m_edit->selectAll();
    }
    m_nLastTextLen = 0;
    notify(CbnSetFocus);
}

int CMultiColumnCombo::GetCurSelData() const
{
    if (m_rowMap.isEmpty())
        return -1;
    return m_rowMap.at(m_nListSel >= 0 ? m_nListSel : 0);
}

void CMultiColumnCombo::SetCurRow(int row)
{
    m_nCurSel = row;
    setListSel(row);
    notify(CbnSelChange);
}

QString CMultiColumnCombo::GetLBText(int item) const
{
    return item >= 0 && item < m_items.size() ? m_items.at(item) : QString();
}

QString CMultiColumnCombo::GetWindowText() const
{
    return m_edit->text();
}

void CMultiColumnCombo::SetWindowText(const QString &text)
{
    m_edit->setText(text);
}

void CMultiColumnCombo::SetEditSel(int start, int end)
{
    const int len = int(m_edit->text().size());
    start = std::clamp(start, 0, len);
    end = end < 0 ? len : std::clamp(end, 0, len);
    if (start == end)
        m_edit->setCursorPosition(start);
    else
        m_edit->setSelection(start, end - start);
}

bool CMultiColumnCombo::GetDroppedState() const
{
    return m_popup->isVisible();
}

void CMultiColumnCombo::ShowDropDown(bool show)
{
    if (show)
        showPopup();
    else
        hidePopup();
}

void CMultiColumnCombo::notify(int code)
{
    emit command(code);
}

// ---- behaviour

void CMultiColumnCombo::OnEditChange()
{
    const QString text = m_edit->text();
    const int len = int(text.size());
    bool rebuilt = false;
    if (len <= m_nLastTextLen || len == 0) {
        // The text got shorter (or was replaced): start again from every row.
        m_model->beginReset();
        m_rowMap.clear();
        m_items.clear();
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString &first = cellOf(m_rows.at(i), 0);
            if (StartsWithNoCase(first, text)) {
                m_rowMap.append(i);
                m_items.append(first);
            }
        }
        m_model->endReset();
        rebuilt = true;
    }
    m_nLastTextLen = len;

    // Narrow the list as it stands to the items that still match.
    m_nItemCount = int(m_items.size());
    if (!rebuilt) {
        int kept = 0;
        for (int k = 0; k < m_nItemCount; ++k) {
            if (StartsWithNoCase(m_items.at(k), text)) {
                if (kept != k) {
                    m_items[kept] = m_items.at(k);
                    m_rowMap[kept] = m_rowMap.at(k);
                }
                ++kept;
            }
        }
        if (kept != m_nItemCount) {
            m_model->beginReset();
            m_items.resize(kept);
            m_rowMap.resize(kept);
            m_model->endReset();
        }
    }
    m_nListSel = -1;
    m_view->selectionModel()->clear();

    showPopup();

    if (rebuilt || m_items.isEmpty()) {
        m_edit->setText(text);
        m_edit->setCursorPosition(len);
    } else {
        // The first match fills the edit; its untyped rest is selected, so
        // the next key either goes on typing over it or deletes it.
        setListSel(0);
        const int full = int(m_edit->text().size());
        m_edit->setSelection(len, full - len);
    }
    notify(CbnEditChange);
}

void CMultiColumnCombo::OnSelEndOk(int item)
{
    if (item >= 0)
        setListSel(item);
    notify(CbnSelEndOk);
    hidePopup();
}

void CMultiColumnCombo::OnCloseUp()
{
    m_nCurSel = GetCurSelData();
    refillAll();
    setListSel(m_nCurSel);
    switch (behaviour().closeUp) {
    case CloseUpAction::CaretToStart:
        m_edit->setCursorPosition(0);
        break;
    case CloseUpAction::NotifySelectAndCaret:
        notify(CbnCloseUp);
        SetCurRow(m_nCurSel);
        m_edit->setCursorPosition(0);
        break;
    case CloseUpAction::Notify:
        notify(CbnCloseUp);
        break;
    }
}

void CMultiColumnCombo::OnKillFocus()
{
    m_nCurSel = GetCurSelData();
    notify(CbnKillFocus);
    if (behaviour().caretToStartOnKillFocus)
        m_edit->setCursorPosition(0);
}

// ---- the dropped list

int CMultiColumnCombo::itemHeight() const
{
    if (m_nItemHeight > 0)
        return m_nItemHeight;
    const int base = QFontMetrics(font()).height();
    return std::max(int(base * 1.15), QFontMetrics(m_font).height() + 4);
}

void CMultiColumnCombo::showPopup()
{
    int dropped = 0;
    for (int i = 0; i < m_nColumns && i < kMaxColumnCapacity; ++i)
        dropped += m_colWidths[i];
    const int width = std::max(dropped, this->width());
    const int rows = std::clamp(int(m_items.size()), 1, MaxVisibleItems);
    const int frame = 2 * m_popup->frameWidth();
    const int height = rows * itemHeight() + frame;
    m_view->setVerticalScrollBarPolicy(m_items.size() > MaxVisibleItems ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);

    QPoint below = mapToGlobal(QPoint(0, this->height()));
    QRect area = screen() ? screen()->availableGeometry() : QRect();
    if (area.isValid()) {
        if (below.y() + height > area.bottom() && mapToGlobal(QPoint(0, 0)).y() - height >= area.top())
            below.setY(mapToGlobal(QPoint(0, 0)).y() - height);
        below.setX(std::clamp(below.x(), area.left(), std::max(area.left(), area.right() - width)));
    }
    m_popup->setGeometry(QRect(below, QSize(width, height)));
    if (!m_popup->isVisible()) {
        m_popup->setAttribute(Qt::WA_NoMouseReplay, false);
        m_popup->show();
        update();
    }
    if (m_nListSel >= 0)
        m_view->scrollTo(m_model->index(m_nListSel));
    else
        m_view->scrollToTop();
}

void CMultiColumnCombo::hidePopup()
{
    if (m_popup->isVisible())
        m_popup->hide();
}

bool CMultiColumnCombo::popupKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int count = int(m_items.size());
    const int current = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : m_nListSel;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (alt) {
            hidePopup();
            return true;
        }
        Q_FALLTHROUGH();
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (count == 0)
            return true;
        const int page = MaxVisibleItems - 1;
        int next = current;
        if (key == Qt::Key_Up)
            next = current < 0 ? 0 : current - 1;
        else if (key == Qt::Key_Down)
            next = current + 1;
        else if (key == Qt::Key_PageUp)
            next = current - page;
        else
            next = current < 0 ? page : current + page;
        // Moving in the list changes the selection and the edit text; the
        // parent does not hear of it until the choice is made.
        setListSel(std::clamp(next, 0, count - 1));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0)
            OnSelEndOk(current);
        else
            hidePopup();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F4:
        hidePopup();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        hidePopup();
        QApplication::sendEvent(m_edit, event);
        return true;
    default:
        // Everything else is typing: it goes to the edit part.
        QApplication::sendEvent(m_edit, event);
        return true;
    }
}

bool CMultiColumnCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            update();
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                FillList();
            break;
        case QEvent::FocusOut:
            update();
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
                hidePopup();
                OnKillFocus();
            }
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool alt = key->modifiers() & Qt::AltModifier;
            if (key->key() == Qt::Key_F4 || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up))) {
                showPopup();
                return true;
            }
            if (!alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
                const int count = int(m_items.size());
                if (count > 0) {
                    const int next = key->key() == Qt::Key_Down ? (m_nListSel < 0 ? 0 : m_nListSel + 1)
                                                                : std::max(m_nListSel - 1, 0);
                    setListSel(std::clamp(next, 0, count - 1));
                }
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (watched == m_popup) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return popupKey(static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress: {
            // A click on the arrow while the list is dropped closes it and
            // must not open it again.
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
            if (rect().contains(local))
                m_popup->setAttribute(Qt::WA_NoMouseReplay);
            break;
        }
        case QEvent::Hide:
            update();
            if (!m_bClosingUp) {
                m_bClosingUp = true;
                OnCloseUp();
                m_bClosingUp = false;
            }
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == m_view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QModelIndex index = m_view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (index.isValid() && index != m_view->currentIndex())
                m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease: {
            const QModelIndex index = m_view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (index.isValid())
                OnSelEndOk(index.row());
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CMultiColumnCombo::DrawItem(QPainter *painter, const QRect &rect, int item, bool selected) const
{
    if (item < 0 || m_rows.isEmpty())
        return;
    painter->save();
    painter->setFont(m_font);
    painter->fillRect(rect, selected ? m_clrSelBack : palette().color(QPalette::Base));
    const int row = item < m_rowMap.size() ? m_rowMap.at(item) : -1;
    if (row >= 0 && row < m_rows.size()) {
        const ComboRow &cells = m_rows.at(row);
        const QFontMetrics fm(m_font);
        int x = rect.left() + 5;
        const int y = rect.top() + 2;
        const int columns = std::min(std::max(m_nColumns, 1), m_nCapacity);
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                x += m_colWidths[i - 1];
            // Each text stays inside its column, so long names never run
            // into the next one.
            const int room = (m_nColumns > 0 ? m_colWidths[i] : rect.width()) - (i == 0 ? 9 : 4);
            if (room <= 0)
                continue;
            painter->setPen(i == 0 ? m_clrText : m_clrOtherColumns);
            const QString shown = fm.elidedText(cellOf(cells, i), Qt::ElideRight, room);
            painter->drawText(QRect(x, y, room, rect.height() - 2), Qt::AlignLeft | Qt::AlignTop, shown);
        }
    }
    painter->restore();
}

// ---- the control's own face

QStyleOptionComboBox CMultiColumnCombo::styleOption() const
{
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = true;
    opt.frame = true;
    opt.subControls = QStyle::SC_All;
    return opt;
}

void CMultiColumnCombo::layoutEdit()
{
    const QStyleOptionComboBox opt = styleOption();
    m_edit->setGeometry(style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this));
}

QSize CMultiColumnCombo::sizeHint() const
{
    const QStyleOptionComboBox opt = styleOption();
    const QSize edit(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17, m_edit->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, edit, this);
}

QSize CMultiColumnCombo::minimumSizeHint() const
{
    return sizeHint();
}

void CMultiColumnCombo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionComboBox opt = styleOption();
    if (m_edit->hasFocus() || m_popup->isVisible())
        opt.state |= QStyle::State_HasFocus;
    if (m_popup->isVisible()) {
        opt.state |= QStyle::State_On;
        opt.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &painter, this);
}

void CMultiColumnCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutEdit();
}

void CMultiColumnCombo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutEdit();
    QWidget::changeEvent(event);
}

void CMultiColumnCombo::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_popup->isVisible()) {
        hidePopup();
        return;
    }
    if (!m_edit->hasFocus())
        m_edit->setFocus(Qt::MouseFocusReason);
    showPopup();
}
