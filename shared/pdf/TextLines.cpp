/*
 * Counts and extracts lines by searching for CR LF pairs, with CountLines() setting the limit that
 * GetLine() and GetLines() rely on.
 */
#include "shared/pdf/TextLines.h"

static const QLatin1String CrLf("\r\n");

int CountLines(const QString &text)
{
    int count = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // For "a", CR LF, CR LF, "b" pos goes 0, 3, 5 and the count reaches 3; a pair at the very
        // end leaves pos at the size and adds nothing.
        const qsizetype found = text.indexOf(CrLf, pos);
        ++count;
        if (found < 0)
            break;
        pos = found + 2;
    }
    return count;
}

QString GetLine(const QString &text, int n)
{
    if (n < 0 || n >= CountLines(text))
        return QString();
    qsizetype pos = 0;
    for (int i = 0;; ++i) {
        const qsizetype found = text.indexOf(CrLf, pos);
        if (i == n)
            return found < 0 ? text.mid(pos) : text.mid(pos, found - pos);
        pos = found + 2; // CountLines guarantees another pair before line n
    }
}

QStringList GetLines(const QString &text)
{
    QStringList lines;
    const int count = CountLines(text);
    for (int i = 0; i < count; ++i)
        lines << GetLine(text, i);
    return lines;
}
