#pragma once

// The positions of the lists that the billing forms hand to the one-page
// billing writers of CPdfReport (WriteInvoice, WriteFeeProposal,
// WriteInsuranceBill). A form fills the list by these names; a position it
// does not fill, or one past the end of its list, reads as empty. The
// order is that of the stored tables' columns, so a form fills most of a
// list column by column.

namespace zpdf {

// The cash invoice: the ChargesHistory columns as the invoice form shows
// them, then its two addresses.
namespace CashInvoiceValues {
enum Index : int {
    PatientId, // not drawn
    InvoiceDate,
    InvoiceNumber,
    // Five service lines of date, procedure, doctor and amount (the amount
    // is not drawn); see the functions below.
    Service1Date,
    Service1Procedure,
    Service1Doctor,
    Service1Amount,
    Service2Date,
    Service2Procedure,
    Service2Doctor,
    Service2Amount,
    Service3Date,
    Service3Procedure,
    Service3Doctor,
    Service3Amount,
    Service4Date,
    Service4Procedure,
    Service4Doctor,
    Service4Amount,
    Service5Date,
    Service5Procedure,
    Service5Doctor,
    Service5Amount,
    // The seven fee rows, beside the fee captions of the office type.
    SurgeonFee,
    OrFee,
    AnesthesiaFee,
    Implants,
    Laboratory,
    Others,
    SubTotal,
    PaymentDate,
    PaymentAmount,
    PastDueDate,
    PastDueAmount,
    DueDate,
    DueAmount,
    Notes,    // the invoice note
    BillTo,   // lines joined by CR LF
    BillFrom, // the office's name and address, lines joined by CR LF
    Count
};
// Service line r (0 to 4).
constexpr int serviceDate(int r)
{
    return Service1Date + 4 * r;
}
constexpr int serviceProcedure(int r)
{
    return Service1Procedure + 4 * r;
}
constexpr int serviceDoctor(int r)
{
    return Service1Doctor + 4 * r;
}
constexpr int serviceAmount(int r)
{
    return Service1Amount + 4 * r;
}
// Fee row r (0 to 6): the six fees, then the sub-total.
constexpr int fee(int r)
{
    return SurgeonFee + r;
}
} // namespace CashInvoiceValues

// The fee proposal of a price quote: the PriceQuotes columns as the quotes
// form shows them (the payment and due rows are not drawn), then the
// patient's name.
namespace FeeProposalValues {
enum Index : int {
    PatientId, // not drawn
    QuoteDate,
    QuoteNumber,
    Service1Date,
    Service1Procedure,
    Service1Doctor,
    Service1Amount, // not drawn, as every service amount
    Service2Date,
    Service2Procedure,
    Service2Doctor,
    Service2Amount,
    Service3Date,
    Service3Procedure,
    Service3Doctor,
    Service3Amount,
    Service4Date,
    Service4Procedure,
    Service4Doctor,
    Service4Amount,
    Service5Date,
    Service5Procedure,
    Service5Doctor,
    Service5Amount,
    SurgeonFee,
    OrFee,
    AnesthesiaFee,
    Implants,
    Laboratory,
    Others,
    SubTotal,
    PaymentDate, // 30 to 35 are not drawn
    PaymentAmount,
    PastDueDate,
    PastDueAmount,
    DueDate,
    DueAmount,
    Notes,
    PatientName,
    Count
};
constexpr int serviceDate(int r)
{
    return Service1Date + 4 * r;
}
constexpr int serviceProcedure(int r)
{
    return Service1Procedure + 4 * r;
}
constexpr int serviceDoctor(int r)
{
    return Service1Doctor + 4 * r;
}
constexpr int serviceAmount(int r)
{
    return Service1Amount + 4 * r;
}
constexpr int fee(int r)
{
    return SurgeonFee + r;
}
} // namespace FeeProposalValues

// The two fee documents share their page, so the places they share agree.
static_assert(int(CashInvoiceValues::Service1Date) == int(FeeProposalValues::Service1Date)
              && int(CashInvoiceValues::SurgeonFee) == int(FeeProposalValues::SurgeonFee)
              && int(CashInvoiceValues::Notes) == int(FeeProposalValues::Notes)
              && int(CashInvoiceValues::BillTo) == int(FeeProposalValues::PatientName) && CashInvoiceValues::Count == 39
              && FeeProposalValues::Count == 38);

// The insurance billing statement: the PatientFinancial columns as the
// insurance invoice form shows them, then the patient's name.
namespace InsuranceBillValues {
enum Index : int {
    PatientId,
    InvoiceDate,
    InvoiceNumber,
    CompanyName,
    CompanyType,
    DateOfVerification,
    ProposedDateOfService,
    PreAuthorizationRequired,
    PreAuthorization,
    PreExistingClause,
    SecondOpinion,
    VerifiedBy,
    // Five diagnoses, then five procedures: a description and a code each.
    Diagnosis1Description,
    Diagnosis1Code,
    Diagnosis2Description,
    Diagnosis2Code,
    Diagnosis3Description,
    Diagnosis3Code,
    Diagnosis4Description,
    Diagnosis4Code,
    Diagnosis5Description,
    Diagnosis5Code,
    Procedure1Description,
    Procedure1Code,
    Procedure2Description,
    Procedure2Code,
    Procedure3Description,
    Procedure3Code,
    Procedure4Description,
    Procedure4Code,
    Procedure5Description,
    Procedure5Code,
    // Five service lines of date, procedure, provider and amount.
    Service1Date,
    Service1Procedure,
    Service1Provider,
    Service1Amount,
    Service2Date,
    Service2Procedure,
    Service2Provider,
    Service2Amount,
    Service3Date,
    Service3Procedure,
    Service3Provider,
    Service3Amount,
    Service4Date,
    Service4Procedure,
    Service4Provider,
    Service4Amount,
    Service5Date,
    Service5Procedure,
    Service5Provider,
    Service5Amount,
    // Seven tracking rows of a date and an amount.
    BillSubmittedDate,
    BillSubmittedAmount,
    PaymentReceivedDate,
    PaymentReceivedAmount,
    AppliedDiscountDate,
    AppliedDiscountAmount,
    PatientResponsibilityDate, // not drawn
    PatientResponsibilityAmount,
    PreviousBalanceDate,
    PreviousBalanceAmount,
    PatientPaymentDate,
    PatientPaymentAmount,
    BalanceDueDate,
    BalanceDueAmount,
    Notes,
    LastName,
    MiddleInitial, // not drawn
    FirstName,
    Count
};
// Code k (0 to 9): the five diagnoses, then the five procedures.
constexpr int codeDescription(int k)
{
    return Diagnosis1Description + 2 * k;
}
constexpr int code(int k)
{
    return Diagnosis1Code + 2 * k;
}
// Service line r (0 to 4).
constexpr int serviceDate(int r)
{
    return Service1Date + 4 * r;
}
constexpr int serviceProcedure(int r)
{
    return Service1Procedure + 4 * r;
}
constexpr int serviceProvider(int r)
{
    return Service1Provider + 4 * r;
}
constexpr int serviceAmount(int r)
{
    return Service1Amount + 4 * r;
}
// Tracking row j (0 to 6, Bill Submitted to Balance Due).
constexpr int trackingDate(int j)
{
    return BillSubmittedDate + 2 * j;
}
constexpr int trackingAmount(int j)
{
    return BillSubmittedAmount + 2 * j;
}
} // namespace InsuranceBillValues

static_assert(InsuranceBillValues::Procedure1Description == InsuranceBillValues::codeDescription(5)
              && InsuranceBillValues::Notes == 66 && InsuranceBillValues::Count == 70);

} // namespace zpdf
