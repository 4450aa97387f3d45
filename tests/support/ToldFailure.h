#pragma once

#include <QString>

namespace ztest {

// A failure told in one box: the routine's line (the line the office and
// its support know the failure by), a blank line, then the cause in the
// program's words. A text without the blank line is all cause.
struct ToldFailure
{
    QString line;
    QString cause;
};

inline ToldFailure splitFailure(const QString &told)
{
    const qsizetype gap = told.indexOf(QLatin1String("\n\n"));
    if (gap < 0)
        return {QString(), told};
    return {told.left(gap), told.mid(gap + 2)};
}

} // namespace ztest
