/*
 * Gives the entry rules of patient and insurance fields and applies them to values that were not
 * typed into a form. patientFieldRule picks a rule by column number, insuranceFieldRule by column
 * name, and a column neither knows gets an empty rule that takes any text. takeAsTyped then runs a
 * value through the mask, capitals, length and list of such a rule, and gives back the text the
 * field would hold.
 */
#include "shared/patients/PatientFieldRules.h"

#include "platform/ui/EditMask.h"
#include "shared/patients/PatientRecords.h"

namespace zshared {

TypedFieldRule patientFieldRule(int column)
{
    using namespace PatientFieldRules;
    using P = PatientRecords;
    TypedFieldRule rule;
    switch (column) {
    case P::ColHomePhone:
    case P::ColWorkPhone:
    case P::ColPager:
    case P::ColCellPhone:
        rule.mask = QLatin1String(PhoneMask);
        break;
    case P::ColSSN:
        rule.mask = QLatin1String(SsnMask);
        break;
    case P::ColAge:
        rule.mask = QLatin1String(AgeMask);
        break;
    case P::ColHomeAddress:
    case P::ColEmployerAddress:
        rule.maxLength = AddressLength;
        break;
    case P::ColState:
        rule.maxLength = StateLength;
        rule.uppercase = true;
        break;
    case P::ColZipCode:
        rule.maxLength = ZipCodeLength;
        break;
    case P::ColZipExt:
        rule.maxLength = ZipExtensionLength;
        break;
    case P::ColDriverLicense:
        rule.maxLength = DriverLicenseLength;
        break;
    case P::ColWorkExt:
        rule.maxLength = WorkExtensionLength;
        break;
    case P::ColEmergencyContact:
        rule.maxLength = EmergencyContactLength;
        break;
    case P::ColSex:
        rule.entries = P::sexEntries();
        break;
    case P::ColMaritalStatus:
        rule.entries = P::maritalEntries();
        break;
    default:
        break;
    }
    return rule;
}

// The names are compared exactly, capitals and blanks included.
TypedFieldRule insuranceFieldRule(const QString &column)
{
    using namespace PatientFieldRules;
    TypedFieldRule rule;
    const auto list = [](const char *tabList) { return QString::fromLatin1(tabList).split(QLatin1Char('\t')); };
    if (column == QLatin1String("Insured Sex"))
        rule.entries = list(InsuredSexList);
    else if (column == QLatin1String("Relationship to Patient"))
        rule.entries = list(RelationshipList);
    else if (column == QLatin1String("Another Health Plan"))
        rule.entries = list(YesNoList);
    return rule;
}

bool takeAsTyped(const TypedFieldRule &rule, const QString &value, QString *taken)
{
    QString out = value;
    // An empty value passes even where the field has a list without an empty entry.
    if (!value.isEmpty()) {
        if (!rule.mask.isEmpty()) {
            const zui::EditMask mask(rule.mask);
            QString places;
            for (const QChar c : value) {
                // Each character is tried at the next free place. An SSN has nine places, so a
                // tenth digit is refused and not cut off.
                if (places.size() < mask.placeCount() && mask.accepts(int(places.size()), c))
                    places += c;
                else if (c.isLetterOrNumber() || !(c.isPrint() || c.isSpace()))
                    return false; // a key the field refuses, or one place too many
                // A separator or blank: the field puts its own.
            }
            // The separators come from the mask, so 5551234567 given for a phone becomes
            // (555)123-4567.
            out = mask.withLiterals(mask.display(places));
        }
        if (rule.uppercase)
            out = out.toUpper();
        // Measured after the capitals, which can lengthen a text: "aß" becomes "ASS", three
        // characters, and is too long for a state.
        if (rule.maxLength > 0 && out.size() > rule.maxLength)
            return false;
        if (!rule.entries.isEmpty()) {
            // The list is searched with the value as given, and the entry's own spelling is kept:
            // "male" becomes "Male".
            const int entry = PatientRecords::EntryOf(rule.entries, value);
            if (entry < 0)
                return false;
            out = rule.entries.at(entry);
        }
    }
    // Reached only when the value passed; after a refusal *taken keeps what the caller had in it.
    if (taken)
        *taken = out;
    return true;
}

} // namespace zshared
