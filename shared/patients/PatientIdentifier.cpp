#include "shared/patients/PatientIdentifier.h"

#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ConfigurationCounter.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace zshared {

namespace {

// A name's initial: its first character, whole (a character outside the
// Basic Multilingual Plane, an emoji, is two UTF-16 units and never split),
// upper-cased when the letter has an upper case of one character of its
// own; any other character ("ß", whose upper case is "SS", a digit, a sign,
// an emoji) stays as typed. So the identifier is always two characters and
// six digits. The identifier names the patient's photo folder and files and
// begins the names of the patient's documents: an initial that cannot stand
// in a file name (a path separator, ".", a blank, a control or format
// character such as a right-to-left override, or another character the
// file-name rule replaces) becomes "_", the character that rule puts in its
// place, so "/etc" gives "_".
QString initial(const QString &name)
{
    char32_t code = name.at(0).unicode();
    if (name.at(0).isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate())
        code = QChar::surrogateToUcs4(name.at(0), name.at(1));
    if (zpdf::isUnsafeInFileName(code) || code == U'.' || QChar::isSpace(code))
        return QStringLiteral("_");
    const char32_t upper = QChar::toUpper(code);   // the simple, one-character mapping
    return QString::fromUcs4(&upper, 1);
}

} // namespace

QString PatientIdentifier::make(const QString &lastName, const QString &firstName, qint64 number)
{
    if (lastName.isEmpty() || firstName.isEmpty())
        return {};
    // Only the initials are upper-cased: the digits stay as they are.
    return initial(lastName) + initial(firstName) + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

std::optional<qint64> PatientIdentifier::raiseCounter(zdb::Database &db)
{
    return raiseConfigurationCounter(db, QStringLiteral("nNumber of Patients"));
}

QString PatientIdentifier::takeNew(zdb::Database &db, const QString &lastName, const QString &firstName)
{
    if (lastName.isEmpty() || firstName.isEmpty())
        return {};
    for (;;) {
        const std::optional<qint64> number = raiseCounter(db);
        if (!number)
            return {};
        const QString id = make(lastName, firstName, *number);
        if (db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), id).isEmpty())
            return id;
    }
}

} // namespace zshared
