/*
 * Decides when a dialog may close, by event filters that see its keys and close requests before
 * QDialog does. ButtonsOnly, NoEnter and MainWindowKeys swallow keys or the close box outright;
 * ChangesQuestion compares the inputs with those at opening, or asks a function of the caller, and
 * lets the user decide. The free functions install these filters or look up the ChangesQuestion of
 * a dialog to query it. Each filter is a child of its dialog and goes with it. programMayClose()
 * puts the question to the visible dialogs when the program ends.
 */
#include "platform/ui/DialogClosing.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ShownState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zui {

namespace {

bool isEnterOrEscape(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Sees the keys that the focused control left for the dialog, and swallows them before QDialog can
// press a button or reject.
class ButtonsOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (isEnterOrEscape(event)) {
            event->accept();
            return true;
        }
        // Nothing of the program closes these windows but their buttons: a
        // close request is the close box's.
        if (event->type() == QEvent::Close) {
            // ignore() tells Qt that the window stays; returning true keeps the event from
            // QDialog, whose own handling would reject the dialog.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Stops Enter alone; Escape and the close box go on to the dialog.
class NoEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<const QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class MainWindowKeys : public QObject
{
public:
    MainWindowKeys(QDialog *window, bool enterToo)
        : QObject(window)
        , m_window(window)
        , m_enterToo(enterToo)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only what reaches the window itself: the controls had the key
        // first and left it.
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Left to QDialog, Escape would reject the window and Enter would press its default
            // button.
            if (key->key() == Qt::Key_Escape || (m_enterToo && enter)) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_window;
    bool m_enterToo;
};

// What the user can change in the dialog, as one list of values.
QVariantList inputState(const QDialog *dialog)
{
    return ShownState::read(dialog);
}

class ChangesQuestion : public QObject
{
public:
    ChangesQuestion(QDialog *dialog, std::function<bool()> modified)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_modified(std::move(modified))
    {
        // The class has no Q_OBJECT, so the type given to findChild() does not tell it from other
        // objects. The name does, and no other direct child of the dialog may bear it.
        setObjectName(QStringLiteral("changesQuestion"));
    }

    void markUnchanged() { m_shown = inputState(m_dialog); }

    // When the caller gave a function, its answer alone counts and the stored inputs play no part.
    bool isChanged() const { return m_modified ? m_modified() : inputState(m_dialog) != m_shown; }

    // True when the dialog may close: nothing changed, or the user chose to
    // throw the changes away.
    bool keepsChanges(const QString &question = dropChangesQuestion())
    {
        if (!isChanged())
            return true;
        // Whatever the answer, if it is not Yes the dialog stays open with its changes.
        return messageBox(question, MbYesNo | MbIconQuestion | MbDefButton2, QString(), m_dialog) == IdYes;
    }

    void setSave(std::function<void()> save) { m_save = std::move(save); }

    // The program closes: see mayEndWithProgram.
    bool endsWithProgram()
    {
        // A hidden or unchanged dialog does not hold up the end of the program.
        if (!m_dialog->isVisible() || !isChanged())
            return true;
        // Brought back and to the front first, so the user sees which window the question is
        // about.
        if (m_dialog->isMinimized())
            m_dialog->showNormal();
        m_dialog->raise();
        m_dialog->activateWindow();
        // Without a save function there is nothing to offer but dropping the changes or staying.
        if (!m_save)
            return keepsChanges();
        switch (messageBox(saveChangesQuestion(), MbYesNoCancel | MbIconQuestion, QString(), m_dialog)) {
        case IdYes:
            m_save();
            // A save that succeeds is expected to close the dialog. If it is still visible, the
            // save did not go through and the program stays open. The function must not delete the
            // dialog directly, as it is read again here.
            return !m_dialog->isVisible();
        case IdNo:
            // The dialog is not closed here and its changes stay in it, in case a later dialog
            // stops the program from ending.
            return true;
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Show:
            // What the dialog shows when it opens, and once the work its
            // opening queued has filled it, is where the user starts from.
            m_shown = inputState(m_dialog);
            // Runs once the events already waiting are handled. With this object as context, the
            // call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (m_dialog->isVisible())
                    m_shown = inputState(m_dialog);
            });
            break;
        case QEvent::KeyPress:
            // When nothing changed or the user agrees to the loss, the key goes on to QDialog,
            // which closes the dialog as usual.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
                && !(static_cast<QKeyEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                && !keepsChanges()) {
                event->accept();
                return true;
            }
            break;
        case QEvent::Close:
            // The program closes none of these dialogs but through its
            // buttons (accept, reject): a close request is the close box's.
            if (m_dialog->isVisible() && !keepsChanges()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_dialog;
    std::function<bool()> m_modified;
    std::function<void()> m_save;
    QVariantList m_shown;
};

// Gives nullptr for a null dialog or one that is not watched. It searches direct children only, so
// the question of a dialog nested inside is not taken for this one's.
ChangesQuestion *questionOf(const QDialog *dialog)
{
    return dialog ? dialog->findChild<ChangesQuestion *>(QStringLiteral("changesQuestion"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

void closeOnlyByButtons(QDialog *dialog)
{
    // Enter presses no button of its own accord: not the default one, nor
    // the one that has the focus (Space does).
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    dialog->installEventFilter(new ButtonsOnly(dialog));
}

// Reaches the buttons that exist now, so call it after the dialog is built. Clearing auto-default
// stops a focused button from taking Enter; the filter stops what arrives at the dialog itself.
void enterPressesNoButton(QDialog *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    dialog->installEventFilter(new NoEnter(dialog));
}

// Call it before the dialog is shown, since the starting inputs are read on the Show event.
// Installed later and without a function, the stored list is empty and the dialog counts as
// changed until markUnchanged().
void askBeforeDroppingChanges(QDialog *dialog, std::function<bool()> modified)
{
    dialog->installEventFilter(new ChangesQuestion(dialog, std::move(modified)));
}

void keysNeverEndMainWindow(QDialog *window, bool enterToo)
{
    window->installEventFilter(new MainWindowKeys(window, enterToo));
}

// Asks now and closes nothing; the caller acts on the answer. A dialog without a question may
// always go.
bool mayDropChanges(QDialog *dialog)
{
    const auto questions =
        dialog->findChildren<ChangesQuestion *>(QStringLiteral("changesQuestion"), Qt::FindDirectChildrenOnly);
    for (ChangesQuestion *question : questions)
        if (!question->keepsChanges())
            return false;
    return true;
}

bool mayDropChanges(QDialog *dialog, const QString &question)
{
    ChangesQuestion *changes = questionOf(dialog);
    return !changes || changes->keepsChanges(question);
}

// A window that is no QDialog, or a null one, casts to nullptr and gives false.
bool watchesChanges(const QWidget *window)
{
    return questionOf(qobject_cast<const QDialog *>(window)) != nullptr;
}

bool holdsChanges(QDialog *dialog)
{
    const ChangesQuestion *changes = questionOf(dialog);
    return changes && changes->isChanged();
}

// Does nothing unless askBeforeDroppingChanges() was called for the dialog before.
void saveChangesWith(QDialog *dialog, std::function<void()> save)
{
    if (ChangesQuestion *changes = questionOf(dialog))
        changes->setSave(std::move(save));
}

bool mayEndWithProgram(QDialog *dialog)
{
    ChangesQuestion *changes = questionOf(dialog);
    return !changes || changes->endsWithProgram();
}

bool programMayClose()
{
    // The dialog on top first: one opened from another is answered before
    // the one it came from.
    QList<QDialog *> shown;
    if (auto *top = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        shown << top;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible() && !shown.contains(dialog))
            shown << dialog;
    // Guarded pointers, because answering for one dialog can destroy another in the list. The
    // first refusal ends the loop and the rest are not asked.
    for (const QPointer<QDialog> &dialog : QList<QPointer<QDialog>>(shown.cbegin(), shown.cend()))
        if (dialog && !mayEndWithProgram(dialog))
            return false;
    return true;
}

// Makes the present inputs the new starting point, for instance after a save that leaves the
// dialog open.
void markUnchanged(QDialog *dialog)
{
    for (auto *question :
         dialog->findChildren<ChangesQuestion *>(QStringLiteral("changesQuestion"), Qt::FindDirectChildrenOnly))
        question->markUnchanged();
}

QString saveChangesQuestion()
{
    return QStringLiteral("The changes made in this window are not saved.\n"
                          "Save them before the program closes ?");
}

// Yes means the opposite of Yes to saveChangesQuestion(): here it throws the changes away.
QString dropChangesQuestion()
{
    return QStringLiteral("The changes made in this window are not saved.\n"
                          "Close it and lose them ?");
}

} // namespace zui
