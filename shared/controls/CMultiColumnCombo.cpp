#include "shared/controls/CMultiColumnCombo.h"

#include "shared/controls/CComboRows.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "shared/SuiteProgram.h"
#include "shared/controls/ControlBinding.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QPointer>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QTimer>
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

// The dropped list's items, drawn from the combo's rows (no item holds a
// text of its own).
class CComboListModel : public QAbstractListModel
{
public:
    explicit CComboListModel(CMultiColumnCombo *combo) : QAbstractListModel(combo), m_combo(combo) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_combo->listCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid() && index.row() < m_combo->listCount())
            return m_combo->listText(index.row());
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

class CMultiColumnCombo::ClickRestFilter : public QObject
{
public:
    explicit ClickRestFilter(CMultiColumnCombo *combo)
        : QObject(combo)
        , m_combo(combo)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_combo->isClickRest(event))
            return QObject::eventFilter(watched, event);
        // Beside the list, the release was all that was left of it.
        if (!m_combo->m_bSwallowDoubleClick)
            m_combo->m_sinceClosingClick.invalidate();
        return true;
    }

private:
    CMultiColumnCombo *m_combo;
};

class CMultiColumnCombo::TellingChoice
{
public:
    explicit TellingChoice(CMultiColumnCombo *combo)
        : m_combo(combo)
    {
        ++combo->m_nTellingChoice;
    }
    ~TellingChoice()
    {
        // The parent may have closed the window that held the box.
        if (m_combo)
            m_combo->endTellingChoice();
    }
    TellingChoice(const TellingChoice &) = delete;
    TellingChoice &operator=(const TellingChoice &) = delete;

private:
    QPointer<CMultiColumnCombo> m_combo;
};

void CMultiColumnCombo::endTellingChoice()
{
    if (--m_nTellingChoice > 0 || !m_bLeftWhileTelling)
        return;
    m_bLeftWhileTelling = false;
    if (!m_edit->hasFocus())
        OnKillFocus();
}

QAbstractItemView *CMultiColumnCombo::listView() const
{
    return m_view;
}

int CMultiColumnCombo::kColumnCapacity()
{
    return behaviour().columnCapacity;
}

CMultiColumnCombo::CMultiColumnCombo(QWidget *parent)
    : QWidget(parent)
    , m_nCapacity(kColumnCapacity())
    , m_edit(new QLineEdit(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_view(new QTableView(m_popup))
    , m_model(new CComboListModel(this))
{
    m_rows = std::make_shared<const CComboRows>();
    m_listSource = m_rows;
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
    // A table of one column whose rows all have the item height: the view
    // places its rows by that height, so a list of 200,000 rows is laid
    // out at once when it changes, with no row measured.
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setTabKeyNavigation(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_popup->hide();

    m_nItemHeight = itemHeight();
    m_view->verticalHeader()->setDefaultSectionSize(m_nItemHeight);
    layoutEdit();
}

CMultiColumnCombo::~CMultiColumnCombo()
{
    // No close-up or focus notifications while going away.
    m_bClosingUp = true;
    if (m_bSwallowing)
        qApp->removeEventFilter(m_clickRest);
    zui::disconnectControls(this);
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
    m_view->verticalHeader()->setDefaultSectionSize(m_nItemHeight);
    layoutEdit();
    return true;
}

namespace {

// The column of the rows a combo's cell is; -1 for none (an empty cell).
int storedColumn(const QList<int> &columns, int cell)
{
    if (columns.isEmpty())
        return cell;
    return cell >= 0 && cell < columns.size() ? columns.at(cell) : -1;
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// True when the cell, made lower case, is the text (lower case already).
// A cell of ASCII letters is compared byte by byte; any other is made a
// QString first (a letter beyond ASCII may lower to an ASCII one).
bool lowerEquals(QByteArrayView cell, QByteArrayView asciiWanted, const QString &wanted)
{
    if (asciiWanted.data() || wanted.isEmpty()) {
        if (cell.size() < asciiWanted.size())
            return false;
        if (cell.size() == asciiWanted.size()) {
            qsizetype i = 0;
            for (; i < cell.size(); ++i) {
                const uchar c = uchar(cell[i]);
                if (c >= 0x80)
                    break;
                const uchar lower = unsigned(c - 'A') < 26u ? c + 32 : c;
                if (lower != uchar(asciiWanted[i]))
                    return false;
            }
            if (i == cell.size())
                return true;
        } else if (isAscii(cell)) {
            return false;
        }
    }
    return QString::fromUtf8(cell).toLower() == wanted;
}

} // namespace

// ---- typing

bool CMultiColumnCombo::IsTypedIn() const
{
    if (m_popup->isVisible())
        return true;
    // The focus of its window, also while another window (a message, a
    // dialog) has the keyboard: the typing goes on there afterwards.
    const QWidget *window = m_edit->window();
    return m_edit->hasFocus() || (window && window->focusWidget() == m_edit);
}

CMultiColumnCombo::KeptTyping::KeptTyping(CMultiColumnCombo *combo)
    : m_combo(combo)
{
    if (!combo || !combo->IsTypedIn())
        return;
    m_kept = true;
    const QLineEdit *edit = combo->m_edit;
    m_text = edit->text();
    m_cursor = edit->cursorPosition();
    m_selectionStart = edit->selectionStart();
    m_selectionLength = m_selectionStart < 0 ? 0 : int(edit->selectedText().size());
    m_lastTextLen = combo->m_nLastTextLen;
    m_narrowed = combo->m_bNarrowed;
    m_pointed = combo->m_nListSel >= 0;
    if (m_pointed)
        m_pointedRow = combo->itemIdentity(combo->m_nListSel);
    // The mouse over another row of the dropped list: Return chooses that one.
    const QModelIndex hovered = combo->m_popup->isVisible() ? combo->m_view->currentIndex() : QModelIndex();
    m_hovered = hovered.isValid() && hovered.row() != combo->m_nListSel;
    if (m_hovered)
        m_hoveredRow = combo->itemIdentity(hovered.row());
    m_typed = combo->m_bTyped;
    m_pointedGone = combo->m_bPointedGone;
}

namespace {

// A place in a text that became another (a name changed under the caret):
// the end stays the end, any other place stays where it was as far as the
// text now goes.
int placeIn(int place, int before, int now)
{
    return place >= before ? now : std::min(place, now);
}

} // namespace

CMultiColumnCombo::KeptTyping::~KeptTyping()
{
    if (!m_kept || !m_combo)
        return;
    CMultiColumnCombo *c = m_combo;
    QLineEdit *edit = c->m_edit;
    // What the user did in the box: typed, went up and down, or looks at a
    // row in the dropped list (which Return would choose).
    const bool own = m_typed || (m_pointed && c->m_popup->isVisible());
    // Not typed in, only looked at (the focus came, the text is the
    // program's): a row the program chose meanwhile is what the box shows,
    // selected whole as when the focus comes, so that a key replaces it.
    if (!own && edit->text() != m_text) {
        edit->selectAll();
        return;
    }
    // The row to point at again: the one the user went to, or the first
    // match the typing filled in; in a box only looked at, the one the
    // program chose meanwhile, which the box shows.
    bool pointing = m_pointed;
    RowIdentity wanted = m_pointedRow;
    if (!own && c->m_nListSel >= 0) {
        pointing = true;
        wanted = c->itemIdentity(c->m_nListSel);
    }
    // The list, of the rows as they are now: those that begin with what was
    // typed while the list dropped on the typing shows them, every row
    // otherwise (a list dropped with F4 or the arrow shows every row, also
    // after something was typed before).
    const bool narrowed = c->m_popup->isVisible() && m_narrowed && m_lastTextLen > 0 && m_lastTextLen <= m_text.size();
    c->m_model->beginReset();
    if (narrowed) {
        c->matchRange(zcombo::foldedLetters(m_text.left(m_lastTextLen)), 0, c->GetRowCount());
    } else {
        c->m_listSource = c->m_rows;
        c->m_listColumns = c->m_columns;
        c->m_listRanged = true;
        c->m_listFirst = 0;
        c->m_listCount = c->GetRowCount();
        c->m_listRows.clear();
    }
    c->m_model->endReset();
    c->m_bNarrowed = narrowed;
    c->m_nLastTextLen = m_lastTextLen;
    c->m_bTyped = m_typed;
    c->m_nListSel = -1;
    c->m_view->selectionModel()->clear();

    QString text = m_text;
    int cursor = m_cursor;
    int selectionStart = m_selectionStart;
    int selectionLength = m_selectionLength;
    const int item = pointing ? c->findItem(wanted) : -1;
    // Nothing pointed at before, because a row pointed at went at an
    // earlier reading: still so.
    bool gone = m_pointedGone;
    if (item >= 0) {
        gone = false;
        c->m_nListSel = item;
        c->m_view->selectionModel()->setCurrentIndex(c->m_model->index(item), QItemSelectionModel::ClearAndSelect);
        // The box names the row pointed at as the rows now name it.
        const QString now = c->listText(item);
        if (own && now != m_text) {
            const int before = int(m_text.size());
            const int after = int(now.size());
            text = now;
            cursor = placeIn(m_cursor, before, after);
            if (m_selectionLength > 0) {
                const int end = placeIn(m_selectionStart + m_selectionLength, before, after);
                selectionStart = std::min(placeIn(m_selectionStart, before, after), end);
                selectionLength = end - selectionStart;
            }
        }
    } else if (pointing && own) {
        // The row is no longer in the list: what the list filled in or was
        // gone to goes with it, what was typed stays (with the list dropped
        // on the typing, the letters it narrows by), and nothing is chosen.
        // A list dropped only afterwards is looked at anew.
        text = narrowed ? m_text.left(m_lastTextLen) : QString();
        const int size = int(text.size());
        cursor = std::min(m_cursor, size);
        selectionStart = std::min(m_selectionStart, size);
        selectionLength = std::max(0, std::min(m_selectionStart + m_selectionLength, size) - selectionStart);
        c->m_nLastTextLen = std::min(m_lastTextLen, size);
        gone = c->m_popup->isVisible();
    }
    if (m_hovered && own && c->m_popup->isVisible()) {
        // The row under the mouse stays under it, as the rows now name it;
        // gone, Return chooses the row the box shows, or with none, nothing.
        const int under = c->findItem(m_hoveredRow);
        if (under >= 0)
            c->m_view->selectionModel()->setCurrentIndex(c->m_model->index(under), QItemSelectionModel::ClearAndSelect);
        else if (item < 0)
            gone = true;
    }
    c->m_bPointedGone = gone;
    if (edit->text() != text)
        edit->setText(text);
    if (selectionLength > 0) {
        // The caret stays at the end of the selection it was at.
        if (m_cursor == m_selectionStart)
            edit->setSelection(selectionStart + selectionLength, -selectionLength);
        else
            edit->setSelection(selectionStart, selectionLength);
    } else {
        edit->setCursorPosition(cursor);
    }
    if (c->m_popup->isVisible())
        c->showPopup();
}

// ---- rows

QString CMultiColumnCombo::listCellText(int row, int column) const
{
    if (column < 0 || column >= m_nCapacity || row < 0 || row >= m_listSource->rowCount())
        return QString();
    return m_listSource->text(row, storedColumn(m_listColumns, column));
}

CComboRows &CMultiColumnCombo::writableRows(bool appending)
{
    const bool listShows = m_listSource == m_rows;
    const long others = m_rows.use_count() - 1 - (listShows ? 1 : 0);
    if (!m_columns.isEmpty()) {
        // Rows shown with columns of their own (SetRows): this combo's
        // cells become rows of its own.
        auto own = std::make_shared<CComboRows>();
        const int cells = std::min(int(m_columns.size()), m_nCapacity);
        own->reserve(m_rows->rowCount() + 1, qsizetype(m_rows->rowCount() + 1) * cells, 0);
        QByteArrayView views[kMaxColumnCapacity];
        for (int r = 0; r < m_rows->rowCount(); ++r) {
            for (int c = 0; c < cells; ++c)
                views[c] = m_rows->cell(r, m_columns.at(c));
            own->appendRow(views, cells);
        }
        m_rows = std::move(own);
        m_columns.clear();
    } else if (others > 0 || (listShows && !appending)) {
        m_rows = std::make_shared<const CComboRows>(*m_rows);
    }
    // Rows only appended leave every row where it was: the list may show
    // the new copy. After a delete it keeps what it showed.
    if (appending && listShows) {
        m_listSource = m_rows;
        m_listColumns = m_columns;
    }
    m_nInOrder = -1;
    // Nobody else holds these rows now.
    return const_cast<CComboRows &>(*m_rows);
}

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
    QByteArray utf8[kMaxColumnCapacity];
    QByteArrayView views[kMaxColumnCapacity];
    for (qsizetype i = 0; i < used; ++i) {
        utf8[i] = m_cells.at(i).toUtf8();
        views[i] = utf8[i];
    }
    CComboRows &rows = writableRows(true);
    const int row = rows.rowCount();
    rows.appendRow(views, int(used));
    if (m_listSource != m_rows) {
        // The list still showed rows deleted since: it shows the rows as
        // they are now.
        m_model->beginReset();
        m_listSource = m_rows;
        m_listColumns = m_columns;
        m_listRanged = true;
        m_listFirst = 0;
        m_listCount = row + 1;
        m_listRows.clear();
        m_model->endReset();
        m_bNarrowed = false;
        if (m_nListSel >= listCount())
            m_nListSel = -1;
        return;
    }
    // Every row added is an item of the list at once.
    const int item = listCount();
    m_model->beginAppend(item);
    if (m_listRanged && m_listFirst + m_listCount == row) {
        ++m_listCount;
    } else {
        if (m_listRanged) {
            m_listRows.resize(size_t(m_listCount));
            for (int k = 0; k < m_listCount; ++k)
                m_listRows[size_t(k)] = m_listFirst + k;
            m_listRanged = false;
        }
        m_listRows.push_back(row);
    }
    m_model->endAppend();
}

void CMultiColumnCombo::AddRow(const QStringList &cells, int column)
{
    AddRow(cells.constData(), int(cells.size()), column);
}

void CMultiColumnCombo::SetRows(std::shared_ptr<const CComboRows> rows, const QList<int> &columns)
{
    // New rows while the user types in the box take nothing typed away.
    const KeptTyping kept(this);
    m_bTyped = false;
    m_bPointedGone = false;
    if (!rows)
        rows = std::make_shared<const CComboRows>();
    m_rows = std::move(rows);
    m_columns = columns;
    m_nInOrder = -1;
    // As if each row were added: the last one's cells are those the next
    // AddRow keeps, and the list shows every row.
    const int count = m_rows->rowCount();
    if (count > 0) {
        const int given = m_columns.isEmpty() ? m_nCapacity : std::min(int(m_columns.size()), m_nCapacity);
        for (int c = 0; c < given; ++c)
            m_cells[c] = m_rows->text(count - 1, storedColumn(m_columns, c));
    }
    m_model->beginReset();
    m_listSource = m_rows;
    m_listColumns = m_columns;
    m_listRanged = true;
    m_listFirst = 0;
    m_listCount = count;
    m_listRows.clear();
    m_model->endReset();
    m_bNarrowed = false;
    m_nListSel = -1;
    m_edit->clear();
}

void CMultiColumnCombo::ReserveRows(int count)
{
    if (count <= GetRowCount())
        return;
    writableRows(true).reserve(count, 0, 0);
}

void CMultiColumnCombo::SetKeyColumn(int column)
{
    m_nKeyColumn = column >= 0 && column < m_nCapacity ? column : -1;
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
    // The list keeps showing what it showed until it is filled again.
    if (row >= 0 && row < GetRowCount())
        writableRows(false).removeRow(row);
}

void CMultiColumnCombo::RemoveAllRows()
{
    m_rows = std::make_shared<const CComboRows>();
    m_columns.clear();
    m_nInOrder = -1;
    resetList();
    m_edit->clear();
    m_bTyped = false;
    m_bPointedGone = false;
}

int CMultiColumnCombo::GetRowCount() const
{
    return m_rows->rowCount();
}

QString CMultiColumnCombo::GetRowText(int n) const
{
    return GetCellText(n < 0 ? GetCurSelData() : n, 0);
}

QString CMultiColumnCombo::GetCellText(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_nCapacity)
        return QString();
    return m_rows->text(row, storedColumn(m_columns, column));
}

int CMultiColumnCombo::FindRow(int column, const QString &text) const
{
    if (column < 0 || column >= m_nCapacity)
        return -1;
    const QString wanted = text.toLower();
    QByteArray ascii;
    bool allAscii = true;
    for (const QChar c : wanted)
        allAscii = allAscii && c.unicode() < 0x80;
    if (allAscii)
        ascii = wanted.toLatin1();
    const QByteArrayView asciiWanted = allAscii ? QByteArrayView(ascii.constData(), ascii.size()) : QByteArrayView();
    const int stored = storedColumn(m_columns, column);
    for (int i = 0, n = GetRowCount(); i < n; ++i) {
        if (lowerEquals(m_rows->cell(i, stored), asciiWanted, wanted))
            return i;
    }
    return -1;
}

int CMultiColumnCombo::FindExactRow(int column, const QString &text) const
{
    if (column < 0 || column >= m_nCapacity)
        return -1;
    const QByteArray wanted = text.toUtf8();
    const int stored = storedColumn(m_columns, column);
    for (int i = 0, n = GetRowCount(); i < n; ++i) {
        if (m_rows->cell(i, stored) == QByteArrayView(wanted))
            return i;
    }
    return -1;
}

int CMultiColumnCombo::FindRowIgnoringCase(int column, const QString &text) const
{
    if (column < 0 || column >= m_nCapacity)
        return -1;
    const std::u32string key = zcombo::foldedLetters(text);
    const int stored = storedColumn(m_columns, column);
    for (int i = 0, n = GetRowCount(); i < n; ++i) {
        if (zcombo::equalsFolded(m_rows->cell(i, stored), key))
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
    if (n < 0 || n >= GetRowCount())
        return false;
    for (int i = 0; i < m_nCapacity; ++i)
        cells[i] = GetCellText(n, i);
    return true;
}

QString CMultiColumnCombo::LookupCell(int keyColumn, const QString &value, int resultColumn) const
{
    if (keyColumn < 0 || keyColumn >= m_nCapacity || resultColumn < 0 || resultColumn >= m_nCapacity)
        return QString();
    const int row = FindRow(keyColumn, value);
    return row < 0 ? QString() : GetCellText(row, resultColumn);
}

int CMultiColumnCombo::FindRowIndex(int column, const QString &value, QString *cells) const
{
    const int row = FindRow(column, value);
    if (row < 0)
        return -1;
    for (int i = 0; i < 10 && i < m_nCapacity; ++i)
        cells[i] = GetCellText(row, i);
    return row;
}

// ---- the list

void CMultiColumnCombo::resetList()
{
    m_bNarrowed = false;
    m_model->beginReset();
    m_listSource = m_rows;
    m_listColumns = m_columns;
    m_listRanged = true;
    m_listFirst = 0;
    m_listCount = 0;
    m_listRows.clear();
    m_model->endReset();
    m_nListSel = -1;
}

void CMultiColumnCombo::refillAll()
{
    m_bNarrowed = false;
    m_model->beginReset();
    m_listSource = m_rows;
    m_listColumns = m_columns;
    m_listRanged = true;
    m_listFirst = 0;
    m_listCount = GetRowCount();
    m_listRows.clear();
    m_model->endReset();
    m_nListSel = -1;
}

QString CMultiColumnCombo::listText(int item) const
{
    if (item < 0 || item >= listCount())
        return QString();
    return listCellText(listRow(item), 0);
}

bool CMultiColumnCombo::firstCellsInOrder() const
{
    if (m_nInOrder < 0) {
        // Looked at once per set of rows: a list read in the order of its
        // first column (the patients by name) is searched by halving.
        const int stored = storedColumn(m_columns, 0);
        bool inOrder = true;
        for (int r = 1, n = GetRowCount(); r < n && inOrder; ++r)
            inOrder = zcombo::compareFolded(m_rows->cell(r - 1, stored), m_rows->cell(r, stored)) <= 0;
        m_nInOrder = inOrder ? 1 : 0;
    }
    return m_nInOrder == 1;
}

void CMultiColumnCombo::matchRange(const std::u32string &key, int first, int count)
{
    // The list is of the rows as they are now.
    m_listSource = m_rows;
    m_listColumns = m_columns;
    m_listRows.clear();
    if (key.empty()) {
        m_listRanged = true;
        m_listFirst = first;
        m_listCount = count;
        return;
    }
    const int stored = storedColumn(m_columns, 0);
    const CComboRows &rows = *m_rows;
    if (firstCellsInOrder()) {
        // The rows that begin with the key are one run of the ordered rows.
        int lo = first;
        int hi = first + count;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (zcombo::comparePrefix(rows.cell(mid, stored), key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        int end = lo;
        hi = first + count;
        while (end < hi) {
            const int mid = end + (hi - end) / 2;
            if (zcombo::comparePrefix(rows.cell(mid, stored), key) <= 0)
                end = mid + 1;
            else
                hi = mid;
        }
        m_listRanged = true;
        m_listFirst = lo;
        m_listCount = end - lo;
        return;
    }
    m_listRanged = false;
    for (int r = first, last = first + count; r < last; ++r) {
        if (zcombo::comparePrefix(rows.cell(r, stored), key) == 0)
            m_listRows.push_back(r);
    }
}

void CMultiColumnCombo::matchItems(const std::u32string &key)
{
    if (m_listRanged && m_listSource == m_rows && m_listColumns == m_columns) {
        matchRange(key, m_listFirst, m_listCount);
        return;
    }
    // The items as they stand, of the rows they were filled from.
    const CComboRows &rows = *m_listSource;
    const int stored = storedColumn(m_listColumns, 0);
    std::vector<int> kept;
    for (int k = 0, n = listCount(); k < n; ++k) {
        const int r = listRow(k);
        if (r < rows.rowCount() && zcombo::comparePrefix(rows.cell(r, stored), key) == 0)
            kept.push_back(r);
    }
    m_listRanged = false;
    m_listRows = std::move(kept);
}

CMultiColumnCombo::RowIdentity CMultiColumnCombo::itemIdentity(int item) const
{
    RowIdentity identity;
    if (item < 0 || item >= listCount())
        return identity;
    const int row = listRow(item);
    const CComboRows &rows = *m_listSource;
    if (row < 0 || row >= rows.rowCount())
        return identity;
    if (m_nKeyColumn >= 0) {
        const QByteArrayView key = rows.cell(row, storedColumn(m_listColumns, m_nKeyColumn));
        if (!key.isEmpty()) {
            identity.byKey = true;
            identity.cells.append(key.toByteArray());
            return identity;
        }
    }
    for (int c = 0; c < m_nCapacity; ++c)
        identity.cells.append(rows.cell(row, storedColumn(m_listColumns, c)).toByteArray());
    while (!identity.cells.isEmpty() && identity.cells.constLast().isEmpty())
        identity.cells.removeLast();
    return identity;
}

int CMultiColumnCombo::findItem(const RowIdentity &identity) const
{
    const CComboRows &rows = *m_listSource;
    const int keyColumn = m_nKeyColumn >= 0 ? storedColumn(m_listColumns, m_nKeyColumn) : -1;
    for (int k = 0, n = listCount(); k < n; ++k) {
        const int row = listRow(k);
        if (row < 0 || row >= rows.rowCount())
            continue;
        if (identity.byKey) {
            if (keyColumn >= 0 && rows.cell(row, keyColumn) == QByteArrayView(identity.cells.constFirst()))
                return k;
            continue;
        }
        // Every cell alike; in a box with a key, a row with a key of its
        // own is another.
        bool same = true;
        for (int c = 0; c < m_nCapacity && same; ++c) {
            const QByteArrayView wanted = c < identity.cells.size() ? QByteArrayView(identity.cells.at(c))
                                                                    : QByteArrayView();
            same = rows.cell(row, storedColumn(m_listColumns, c)) == wanted;
        }
        if (same)
            return k;
    }
    return -1;
}

void CMultiColumnCombo::setListSel(int item)
{
    m_nListSel = (item >= 0 && item < listCount()) ? item : -1;
    // Selecting a list item shows its text in the edit part, all selected;
    // selecting none empties it.
    if (m_nListSel >= 0) {
        m_edit->setText(listText(m_nListSel));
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
    m_bTyped = false;
    m_bPointedGone = false;
    refillAll();
    if (GetRowCount() > 0) {
        // With no row chosen the box keeps what it shows: a text typed that
        // is no row's is not emptied by coming back to the box.
        if (m_nCurSel >= 0)
            setListSel(m_nCurSel);
        else
            m_view->selectionModel()->clear();
        m_edit->selectAll();
    }
    m_nLastTextLen = 0;
    notify(CbnSetFocus);
}

int CMultiColumnCombo::GetCurSelData() const
{
    if (listCount() == 0)
        return -1;
    return listRow(m_nListSel >= 0 ? m_nListSel : 0);
}

void CMultiColumnCombo::SetCurRow(int row)
{
    m_bTyped = false;
    m_bPointedGone = false;
    m_nCurSel = row;
    setListSel(row);
    const TellingChoice telling(this);
    notify(CbnSelChange);
}

void CMultiColumnCombo::ShowRowText(const QString &text)
{
    const int row = text.isEmpty() ? -1 : FindExactRow(0, text);
    ShowRow(row);
    if (row < 0)
        m_edit->setText(text);
}

void CMultiColumnCombo::ShowRow(int row)
{
    m_bTyped = false;
    m_bPointedGone = false;
    refillAll();
    m_nCurSel = row >= 0 && row < GetRowCount() ? row : -1;
    setListSel(m_nCurSel);
    m_nLastTextLen = 0;
}

bool CMultiColumnCombo::KeepChosenRow(int row, const std::function<QString(const QString &)> &noSuch,
                                      bool caretAtStart)
{
    const QString kept = row >= 0 ? GetCellText(row, 0) : QString();
    const QString typed = GetWindowText();
    if (typed == kept) {
        if (m_nListSel >= 0 && GetCurSelData() != row) {
            ShowRow(row);
            if (caretAtStart)
                SetEditSel(0, 0);
        }
        return true;
    }
    ShowRow(row);
    if (caretAtStart)
        SetEditSel(0, 0);
    if (typed.trimmed().isEmpty())
        return true;
    zui::tellRefusedText(this, FindRowIgnoringCase(0, typed.trimmed()) >= 0 ? zui::typedButNotChosenText(typed)
                                                                           : noSuch(typed.trimmed()));
    return false;
}

QString CMultiColumnCombo::GetLBText(int item) const
{
    return listText(item);
}

QString CMultiColumnCombo::GetWindowText() const
{
    return m_edit->text();
}

void CMultiColumnCombo::SetWindowText(const QString &text)
{
    m_bTyped = false;
    m_bPointedGone = false;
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
    m_bTyped = true;
    m_bPointedGone = false;
    const QString text = m_edit->text();
    const int len = int(text.size());
    const std::u32string key = zcombo::foldedLetters(text);
    bool rebuilt = false;
    if (len <= m_nLastTextLen || len == 0) {
        // The text got shorter (or was replaced): start again from every row.
        m_model->beginReset();
        matchRange(key, 0, GetRowCount());
        m_model->endReset();
        rebuilt = true;
    }
    m_nLastTextLen = len;
    m_bNarrowed = true;

    // Narrow the list as it stands to the items that still match.
    m_nItemCount = listCount();
    if (!rebuilt) {
        m_model->beginReset();
        matchItems(key);
        m_model->endReset();
    }
    m_nListSel = -1;
    m_view->selectionModel()->clear();

    showPopup();

    if (rebuilt || listCount() == 0) {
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
    const TellingChoice telling(this);
    m_bTyped = false;
    m_bPointedGone = false;
    if (item >= 0)
        setListSel(item);
    notify(CbnSelEndOk);
    hidePopup();
}

void CMultiColumnCombo::OnCloseUp()
{
    const TellingChoice telling(this);
    // A text that no row begins with stays as it was typed, and an emptied
    // box stays empty: the list closing (Tab, Escape, a click elsewhere)
    // with no entry selected is no choice, and it must neither empty the
    // box nor fill in the first entry unseen. Nor does the list closing
    // (Return too) after the row pointed at went from it as it was read
    // again fill in the first row left: the clerk pointed at another
    // patient, whom the box would seem to name. The form settles the text
    // when the box is left.
    const bool typedKept = m_nListSel < 0 && (listCount() == 0 || m_edit->text().isEmpty() || m_bPointedGone);
    m_bPointedGone = false;
    m_nCurSel = typedKept ? -1 : GetCurSelData();
    if (!typedKept)
        m_bTyped = false;
    refillAll();
    if (typedKept)
        m_view->selectionModel()->clear();
    else
        setListSel(m_nCurSel);
    // A text kept as typed keeps its caret where the typing goes on: the
    // list may close while the user still types (on a real display, when
    // its grab of the keyboard is refused), and the next key must not land
    // in front of what was typed.
    switch (behaviour().closeUp) {
    case CloseUpAction::CaretToStart:
        if (!typedKept)
            m_edit->setCursorPosition(0);
        break;
    case CloseUpAction::NotifySelectAndCaret:
        notify(CbnCloseUp);
        if (!typedKept) {
            SetCurRow(m_nCurSel);
            m_edit->setCursorPosition(0);
        }
        break;
    case CloseUpAction::Notify:
        notify(CbnCloseUp);
        break;
    }
}

void CMultiColumnCombo::OnKillFocus()
{
    // The row chosen is the one selected; with none selected nothing is
    // chosen (not the first row), so the next focus shows the box as it
    // was left: a text typed, or empty.
    m_nCurSel = m_nListSel >= 0 ? GetCurSelData() : -1;
    // Left while the parent hears of a choice: told once it has decided.
    if (m_nTellingChoice > 0)
        m_bLeftWhileTelling = true;
    else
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
    const int rows = std::clamp(listCount(), 1, MaxVisibleItems);
    const int frame = 2 * m_popup->frameWidth();
    const int height = rows * itemHeight() + frame;
    m_view->setVerticalScrollBarPolicy(listCount() > MaxVisibleItems ? Qt::ScrollBarAlwaysOn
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
        // The list dropped anew shows what there is to choose from.
        m_bPointedGone = false;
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
    const int count = listCount();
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
        m_bTyped = true;
        m_bPointedGone = false;
        setListSel(std::clamp(next, 0, count - 1));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0) {
            OnSelEndOk(current);
        } else if (count > 0 && !m_bPointedGone) {
            // Nothing pointed at (the letters typed shortened, the list
            // dropped on no row): the list's first row, as the forms take
            // the first entry of a list with none selected.
            OnSelEndOk(0);
        } else {
            // The row pointed at went from the list as it was read again,
            // or none is left: the list closes on the text as it stands,
            // choosing nothing.
            hidePopup();
        }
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

void CMultiColumnCombo::swallowClickRest(const QPoint &global, bool doubleClick)
{
    m_closingClick = global;
    m_bSwallowDoubleClick = doubleClick;
    m_sinceClosingClick.start();
    if (!m_clickRest)
        m_clickRest = new ClickRestFilter(this);
    if (!m_bSwallowing) {
        m_bSwallowing = true;
        qApp->installEventFilter(m_clickRest);
    }
    // Held off for as long as a second click makes a double click, no longer.
    const int interval = QApplication::doubleClickInterval();
    QTimer::singleShot(interval + 10, Qt::PreciseTimer, this, [this, interval] {
        if (m_bSwallowing && (!m_sinceClosingClick.isValid() || m_sinceClosingClick.hasExpired(interval))) {
            m_bSwallowing = false;
            qApp->removeEventFilter(m_clickRest);
        }
    });
}

bool CMultiColumnCombo::isClickRest(const QEvent *event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    if (!m_sinceClosingClick.isValid() || m_sinceClosingClick.hasExpired(QApplication::doubleClickInterval()))
        return false;
    if (!m_bSwallowDoubleClick && event->type() != QEvent::MouseButtonRelease)
        return false;
    // Where a second click makes a double click: a click elsewhere is one
    // of its own, meant for what it lands on.
    const QPoint at = static_cast<const QMouseEvent *>(event)->globalPosition().toPoint();
    return (at - m_closingClick).manhattanLength() <= QGuiApplication::styleHints()->mouseDoubleClickDistance();
}

bool CMultiColumnCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            update();
            m_bLeftWhileTelling = false;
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
                const int count = listCount();
                if (count > 0) {
                    const int next = key->key() == Qt::Key_Down ? (m_nListSel < 0 ? 0 : m_nListSel + 1)
                                                                : std::max(m_nListSel - 1, 0);
                    m_bTyped = true;
                    m_bPointedGone = false;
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
            // A click outside the dropped list closes it, and that is all it
            // does: it reaches no control there (on the arrow, it would open
            // the list again), nor does its release or a second click.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_popup->rect().contains(mouse->position().toPoint())) {
                m_popup->setAttribute(Qt::WA_NoMouseReplay);
                swallowClickRest(mouse->globalPosition().toPoint(), false);
            }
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
            // A release that reaches the list once it has closed (the second
            // click of a double click on an entry, sent while the first was
            // heard) is no choice.
            if (!m_popup->isVisible())
                return true;
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                // The list closes on the choice: a second click of a double
                // click lands where it stood, on the control beneath or on a
                // question the choice brought; it is the list's.
                swallowClickRest(mouse->globalPosition().toPoint(), true);
                OnSelEndOk(index.row());
            }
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
    if (item < 0 || item >= listCount())
        return;
    painter->save();
    painter->setFont(m_font);
    painter->fillRect(rect, selected ? m_clrSelBack : palette().color(QPalette::Base));
    const int row = listRow(item);
    if (row >= 0 && row < m_listSource->rowCount()) {
        // The texts of the rows in sight are made here, and only here.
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
            const QString shown = fm.elidedText(listCellText(row, i), Qt::ElideRight, room);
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
