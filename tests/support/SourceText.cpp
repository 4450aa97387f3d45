/*
 * Blanks parts of a C++ source in one pass, keeping its length, so that an offset in the result is
 * the same in the source, and reading each literal or comment to its end, so that a // inside a
 * string starts no comment.
 */
#include "tests/support/SourceText.h"

namespace ztest {

QString blankedSource(QString text, Blanked what)
{
    const bool more = what == Blanked::CommentsLiteralsAndDirectives;
    const auto blank = [&text](qsizetype at) {
        if (text.at(at) != QLatin1Char('\n'))
            text[at] = QLatin1Char(' ');
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const bool kept = !more || (c == QLatin1Char('"') && text.mid(i + 1, 2) == QLatin1String(":/"));
            // The quotes themselves stay. In "a\"b" the backslash takes the next character with
            // it, so the literal ends at the last quote with four blanks inside; an unclosed one
            // ends at the line break.
            for (++i; i < text.size() && text.at(i) != c && text.at(i) != QLatin1Char('\n'); ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
                    if (!kept)
                        blank(i);
                    ++i;
                }
                if (!kept)
                    blank(i);
            }
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            for (; i < text.size() && text.at(i) != QLatin1Char('\n'); ++i)
                blank(i);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            for (; i < text.size()
                   && !(text.at(i) == QLatin1Char('*') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/'));
                 ++i)
                blank(i);
            if (i + 1 < text.size())
                text[i] = text[i + 1] = QLatin1Char(' ');
            ++i;
        } else if (more && c == QLatin1Char('#')) {
            // A preprocessor line: #include <QSettings> is no call.
            qsizetype start = i;
            // Only blanks may stand before the #. A comment there has already been blanked and
            // counts as such.
            while (start > 0 && text.at(start - 1) != QLatin1Char('\n') && text.at(start - 1).isSpace())
                --start;
            if (start == 0 || text.at(start - 1) == QLatin1Char('\n'))
                for (; i < text.size() && text.at(i) != QLatin1Char('\n'); ++i)
                    blank(i);
        }
    }
    return text;
}

} // namespace ztest
