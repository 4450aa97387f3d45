#pragma once

#include <QPlainTextEdit>

namespace zui {

// The multi-line edit the builder makes for the forms, and every other box
// of several lines (a grid's cell, a schedule's caption). It knows when a
// change comes from the user (a key, a paste, a drop, an input method)
// rather than from the program, so that a limit that cuts what the user
// typed or pasted tells the user (TextLimit.h), and one that holds a text
// the program put in does not.
class MultiLineEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    // True while a change of the user's is being made.
    bool isTakingInput() const { return m_nInput > 0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int m_nInput = 0;
};

} // namespace zui
