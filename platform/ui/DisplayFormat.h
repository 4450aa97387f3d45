#pragma once

#include <QString>
#include <QVariant>

namespace zui {

// Display formats as the forms give them to grid cells and columns: dates
// ("MM/DD/YYYY", "M/D/YY"), times ("h:mm p\m", "h:mm pm", "hh:mm AM/PM"),
// money and numbers ("$#,##0.00", "#,##0", "0.00", "0%"). A value shows in
// the format when it fits it (a date in a date format, a number in a number
// format); a text that reads as such a value is shown the same way; any
// other value shows as its plain text.
class DisplayFormat
{
public:
    enum Kind { None, Date, Number };

    static Kind kind(const QString &format);
    static QString text(const QVariant &value, const QString &format = {});
    // The value a typed text stands for under the format: a date for a date
    // format, a number for a number format, else the text; an empty text is
    // no value. A text that does not read as the format's kind stays text.
    static QVariant parse(const QString &typed, const QString &format = {});

    // Reading of dates and numbers as the forms type them ("12/25/2007",
    // "2007-12-25", "$1,250.00", "(12.50)").
    static QDate readDate(const QString &text);
    static bool readNumber(const QString &text, double *number);
    // A value as a number the way the forms add amounts: empty and
    // unreadable values count 0.
    static double number(const QVariant &value);
    // The plain text of a value (dates "MM/DD/YYYY", numbers without
    // trailing zeros, times "h:mm AM").
    static QString plainText(const QVariant &value);

private:
    static QString formatDate(const QDateTime &value, bool hasDate, bool hasTime, const QString &format);
    static QString formatNumber(double value, const QString &format);
};

} // namespace zui
