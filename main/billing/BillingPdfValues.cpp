#include "main/billing/BillingPdfValues.h"

namespace zbilling {

namespace {

constexpr int ValueCount = 200;

QStringList feeDocumentValues(const FeeDocumentTexts &doc, const QString &name, const QString &billFrom)
{
    QStringList v(ValueCount);
    v[0] = doc.patientId;
    v[1] = doc.date;
    v[2] = doc.number;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            v[3 + 4 * r + c] = doc.cells[r][c];
    for (int r = 6; r <= 11; ++r)
        v[23 + r - 6] = doc.cells[r][3];
    v[29] = doc.cells[13][3];
    v[30] = doc.cells[14][0];
    v[31] = doc.cells[14][3];
    v[32] = doc.cells[15][0];
    v[33] = doc.cells[15][3];
    v[34] = doc.cells[16][0];
    v[35] = doc.cells[16][3];
    v[36] = doc.notes;
    v[37] = name;
    v[38] = billFrom;
    return v;
}

} // namespace

QStringList cashInvoiceValues(const FeeDocumentTexts &invoice)
{
    return feeDocumentValues(invoice, invoice.billTo, invoice.billFrom);
}

QStringList feeProposalValues(const FeeDocumentTexts &quote)
{
    return feeDocumentValues(quote, quote.patientName, QString());
}

QStringList insuranceBillValues(const InsuranceBillTexts &bill)
{
    QStringList v(ValueCount);
    v[0] = bill.patientId;
    v[1] = bill.date;
    v[2] = bill.number;
    v[3] = bill.companyName;
    v[4] = bill.companyType;
    for (int i = 0; i < 7; ++i)
        v[5 + i] = bill.verification[i];
    for (int k = 0; k < 5; ++k) {
        v[12 + 2 * k] = bill.diagnosisDescriptions[k];
        v[13 + 2 * k] = bill.diagnosisCodes[k];
        v[22 + 2 * k] = bill.procedureDescriptions[k];
        v[23 + 2 * k] = bill.procedureCodes[k];
    }
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 4; ++c)
            v[32 + 4 * k + c] = bill.tracking[k][c];
    for (int j = 0; j < 7; ++j) {
        v[52 + 2 * j] = bill.tracking[5 + j][0];
        v[53 + 2 * j] = bill.tracking[5 + j][3];
    }
    v[66] = bill.notes;
    v[67] = bill.lastName;
    v[68] = bill.middleInitial;
    v[69] = bill.firstName;
    return v;
}

} // namespace zbilling
