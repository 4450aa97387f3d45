#include "tests/support/GridWalk.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/VirtualKey.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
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
        if (!waitForActive(top))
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
    // Shift+Tab as the window system gives it: Backtab, with Shift.
    typeKey(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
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
    int walked = 0;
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
        ++walked;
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
    // A walk that walks nothing finds nothing: it fails.
    if (walked == 0)
        faults << QStringLiteral("%1: no grid to walk with Tab")
                      .arg(QString::fromLatin1(window->metaObject()->className()));
    return faults;
}

} // namespace ztest

// ---- random keys ---------------------------------------------------------

namespace ztest {

void setWalkInput(const WalkInput &input)
{
    walkInput() = input;
}

void addSeedRows(quint32 fixed, int count)
{
    QTest::addColumn<quint32>("seed");
    const quint32 first = keyWalkSeed(fixed);
    for (quint32 seed = first; seed < first + quint32(count); ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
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
            const unsigned buttons = record.type & 0xF;
            m_texts << record.text;
            if (m_answer != 0 && (buttons == zui::MbYesNo || buttons == zui::MbYesNoCancel)) {
                m_questions << record;
                return m_answer;
            }
            return m_previous ? m_previous(record) : zui::defaultAnswer(record.type);
        });
    }
    ~MessageCounter() { zui::setMessageResponder(std::move(m_previous)); }
    // Message boxes and refused-key notes.
    int said() const { return m_count + zui::refusedKeyCount(); }
    QString last() const { return m_last; }
    // Until stopAnswering: every question (Yes and No) is answered so, and
    // noted; the other boxes are answered as before.
    void answerQuestions(int answer)
    {
        m_answer = answer;
        m_questions.clear();
        m_texts.clear();
    }
    // Every box shown since answerQuestions, in order.
    QStringList texts() const { return m_texts; }
    QList<zui::MessageRecord> stopAnswering()
    {
        m_answer = 0;
        return std::exchange(m_questions, {});
    }

private:
    zui::MessageResponder m_previous;
    int m_count = 0;
    QString m_last;
    int m_answer = 0;
    QList<zui::MessageRecord> m_questions;
    QStringList m_texts;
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

    // Whether the cell's kind has words it must refuse: dates and amounts
    // (a masked date too); any text a mask lets through is one it takes.
    static bool canBeWrong(Kind kind, const QString &mask)
    {
        return kind == Kind::Date || kind == Kind::Money || (kind == Kind::Masked && zui::EditMask(mask).isDate());
    }
    // A word of the cell's look that is none of its kind: a day no month
    // has, a date in letters, an amount in letters.
    QString wrong(Kind kind, const QString &mask)
    {
        const int n = ++m_n;
        if (kind == Kind::Masked && zui::EditMask(mask).isDate())
            return QStringLiteral("0230%1").arg(1900 + n % 100);
        if (kind == Kind::Date && n % 2)
            return QStringLiteral("02/30/%1").arg(1900 + n % 100);
        return QStringLiteral("Qz%1").arg(n, 4, 10, QLatin1Char('0'));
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
        return typed.contains(word) || (!digitsOf(word).isEmpty() && digitsOf(text).contains(digitsOf(word)));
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

// A cell's text as shown: what its editor holds while it is open and
// changed (as the cell shows it once taken: "7364" as "$7,364.00"), else
// the cell's own text.
// Cleared while the walk reads what a window would show once the cell
// still in its editor gave back what it held (a refusal).
bool g_readEditors = true;

QString shownText(const zui::DataTable *t, int r, int c)
{
    const QVariant shown = t->shownValue(r, c);
    if (!g_readEditors || shown == t->value(r, c))
        return t->text(r, c);
    return zui::DisplayFormat::text(t->model()->valueFromTyped(r, c, shown.toString()), t->cellFormat(r, c));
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
            // Read-only cells, and the grey ones the form fills itself (a
            // total): what a save keeps is what was typed.
            if (t->isCellReadOnly(r, c) || (t->isCellShown(r, c) && !t->isTabStop(r, c)))
                continue;
            // Lines as they show (a table's CR LF, a box's LF), one row a line;
            // the cell still in its editor as typed.
            QString text = shownText(t, r, c).trimmed();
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

// An edit of a cell, from its editor's opening to its close.
struct Edit
{
    QPersistentModelIndex index;
    QString before;    // the cell's text when the editor opened
    QStringList words; // the words typed into it
    Kind kind = Kind::Text;
    QString mask;
    QString text;         // what its editor held last
    bool refused = false; // a word typed that the cell is to refuse
};

// Texts compared as a clerk reads them: lines as lines, whatever ends them,
// and no blanks at either end.
QString asRead(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
}

// Whether the window has a control outside the grid that Tab can take the
// focus to.
bool windowHasOtherTabStops(const zui::DataTable *table)
{
    const QWidget *window = table->window();
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w == table || table->isAncestorOf(w))
            continue;
        return true;
    }
    return false;
}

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
        // The key code the table acts on, after the forms' handlers had it
        // (connected after theirs, these hear it last), and whether one of
        // them moved the cursor itself.
        const auto heard = [this](int &code, int) {
            m_code = code;
            if (m_table && m_table->view()->currentIndex() != m_keyFrom)
                m_formMoved = true;
        };
        QObject::connect(table, &zui::DataTable::keyPressed, &m_context, heard);
        QObject::connect(table, &zui::DataTable::editorKey, &m_context, heard);
        QObject::connect(table, &zui::DataTable::keyDown, &m_context, heard);
        QObject::connect(qApp, &QApplication::focusChanged, &m_context, [this](QWidget *, QWidget *now) {
            if (m_table && now && now != m_table && !m_table->isAncestorOf(now))
                m_focusLeft = true;
        });
    }

    // One sequence; false when the grid went away. It ends as a save
    // begins (what is being typed is kept), or, for a way out of the
    // window, with the editor still open as the clerk left it.
    bool sequence(int number, int length, bool editorLeftOpen, QStringList &faults);
    // The sequence ended with a cell still in its editor.
    bool endedEditing() const { return m_table && m_table->isEditing(); }
    // Words that stood in a cell as typed, over the sequences walked.
    int wordsThatStood() const { return m_stood; }
    QString trail() const { return m_trail.join(QLatin1Char(' ')); }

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
    // A clerk's pause after each key or click: what the program queued
    // (a message after an edit closed) is done before the next one.
    void pause() { QCoreApplication::processEvents(); }
    // What the open editor shows, kept before a key that may close it.
    void noteEditor();
    // After a key, a word or a click: the edit that closed is judged, one
    // that opened is followed, and every cell holds what it is to hold.
    void settle(bool told, bool escape);
    void judge(const Edit &edit, bool told, bool escape);
    void checkCells();
    // Cells of rows added since the last look: what they hold when added.
    void noteNewCells();
    QString expectedAt(const QModelIndex &index) const;
    void expect(const QModelIndex &index, const QString &text);
    bool focusInGrid() const { return m_table && focusIn(m_table); }
    QWidget *window() const { return m_table->window(); }
    int tabStopAhead(int row, int column, bool back) const;
    // The editor is one that keeps Up and Down (several lines) or a list
    // that is open.
    bool editorKeepsArrows() const;

    QPointer<zui::DataTable> m_table;
    QRandomGenerator &m_random;
    Words &m_words;
    MessageCounter &m_said;
    quint32 m_seed;
    QObject m_context;
    int m_number = 0;
    QStringList m_trail;
    QStringList m_faults;
    std::optional<Edit> m_open;                           // the edit under way
    QList<QPair<QPersistentModelIndex, QString>> m_cells; // what each cell is to hold
    QStringList m_allWords;                               // words of this sequence
    int m_stood = 0;
    // A word refused on this cell, nothing done since: the next word is the
    // same attempt, which the refusal answered already.
    QPersistentModelIndex m_refusedCell;
    // Heard while a key is handled.
    int m_code = -1;
    QPersistentModelIndex m_keyFrom;
    bool m_formMoved = false;
    bool m_focusLeft = false;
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

bool GridKeyWalk::editorKeepsArrows() const
{
    if (!m_table->isEditing())
        return false;
    QWidget *f = QApplication::focusWidget();
    for (QWidget *w = f; w && w != m_table; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit *>(w))
            return true;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->view()->isVisible();
    }
    return false;
}

QString GridKeyWalk::expectedAt(const QModelIndex &index) const
{
    for (const auto &[cell, text] : m_cells)
        if (cell == index)
            return text;
    return m_table->text(index.row(), index.column());
}

void GridKeyWalk::expect(const QModelIndex &index, const QString &text)
{
    for (auto &[cell, held] : m_cells)
        if (cell == index) {
            held = text;
            return;
        }
    m_cells.append({QPersistentModelIndex(index), text});
}

void GridKeyWalk::noteNewCells()
{
    QSet<QPair<int, int>> known;
    for (const auto &[cell, text] : std::as_const(m_cells))
        if (cell.isValid())
            known.insert({cell.row(), cell.column()});
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            if (!known.contains({r, c}))
                m_cells.append({QPersistentModelIndex(m_table->model()->index(r, c)), m_table->text(r, c)});
}

void GridKeyWalk::noteEditor()
{
    if (m_open && m_table->isEditing())
        if (const std::optional<QString> text = editorText(m_table))
            m_open->text = *text;
}

void GridKeyWalk::judge(const Edit &edit, bool told, bool escape)
{
    if (!edit.index.isValid())
        return; // its row went (a refusal, a form's own tidying): the row count says
    const QString text = m_table->text(edit.index.row(), edit.index.column());
    const bool givenBack = asRead(text) == asRead(edit.before);
    bool kept = false;
    if (edit.kind == Kind::Text || edit.words.isEmpty()) {
        // What the editor held as the edit ended; a date, an amount or a
        // mask left as it opened leaves the cell as it was.
        kept = edit.kind == Kind::Text ? asRead(text) == asRead(edit.text) : givenBack;
    } else {
        kept = true;
        for (const QString &w : edit.words)
            kept = kept && shows(text, w, edit.kind, edit.mask);
    }
    const QString typed = edit.words.isEmpty() ? QStringLiteral("its edit")
                                               : QStringLiteral("'%1'").arg(edit.words.join(QStringLiteral("' '")));
    if (escape) {
        if (!givenBack)
            fault(QStringLiteral("%1 holds '%2' after Escape dropped its edit; it held '%3'")
                      .arg(where(edit.index), text, edit.before));
    } else if (edit.refused) {
        // A date that is none, an amount that is none: refused with a
        // word, and the cell gets back what it held.
        if (!told)
            fault(QStringLiteral("%1 typed into %2, which takes none, and nothing said why (it holds '%3')")
                      .arg(typed, where(edit.index), text));
        else if (!givenBack)
            fault(QStringLiteral("%1 refused in %2, which holds '%3'; it held '%4'")
                      .arg(typed, where(edit.index), text, edit.before));
    } else if (told) {
        // Kept or given back: a word never excuses a text cut short, which
        // a save would store as the user never typed it.
        if (!kept && !givenBack)
            fault(QStringLiteral("%1 holds '%2' after a word was said for %3: neither its edit '%4' nor what it "
                                 "held, '%5'")
                      .arg(where(edit.index), text, typed, edit.text, edit.before));
    } else if (!kept) {
        fault(QStringLiteral("%1 holds '%2'; %3 ended holding '%4'").arg(where(edit.index), text, typed, edit.text));
    }
    if (kept && !edit.words.isEmpty() && !givenBack)
        ++m_stood;
    expect(edit.index, text);
}

void GridKeyWalk::checkCells()
{
    for (const auto &[index, text] : std::as_const(m_cells)) {
        if (!index.isValid() || !m_table->isTabStop(index.row(), index.column()))
            continue; // a cell the form fills itself
        const QString now = m_table->text(index.row(), index.column());
        if (asRead(now) != asRead(text)) {
            fault(QStringLiteral("%1 changed from '%2' to '%3', no word was typed in it").arg(where(index), text, now));
            expect(index, now); // told once
        }
    }
}

void GridKeyWalk::settle(bool told, bool escape)
{
    if (!m_table)
        return;
    const QModelIndex current = m_table->view()->currentIndex();
    if (m_open && !(m_table->isEditing() && current == m_open->index)) {
        const Edit ended = *m_open;
        m_open.reset();
        judge(ended, told, escape);
    }
    if (!m_open && m_table->isEditing() && current.isValid()) {
        // An edit opened without a word (Return, Enter, a double click):
        // what its editor holds at its end is what the cell holds.
        const std::optional<QString> text = editorText(m_table);
        m_open = Edit{QPersistentModelIndex(current),
                      expectedAt(current),
                      {},
                      kindOf(m_table, current.row(), current.column()),
                      m_table->cellMask(current.row(), current.column()),
                      text.value_or(QString())};
    }
    noteEditor();
    noteNewCells();
    checkCells();
}

void GridKeyWalk::typeWord()
{
    if (!focusInGrid()) {
        clickOther();
        return;
    }
    noteEditor();
    const QModelIndex current = m_table->view()->currentIndex();
    const int rows = m_table->rowCount();
    const Kind kind = current.isValid() ? kindOf(m_table, current.row(), current.column()) : Kind::Text;
    const QString mask = current.isValid() ? m_table->cellMask(current.row(), current.column()) : QString();
    // Now and then what the cell cannot take: a date that is no day, an
    // amount that is no number.
    const bool wrong = kind != Kind::Text && m_words.canBeWrong(kind, mask) && m_random.bounded(4u) == 0;
    const QString word = wrong ? m_words.wrong(kind, mask) : m_words.make(kind, mask);
    m_trail << QStringLiteral("'%1'").arg(word);
    m_allWords << word;
    const bool wasEditing = m_table->isEditing();
    const int said = m_said.said();
    for (QChar ch : word)
        sendChar(window(), ch);
    pause();
    if (!m_table)
        return;
    const bool told = m_said.said() != said
                      || (m_refusedCell.isValid() && m_refusedCell == QPersistentModelIndex(current));
    const QModelIndex now = m_table->view()->currentIndex();
    const std::optional<QString> text = editorText(m_table);
    if (told && !(text && text->contains(word))) {
        // Refused at the keys: the cell holds what it held.
        m_refusedCell = current;
        settle(true, false);
        return;
    }
    m_refusedCell = QPersistentModelIndex();
    if (!current.isValid()) {
        // No current cell: a grid that takes new rows starts one for it.
        if (!text || !text->contains(word) || m_table->rowCount() != rows + 1 || !m_table->userRowEditing()) {
            fault(QStringLiteral("'%1' typed into the grid with no current cell went nowhere, with no word").arg(word));
            return;
        }
        noteNewCells();
        m_open = Edit{QPersistentModelIndex(now),
                      m_table->text(now.row(), now.column()),
                      {word},
                      kindOf(m_table, now.row(), now.column()),
                      m_table->cellMask(now.row(), now.column()),
                      *text};
        settle(told, false);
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
    if (m_table->rowCount() != rows)
        fault(QStringLiteral("'%1' typed on %2 changed the rows from %3 to %4")
                  .arg(word, where(current))
                  .arg(rows)
                  .arg(m_table->rowCount()));
    if (m_open && m_open->index == QPersistentModelIndex(current) && wasEditing) {
        // Two dates in one cell are none.
        m_open->refused = m_open->refused || wrong || (kind == Kind::Date && !m_open->words.isEmpty());
        m_open->words << word;
    } else {
        // The editor the word opened; one still open on another cell was
        // closed by it (judged in settle, as after any key).
        if (m_open)
            settle(told, false);
        m_open = Edit{QPersistentModelIndex(current), expectedAt(current), {word}, kind, mask, *text, wrong};
    }
    m_open->text = *text;
    settle(told, false);
}

void GridKeyWalk::pressKey(int key, Qt::KeyboardModifiers mods)
{
    m_refusedCell = QPersistentModelIndex();
    if (!focusInGrid()) {
        // Keys outside the grid are not this walk's: back into it.
        clickOther();
        return;
    }
    m_trail << keyName(key, mods);
    noteEditor();
    // The cursor's cell, followed where a sort the key's commit set off
    // takes its row: the table acts from there.
    const QPersistentModelIndex current(m_table->view()->currentIndex());
    const bool editing = m_table->isEditing();
    const int rows = m_table->rowCount();
    const bool arrowsKept = editorKeepsArrows();
    const int said = m_said.said();
    m_code = -1;
    m_keyFrom = current;
    m_formMoved = false;
    m_focusLeft = false;
    sendKey(window(), key, mods);
    pause();
    if (!m_table)
        return;
    const bool told = m_said.said() != said;
    settle(told, key == Qt::Key_Escape);
    const QModelIndex now = m_table->view()->currentIndex();
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
    // The key as the table acted on it: the one pressed unless a form's
    // handler gave another, dropped it or moved the cursor itself.
    const bool asPressed = !told && !m_formMoved && m_code == zui::VirtualKey::fromQt(key);
    // Rows: Down on the last row of a grid that takes new rows adds one,
    // the cursor on it; no other key adds or removes any.
    // (An empty grid's no cell counts as its last row.)
    const bool addsRow = asPressed && key == Qt::Key_Down && current.row() == rows - 1 && m_table->userRowEditing()
                         && !m_table->isReadOnly() && !arrowsKept;
    if (addsRow && (m_table->rowCount() != rows + 1 || m_table->currentRow() != rows))
        fault(QStringLiteral("Down on %1, the last row, added no row to type in (%2 rows, cursor on %3)")
                  .arg(where(current))
                  .arg(m_table->rowCount())
                  .arg(where(now)));
    else if (!addsRow && !told && m_table->rowCount() != rows)
        fault(QStringLiteral("%1 on %2 changed the rows from %3 to %4")
                  .arg(keyName(key, mods), where(current))
                  .arg(rows)
                  .arg(m_table->rowCount()));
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
    else if (tab && now.isValid() && current != now && !m_table->isTabStop(now.row(), now.column()) && !told)
        fault(QStringLiteral("%1 on %2 stopped on %3, which takes no typing")
                  .arg(keyName(key, mods), where(current), where(now)));
    if (tab && asPressed && current.isValid()) {
        // Tab goes to the next cell Tab stops at; from the last one (back:
        // the first) it leaves the grid, if the window has anywhere else.
        const int ahead = tabStopAhead(current.row(), current.column(), back);
        const int cols = m_table->columnCount();
        if (ahead >= 0 && (now.row() != ahead / cols || now.column() != ahead % cols))
            fault(QStringLiteral("%1 on %2 went to %3, not to the next cell Tab stops at, %4")
                      .arg(keyName(key, mods), where(current), where(now),
                           where(m_table->model()->index(ahead / cols, ahead % cols))));
        else if (ahead < 0 && !m_focusLeft && windowHasOtherTabStops(m_table))
            fault(QStringLiteral("%1 on %2, the %3 cell Tab stops at%4, stayed in the grid")
                      .arg(keyName(key, mods), where(current), back ? QStringLiteral("first") : QStringLiteral("last"),
                           editing ? QStringLiteral(" (editing)") : QString()));
    }
}

void GridKeyWalk::clickOther()
{
    m_refusedCell = QPersistentModelIndex();
    if (!m_table)
        return;
    activate(m_table->window());
    noteEditor();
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
    pause();
    settle(m_said.said() != said, false);
}

bool GridKeyWalk::sequence(int number, int length, bool editorLeftOpen, QStringList &faults)
{
    m_number = number;
    m_trail.clear();
    m_faults.clear();
    m_open.reset();
    m_cells.clear();
    m_allWords.clear();
    m_refusedCell = QPersistentModelIndex();
    QWidget *top = m_table->window();
    activate(top);
    // An edit a way out left open (the clerk stayed): ended as the clerk
    // goes on elsewhere, before the sequence begins.
    if (m_table->isEditing()) {
        m_table->commitEdit();
        pause();
    }
    const WindowTexts start = textsOf(top);
    // The cells at the start, by their place after whatever sorting follows.
    noteNewCells();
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
            // Shift+Tab as the window system gives it: Backtab, with Shift.
            pressKey(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        } else
            clickOther();
    }
    if (!m_table)
        return false;
    // The walk ends as a save begins: what is being typed is kept. Left
    // open for a way out, an edit holds what the cell can take: a date
    // that is none is refused when it is ended, whichever way that is.
    if (m_faults.isEmpty() && m_table->isEditing() && (!editorLeftOpen || (m_open && m_open->refused))) {
        m_trail << QStringLiteral("(end)");
        noteEditor();
        const int said = m_said.said();
        m_table->commitEdit();
        pause();
        settle(m_said.said() != said, false);
    }
    if (m_faults.isEmpty()) {
        // No word stands where it was not typed: other cells, other grids, boxes.
        const WindowTexts end = textsOf(top);
        for (const QString &w : std::as_const(m_allWords)) {
            // Only the words of letters are the walk's alone: digits, dates
            // and amounts may stand inside other texts.
            if (!w.startsWith(QLatin1String("Qz")))
                continue;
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
QStringList savedAndShownDiffer(const QMap<QString, QString> &before, const QMap<QString, QString> &after,
                                const QString &what = QStringLiteral("saved and read again"))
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
            // (Rows counted: a row shown twice and stored once is one gone.)
            QStringList gone = it.value().split(QLatin1Char('\n'));
            QStringList added = stored.split(QLatin1Char('\n'));
            for (qsizetype i = gone.size() - 1; i >= 0; --i)
                if (added.removeOne(gone.at(i)))
                    gone.removeAt(i);
            faults << QStringLiteral("%1: what came back is not what was shown: shown only [%3], %2 only [%4]")
                          .arg(it.key(), what, gone.join(QStringLiteral("; ")), added.join(QStringLiteral("; ")));
        } else {
            faults << QStringLiteral("%1 showed '%2'; %3 it shows '%4'").arg(it.key(), it.value(), what, stored);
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

// A window whose saves stored fewer than the walk asks: what it showed was
// never held against what it stored.
QStringList tooFewStored(const char *windowClass, int stored, int saves, int least, quint32 seed)
{
    if (stored >= least)
        return {};
    return {QStringLiteral("%1: %2 of %3 saves stored, fewer than %4 (seed %5)")
                .arg(QString::fromLatin1(windowClass))
                .arg(stored)
                .arg(saves)
                .arg(least)
                .arg(seed)};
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
                // Rows a clerk adds, or that the grid sorts itself, in any order.
                add(QStringLiteral("grid"), t, rowsOf(t, t->userRowEditing() || t->autoSort()).join(QLatin1Char('\n')));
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
    // The window may be gone by the end (a save that shows a new one).
    const char *const windowClass = window->metaObject()->className();
    QStringList names;
    for (zui::DataTable *t : walkableGrids(window, walk.only))
        names << t->objectName();
    // A walk that walks nothing finds nothing: it fails.
    if (names.isEmpty())
        faults << QStringLiteral("%1: no grid to type in (seed %2)")
                      .arg(QString::fromLatin1(window->metaObject()->className()))
                      .arg(walk.seed);
    int saves = 0, stored = 0;
    for (const QString &name : std::as_const(names)) {
        int walked = 0, stood = 0;
        bool found = false;
        for (int n = 0; n < walk.sequences && top && !found; ++n) {
            zui::DataTable *table = nullptr;
            for (zui::DataTable *t : walkableGrids(top, walk.only))
                if (t->objectName() == name)
                    table = t;
            if (!table)
                break;
            if (n == 0 && grids)
                *grids << nameOf(table);
            // The sequence ends with a way out of the window or a save.
            const int ends = int(walk.waysOut.size()) + (walk.saveAndReload ? 1 : 0);
            const int end = ends > 0 ? int(random.bounded(quint32(ends))) : -1;
            GridKeyWalk one(table, random, words, said, walk.seed);
            QStringList sequenceFaults;
            const bool leftOpen = end >= 0 && end < walk.waysOut.size() && walk.waysOut.at(end).editorLeftOpen;
            if (!one.sequence(n, walk.length, leftOpen, sequenceFaults))
                break;
            ++walked;
            stood += one.wordsThatStood();
            if (!sequenceFaults.isEmpty()) {
                faults << sequenceFaults;
                found = true; // one fault a grid: the next would follow from it
                break;
            }
            if (end < 0)
                continue;
            const QMap<QString, QString> shown = walk.kept ? walk.kept(top, false) : shownIn(top);
            // The same, the cell still in its editor as it was before the
            // edit: what a refusal of the edit, told, gives back.
            g_readEditors = false;
            const QMap<QString, QString> givenBack = !one.endedEditing() ? shown
                                                     : walk.kept         ? walk.kept(top, false)
                                                                         : shownIn(top);
            g_readEditors = true;
            const QString at = QStringLiteral("(seed %1, sequence %2: %3)").arg(walk.seed).arg(n).arg(one.trail());
            if (end < walk.waysOut.size()) {
                // What was typed is kept, stored or asked about; Yes to a
                // save question stores it.
                const WayOut &way = walk.waysOut.at(end);
                const int answer = random.bounded(2u) ? zui::IdYes : zui::IdNo;
                said.answerQuestions(answer);
                QWidget *again = way.take(top);
                const QList<zui::MessageRecord> asked = said.stopAnswering();
                if (!again) {
                    faults << QStringLiteral("%1: %2 failed %3").arg(name, way.name, at);
                    break;
                }
                const QMap<QString, QString> after = walk.kept ? walk.kept(again, true) : shownIn(again);
                const QStringList differ = savedAndShownDiffer(shown, after, QStringLiteral("back after ") + way.name);
                top = again;
                if (differ.isEmpty())
                    continue;
                // The edit left open was refused on the way with a word (a
                // date that is none, a code not listed): the cell got back
                // what it held, everything else is kept or stored.
                const bool toldOnTheWay = said.texts().size() > asked.size();
                if (toldOnTheWay && savedAndShownDiffer(givenBack, after).isEmpty())
                    continue;
                QString lost;
                if (asked.isEmpty())
                    lost = QStringLiteral("%1 threw away what was typed without a question").arg(way.name);
                for (const zui::MessageRecord &q : asked)
                    if (answer == zui::IdYes && q.text != zui::dropChangesQuestion())
                        lost = QStringLiteral("%1: Yes to \"%2\" did not store what was shown").arg(way.name, q.text);
                if (lost.isEmpty())
                    continue; // dropped at the clerk's word
                faults << QStringLiteral("%1 %2: %3 [said: %4]")
                              .arg(lost, at, differ.join(QStringLiteral("; ")),
                                   said.texts().join(QStringLiteral(" | ")));
                found = true;
                break;
            }
            // What is shown, then saved and read again.
            bool refused = false;
            const int toldBefore = said.said();
            QWidget *again = walk.saveAndReload(top, refused);
            ++saves;
            if (!again) {
                faults << QStringLiteral("%1: the save failed %2").arg(name, at);
                break;
            }
            if (refused) {
                top = again;
                if (said.said() != toldBefore)
                    continue;
                faults << QStringLiteral("%1: the save stored nothing and nothing said why %2").arg(name, at);
                found = true;
                break;
            }
            ++stored;
            QStringList differ = savedAndShownDiffer(shown, walk.kept ? walk.kept(again, true) : shownIn(again));
            differ << blankRowsStored(again);
            top = again;
            if (!differ.isEmpty()) {
                for (const QString &d : differ)
                    faults << QStringLiteral("%1 %2").arg(d, at);
                found = true;
                break;
            }
        }
        if (!found && stood == 0)
            faults << QStringLiteral("%1: no word typed stood in a cell over %2 sequences (seed %3)")
                          .arg(name)
                          .arg(walked)
                          .arg(walk.seed);
    }
    if (walk.saveAndReload && faults.isEmpty())
        faults << tooFewStored(windowClass, stored, saves, walk.leastStored, walk.seed);
    return faults;
}

QList<WayOut> waysOutOfDialog(std::function<QWidget *()> reopen, int cancelId)
{
    const auto back = [reopen](QWidget *window) -> QWidget * {
        QCoreApplication::processEvents();
        return window && window->isVisible() ? window : reopen();
    };
    QList<WayOut> ways;
    WayOut escape{QStringLiteral("Escape"), [back](QWidget *window) {
                      activate(window);
                      sendKey(window, Qt::Key_Escape);
                      return back(window);
                  }};
    escape.editorLeftOpen = false;
    ways << escape;
    ways << WayOut{QStringLiteral("the close box"), [back](QWidget *window) {
                       window->close();
                       return back(window);
                   }};
    if (cancelId >= 0)
        ways << WayOut{QStringLiteral("Cancel"), [back, cancelId](QWidget *window) {
                           auto *cancel = window->findChild<QAbstractButton *>(QString::number(cancelId));
                           if (!cancel)
                               return static_cast<QWidget *>(nullptr);
                           activate(window);
                           sendClick(cancel, cancel->rect().center());
                           return back(window);
                       }};
    return ways;
}

// ---- boxes ---------------------------------------------------------------

namespace {

// How many times its rounds a box walk may go on while too few of its
// saves stored.
constexpr int BoxRoundsAtMost = 4;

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
    // The window may be gone by the end (a save that shows a new one).
    const char *const windowClass = window->metaObject()->className();
    QStringList givenUp;              // boxes a click does not reach
    QList<QPointer<QWidget>> keeping; // boxes that said why they keep the cursor
    int typed = 0;                    // words typed into a box
    int saves = 0, stored = 0;
    // A walk whose saves were all refused, each with a word, goes on for
    // more rounds before it holds too few stored against the window: with
    // few rounds a seed can draw a refusal every time from a window that
    // stores, while one whose saves never store fails all the same.
    const auto moreRounds = [&](int round) {
        return round < walk.rounds
            || (walk.saveAndReload && stored < walk.leastStored && round < walk.rounds * BoxRoundsAtMost);
    };
    for (int round = 0; moreRounds(round) && top && faults.isEmpty(); ++round) {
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
            ++typed;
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
        const int toldBefore = said.said();
        QWidget *again = walk.saveAndReload(top, refused);
        ++saves;
        if (!again) {
            faults << QStringLiteral("the save failed (seed %1, round %2)").arg(walk.seed).arg(round);
            break;
        }
        if (refused && said.said() == toldBefore)
            faults << QStringLiteral("the save stored nothing and nothing said why (seed %1, round %2)")
                          .arg(walk.seed)
                          .arg(round);
        if (!refused) {
            ++stored;
            for (const QString &d : savedAndShownDiffer(shown, walk.kept ? walk.kept(again, true) : shownIn(again)))
                faults << QStringLiteral("%1 (seed %2, round %3)").arg(d).arg(walk.seed).arg(round);
        }
        top = again;
    }
    if (walk.saveAndReload && faults.isEmpty())
        faults << tooFewStored(windowClass, stored, saves, walk.leastStored, walk.seed);
    // A walk that walks nothing finds nothing: it fails.
    if (typed == 0)
        faults << QStringLiteral("%1: no box to type in (seed %2)")
                      .arg(QString::fromLatin1(window->metaObject()->className()))
                      .arg(walk.seed);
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
