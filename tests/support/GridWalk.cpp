#include "tests/support/GridWalk.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QWindow>

#include <map>
#include <optional>

namespace ztest {

namespace {

QVariantList cellsOf(const zui::DataTable *table)
{
    QVariantList cells;
    cells << table->rowCount() << table->columnCount();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->value(r, c);
    return cells;
}

// The first (last) cell Tab stops at as row * columns + column, -1 when none.
int endStop(const zui::DataTable *table, bool last)
{
    const int cells = table->rowCount() * table->columnCount();
    for (int i = 0; i < cells; ++i) {
        const int p = last ? cells - 1 - i : i;
        if (table->isTabStop(p / table->columnCount(), p % table->columnCount()))
            return p;
    }
    return -1;
}

bool focusIn(const zui::DataTable *table)
{
    // The window's own focus: keys typed into it go there, also while a
    // list's pop-up that has just closed is still taken for the active window.
    QWidget *focus = table->window()->focusWidget();
    return focus && (focus == table || table->isAncestorOf(focus));
}

QString nameOf(const zui::DataTable *table)
{
    QString name = table->objectName();
    if (const QWidget *top = table->window())
        name = top->metaObject()->className() + QStringLiteral(" grid ") + name;
    return name;
}

WalkInput &walkInput()
{
    static WalkInput input;
    return input;
}

void sendClick(QWidget *widget, const QPoint &at)
{
    if (walkInput().click)
        walkInput().click(widget, at);
    else
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void sendKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (walkInput().key)
        walkInput().key(window->window(), key, modifiers);
    else
        QTest::keyClick(window->window()->windowHandle(), Qt::Key(key), modifiers);
}

void sendChar(QWidget *window, QChar typed)
{
    if (walkInput().type)
        walkInput().type(window->window(), typed);
    else
        QTest::keyClick(window->window()->windowHandle(), typed.toLatin1());
}

void clickCell(zui::DataTable *table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    table->view()->scrollTo(index);
    sendClick(table->view()->viewport(), table->view()->visualRect(index).center());
}

void typeKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendKey(window, key, modifiers);
}

void activate(QWidget *window)
{
    QWidget *top = window->window();
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top))
            qWarning("walkGridsByTab: the window could not be made active");
    }
}

// From the last cell (back: the first) with its editor open, the key leaves.
void leaveFromTheEnd(QWidget *window, zui::DataTable *table, bool back, QStringList &faults)
{
    const QString how = back ? QStringLiteral("Shift+Tab from its first cell")
                             : QStringLiteral("Tab from its last cell");
    const int p = endStop(table, !back);
    const int row = p / table->columnCount(), column = p % table->columnCount();
    clickCell(table, row, column);
    if (!focusIn(table) || table->currentRow() != row || table->currentColumn() != column)
        return; // the form took the click elsewhere (a message, another screen)
    typeKey(window, Qt::Key_1);
    const bool editing = table->isEditing();
    const int told = zui::refusedKeyCount();
    typeKey(window, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    // A text the cell does not take ("1" is no doctor) is told, and the
    // cursor goes back to the cell to put it right: no way out was refused.
    if (zui::refusedKeyCount() > told && !table->isEditing())
        return;
    if (table->isEditing())
        faults << QStringLiteral("%1: %2 left the editor open").arg(nameOf(table), how);
    if (focusIn(table) && table->currentRow() == row && table->currentColumn() == column) {
        faults << QStringLiteral("%1: %2%3 stayed on the cell")
                      .arg(nameOf(table), how, editing ? QStringLiteral(" (editor open)") : QString());
        return;
    }
    if (focusIn(table))
        return; // the focus went round the window and came back to the grid
    const QVariantList before = cellsOf(table);
    typeKey(window, Qt::Key_7);
    if (cellsOf(table) != before)
        faults << QStringLiteral("%1: a key typed after %2%3 changed the grid")
                      .arg(nameOf(table), how, editing ? QStringLiteral(" (editor open)") : QString());
}

} // namespace

QStringList walkGridsByTab(QWidget *window, QStringList *grids)
{
    QStringList faults;
    const QList<zui::DataTable *> tables = window->findChildren<zui::DataTable *>();
    for (const QPointer<zui::DataTable> table : tables) {
        if (!table || !table->isVisible() || !table->isEnabled() || table->isReadOnly())
            continue;
        // Back to the window (a message shown by the grid before took it).
        activate(window);
        // An empty list gets its first row as a clerk makes it: Insert.
        if (table->rowCount() == 0 && table->userRowEditing()) {
            sendClick(table->view()->viewport(), QPoint(5, 5));
            if (focusIn(table))
                typeKey(window, Qt::Key_Insert);
        }
        if (!table || endStop(table, false) < 0)
            continue;
        if (grids)
            *grids << nameOf(table);
        leaveFromTheEnd(window, table, false, faults);
        if (!table || !table->isVisible())
            continue;
        leaveFromTheEnd(window, table, true, faults);
        if (!table || !table->isVisible())
            continue;
        // Tab along the whole grid (a long one: its first few hundred cells).
        const int first = endStop(table, false);
        clickCell(table, first / table->columnCount(), first % table->columnCount());
        for (int step = 0; step < 300 && table && focusIn(table); ++step) {
            const int r = table->currentRow(), c = table->currentColumn();
            if (!table->isCellShown(r, c))
                faults << QStringLiteral("%1: Tab stopped on the unseen cell %2, %3").arg(nameOf(table)).arg(r).arg(c);
            else if (table->isCellReadOnly(r, c))
                faults
                    << QStringLiteral("%1: Tab stopped on the read-only cell %2, %3").arg(nameOf(table)).arg(r).arg(c);
            typeKey(window, Qt::Key_Tab);
        }
    }
    return faults;
}

} // namespace ztest

// ---- random keys ---------------------------------------------------------

namespace ztest {

void setWalkInput(const WalkInput &input)
{
    walkInput() = input;
}

quint32 keyWalkSeed(quint32 fixed)
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("ZENTA_KEYWALK_SEED").toUInt(&ok);
    return ok ? seed : fixed;
}

int keyWalkSequences(int fixed)
{
    bool ok = false;
    const int n = qEnvironmentVariable("ZENTA_KEYWALK_SEQUENCES").toInt(&ok);
    return ok && n > 0 ? n : fixed;
}

namespace {

// Counts the message boxes shown while it lives, answering them as the
// responder before it would (a test's script, or the default button).
class MessageCounter
{
public:
    MessageCounter()
    {
        m_previous = zui::setMessageResponder([this](const zui::MessageRecord &record) {
            ++m_count;
            m_last = record.text;
            return m_previous ? m_previous(record) : zui::defaultAnswer(record.type);
        });
    }
    ~MessageCounter() { zui::setMessageResponder(std::move(m_previous)); }
    // Message boxes and refused-key notes.
    int said() const { return m_count + zui::refusedKeyCount(); }
    QString last() const { return m_last; }

private:
    zui::MessageResponder m_previous;
    int m_count = 0;
    QString m_last;
};

enum class Kind { Text, Date, Money, Masked };

QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// Words that nothing else holds: a prefix no list entry begins with and a
// number of fixed width.
class Words
{
public:
    QString make(Kind kind, const QString &mask)
    {
        const int n = ++m_n;
        switch (kind) {
        case Kind::Text:
            return QStringLiteral("Qz%1").arg(n, 4, 10, QLatin1Char('0'));
        case Kind::Date:
            return QDate(1931, 1, 1).addDays(n * 13 % 30000).toString(QStringLiteral("MM/dd/yyyy"));
        case Kind::Money:
            return QString::number(7000 + n % 3000);
        case Kind::Masked: {
            const zui::EditMask m(mask);
            if (m.isDate())
                return QDate(1931, 1, 1).addDays(n * 13 % 30000).toString(QStringLiteral("MMddyyyy"));
            QString word;
            const QString digits = QStringLiteral("%1").arg(n * 7919 % 1000000, 6, 10, QLatin1Char('0'));
            for (int i = 0; i < m.placeCount(); ++i) {
                const QChar d = digits.at((i + digits.size() - m.placeCount() % digits.size()) % digits.size());
                if (m.accepts(i, d))
                    word += d;
                else if (m.accepts(i, QLatin1Char('Q')))
                    word += QChar(QLatin1Char('A' + (n + i) % 26));
                else
                    word += QLatin1Char('1');
            }
            // No leading zero, which a number cell does not show.
            if (!word.isEmpty() && word.at(0) == QLatin1Char('0'))
                word[0] = QLatin1Char('1');
            return word;
        }
        }
        return {};
    }

private:
    int m_n = 0;
};

Kind kindOf(const zui::DataTable *t, int r, int c)
{
    const QString mask = t->cellMask(r, c);
    if (!mask.isEmpty())
        return Kind::Masked;
    const QString format = t->cellFormat(r, c).toUpper();
    if (format.contains(QLatin1String("MM/DD")) || format.contains(QLatin1String("YY")))
        return Kind::Date;
    if (format.contains(QLatin1Char('$')) || format.contains(QLatin1String("0.00")))
        return Kind::Money;
    return Kind::Text;
}

// Whether a cell's text shows the word typed into it.
bool shows(const QString &text, const QString &word, Kind kind, const QString &mask)
{
    if (kind == Kind::Masked) {
        const zui::EditMask m(mask);
        const QString typed = m.withoutLiterals(text);
        return typed.contains(word) || digitsOf(text).contains(digitsOf(word)) && !digitsOf(word).isEmpty();
    }
    if (kind == Kind::Date) {
        const QDate d = QDate::fromString(word, QStringLiteral("MM/dd/yyyy"));
        return text.contains(word) || text.contains(d.toString(QStringLiteral("M/d/yyyy")));
    }
    if (kind == Kind::Money)
        return digitsOf(text).contains(word) || text.contains(word);
    return text.contains(word);
}

QString keyName(int key, Qt::KeyboardModifiers mods)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("Return");
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Tab:
        return mods & Qt::ShiftModifier ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    case Qt::Key_Backtab:
        return QStringLiteral("Shift+Tab");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_PageUp:
        return QStringLiteral("PageUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PageDown");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    default:
        return QKeySequence(key).toString();
    }
}

// The text the open editor of a grid holds (the focus is in it).
std::optional<QString> editorText(const zui::DataTable *t)
{
    if (!t->isEditing())
        return std::nullopt;
    QWidget *f = QApplication::focusWidget();
    if (!f || !t->isAncestorOf(f))
        return std::nullopt;
    if (auto *combo = qobject_cast<QComboBox *>(f); combo && combo->lineEdit())
        f = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(f))
        return line->inputMask().isEmpty() ? line->text() : line->displayText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(f))
        return plain->toPlainText();
    return std::nullopt;
}

// One cell's text in every grid of the window, and every box's text.
struct WindowTexts
{
    std::map<QString, QStringList> grids; // grid name: rows * columns texts, row count first
    std::map<QString, QString> boxes;
};

QString gridKey(const zui::DataTable *t)
{
    return nameOf(t) + QLatin1Char('@') + QString::number(quintptr(t), 16);
}

WindowTexts textsOf(QWidget *window)
{
    WindowTexts w;
    for (zui::DataTable *t : window->findChildren<zui::DataTable *>()) {
        QStringList cells;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                cells << t->text(r, c);
        w.grids[gridKey(t)] = cells;
    }
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        if (e->parent() && qobject_cast<QWidget *>(e->parent()) && e->parentWidget()->inherits("QAbstractItemView"))
            continue;
        bool inGrid = false;
        for (QWidget *p = e->parentWidget(); p; p = p->parentWidget())
            inGrid = inGrid || qobject_cast<zui::DataTable *>(p);
        if (!inGrid)
            w.boxes[QString::number(quintptr(e), 16) + e->objectName()] = e->text();
    }
    return w;
}

// Rows as the grid shows them in the cells one can type in, for comparing
// what was shown with what a save stored.
QStringList rowsOf(const zui::DataTable *t, bool setOfRows)
{
    QStringList rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        bool blank = true;
        for (int c = 0; c < t->columnCount(); ++c) {
            if (!t->isCellShown(r, c) && t->isColumnHidden(c))
                continue;
            if (t->isCellReadOnly(r, c))
                continue;
            // Lines as they show (a table's CR LF, a box's LF), one row a line.
            QString text = t->text(r, c).trimmed();
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
            blank = blank && text.isEmpty();
            cells << text;
        }
        if (setOfRows && blank)
            continue;
        rows << cells.join(QLatin1Char('|'));
    }
    if (setOfRows)
        rows.sort();
    return rows;
}

bool isBlankRow(const zui::DataTable *t, int r)
{
    for (int c = 0; c < t->columnCount(); ++c)
        if (!t->isCellReadOnly(r, c) && !t->text(r, c).trimmed().isEmpty())
            return false;
    return true;
}

QList<zui::DataTable *> walkableGrids(QWidget *window, const QStringList &only)
{
    QList<zui::DataTable *> found;
    for (zui::DataTable *t : window->findChildren<zui::DataTable *>()) {
        if (!t->isVisible() || !t->isEnabled() || t->isReadOnly())
            continue;
        if (!only.isEmpty() && !only.contains(t->objectName()))
            continue;
        if (endStop(t, false) < 0 && !t->userRowEditing())
            continue;
        found << t;
    }
    return found;
}

// Where a word went, and what its cell is to hold at the end.
struct Target
{
    QPersistentModelIndex index;
    QString before;    // the cell's text when the edit began
    QStringList words; // the words of the open edit
    Kind kind = Kind::Text;
    QString mask;
    QString text; // what its editor held last
};

class GridKeyWalk
{
public:
    GridKeyWalk(zui::DataTable *table, QRandomGenerator &random, Words &words, MessageCounter &said, quint32 seed)
        : m_table(table)
        , m_random(random)
        , m_words(words)
        , m_said(said)
        , m_seed(seed)
    {
    }

    // One sequence; false when the grid went away.
    bool sequence(int number, int length, QStringList &faults);

private:
    void fault(const QString &what)
    {
        const QWidget *focus = QApplication::focusWidget();
        m_faults << QStringLiteral("%1 (seed %2, sequence %3: %4): %5 [focus: %6, cursor %7, %8]")
                        .arg(nameOf(m_table))
                        .arg(m_seed)
                        .arg(m_number)
                        .arg(m_trail.join(QLatin1Char(' ')), what,
                             focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none"),
                             where(m_table->view()->currentIndex()),
                             m_table->isEditing() ? QStringLiteral("editing") : QStringLiteral("not editing"));
    }
    QString where(const QModelIndex &i) const
    {
        return i.isValid() ? QStringLiteral("cell %1, %2 (%3)")
                                 .arg(i.row())
                                 .arg(i.column())
                                 .arg(m_table->columnHeading(i.column()))
                           : QStringLiteral("no cell");
    }
    void typeWord();
    void pressKey(int key, Qt::KeyboardModifiers mods);
    void clickOther();
    // The open edit ended: its words are what the cell holds, or (a word
    // said) what it held before.
    void editEnded(bool dropped, bool told);
    bool focusInGrid() const { return m_table && focusIn(m_table); }
    QWidget *window() const { return m_table->window(); }
    int tabStopAhead(int row, int column, bool back) const;

    QPointer<zui::DataTable> m_table;
    QRandomGenerator &m_random;
    Words &m_words;
    MessageCounter &m_said;
    quint32 m_seed;
    int m_number = 0;
    QStringList m_trail;
    QStringList m_faults;
    std::optional<Target> m_open;         // the edit the words went into
    QList<Target> m_done;                 // edits ended, cells to check
    QStringList m_allWords;               // words of this sequence
    QStringList m_toldWords;              // words a message answered
    QList<QPersistentModelIndex> m_loose; // cells whose edits a word answered
    // A word refused on this cell, nothing done since: the next word is the
    // same attempt, which the refusal answered already.
    QPersistentModelIndex m_refusedCell;
};

int GridKeyWalk::tabStopAhead(int row, int column, bool back) const
{
    const int cols = m_table->columnCount();
    const int cells = m_table->rowCount() * cols;
    for (int p = row * cols + column + (back ? -1 : 1); p >= 0 && p < cells; p += back ? -1 : 1)
        if (m_table->isTabStop(p / cols, p % cols))
            return p;
    return -1;
}

void GridKeyWalk::editEnded(bool dropped, bool told)
{
    if (!m_open)
        return;
    Target t = *m_open;
    m_open.reset();
    if (dropped) {
        // Escape: the cell holds what it held before the edit, which an
        // earlier edit of it may have left.
        for (const Target &done : std::as_const(m_done))
            if (done.index == t.index)
                return;
        t.words.clear();
    } else if (told) {
        // A word said for the edit: the cell holds it or what it held.
        m_toldWords << t.words;
        m_loose << t.index;
        return;
    }
    // A later edit of the same cell replaces what an earlier one left.
    for (int i = int(m_done.size()) - 1; i >= 0; --i)
        if (m_done.at(i).index == t.index) {
            t.before = m_done.at(i).before;
            m_done.removeAt(i);
        }
    m_done << t;
}

void GridKeyWalk::typeWord()
{
    if (!focusInGrid()) {
        clickOther();
        return;
    }
    const QModelIndex current = m_table->view()->currentIndex();
    const int rows = m_table->rowCount();
    const Kind kind = current.isValid() ? kindOf(m_table, current.row(), current.column()) : Kind::Text;
    const QString mask = current.isValid() ? m_table->cellMask(current.row(), current.column()) : QString();
    const QString word = m_words.make(kind, mask);
    m_trail << QStringLiteral("'%1'").arg(word);
    m_allWords << word;
    const bool wasEditing = m_table->isEditing();
    const QString before = current.isValid() ? m_table->text(current.row(), current.column()) : QString();
    const int said = m_said.said();
    for (QChar ch : word)
        sendChar(window(), ch);
    if (!m_table)
        return;
    const bool told = m_said.said() != said
                      || (m_refusedCell.isValid() && m_refusedCell == QPersistentModelIndex(current));
    const QModelIndex now = m_table->view()->currentIndex();
    const std::optional<QString> text = editorText(m_table);
    if (told && !(text && text->contains(word))) {
        m_toldWords << word;
        m_refusedCell = current;
        return;
    }
    m_refusedCell = QPersistentModelIndex();
    if (!current.isValid()) {
        // No current cell: a grid that takes new rows starts one for it.
        if (!text || !text->contains(word) || m_table->rowCount() != rows + 1 || !m_table->userRowEditing())
            fault(QStringLiteral("'%1' typed into the grid with no current cell went nowhere, with no word").arg(word));
        else
            m_open = Target{QPersistentModelIndex(now), QString(), {word}, kind, mask};
        return;
    }
    if (!m_table->isCellShown(current.row(), current.column())) {
        fault(QStringLiteral("'%1' typed on %2, a cell that is not shown, with no word").arg(word, where(current)));
        return;
    }
    if (now != current) {
        fault(QStringLiteral("'%1' typed on %2 moved the cursor to %3").arg(word, where(current), where(now)));
        return;
    }
    if (!text || !shows(*text, word, kind, mask)) {
        fault(QStringLiteral("'%1' typed on %2 is not in its editor (%3) and no word said why")
                  .arg(word, where(current), text ? QStringLiteral("'%1'").arg(*text) : QStringLiteral("no editor")));
        return;
    }
    if (m_open && m_open->index == QPersistentModelIndex(current) && wasEditing) {
        m_open->words << word;
    } else {
        if (m_open)
            editEnded(false, false);
        m_open = Target{QPersistentModelIndex(current), before, {word}, kind, mask};
    }
    m_open->text = *text;
}

void GridKeyWalk::pressKey(int key, Qt::KeyboardModifiers mods)
{
    m_refusedCell = QPersistentModelIndex();
    m_trail << keyName(key, mods);
    if (!focusInGrid()) {
        // Keys outside the grid are not this walk's: back into it.
        m_trail.removeLast();
        clickOther();
        return;
    }
    const QModelIndex current = m_table->view()->currentIndex();
    const bool editing = m_table->isEditing();
    if (m_open && editing)
        if (const std::optional<QString> text = editorText(m_table))
            m_open->text = *text;
    const int said = m_said.said();
    sendKey(window(), key, mods);
    if (!m_table)
        return;
    const bool told = m_said.said() != said;
    const QModelIndex now = m_table->view()->currentIndex();
    if (m_open && !(m_table->isEditing() && now == m_open->index))
        editEnded(key == Qt::Key_Escape, told);
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
    if (!focusInGrid()) {
        if (told)
            return;
        if (!tab)
            fault(QStringLiteral("%1 on %2 took the focus out of the grid").arg(keyName(key, mods), where(current)));
        else if (current.isValid() && tabStopAhead(current.row(), current.column(), back) >= 0)
            fault(QStringLiteral("%1 on %2%3 left the grid before its %4 cell")
                      .arg(keyName(key, mods), where(current), editing ? QStringLiteral(" (editing)") : QString(),
                           back ? QStringLiteral("first") : QStringLiteral("last")));
        return;
    }
    if (m_table->isEditing() && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Up
        && key != Qt::Key_Down && !told)
        fault(QStringLiteral("%1 on %2 left the editor open").arg(keyName(key, mods), where(current)));
    if (now.isValid() && !m_table->isCellShown(now.row(), now.column()))
        fault(QStringLiteral("%1 on %2 put the cursor on %3, a cell not shown")
                  .arg(keyName(key, mods), where(current), where(now)));
    else if (tab && now.isValid() && now != current && !m_table->isTabStop(now.row(), now.column()) && !told)
        fault(QStringLiteral("%1 on %2 stopped on %3, which takes no typing")
                  .arg(keyName(key, mods), where(current), where(now)));
}

void GridKeyWalk::clickOther()
{
    m_refusedCell = QPersistentModelIndex();
    if (!m_table)
        return;
    activate(m_table->window());
    QList<QPair<int, int>> stops;
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            if (m_table->isTabStop(r, c) && !(r == m_table->currentRow() && c == m_table->currentColumn()))
                stops.append({r, c});
    const int said = m_said.said();
    if (stops.isEmpty()) {
        m_trail << QStringLiteral("click");
        // An empty grid: a click on it gives it the focus.
        sendClick(m_table->view()->viewport(), QPoint(5, 5));
        if (m_table && !focusIn(m_table))
            m_table->view()->setFocus(Qt::MouseFocusReason);
    } else {
        const auto [r, c] = stops.at(int(m_random.bounded(quint32(stops.size()))));
        m_trail << QStringLiteral("click(%1,%2)").arg(r).arg(c);
        clickCell(m_table, r, c);
    }
    if (m_table && m_open && !(m_table->isEditing() && m_table->view()->currentIndex() == m_open->index))
        editEnded(false, m_said.said() != said);
}

bool GridKeyWalk::sequence(int number, int length, QStringList &faults)
{
    m_number = number;
    m_trail.clear();
    m_faults.clear();
    m_open.reset();
    m_done.clear();
    m_allWords.clear();
    m_toldWords.clear();
    m_loose.clear();
    m_refusedCell = QPersistentModelIndex();
    QWidget *top = m_table->window();
    activate(top);
    const WindowTexts start = textsOf(top);
    // The cells at the start, by their place after whatever sorting follows.
    QList<QPair<QPersistentModelIndex, QString>> cells;
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            cells.append({QPersistentModelIndex(m_table->model()->index(r, c)), m_table->text(r, c)});
    clickOther();
    static const int Keys[] = {Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Tab,      Qt::Key_Backtab, Qt::Key_Up,
                               Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Escape};
    for (int step = 0; step < length && m_table && m_faults.isEmpty(); ++step) {
        const quint32 pick = m_random.bounded(20u);
        if (pick < 8)
            typeWord();
        else if (pick < 17) {
            const int key = Keys[pick - 8];
            // Escape on a cell not being edited is the window's (it closes
            // a dialog): a click instead.
            if (key == Qt::Key_Escape && !m_table->isEditing()) {
                clickOther();
                continue;
            }
            pressKey(key == Qt::Key_Backtab ? Qt::Key_Tab : key,
                     key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        } else
            clickOther();
    }
    if (!m_table)
        return false;
    // The walk ends as a save begins: what is being typed is kept.
    if (m_table->isEditing()) {
        m_trail << QStringLiteral("(end)");
        const int said = m_said.said();
        m_table->commitEdit();
        editEnded(false, m_said.said() != said);
    } else if (m_open) {
        editEnded(false, false);
    }
    if (m_faults.isEmpty()) {
        // Each edit's cell holds its words, or what it held before.
        QList<QPersistentModelIndex> checked;
        for (const Target &t : std::as_const(m_done)) {
            if (!t.index.isValid() || m_loose.contains(t.index))
                continue;
            checked << t.index;
            const QString text = m_table->text(t.index.row(), t.index.column());
            if (t.words.isEmpty()) {
                if (text != t.before)
                    fault(QStringLiteral("%1 holds '%2' after its edit was dropped; it held '%3'")
                              .arg(where(t.index), text, t.before));
                continue;
            }
            // A text cell holds what its editor held; the others show the
            // words their way (a mask's literals, a date, an amount).
            const auto lines = [](QString s) {
                return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
            };
            if (t.kind == Kind::Text && !t.text.isEmpty()) {
                if (lines(text) != lines(t.text))
                    fault(
                        QStringLiteral("%1 holds '%2'; its edit ended holding '%3'").arg(where(t.index), text, t.text));
                continue;
            }
            for (const QString &w : t.words)
                if (!shows(text, w, t.kind, t.mask))
                    fault(QStringLiteral("'%1' is not in %2, which holds '%3'").arg(w, where(t.index), text));
        }
        // No other cell of the grid changed (but for line breaks Return
        // added at the end of a cell of several lines).
        const auto withoutEndBreaks = [](QString s) {
            while (!s.isEmpty() && (s.back() == QLatin1Char('\n') || s.back() == QLatin1Char('\r')))
                s.chop(1);
            return s;
        };
        for (const auto &[index, text] : std::as_const(cells)) {
            if (!index.isValid() || checked.contains(index) || m_loose.contains(index))
                continue;
            if (!m_table->isTabStop(index.row(), index.column()))
                continue; // a cell the form fills itself
            const QString now = m_table->text(index.row(), index.column());
            if (withoutEndBreaks(now) != withoutEndBreaks(text))
                fault(QStringLiteral("%1 changed from '%2' to '%3', no word was typed in it")
                          .arg(where(index), text, now));
        }
        // No word stands where it was not typed: other cells, other grids, boxes.
        const WindowTexts end = textsOf(top);
        for (const QString &w : std::as_const(m_allWords)) {
            int found = 0;
            for (const auto &[grid, texts] : end.grids) {
                const auto before = start.grids.find(grid);
                for (int i = 0; i < texts.size(); ++i)
                    if (texts.at(i).contains(w)
                        && !(before != start.grids.end() && i < before->second.size()
                             && before->second.at(i).contains(w)))
                        ++found;
            }
            for (const auto &[box, text] : end.boxes)
                if (text.contains(w) && !start.boxes.count(box))
                    ++found;
                else if (text.contains(w) && !start.boxes.at(box).contains(w))
                    fault(QStringLiteral("'%1' landed in a box of the window ('%2')").arg(w, text));
            if (found > 1)
                fault(QStringLiteral("'%1' stands in %2 cells").arg(w).arg(found));
        }
    }
    faults << m_faults;
    return true;
}

// What a save changed of what the window showed, a line each.
QStringList savedAndShownDiffer(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList faults;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key())) {
            faults << QStringLiteral("%1 is not shown after the save").arg(it.key());
            continue;
        }
        const QString stored = after.value(it.key());
        if (stored == it.value())
            continue;
        if (it.key().startsWith(QLatin1String("grid "))) {
            // Rows: which were shown only, which came back only.
            const QStringList shownRows = it.value().split(QLatin1Char('\n'));
            const QStringList storedRows = stored.split(QLatin1Char('\n'));
            QStringList gone, added;
            for (const QString &r : shownRows)
                if (!storedRows.contains(r))
                    gone << r;
            for (const QString &r : storedRows)
                if (!shownRows.contains(r))
                    added << r;
            faults << QStringLiteral(
                          "%1: what the save stored is not what was shown: shown only [%2], stored only [%3]")
                          .arg(it.key(), gone.join(QStringLiteral("; ")), added.join(QStringLiteral("; ")));
        } else {
            faults << QStringLiteral("%1 showed '%2'; saved and read again it shows '%3'")
                          .arg(it.key(), it.value(), stored);
        }
    }
    return faults;
}

// Wholly blank rows a save brought back in the grids that take new rows.
QStringList blankRowsStored(QWidget *window)
{
    QStringList faults;
    for (zui::DataTable *t : window->findChildren<zui::DataTable *>())
        if (t->isVisible() && !t->isReadOnly() && t->userRowEditing())
            for (int r = 0; r < t->rowCount(); ++r)
                if (isBlankRow(t, r))
                    faults << QStringLiteral("%1: the save stored a blank row (row %2)").arg(nameOf(t)).arg(r);
    return faults;
}

// A control that is part of another one the walk reads as a whole (a
// grid's editor, a list's field, a masked box's line).
bool partOfAnother(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const zui::DataTable *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const zui::PvComboBox *>(p) || p->inherits("CMultiColumnCombo")
            || qobject_cast<const zui::MaskEdit *>(p) || qobject_cast<const zui::DateEdit *>(p)
            || qobject_cast<const zui::CurrencyEdit *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || p->inherits("QAbstractItemView"))
            return true;
    return false;
}

// The id of the control a widget is or is part of.
QString controlName(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return p->objectName();
    return QString();
}

QString boxText(const QWidget *w)
{
    const auto lines = [](QString text) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        return text;
    };
    if (const auto *m = qobject_cast<const zui::MaskEdit *>(w))
        return lines(m->lineEdit()->displayText());
    if (const auto *d = qobject_cast<const zui::DateEdit *>(w))
        return lines(d->lineEdit()->displayText());
    if (const auto *c = qobject_cast<const zui::CurrencyEdit *>(w))
        return lines(c->lineEdit()->displayText());
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return lines(e->inputMask().isEmpty() ? e->text() : e->displayText());
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return lines(p->toPlainText());
    return QString();
}

} // namespace

QMap<QString, QString> shownIn(QWidget *window)
{
    QMap<QString, QString> shown;
    QMap<QString, int> seen;
    const auto add = [&](const QString &kind, const QWidget *w, const QString &text) {
        QString key = QStringLiteral("%1 %2").arg(kind, controlName(w, window));
        const int n = seen[key]++;
        if (n > 0)
            key += QStringLiteral(" #%1").arg(n + 1);
        shown.insert(key, text);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || partOfAnother(w, window))
            continue;
        if (auto *t = qobject_cast<zui::DataTable *>(w)) {
            if (!t->isReadOnly())
                add(QStringLiteral("grid"), t, rowsOf(t, t->userRowEditing()).join(QLatin1Char('\n')));
        } else if (auto *list = qobject_cast<zui::PvComboBox *>(w)) {
            add(QStringLiteral("list"), w, list->text());
        } else if (w->inherits("CMultiColumnCombo")) {
            add(QStringLiteral("list"), w, w->property("text").toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            add(QStringLiteral("list"), w, combo->currentText());
        } else if (qobject_cast<zui::MaskEdit *>(w) || qobject_cast<zui::DateEdit *>(w)
                   || qobject_cast<zui::CurrencyEdit *>(w) || qobject_cast<QLineEdit *>(w)
                   || qobject_cast<QPlainTextEdit *>(w)) {
            add(QStringLiteral("box"), w, boxText(w));
        } else if (auto *check = qobject_cast<QAbstractButton *>(w); check && check->isCheckable()) {
            add(QStringLiteral("check"), w, check->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }
    return shown;
}

QStringList walkGridsByKeys(QWidget *window, const KeyWalk &walk, QStringList *grids)
{
    QStringList faults;
    MessageCounter said;
    Words words;
    QRandomGenerator random(walk.seed);
    QPointer<QWidget> top = window;
    QStringList names;
    for (zui::DataTable *t : walkableGrids(window, walk.only))
        names << t->objectName();
    for (const QString &name : std::as_const(names)) {
        for (int n = 0; n < walk.sequences && top; ++n) {
            zui::DataTable *table = nullptr;
            for (zui::DataTable *t : walkableGrids(top, walk.only))
                if (t->objectName() == name)
                    table = t;
            if (!table)
                break;
            if (n == 0 && grids)
                *grids << nameOf(table);
            GridKeyWalk one(table, random, words, said, walk.seed);
            QStringList found;
            if (!one.sequence(n, walk.length, found))
                break;
            if (!found.isEmpty()) {
                faults << found;
                break; // one fault a grid: the next would follow from it
            }
            if (!walk.saveAndReload)
                continue;
            // What is shown, then saved and read again.
            const QMap<QString, QString> shown = walk.kept ? walk.kept(top, false) : shownIn(top);
            bool refused = false;
            QWidget *again = walk.saveAndReload(top, refused);
            if (!again) {
                faults << QStringLiteral("%1: the save failed (sequence %2)").arg(name).arg(n);
                break;
            }
            if (refused) {
                top = again;
                continue;
            }
            QStringList differ = savedAndShownDiffer(shown, walk.kept ? walk.kept(again, true) : shownIn(again));
            differ << blankRowsStored(again);
            top = again;
            if (!differ.isEmpty()) {
                for (const QString &d : differ)
                    faults << QStringLiteral("%1 (seed %2, sequence %3)").arg(d).arg(walk.seed).arg(n);
                break;
            }
        }
    }
    return faults;
}

// ---- boxes ---------------------------------------------------------------

namespace {

bool insideGridOrList(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const zui::DataTable *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || p->inherits("QAbstractItemView"))
            return true;
    return false;
}

} // namespace

QStringList walkBoxesByKeys(QWidget *window, quint32 seed, QStringList *boxes)
{
    BoxWalk walk;
    walk.seed = seed;
    return walkBoxesByKeys(window, walk, boxes);
}

namespace {

QList<QPointer<QWidget>> boxesOf(QWidget *window, const QStringList &skip)
{
    QList<QPointer<QWidget>> found;
    const auto wanted = [&](QWidget *e) {
        return e->isVisible() && e->isEnabled() && !insideGridOrList(e) && !skip.contains(controlName(e, window));
    };
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        if (wanted(e))
            found << e;
    for (QPlainTextEdit *e : window->findChildren<QPlainTextEdit *>())
        if (wanted(e))
            found << e;
    return found;
}

} // namespace

QStringList walkBoxesByKeys(QWidget *window, const BoxWalk &walk, QStringList *boxes)
{
    QStringList faults;
    MessageCounter said;
    Words words;
    QRandomGenerator random(walk.seed);
    QPointer<QWidget> top = window;
    QStringList givenUp;              // boxes a click does not reach
    QList<QPointer<QWidget>> keeping; // boxes that said why they keep the cursor
    for (int round = 0; round < walk.rounds && top && faults.isEmpty(); ++round) {
        for (const QPointer<QWidget> &box : boxesOf(top, walk.skip)) {
            if (!box || !box->isVisible())
                continue;
            QWidget *outer = box->parentWidget();
            QString name = box->objectName().isEmpty() && outer ? outer->objectName() : box->objectName();
            name = QStringLiteral("%1 box %2").arg(top->metaObject()->className(), name);
            if (givenUp.contains(name))
                continue;
            if (boxes && round == 0)
                *boxes << name;
            activate(top);
            Kind kind = Kind::Text;
            QString mask;
            int room = 1000;
            auto *line = qobject_cast<QLineEdit *>(box.data());
            if (auto *m = qobject_cast<zui::MaskEdit *>(outer); m && !m->mask().isEmpty()) {
                kind = Kind::Masked;
                mask = m->mask();
            } else if (qobject_cast<zui::DateEdit *>(outer)) {
                kind = Kind::Masked;
                mask = QStringLiteral("MM/DD/YYYY");
            } else if (qobject_cast<zui::CurrencyEdit *>(outer)) {
                kind = Kind::Money;
            } else if (line && !line->inputMask().isEmpty()) {
                kind = Kind::Masked;
                mask = line->inputMask()
                           .section(QLatin1Char(';'), 0, 0)
                           .replace(QLatin1Char('9'), QLatin1Char('n'))
                           .replace(QLatin1Char('0'), QLatin1Char('n'));
            } else if (line && line->validator()) {
                kind = Kind::Money;
            }
            if (line)
                room = line->maxLength();
            // What the clerk does in it this time: types a word over what
            // it holds, adds one to a text, types a part of a date, number
            // or amount and leaves it so, or leaves the box alone.
            enum { Over, Add, Part, Alone } how = Over;
            const quint32 pick = random.bounded(8u);
            if (pick == 7)
                how = Alone;
            else if (pick >= 5 && kind == Kind::Text)
                how = Add;
            else if (pick >= 5)
                how = Part;
            if (how == Alone)
                continue;
            QString word = words.make(kind, mask);
            if (how == Part)
                word = word.left(std::max<qsizetype>(1, word.size() / 2));
            if (kind == Kind::Text && room < word.size())
                word = word.right(room);
            if (how == Add && line && line->text().size() + word.size() > room)
                how = Over;
            const int beforeClick = said.said();
            sendClick(box, QPoint(box->width() / 2, box->height() / 2));
            if (!box)
                continue;
            // The box left said why it keeps the cursor (a date typed in
            // part; it says so once for one text): this one waits.
            if (!box->hasFocus() && !box->isAncestorOf(QApplication::focusWidget())) {
                if (said.said() != beforeClick)
                    keeping << QApplication::focusWidget();
                if (keeping.contains(QApplication::focusWidget()))
                    continue;
                // A date typed in part keeps the cursor, told once for it.
                const QWidget *focus = QApplication::focusWidget();
                const auto *date = focus ? qobject_cast<const zui::DateEdit *>(focus->parentWidget()) : nullptr;
                if (date && date->hasUnsettledText())
                    continue;
            }
            if (!box->hasFocus() && !box->isAncestorOf(QApplication::focusWidget())) {
                const bool readOnly = line ? line->isReadOnly() : qobject_cast<QPlainTextEdit *>(box)->isReadOnly();
                if (!readOnly)
                    faults << QStringLiteral("%1: a click does not put the cursor in it").arg(name);
                givenUp << name;
                continue;
            }
            // A clerk's pause: what the box does on taking the focus is done.
            QCoreApplication::processEvents();
            if (!box)
                continue;
            if (line && how == Add)
                line->end(false);
            else if (line)
                line->selectAll();
            else if (how == Add)
                static_cast<QPlainTextEdit *>(box.data())->moveCursor(QTextCursor::End);
            else
                static_cast<QPlainTextEdit *>(box.data())->selectAll();
            const int before = said.said();
            for (QChar ch : word)
                sendChar(top, ch);
            if (!box)
                continue;
            const QString text = line ? (line->inputMask().isEmpty() ? line->text() : line->displayText())
                                      : static_cast<QPlainTextEdit *>(box.data())->toPlainText();
            if (!shows(text, word, kind, mask) && said.said() == before)
                faults
                    << QStringLiteral("%1: '%2' typed, the box shows '%3' and nothing said why").arg(name, word, text);
        }
        if (!walk.saveAndReload || !top || !faults.isEmpty())
            continue;
        // What is shown, then saved and read again.
        const QMap<QString, QString> shown = walk.kept ? walk.kept(top, false) : shownIn(top);
        bool refused = false;
        QWidget *again = walk.saveAndReload(top, refused);
        if (!again) {
            faults << QStringLiteral("the save failed (seed %1, round %2)").arg(walk.seed).arg(round);
            break;
        }
        if (!refused)
            for (const QString &d : savedAndShownDiffer(shown, walk.kept ? walk.kept(again, true) : shownIn(again)))
                faults << QStringLiteral("%1 (seed %2, round %3)").arg(d).arg(walk.seed).arg(round);
        top = again;
    }
    return faults;
}

} // namespace ztest

namespace ztest {

void typeAsReported(QWidget *root, const QString &keys)
{
    static const QMap<QString, QPair<int, Qt::KeyboardModifiers>> named{
        {QStringLiteral("Return"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("Enter"), {Qt::Key_Enter, Qt::KeypadModifier}},
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("Shift+Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("PageUp"), {Qt::Key_PageUp, Qt::NoModifier}},
        {QStringLiteral("PageDown"), {Qt::Key_PageDown, Qt::NoModifier}},
        {QStringLiteral("Escape"), {Qt::Key_Escape, Qt::NoModifier}},
        {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
    };
    QWidget *top = root->window();
    activate(top);
    for (const QString &word : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (named.contains(word)) {
            QTest::keyClick(top->windowHandle(), Qt::Key(named.value(word).first), named.value(word).second);
        } else if (word.startsWith(QLatin1String("click:"))) {
            const QStringList parts = word.split(QLatin1Char(':'));
            QWidget *target = root->findChild<QWidget *>(parts.value(1));
            if (auto *table = qobject_cast<zui::DataTable *>(target)) {
                if (parts.size() >= 4)
                    clickCell(table, parts.at(2).toInt(), parts.at(3).toInt());
                else
                    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            } else if (target) {
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
            } else {
                qWarning("typeAsReported: no control %s", qPrintable(parts.value(1)));
            }
            QCoreApplication::processEvents();
        } else {
            for (const QChar c : word)
                QTest::keyClick(top->windowHandle(), c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
}

} // namespace ztest
