#include "platform/ui/KeyRefusal.h"

#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MaskedTyping.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace zui {

namespace {
int g_count = 0;
QString g_last;
class TypingWatch : public QObject
{
public:
    explicit TypingWatch(QLineEdit *line)
        : QObject(line)
    {
        setObjectName(QStringLiteral("zuiTypingWatch"));
        line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *line = qobject_cast<QLineEdit *>(watched);
        if (m_inside || !line || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->text().isEmpty() || !key->text().at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QString before = line->displayText();
        const bool hadSelection = line->hasSelectedText();
        const int caret = line->cursorPosition();
        m_inside = true;
        // The box acts on the key now, so that what it did can be seen.
        static_cast<QObject *>(line)->event(event);
        m_inside = false;
        // Taken: the text changed, or the caret went on (a character typed
        // over the same one, as over a date's "2" with a "2").
        if (line->displayText() != before || (hadSelection && !line->hasSelectedText())
            || line->cursorPosition() != caret)
            return true;
        // A date typed with its "/", a phone number with its ")": the mask
        // shows the separator already, and the line passed it by itself.
        if (!line->inputMask().isEmpty() && typesTheSeparatorPassed(line, key->text().at(0)))
            return true;
        QString why;
        if (line->isReadOnly())
            why = readOnlyBoxText();
        else if (!line->inputMask().isEmpty())
            // What the place the key would have gone to takes, not a guess
            // from the key: a digit refused by a full box of digits is no
            // place for letters.
            why = maskedRefusalAtCaret(line, key->text().at(0));
        else if (line->text().size() >= line->maxLength())
            why = fullBoxText();
        else
            why = QStringLiteral("This character cannot be typed here.");
        tellRefusedKey(line, why);
        return true;
    }

private:
    bool m_inside = false;
};

} // namespace

void tellRefusedTyping(QLineEdit *line)
{
    if (line && !line->findChild<QObject *>(QStringLiteral("zuiTypingWatch"), Qt::FindDirectChildrenOnly))
        new TypingWatch(line);
}

void tellRefusedKey(QWidget *where, const QString &why, const QRect &area)
{
    ++g_count;
    g_last = why;
    QApplication::beep();
    if (!where || !where->isVisible())
        return;
    const QRect place = area.isValid() ? area : where->rect();
    QToolTip::showText(where->mapToGlobal(place.bottomLeft()), why, where, place, 6000);
}

bool canTellRefusal(const QWidget *box)
{
    if (!box || !box->isVisible())
        return false;
    const QWidget *window = box->window();
    if (window->isHidden() || !window->isActiveWindow())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == window;
}

namespace {
// The click that took the focus from a box whose text was then refused
// does nothing more: its press was cut short by the message, and Save,
// Close or another screen's button must not go on as if the text had been
// taken (a Save would store what the box shows after the refusal). Its
// press and release are dropped until the events at hand are done.
class ClickSwallow : public QObject
{
public:
    explicit ClickSwallow(QWidget *taker)
        : QObject(qApp)
        , m_taker(taker)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        auto *w = qobject_cast<QWidget *>(watched);
        return w && m_taker && (w == m_taker || m_taker->isAncestorOf(w));
    }

private:
    QPointer<QWidget> m_taker;
};

// Selects the whole text of a line once the focus the program gave it has
// come to rest: at once when the line has the keyboard, else (on a real
// display the window is made active again only after the message went,
// and the key that left the box still takes the selection away as it ends)
// when the box next gets the focus. A key or a click on the line, or the
// focus going elsewhere, ends the watch: the user has taken over.
class SelectWhenFocused : public QObject
{
public:
    SelectWhenFocused(QWidget *box, QLineEdit *line)
        : QObject(line)
        , m_box(box)
        , m_line(line)
    {
        line->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!now)
                return;
            if (m_box && (now == m_box || m_box->isAncestorOf(now)))
                QTimer::singleShot(0, this, [this] { selectNow(); });
            else
                deleteLater();
        });
        QTimer::singleShot(0, this, [this] {
            if (m_line->hasFocus())
                selectNow();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            deleteLater();
        return false;
    }

private:
    void selectNow()
    {
        if (m_line->hasFocus())
            m_line->selectAll();
        deleteLater();
    }

    QPointer<QWidget> m_box;
    QLineEdit *m_line;
};
} // namespace

void tellRefusedText(QWidget *box, const QString &why)
{
    ++g_count;
    g_last = why;
    QWidget *taker = QApplication::focusWidget();
    ClickSwallow *swallow = nullptr;
    if (taker && box && taker != box && !box->isAncestorOf(taker))
        swallow = new ClickSwallow(taker);
    messageBox(why, MbOk | MbIconExclamation);
    if (swallow)
        QTimer::singleShot(0, swallow, [swallow] { swallow->deleteLater(); });
    if (!box || !box->isVisible())
        return;
    // The correction is typed where the refused text was, over what the
    // box holds now.
    box->setFocus(Qt::OtherFocusReason);
    QLineEdit *line = qobject_cast<QLineEdit *>(box);
    if (!line)
        line = box->findChild<QLineEdit *>();
    if (line) {
        line->selectAll();
        // Also once the focus has come to rest: a line the focus comes back
        // to by the program's hand may place its caret itself.
        new SelectWhenFocused(box, line);
    }
}

QString typedButNotChosenText(const QString &typed)
{
    return QStringLiteral("\"%1\" was typed but not chosen: pick it from the list, or press Enter while the list "
                          "shows it, to choose it.")
        .arg(typed.trimmed());
}

bool settleTypedBoxes(QWidget *root)
{
    if (!root)
        return true;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *mask = qobject_cast<MaskEdit *>(w); mask && !mask->settle())
            return false;
        if (auto *date = qobject_cast<DateEdit *>(w); date && !date->settle())
            return false;
        if (auto *money = qobject_cast<CurrencyEdit *>(w); money && !money->settle())
            return false;
    }
    return true;
}

int refusedKeyCount()
{
    return g_count;
}

QString lastRefusedKey()
{
    return g_last;
}

QString fullBoxText()
{
    return QStringLiteral("The box is full: no more can be typed in it.");
}

QString readOnlyBoxText()
{
    return QStringLiteral("This box shows a value and cannot be typed in.");
}

QString givenBySaveText()
{
    return QStringLiteral("The ID is given by Save; it is not typed.");
}

QString maskRefusalText(QChar maskLetter)
{
    switch (maskLetter.unicode()) {
    case 'n':
    case '#':
    case '0':
    case '9':
        return QStringLiteral("Only a digit can be typed here.");
    case 'a':
    case 'A':
    case '?':
    case 'L':
        return QStringLiteral("Only a letter can be typed here.");
    default:
        return QStringLiteral("This character cannot be typed here.");
    }
}

} // namespace zui
