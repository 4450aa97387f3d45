#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace ztest {

// A JPEG file of that size, filled with one colour (a camera's photo of 45
// megapixels compresses to a few hundred kilobytes this way).
QString writeJpeg(const QString &path, QSize size, QColor colour);
// A small JPEG whose header claims that size, as a crafted or damaged file
// would: a reader that believes it allocates width x height pixels.
QString writeJpegClaiming(const QString &path, QSize claimed);

} // namespace ztest
