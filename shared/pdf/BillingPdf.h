#pragma once

#include "shared/pdf/PdfDocument.h"

#include <QFont>

namespace zpdf {

// The seven fee captions of the fee proposal and the cash invoice: office
// type 2 (general medical office) numbers the fees, any other type is the
// surgical office's.
QStringList feeCaptions(int officeType);

// The one-page billing documents (see CPdfReport::WriteFeeProposal,
// WriteInvoice, WriteInsuranceBill); notes longer than their page
// continue on further pages.
void drawFeeProposal(PdfDocument &doc, const QStringList &values, const QFont &editFont, int officeType,
                     const QString &headerText);
void drawInvoice(PdfDocument &doc, const QStringList &values, const QFont &editFont, int officeType,
                 const QString &headerText);
void drawInsuranceBill(PdfDocument &doc, const QStringList &values, const QFont &editFont,
                       const QString &headerText);

} // namespace zpdf
