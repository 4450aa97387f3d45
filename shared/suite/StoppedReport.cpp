/*
 * Supplies the wording for a report cut short: a cause phrase, from the user's stop or from an
 * exception, which the note and the window title then embed.
 */
#include "shared/suite/StoppedReport.h"

#include "shared/suite/ReportFailure.h"

namespace zshared {

QString StoppedByUser()
{
    return QStringLiteral("you stopped it");
}

QString StopCause(const std::exception &error)
{
    // Tested first, so that a lack of memory is told in terms of the report's rows.
    if (IsOutOfMemory(error))
        return QStringLiteral("there was not enough memory for all of its rows");
    return FailureReason(error);
}

QString StoppedReportNote(const QString &cause)
{
    return QStringLiteral("This report stopped before its end: %1.\nIt lists only what was read until then.")
        .arg(cause);
}

QString StoppedReportMark()
{
    return QStringLiteral("This report stopped before its end: it lists only what was read until then.");
}

QString StoppedTitle(const QString &title, const QString &cause)
{
    return cause.isEmpty() ? title : title + QStringLiteral("  (stopped before its end: %1)").arg(cause);
}

} // namespace zshared
