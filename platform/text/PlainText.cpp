/*
 * Evens out padding and line breaks in texts.
 */
#include "platform/text/PlainText.h"

namespace ztext {

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString withLineFeeds(QString text)
{
    // The pair goes first: otherwise "a\r\nb" would become "a\n\nb", two breaks for one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace ztext
