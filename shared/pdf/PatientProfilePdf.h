#pragma once

#include "shared/pdf/PdfDocument.h"

#include <QFont>

namespace zpdf {

// The "Patient Profile" sheet of one profile record (see
// CPdfReport::WritePatientProfile) on the document's first page; a free
// text longer than the sheet holds goes on further pages.
void drawPatientProfile(PdfDocument &doc, const QStringList &record, const QFont &editFont,
                        const QString &headerText);

} // namespace zpdf
