#pragma once

#include <QString>

#include <exception>

namespace zshared {

// A report builds its rows from the office's data, shows them and prints
// them. A build that stops before its end (the user's click, a database
// that fails or that another workstation holds past the wait, a lack of
// memory) keeps the rows it made, and the report says so wherever it is
// seen: on screen and on paper, never passing for the whole report.

// Why the build stopped, in a few words of the user's, without a full
// stop: the user's click, or the failure that ended it.
QString StoppedByUser();
QString StopCause(const std::exception &error);

// What a stopped report says of itself where it is shown:
// "This report stopped before its end: <cause>.\nIt lists only what was
// read until then."
QString StoppedReportNote(const QString &cause);
// What its printed pages say, one line at the top of each.
QString StoppedReportMark();
// The caption of a window whose list stopped before its end: "<title>
// (stopped before its end: <cause>)"; the title alone when it ran to its
// end (cause empty).
QString StoppedTitle(const QString &title, const QString &cause);

} // namespace zshared
