#include "platform/ui/KeyRefusal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
        m_inside = true;
        // The box acts on the key now, so that what it did can be seen.
        static_cast<QObject *>(line)->event(event);
        m_inside = false;
        if (line->displayText() != before || (hadSelection && !line->hasSelectedText()))
            return true;
        QString why;
        if (line->isReadOnly())
            why = readOnlyBoxText();
        else if (!line->inputMask().isEmpty() && !line->displayText().contains(QLatin1Char(' ')))
            why = QStringLiteral("The box is full: no more can be typed in it.");
        else if (!line->inputMask().isEmpty())
            why = maskRefusalText(key->text().at(0).isDigit() ? QChar(QLatin1Char('a')) : QChar(QLatin1Char('n')));
        else if (line->text().size() >= line->maxLength())
            why = QStringLiteral("The box is full: no more can be typed in it.");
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

int refusedKeyCount()
{
    return g_count;
}

QString lastRefusedKey()
{
    return g_last;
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
