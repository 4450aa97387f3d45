#pragma once

#include <QString>
#include <QStringList>

#include <array>

// One HCFA 1500 claim as the claim screen holds it, box by box: the texts
// as their fields show them, the first ticked box of each check group, the
// six service lines and the four diagnoses, and what the screen keeps apart
// from the boxes (the chosen company, the patient's name parts and zip
// extension). The screen takes it from its controls before every output;
// the claim PDF (fieldArray) and the electronic claim image are made from
// it alone, so both can be checked without a screen.
//
// Texts of several lines (carrier address, boxes 32 and 33) separate their
// lines by CR LF, as the writers read them.
struct HcfaClaim
{
    enum Text {
        // Kept apart from the boxes.
        CompanyName,
        CompanyType,
        PatientLastName,
        PatientMiddleInitial,
        PatientFirstName,
        PatientZipExtension,
        // Carrier block and boxes 1a to 11.
        CarrierAddress,
        InsuredId,        // 1a
        PatientName,      // 2 as shown ("Doe , John , Q")
        PatientBirthDate, // 3
        InsuredName,      // 4
        PatientStreet,    // 5
        PatientCity,
        PatientState,
        PatientZip,
        PatientPhone,
        InsuredStreet, // 7
        InsuredCity,
        InsuredState,
        InsuredZip,
        InsuredPhone,
        OtherInsuredName,      // 9
        OtherInsuredPolicy,    // 9a
        OtherInsuredBirthDate, // 9b
        OtherInsuredEmployer,  // 9c
        OtherInsuredPlan,      // 9d
        AutoAccidentPlace,     // 10b
        LocalUse10d,           // 10d
        InsuredPolicyGroup,    // 11
        InsuredBirthDate,      // 11a
        InsuredEmployer,       // 11b
        InsuredPlan,           // 11c
        // Boxes 12 to 33.
        PatientSignature, // 12
        PatientSignatureDate,
        InsuredSignature,   // 13
        CurrentIllnessDate, // 14
        SimilarIllnessDate, // 15
        UnableToWorkFrom,   // 16
        UnableToWorkTo,
        ReferringPhysician,   // 17
        ReferringPhysicianId, // 17a
        HospitalizedFrom,     // 18
        HospitalizedTo,
        LocalUse19,        // 19
        OutsideLabCharges, // 20, as its money field shows it ("$0.00")
        ResubmissionCode,  // 22
        OriginalReference,
        PriorAuthorization, // 23
        FederalTaxId,       // 25
        PatientAccount,     // 26
        TotalCharge,        // 28, 29, 30 as their money fields show them
        AmountPaid,
        BalanceDue,
        PhysicianSignature, // 31
        PhysicianSignatureDate,
        Facility,         // 32
        BillingPhysician, // 33
        BillingPin,
        BillingGroup,
        TextCount
    };

    // The check groups; a group's boxes are numbered from 0 in the order
    // the form lists them (box 1: Medicare 0 to other 6; yes 0, no 1;
    // male 0, female 1; SSN 0, EIN 1).
    enum Group {
        Coverage,          // 1: Medicare, Medicaid, CHAMPUS, CHAMPVA, group, FECA, other
        PatientSex,        // 3
        Relationship,      // 6: self, spouse, child, other
        MaritalStatus,     // 8: single, married, other
        Employment,        // 8: employed, full-time student, part-time student
        OtherInsuredSex,   // 9b
        EmploymentRelated, // 10a
        AutoAccident,      // 10b
        OtherAccident,     // 10c
        InsuredSex,        // 11a
        AnotherPlan,       // 11d
        OutsideLab,        // 20
        TaxIdKind,         // 25
        AcceptAssignment,  // 27
        GroupCount
    };
    static constexpr int NoMark = -1;

    static constexpr int ServiceRows = 6;
    static constexpr int LineColumns = 7;   // 24 A from, A to, B, C, D code, D modifier, E
    static constexpr int ChargeColumns = 6; // 24 F charges, G, H, I, J, K

    HcfaClaim();

    QString text(Text t) const { return texts[t]; }

    std::array<QString, TextCount> texts;
    // The first ticked box of each group; NoMark when none is.
    std::array<int, GroupCount> marks;
    // Box 24: the cells' texts as the two tables show them.
    std::array<std::array<QString, LineColumns>, ServiceRows> lines;
    std::array<std::array<QString, ChargeColumns>, ServiceRows> charges;
    // Box 21: the codes the four lists show.
    std::array<QString, 4> diagnoses;

    // The 200 texts the claim PDF writer takes (HcfaFieldArray): "x" for
    // the first ticked box of a group, the form's texts at their places.
    QStringList fieldArray() const;
};
