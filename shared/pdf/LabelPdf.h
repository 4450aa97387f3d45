#pragma once

#include "shared/pdf/PdfDocument.h"

namespace zpdf {

// The sheet of 30 equal patient labels (see CPdfReport::WriteLabel).
void drawLabelSheet(PdfDocument &doc, const QStringList &values);

} // namespace zpdf
