#pragma once

#include "tests/support/WindowWaits.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>

namespace ztest {

// Drives a dialog or form as a person would: through real mouse and key
// events sent to the control of an id.
class DialogDriver
{
public:
    explicit DialogDriver(QWidget *root) : m_root(root) {}

    QWidget *widget(int id) const;
    template<class T>
    T *as(int id) const { return qobject_cast<T *>(widget(id)); }

    // Left click in the middle of the control.
    void click(int id) const;
    // Focuses the control, selects what it holds and types the text.
    void type(int id, const QString &text, bool replace = true) const;
    void key(int id, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // The text a control shows (edits, labels, buttons, combo boxes).
    QString text(int id) const;
    // The control's rectangle in its dialog, in pixels.
    QRect rect(int id) const;

    // Keys through the window system to whatever has the keyboard focus, as
    // a person types them (the dialog's window must be shown and active).
    void keysToFocus(const QString &text) const;
    void keyToFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;

    // Cells of a data table (zui::DataTable) of an id.
    QRect cellRect(int id, int row, int column) const; // in the table's viewport
    void clickCell(int id, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void doubleClickCell(int id, int row, int column) const;
    // Clicks the cell, types the text (the first key opens the cell's
    // editor) and ends with endKey: Return keeps the text, Escape drops it,
    // 0 leaves the editor open.
    void editCell(int id, int row, int column, const QString &text, int endKey = Qt::Key_Return) const;
    QString cellText(int id, int row, int column) const;

private:
    QWidget *m_root;
};

// Runs action on the next modal dialog that opens (polling the event loop),
// e.g. to type into a password dialog that a command shows. The wait ends
// with the test function (or data row) that asked for it, never acting on
// a later test's dialog; "whenModal: no modal dialog opened" is warned when
// none came within the time while it ran.
void whenModal(std::function<void(QWidget *dialog)> action, int timeoutMs = Patience);

// Makes a dialog of type D, lets act work on it once it shows, and returns
// its DoModal's result. A dialog act leaves open (a failed check) is
// cancelled, so the test ends with its failure instead of waiting.
template <typename D>
int runModal(const std::function<void(DialogDriver &, D *)> &act)
{
    whenModal([&](QWidget *dialog) {
        DialogDriver d(dialog);
        act(d, qobject_cast<D *>(dialog));
        if (dialog->isVisible())
            qobject_cast<QDialog *>(dialog)->reject();
    });
    D shown;
    return shown.DoModal();
}

// Types fileNameText into a file dialog's file-name box and accepts the
// dialog, as a user would. (QFileDialog::selectFile leaves the box alone
// while it has the focus, so whether the dialog's window had become active
// yet decided what was chosen.) Several files: "\"a.jpg\" \"b.jpg\"".
void chooseInFileDialog(QWidget *dialog, const QString &fileNameText);

// The path of <name>.png in the screenshot folder of the build
// (ZENTA_SCREENSHOT_DIR), the folder made if need be.
QString screenshotPath(const QString &name);

// The current test's data tag as part of a file's name: every run of
// characters other than letters, digits and "_" one "_".
QString dataTagName();

// Saves a picture of the widget as <name>.png in the screenshot folder of the
// build; returns the file's path.
QString saveScreenshot(QWidget *widget, const QString &name);

// Saves a picture of the whole screen (every window, an open list's popup
// included) as <name>.png in the screenshot folder; returns the file's path.
QString saveWholeScreen(const QString &name);

} // namespace ztest
