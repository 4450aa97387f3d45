#pragma once

#include <QDateTime>
#include <QString>

namespace zdb {

// Reads a date written in one of the forms the suite stores or shows:
// ISO "YYYY-MM-DD[ HH:MM:SS]", "MM/DD/YYYY" (also without leading zeros,
// with an optional "h:mm:ss AM" time), "MM DD YYYY" and "MM-DD-YYYY".
// Returns an invalid QDateTime when the text is none of them.
QDateTime parseDateText(const QString &text);

// The text a stored date reads as: "M/D/YYYY", followed by " h:mm:ss AM"
// when it has a time of day (the short date and time of a US desktop).
QString dateToText(const QDateTime &value);

// The stored form: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" with a time.
QString dateToStored(const QDateTime &value);

} // namespace zdb
