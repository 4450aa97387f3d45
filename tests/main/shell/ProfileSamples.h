#pragma once

// Profile records as the tests of the main program's import use them.

#include "shared/profile/ProfileFile.h"

#include <QStringList>

namespace ztest {

// Insurance columns of a profile (slot base + column) chosen from a list.
inline constexpr int InsuredSexColumn = 19;
inline constexpr int RelationshipColumn = 20;
inline constexpr int AnotherPlanColumn = 26;

// A whole patient with both insurance blocks: slot s of the patient part
// holds the value below, insurance column c "primary c" and "secondary c"
// (an entry of the list where the column is chosen from one), the Type
// slots the two type words.
inline zshared::ProfileFile sampleProfile(const QByteArray &type = "Zenta Profile   ")
{
    using zshared::ProfileFile;
    ProfileFile p;
    p.setTypeText(type);
    const QStringList patient = {
        "XX999999", "Smith", "J", "john", "12 Oak Street", "Springfield", "IL", "62704", "1234",
        "USA", "(217) 555-0134", "07/04/1965", "123-45-6789", "S12345678", "john@example.com",
        "Male", "Married", "60", "Teacher", "School", "1 School Road", "(217) 555-0199", "12",
        "Ann Smith", "Newspaper", "Dr. Wu", "(217) 555-0100", "(217) 555-0177",
    };
    for (int s = 0; s < patient.size(); ++s)
        p.setSlot(s, patient.at(s));
    for (int c = 1; c <= ProfileFile::InsuranceColumns; ++c) {
        p.setSlot(ProfileFile::PrimaryBase + c, QStringLiteral("primary %1").arg(c));
        p.setSlot(ProfileFile::SecondaryBase + c, QStringLiteral("secondary %1").arg(c));
    }
    p.setSlot(ProfileFile::PrimaryBase + 1, ProfileFile::primaryInsuranceType());
    p.setSlot(ProfileFile::SecondaryBase + 1, ProfileFile::secondaryInsuranceType());
    // The columns chosen from a list hold entries of it.
    p.setSlot(ProfileFile::PrimaryBase + InsuredSexColumn, QStringLiteral("Male"));
    p.setSlot(ProfileFile::SecondaryBase + InsuredSexColumn, QStringLiteral("Female"));
    p.setSlot(ProfileFile::PrimaryBase + RelationshipColumn, QStringLiteral("Self"));
    p.setSlot(ProfileFile::SecondaryBase + RelationshipColumn, QStringLiteral("Spouse"));
    p.setSlot(ProfileFile::PrimaryBase + AnotherPlanColumn, QStringLiteral("No"));
    p.setSlot(ProfileFile::SecondaryBase + AnotherPlanColumn, QStringLiteral("Yes"));
    return p;
}

} // namespace ztest
