#include "platform/ui/TextLimit.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/MultiLineEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace zui {

namespace {
const char *const NoticePending = "zuiTextCutNoticePending";
const char *const LineLimited = "zuiLineEditLimited";
} // namespace

QString textLimitMessage(int limit)
{
    return QStringLiteral("Enter no more than %1 characters.").arg(limit);
}

void tellTextCut(QWidget *box, int limit)
{
    if (!box || box->property(NoticePending).toBool())
        return;
    box->setProperty(NoticePending, true);
    // After the key or the paste is done: a box shown in the middle of the
    // edit's own change would run a loop of its own inside it.
    QMetaObject::invokeMethod(
        box,
        [box = QPointer<QWidget>(box), limit] {
            if (!box)
                return;
            messageBox(textLimitMessage(limit), MbOk | MbIconExclamation, QString(), box->window());
            if (box)
                box->setProperty(NoticePending, false);
        },
        Qt::QueuedConnection);
}

void limitLineEdit(QLineEdit *edit, int limit)
{
    if (!edit || limit <= 0)
        return;
    edit->setMaxLength(limit);
    if (edit->property(LineLimited).toBool())
        return;
    edit->setProperty(LineLimited, true);
    // The line edit itself cuts what is typed or pasted to its room and says
    // that it rejected input; text set by the program is cut silently.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        if (edit->inputMask().isEmpty() && edit->text().size() >= edit->maxLength())
            tellTextCut(edit, edit->maxLength());
    });
}

void limitPlainText(QPlainTextEdit *edit, int limit, std::function<bool()> keepWhole)
{
    if (!edit || limit <= 0)
        return;
    auto shown = std::make_shared<int>(edit->document()->characterCount() - 1);
    // The document's own report of a change may name the whole paragraph
    // (a paste at its start does), so what was added is found by the caret,
    // which stands at the end of what was typed, pasted or dropped: the
    // excess is taken from just before it, and what stood there stays. Only
    // what came in goes: a longer text the program kept whole stays so.
    const auto cut = [edit, limit, keepWhole = std::move(keepWhole), shown] {
        QTextDocument *doc = edit->document();
        const int count = doc->characterCount() - 1; // less the closing paragraph mark
        const int before = std::exchange(*shown, count);
        if (keepWhole && keepWhole())
            return;
        const int excess = std::min(count - limit, count - before);
        if (excess <= 0)
            return;
        const int end = edit->textCursor().position();
        const int start = std::max(0, end - excess);
        QTextCursor cursor(doc);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        const int removed = end - start;
        // Still over (a change away from the caret): the end goes.
        const int rest = excess - removed;
        if (rest > 0) {
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, rest);
            cursor.removeSelectedText();
        }
        *shown = doc->characterCount() - 1;
        const auto *box = qobject_cast<const MultiLineEdit *>(edit);
        if (box ? box->isTakingInput() : edit->hasFocus())
            tellTextCut(edit, limit);
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, cut);
}

} // namespace zui
