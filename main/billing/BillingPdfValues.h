#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The value lists the billing screens hand to the PDF writers: every text
// as the screen shows it at the moment the report is asked for, saved or
// not. Each list is built here and only here.
namespace zbilling {

// A cash invoice or a quote as shown: the charges grid's 17 rows of four
// displayed texts (Date, Procedure, Provider, Amount) and the texts around.
struct FeeDocumentTexts
{
    QString patientId;
    QString date;
    QString number;
    std::array<std::array<QString, 4>, 17> cells;
    QString notes;       // the printed note (never the invoice's internal note)
    QString billTo;      // cash invoice
    QString billFrom;    // cash invoice: the office header
    QString patientName; // quote
};

// CashInvoiceValues of CPdfReport::WriteInvoice (200 texts).
QStringList cashInvoiceValues(const FeeDocumentTexts &invoice);
// FeeProposalValues of CPdfReport::WriteFeeProposal (200 texts).
QStringList feeProposalValues(const FeeDocumentTexts &quote);

// An insurance invoice as shown.
struct InsuranceBillTexts
{
    QString patientId;
    QString date;
    QString number;
    QString companyName;
    QString companyType;
    std::array<QString, 7> verification; // verification grid rows 0-6
    std::array<QString, 5> diagnosisCodes;
    std::array<QString, 5> diagnosisDescriptions;
    std::array<QString, 5> procedureCodes;
    std::array<QString, 5> procedureDescriptions;
    std::array<std::array<QString, 4>, 12> tracking; // tracking grid: Date, Service, Provider, Amount
    QString notes;
    QString lastName;
    QString middleInitial;
    QString firstName;
};

// InsuranceBillValues of CPdfReport::WriteInsuranceBill (200 texts).
QStringList insuranceBillValues(const InsuranceBillTexts &bill);

} // namespace zbilling
