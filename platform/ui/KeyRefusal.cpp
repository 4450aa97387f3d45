#include "platform/ui/KeyRefusal.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace zui {

namespace {
int g_count = 0;
QString g_last;
} // namespace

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
