#pragma once

#include "shared/pdf/PdfDocument.h"

#include <QStringList>

namespace zpdf {

// The appointment card (CPdfReport::WriteAppointmentCard) on the
// document's first page.
void drawAppointmentCard(PdfDocument &doc, const QStringList &values, const QString &headerText);

} // namespace zpdf
