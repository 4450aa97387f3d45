#pragma once

#include <QString>
#include <QStringList>

namespace zshared {

// How a field of a patient's record takes what is typed into it: the mask
// of its places (zui::EditMask letters), the most characters it holds, and
// the list it is chosen from. The patient form and the insurance form build
// their fields from these, and a value that comes from elsewhere (an
// imported profile) is held to the same ones.
struct TypedFieldRule
{
    QString mask;        // empty: no mask
    int maxLength = 0;   // 0: no limit
    QStringList entries; // one of these (in any case); empty: any text
    bool uppercase = false; // the field shows what is typed in capitals
};

namespace PatientFieldRules {

inline constexpr char PhoneMask[] = "(###)###-####";
inline constexpr char SsnMask[] = "###-##-####";
inline constexpr char AgeMask[] = "###";
inline constexpr int AddressLength = 250;
inline constexpr int StateLength = 2;
inline constexpr int ZipCodeLength = 5;
inline constexpr int ZipExtensionLength = 4;
inline constexpr int DriverLicenseLength = 9;
inline constexpr int WorkExtensionLength = 5;
inline constexpr int EmergencyContactLength = 49;

// The lists of the insurance form's cells, entries apart by tabs.
inline constexpr char InsuredSexList[] = "Male\tFemale\tUnknown";
inline constexpr char RelationshipList[] = "Self\tSpouse\tChild\tOther";
inline constexpr char YesNoList[] = "Yes\tNo";

} // namespace PatientFieldRules

// The rule of a PatientInformation column (PatientRecords::Col; the same
// number is the profile slot). The date of birth, the doctor and the
// referral source are not told here: the date field and the lists of the
// office's staff and sources hold those.
TypedFieldRule patientFieldRule(int column);
// The rule of a FinancialCompanies column, by its name, as the insurance
// form's cells hold it.
TypedFieldRule insuranceFieldRule(const QString &column);

// Whether the field would take value whole had it been typed: each letter
// or digit at the next place of the mask that takes it (the mask's
// separators given or not), no more of them than the places; no more
// characters than the field holds; an entry of its list. An empty value is
// always taken. *taken (when given) receives what the field then holds:
// the value with the mask's separators, the list's entry as the list
// spells it, the value in capitals for a field that shows them, the value
// itself otherwise. What a field holds is what is stored of it.
bool takeAsTyped(const TypedFieldRule &rule, const QString &value, QString *taken = nullptr);

} // namespace zshared
