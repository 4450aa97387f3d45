#pragma once

#include "shared/pdf/PdfDocument.h"

#include <QSizeF>

namespace zpdf {

// The size in points of the page that a claim form image of pixelSize
// gives: one point per pixel, as the claim layout was made for a 72-dpi
// image; an image that states another resolution (a scan or a drawing at
// 300 dpi) keeps its size on paper instead.
QSizeF hcfaPageSize(const QString &imagePath, QSize pixelSize);

// The claim page (see CPdfReport::WriteHcfa1500): the page takes the size
// of the form image at imagePath; with fullForm the image is drawn under
// the values and the margins are not used; otherwise the values move by
// the margins, counted in pixels of the image (on a page scaled from the
// image, scaled with it).
void drawHcfa1500(PdfDocument &doc, const QStringList &values, const QString &imagePath, bool fullForm,
                  double xMargin, double yMargin);

} // namespace zpdf
