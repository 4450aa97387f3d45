#include "tests/support/TypingState.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace ztest {

QStringList typingFocus(QWidget *window)
{
    QStringList state;
    QWidget *focus = window->focusWidget();
    state << QStringLiteral("focus ")
                 + (focus ? focus->objectName() + QLatin1Char('/') + focus->metaObject()->className()
                          : QStringLiteral("none"));
    if (auto *line = qobject_cast<QLineEdit *>(focus);
        line && line->hasSelectedText() && line->selectedText() == line->text())
        state << (line->cursorPosition() == 0 ? QStringLiteral("all selected, caret at the start")
                                              : QStringLiteral("all selected, caret at the end"));
    else if (line)
        state << QStringLiteral("caret %1 selection %2+%3")
                     .arg(line->cursorPosition())
                     .arg(line->selectionStart())
                     .arg(line->selectedText().size());
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        state << QStringLiteral("caret %1 selection %2-%3")
                     .arg(plain->textCursor().position())
                     .arg(plain->textCursor().selectionStart())
                     .arg(plain->textCursor().selectionEnd());
    return state;
}

} // namespace ztest
