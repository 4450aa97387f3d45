#pragma once

#include <QString>
#include <QStringList>

// Sample values of the report writers, as the forms fill them.
namespace reportdata {

// A profile record of 93 texts (94 with freeText).
QStringList profileRecord(const QString &freeText = QString(), bool withFreeText = false);
// One visit of the progress notes.
QStringList visit(const QString &note, const QString &middleInitial = QStringLiteral("Q"));
// A cash invoice or price quote (200 texts, 0-38 filled).
QStringList feeDocument(const QString &notes = QStringLiteral("Payment due within 30 days."));
// An insurance invoice (200 texts, 0-69 filled).
QStringList insuranceBill(const QString &notes = QStringLiteral("Claim sent electronically."));
// A note of n numbered sentences of a few words each.
QString longNote(int sentences);

} // namespace reportdata
