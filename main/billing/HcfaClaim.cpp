/*
 * Flattens a claim into the list of texts that the PDF writer takes by position. The constructor
 * sets the check groups to unticked, the screen fills the members, and fieldArray() then copies
 * each into the place named by the HcfaFieldArray constants. Texts go over unchanged, while a
 * group's box number is turned into an "x" at one of several places. The claim itself is not
 * modified, so the list can be built repeatedly.
 */
#include "main/billing/HcfaClaim.h"

#include "shared/pdf/HcfaFieldArray.h"

#include <initializer_list>

namespace F = zpdf::HcfaFieldArray;

// The int array has no initial values of its own, and 0 would mean a group's first box, so each
// group has to start at NoMark. The texts start empty by themselves.
HcfaClaim::HcfaClaim()
{
    marks.fill(NoMark);
}

QStringList HcfaClaim::fieldArray() const
{
    // Starts as 200 empty texts, so a place not assigned below stays empty. Indexing does not grow
    // the list: every place used has to be below 200.
    QStringList v(200);
    // The two arguments come from different numberings that share their names: F:: gives the place
    // in the output, the plain name the index into texts.
    const auto put = [&](int index, Text t) { v[index] = texts[t]; };
    // A group's first ticked box gets its "x"; the group's places are in
    // the order of its boxes.
    const auto mark = [&](Group group, std::initializer_list<int> places) {
        // The box number picks the place from the list: PatientSex 1 puts the "x" at
        // F::PatientFemale. NoMark (-1), or a number past the end of the list, ticks nothing.
        const int m = marks[group];
        if (m >= 0 && m < int(places.size()))
            v[*(places.begin() + m)] = QStringLiteral("x");
    };

    // A fixed text, taken from no member of the claim.
    v[F::Zero] = QStringLiteral("0");
    put(F::CompanyType, CompanyType);
    put(F::CompanyName, CompanyName);
    put(F::CarrierAddress, CarrierAddress);
    // The places have to stand in the box order documented at Group, here Medicare 0 to other 6; a
    // changed order would tick another box without any error.
    mark(Coverage,
         {F::Medicare, F::Medicaid, F::Champus, F::Champva, F::GroupHealthPlan, F::FecaBlackLung, F::OtherCoverage});
    // The name goes out in its separate parts; the joined text PatientName is not used for this
    // list.
    put(F::PatientLastName, PatientLastName);
    put(F::PatientMiddleInitial, PatientMiddleInitial);
    put(F::PatientFirstName, PatientFirstName);
    put(F::PatientStreet, PatientStreet);
    put(F::PatientCity, PatientCity);
    put(F::PatientState, PatientState);
    put(F::PatientZip, PatientZip);
    put(F::PatientZipExtension, PatientZipExtension);
    put(F::PatientPhone, PatientPhone);
    put(F::PatientBirthDate, PatientBirthDate);
    mark(PatientSex, {F::PatientMale, F::PatientFemale});
    mark(Relationship, {F::RelationSelf, F::RelationSpouse, F::RelationChild, F::RelationOther});
    mark(MaritalStatus, {F::Single, F::Married, F::OtherStatus});
    mark(Employment, {F::Employed, F::FullTimeStudent, F::PartTimeStudent});
    put(F::OtherInsuredName, OtherInsuredName);
    put(F::OtherInsuredPolicy, OtherInsuredPolicy);
    put(F::OtherInsuredBirthDate, OtherInsuredBirthDate);
    mark(OtherInsuredSex, {F::OtherInsuredMale, F::OtherInsuredFemale});
    put(F::OtherInsuredEmployer, OtherInsuredEmployer);
    put(F::OtherInsuredPlan, OtherInsuredPlan);
    mark(EmploymentRelated, {F::EmploymentYes, F::EmploymentNo});
    mark(AutoAccident, {F::AutoAccidentYes, F::AutoAccidentNo});
    mark(OtherAccident, {F::OtherAccidentYes, F::OtherAccidentNo});
    put(F::LocalUse10d, LocalUse10d);
    put(F::InsuredId, InsuredId);
    put(F::InsuredName, InsuredName);
    put(F::InsuredStreet, InsuredStreet);
    put(F::InsuredCity, InsuredCity);
    put(F::InsuredState, InsuredState);
    put(F::InsuredZip, InsuredZip);
    put(F::InsuredPhone, InsuredPhone);
    put(F::InsuredPolicyGroup, InsuredPolicyGroup);
    put(F::InsuredBirthDate, InsuredBirthDate);
    mark(InsuredSex, {F::InsuredMale, F::InsuredFemale});
    put(F::InsuredEmployer, InsuredEmployer);
    put(F::InsuredPlan, InsuredPlan);
    mark(AnotherPlan, {F::AnotherPlanYes, F::AnotherPlanNo});
    put(F::PatientSignature, PatientSignature);
    put(F::PatientSignatureDate, PatientSignatureDate);
    put(F::InsuredSignature, InsuredSignature);
    put(F::CurrentIllnessDate, CurrentIllnessDate);
    put(F::SimilarIllnessDate, SimilarIllnessDate);
    put(F::UnableToWorkFrom, UnableToWorkFrom);
    put(F::UnableToWorkTo, UnableToWorkTo);
    put(F::ReferringPhysician, ReferringPhysician);
    put(F::ReferringPhysicianId, ReferringPhysicianId);
    put(F::HospitalizedFrom, HospitalizedFrom);
    put(F::HospitalizedTo, HospitalizedTo);
    put(F::LocalUse19, LocalUse19);
    mark(OutsideLab, {F::OutsideLabYes, F::OutsideLabNo});
    // Written as the field shows it, whichever OutsideLab box is ticked, or none.
    put(F::OutsideLabCharges, OutsideLabCharges);
    put(F::ResubmissionCode, ResubmissionCode);
    put(F::OriginalReference, OriginalReference);
    put(F::PriorAuthorization, PriorAuthorization);
    // Counts on the four diagnosis places following one another from F::Diagnosis1.
    for (int i = 0; i < 4; ++i)
        v[F::Diagnosis1 + i] = diagnoses[i];
    // All six rows are copied, empty ones included. The casts take the column number as it is, so
    // the columns of lines and charges must keep the order of F::LineColumn and F::ChargeColumn.
    for (int r = 0; r < ServiceRows; ++r) {
        for (int c = 0; c < LineColumns; ++c)
            v[F::serviceLine(r, F::LineColumn(c))] = lines[r][c];
        for (int c = 0; c < ChargeColumns; ++c)
            v[F::serviceCharge(r, F::ChargeColumn(c))] = charges[r][c];
    }
    put(F::FederalTaxId, FederalTaxId);
    // One mark covers both kinds, so SSN and EIN can never be ticked together.
    mark(TaxIdKind, {F::TaxIdSsn, F::TaxIdEin});
    put(F::PatientAccount, PatientAccount);
    mark(AcceptAssignment, {F::AcceptAssignmentYes, F::AcceptAssignmentNo});
    put(F::TotalCharge, TotalCharge);
    put(F::AmountPaid, AmountPaid);
    put(F::BalanceDue, BalanceDue);
    put(F::PhysicianSignature, PhysicianSignature);
    put(F::PhysicianSignatureDate, PhysicianSignatureDate);
    put(F::Facility, Facility);
    put(F::BillingPhysician, BillingPhysician);
    put(F::BillingPin, BillingPin);
    put(F::BillingGroup, BillingGroup);
    put(F::AutoAccidentPlace, AutoAccidentPlace);
    return v;
}
