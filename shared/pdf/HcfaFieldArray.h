#pragma once

// The positions of the claim's list of texts (HcfaFieldArray) that the claim
// form hands to CPdfReport::WriteHcfa1500, box by box of the HCFA 1500 form.
// A check box is "x" when ticked; within a group (Medicare to OtherCoverage,
// PatientMale and PatientFemale, ...) the form marks at most one. The form
// makes the list 200 long; the positions from Count on stay empty.

namespace zpdf::HcfaFieldArray {

enum Index : int {
    Zero,           // the text "0"; not drawn
    CompanyType,    // not drawn
    CompanyName,    // carrier block: first line
    CarrierAddress, // carrier block: the lines after it (CR LF)
    // Box 1: the kind of coverage.
    Medicare,
    Medicaid,
    Champus,
    Champva,
    GroupHealthPlan,
    FecaBlackLung,
    OtherCoverage,
    // Box 2 (drawn as "last,first, middle").
    PatientLastName,
    PatientMiddleInitial,
    PatientFirstName,
    // Box 5.
    PatientStreet,
    PatientCity,
    PatientState,
    PatientZip,
    PatientZipExtension, // not drawn
    PatientPhone,
    // Box 3.
    PatientBirthDate,
    PatientMale,
    PatientFemale,
    // Box 6.
    RelationSelf,
    RelationSpouse,
    RelationChild,
    RelationOther,
    // Box 8.
    Single,
    Married,
    OtherStatus,
    Employed,
    FullTimeStudent,
    PartTimeStudent,
    // Box 9.
    OtherInsuredName,
    OtherInsuredPolicy,    // 9a
    OtherInsuredBirthDate, // 9b
    OtherInsuredMale,
    OtherInsuredFemale,
    OtherInsuredEmployer, // 9c
    OtherInsuredPlan,     // 9d
    // Box 10.
    EmploymentYes, // 10a
    EmploymentNo,
    AutoAccidentYes, // 10b
    AutoAccidentNo,
    OtherAccidentYes, // 10c
    OtherAccidentNo,
    LocalUse10d,
    // Boxes 1a, 4 and 7.
    InsuredId,
    InsuredName,
    InsuredStreet,
    InsuredCity,
    InsuredState,
    InsuredZip,
    InsuredPhone,
    // Box 11.
    InsuredPolicyGroup,
    InsuredBirthDate, // 11a
    InsuredMale,
    InsuredFemale,
    InsuredEmployer, // 11b
    InsuredPlan,     // 11c
    AnotherPlanYes,  // 11d
    AnotherPlanNo,
    // Boxes 12 to 20.
    PatientSignature,
    PatientSignatureDate,
    InsuredSignature,
    CurrentIllnessDate, // 14
    SimilarIllnessDate, // 15
    UnableToWorkFrom,   // 16
    UnableToWorkTo,
    ReferringPhysician,   // 17
    ReferringPhysicianId, // 17a
    HospitalizedFrom,     // 18
    HospitalizedTo,
    LocalUse19,
    OutsideLabYes, // 20
    OutsideLabNo,
    OutsideLabCharges,
    // Boxes 22, 23 and 21.
    ResubmissionCode,
    OriginalReference,
    PriorAuthorization,
    Diagnosis1,
    Diagnosis2,
    Diagnosis3,
    Diagnosis4,
    // Box 24: six service lines of seven texts (serviceLine below), then the
    // same six lines' six charge texts (serviceCharge below).
    ServiceLines,
    ServiceCharges = ServiceLines + 6 * 7,
    // Boxes 25 to 33.
    FederalTaxId = ServiceCharges + 6 * 6,
    TaxIdSsn,
    TaxIdEin,
    PatientAccount,      // 26
    AcceptAssignmentYes, // 27
    AcceptAssignmentNo,
    TotalCharge,        // 28
    AmountPaid,         // 29
    BalanceDue,         // 30
    PhysicianSignature, // 31
    PhysicianSignatureDate,
    Facility,         // 32, lines joined by CR LF
    BillingPhysician, // 33, lines joined by CR LF
    BillingPin,
    BillingGroup,
    AutoAccidentPlace, // 10b place (state)
    Count
};

// The columns of a service line: A from and to, B, C, D procedure and
// modifier, E.
enum LineColumn : int {
    LineFrom,
    LineTo,
    LinePlaceOfService,
    LineTypeOfService,
    LineProcedure,
    LineModifier,
    LineDiagnosis,
    LineColumns
};

// The charge columns of a service line: F to K.
enum ChargeColumn : int {
    ChargeAmount,
    ChargeDaysOrUnits,
    ChargeEpsdt,
    ChargeEmg,
    ChargeCob,
    ChargeLocalUse,
    ChargeColumns
};

// Service line r (0 to 5).
constexpr int serviceLine(int r, LineColumn c)
{
    return ServiceLines + LineColumns * r + c;
}
constexpr int serviceCharge(int r, ChargeColumn c)
{
    return ServiceCharges + ChargeColumns * r + c;
}

static_assert(ServiceLines == 84 && ServiceCharges == 126 && FederalTaxId == 162 && AutoAccidentPlace == 177
              && Count == 178);

} // namespace zpdf::HcfaFieldArray
