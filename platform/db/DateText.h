#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zdb {

// The day a time of day without a date is kept on: day zero of the stored
// dates (30 December 1899), so that "10:30 AM" is the same value wherever
// it is written, read or compared.
inline QDate dayZero() { return QDate(1899, 12, 30); }

// Reads a date written in one of the forms the suite stores or shows:
// ISO "YYYY-MM-DD[ HH:MM:SS]", "MM/DD/YYYY" (also without leading zeros,
// with an optional "h:mm:ss AM" time), "MM DD YYYY" and "MM-DD-YYYY"; or a
// time of day alone ("10:30 AM", "10:30", "10:30:15", "10 PM"), which
// reads as that time on day zero. Returns an invalid QDateTime when the
// text is none of them.
QDateTime parseDateText(const QString &text);

// The text a stored date reads as: "M/D/YYYY", followed by " h:mm:ss AM"
// when it has a time of day (the short date and time of a US desktop); a
// value on day zero reads as its time alone ("10:30:00 AM").
QString dateToText(const QDateTime &value);

// The day and the time of day of a value read from a date or time column:
// a date or time value, or a stored text (read quickly in the stored form,
// else as parseDateText reads it). Invalid for a null or unreadable value.
QDate dayOfValue(const QVariant &value);
QTime timeOfValue(const QVariant &value);

// The stored form: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" with a time.
QString dateToStored(const QDateTime &value);

} // namespace zdb
