#pragma once

#include <QString>

// The numbers of the billing documents, all drawn from the one invoice
// counter of the Configuration table, and the order they are listed in.
namespace zbilling {

// Cash invoice: the patient identifier, "-INV" and the counter as it is
// ("SM000012-INV347"). Quote: the identifier, "-QOT-" and the counter
// ("SM000012-QOT-57"). Insurance invoice: the identifier, "-INV" and the
// number in six digits at least ("SM000042-INV000133"). A counter below 0
// (one that could not be read) gives no number: the empty text.
QString cashInvoiceNumber(const QString &patientId, qint64 counter);
QString quoteNumber(const QString &patientId, qint64 counter);
QString insuranceInvoiceNumber(const QString &patientId, qint64 number);

// Orders document numbers as the counter gave them: the text before the
// last run of digits, then that run as a number (so "SM000012-INV99" comes
// before "SM000012-INV100" and a seventh digit does not jump ahead), then
// the whole text. Negative, zero or positive as for QString::compare.
int compareDocumentNumbers(const QString &a, const QString &b);

} // namespace zbilling
