#pragma once

#include "shared/pdf/PdfDocument.h"

#include <QFont>

namespace zpdf {

// The "Progress Notes " page of one visit (see
// CPdfReport::WriteProgressNotes); a note longer than the page continues
// on further pages.
void drawProgressNotes(PdfDocument &doc, const QStringList &visit, const QFont &editFont, const QString &headerText);

} // namespace zpdf
