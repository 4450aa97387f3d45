#include "platform/ui/ShownState.h"

#include "platform/ui/DataTable.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace zui {

namespace {

// Whether w lies inside one of the containers (w itself included).
bool insideAny(const QWidget *w, const QWidget *root, const QList<const QWidget *> &containers)
{
    for (const QWidget *p = w; p && p != root; p = p->parentWidget())
        if (containers.contains(p))
            return true;
    return false;
}

void readGrid(const DataTable *table, QVariantList &state)
{
    state << table->rowCount() << table->columnCount();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            state << table->shownValue(r, c);
}

} // namespace

ShownState::ShownState(QWidget *root)
    : m_root(root)
{
}

void ShownState::setRoot(QWidget *root)
{
    m_root = root;
    clear();
}

void ShownState::leaveOut(QWidget *control)
{
    if (control && !m_leftOut.contains(control))
        m_leftOut << control;
}

void ShownState::alsoRead(std::function<QVariant()> reading)
{
    if (reading)
        m_readings << std::move(reading);
}

void ShownState::markUnchanged()
{
    m_marked = current();
    m_bMarked = true;
}

void ShownState::clear()
{
    m_marked.clear();
    m_bMarked = false;
}

bool ShownState::isChanged() const
{
    return m_bMarked && current() != m_marked;
}

QVariantList ShownState::current() const
{
    if (!m_root)
        return QVariantList();
    QVariantList state = read(m_root, m_leftOut);
    for (const std::function<QVariant()> &reading : m_readings)
        state << reading();
    return state;
}

QVariantList ShownState::read(const QWidget *root, const QList<QPointer<QWidget>> &leftOut)
{
    QVariantList state;
    if (!root)
        return state;
    // Read whole where they stand: a grid (its cell editors are its own),
    // and the controls left out with everything inside them.
    QList<const QWidget *> skipped;
    for (const QPointer<QWidget> &w : leftOut)
        if (w)
            skipped << w.data();
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (const QWidget *w : children) {
        // A list's or a date's drop-down is a window of its own, not what
        // the screen holds.
        if (w->window() != root->window())
            continue;
        if (insideAny(w, root, skipped))
            continue;
        if (const auto *table = qobject_cast<const DataTable *>(w)) {
            readGrid(table, state);
            skipped << table;
        } else if (qobject_cast<const QCalendarWidget *>(w)) {
            skipped << w;
        } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            // The line of an editable list is read with its list; the index
            // is not, so a list filled again in another order is no change.
            state << combo->currentText();
            skipped << combo;
        } else if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
            if (!line->isReadOnly())
                state << line->text();
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            if (!plain->isReadOnly())
                state << plain->toPlainText();
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(w)) {
            if (!rich->isReadOnly())
                state << rich->toPlainText();
        } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
            state << spin->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->isCheckable())
                state << button->isChecked();
        }
    }
    return state;
}

} // namespace zui
