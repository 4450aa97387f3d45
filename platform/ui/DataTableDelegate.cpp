#include "platform/ui/DataTableDelegate.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskedTyping.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/ReadableInk.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QPlainTextEdit>

namespace zui {

static const char InitialText[] = "zuiInitialText";

DataTableDelegate::DataTableDelegate(DataTable *table)
    : QStyledItemDelegate(table)
    , m_table(table)
{
}

QRect DataTableDelegate::dropMarkRect(const QRect &cell)
{
    const int w = std::min(16, cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void DataTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const DataTableModel *m = m_table->model();
    const int r = index.row(), c = index.column();
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.font = m->font(r, c, opt.font);
    opt.fontMetrics = QFontMetrics(opt.font);
    if (m->isMultiLine(r, c) || opt.text.contains(QLatin1Char('\n')) || m_table->view()->wordWrap())
        opt.features |= QStyleOptionViewItem::WrapText;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    const int bar = m->barValue(r, c);
    if (bar >= 0) {
        painter->fillRect(opt.rect, opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush : opt.palette.base());
        QRect b = opt.rect.adjusted(2, 3, -2, -3);
        b.setWidth(b.width() * std::clamp(bar, 0, 100) / 100);
        const QColor barColor = m->barColor(r, c);
        painter->fillRect(b, barColor);
        opt.backgroundBrush = Qt::NoBrush;
        // The figure stays readable where the bar runs under it: that part
        // of it is drawn in a colour for the bar's lightness.
        painter->save();
        painter->setClipRegion(QRegion(opt.rect).subtracted(QRegion(b)));
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->restore();
        QStyleOptionViewItem onBar(opt);
        const QColor ink = readableInkOn(barColor);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText, QPalette::WindowText})
                onBar.palette.setColor(group, role, ink);
        onBar.state &= ~QStyle::State_Selected;
        painter->save();
        painter->setClipRect(b);
        style->drawControl(QStyle::CE_ItemViewItem, &onBar, painter, widget);
        painter->restore();
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    const bool editableCurrent = index == m_table->view()->currentIndex() && !m->isReadOnly(r, c);
    // The current empty cell shows what it takes, as its editor will.
    const QString placeholder = editableCurrent && opt.text.isEmpty() ? m->placeholder(r, c) : QString();
    if (!placeholder.isEmpty()) {
        QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        if (!m->list(r, c).isEmpty())
            room.setRight(dropMarkRect(opt.rect).left() - 2);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::PlaceholderText));
        painter->drawText(room, int(Qt::AlignLeft | Qt::AlignVCenter),
                          opt.fontMetrics.elidedText(placeholder, Qt::ElideRight, room.width()));
        painter->restore();
    }

    // The current cell of a list shows the mark that opens the list.
    if (index == m_table->view()->currentIndex() && m->listOpens(r, c)) {
        const QRect mark = dropMarkRect(opt.rect).adjusted(1, 1, -1, -1);
        QStyleOptionButton button;
        button.rect = mark;
        button.palette = opt.palette;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, painter, widget);
        QStyleOption arrow;
        arrow.rect = mark.adjusted(3, 0, -3, 0);
        arrow.palette = opt.palette;
        arrow.state = QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    }
}

QWidget *DataTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const DataTableModel *m = m_table->model();
    const int r = index.row(), c = index.column();
    const QFont font = m->font(r, c, option.font);
    QWidget *editor = nullptr;
    const QString list = m->list(r, c);
    if (!list.isEmpty()) {
        // A list still takes typed texts that are not among its entries.
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // A cell that takes entries only whole has no completion as the
        // user types: a code typed alone ("11042") is kept as typed, never
        // replaced by the first entry it begins (setModelData still takes a
        // whole entry in other letters as listed).
        if (m->isExactList(r, c))
            combo->setCompleter(nullptr);
        combo->addItems(DataTable::listItems(list));
        combo->setMaxVisibleItems(12);
        combo->lineEdit()->installEventFilter(const_cast<DataTableDelegate *>(this));
        combo->lineEdit()->setPlaceholderText(m->placeholder(r, c));
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            if (m_table->m_editor != combo)
                return;
            auto *self = const_cast<DataTableDelegate *>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo, NoHint);
        });
        editor = combo;
    } else if (m->isMultiLine(r, c)) {
        auto *plain = new MultiLineEdit(parent);
        plain->setTabChangesFocus(true);
        plain->setFrameShape(QFrame::NoFrame);
        editor = plain;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        const EditMask mask(m->mask(r, c));
        if (!mask.isEmpty())
            line->setInputMask(mask.lineEditMask());
        // A click past the typing puts the caret where typing goes on;
        // Delete closes the gap it makes.
        keepMaskedTypingInOrder(line);
        line->setAlignment(m->alignment(r, c) & Qt::AlignHorizontal_Mask);
        if (mask.isEmpty())
            line->setPlaceholderText(m->placeholder(r, c));
        tellRefusedTyping(line);
        editor = line;
    }
    editor->setFont(font);
    editor->setAutoFillBackground(true);
    m_table->editorOpened(index, editor);
    return editor;
}

QString DataTableDelegate::editorText(QWidget *editor)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        return plain->toPlainText();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->inputMask().isEmpty() ? line->text() : line->displayText();
    return QString();
}

bool DataTableDelegate::editorChanged(QWidget *editor)
{
    const QVariant initial = editor->property(InitialText);
    return initial.isValid() && editorText(editor) != initial.toString();
}

void DataTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const DataTableModel *m = m_table->model();
    const int r = index.row(), c = index.column();
    const QVariant v = m->value(r, c);
    const EditMask mask(m->mask(r, c));
    QString text;
    if (!mask.isEmpty()) {
        if (mask.isDate() && (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime))
            text = v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        else
            text = v.toString();
        text = mask.display(text);
    } else {
        text = m->text(r, c);
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        combo->setEditText(text);
        combo->lineEdit()->selectAll();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) {
        plain->setPlainText(ztext::withLineFeeds(text));
        plain->selectAll();
        text = plain->toPlainText();
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        line->selectAll();
    }
    editor->setProperty(InitialText, editorText(editor));
}

void DataTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString typed = editorText(editor);
    // A list entry typed in other letters is taken as the list has it.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int found = combo->findText(typed, Qt::MatchFixedString);
        if (found >= 0)
            typed = combo->itemText(found);
    }
    // An edit that changed nothing leaves the value (and its kind) alone.
    if (typed == editor->property(InitialText).toString())
        return;
    // A date cell never takes a text that is no whole date, nor a masked
    // cell one with a blank place between the characters typed ("65     9"
    // in a number's places): the cell keeps its value and the user is told
    // once the edit has closed.
    const EditMask mask(m_table->model()->mask(index.row(), index.column()));
    const auto *line = qobject_cast<QLineEdit *>(editor);
    QString refused;
    if (mask.isDate() && !DateEdit::isEmptyOrWholeDate(typed))
        refused = DateEdit::invalidDateMessage();
    else if (!mask.isEmpty() && line && !line->inputMask().isEmpty() && hasBlankInside(line))
        refused = blankInsideMessage();
    if (!refused.isEmpty()) {
        QMetaObject::invokeMethod(
            m_table, [refused] { messageBox(refused, MbOk | MbIconExclamation); }, Qt::QueuedConnection);
        return;
    }
    model->setData(index, m_table->model()->valueFromTyped(index.row(), index.column(), typed), Qt::EditRole);
}

void DataTableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QRect r = option.rect;
    if (qobject_cast<QPlainTextEdit *>(editor))
        r.setHeight(std::max(r.height(), option.fontMetrics.lineSpacing() * 3 + 6));
    else
        r.setHeight(std::max(r.height(), std::min(editor->sizeHint().height(), option.fontMetrics.height() + 6)));
    editor->setGeometry(r);
}

bool DataTableDelegate::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *editor = m_table->m_editor;
    if (event->type() == QEvent::KeyPress && editor) {
        auto *key = static_cast<QKeyEvent *>(event);
        return m_table->processKey(key, editor);
    }
    if (event->type() == QEvent::KeyPress)
        return false;
    // The key is over once released: the same key pressed again at once (two
    // Enters within one tick of the clock) is a new press, not the one the
    // list's line passed on.
    if (event->type() == QEvent::KeyRelease)
        m_table->m_lastKey = nullptr;
    // Focus leaving the editor ends the edit keeping the text; only the
    // editor itself counts, not the line inside a list.
    if (watched != editor)
        return false;
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace zui
