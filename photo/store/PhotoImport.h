#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The photo import: a picture the user chose, read and made into its
// thumbnail, all in memory, before anything of it is written.
namespace PhotoImport {

// Reads the picture (any format Qt reads, up to CRasterImage::MaxPixels)
// and makes its working bitmap: a 24-bit bitmap file's bytes, held in
// memory by the one add that made it, so that no other add, on this or
// another workstation, can ever write into it. Empty, with the reason in
// *failure, when the picture cannot be read or is too large.
QByteArray ConvertToBitmap(const QString &picturePath, QString *failure);

// Stretches a bitmap file's bytes onto 60 x 50 pixels (nearest pixel, as a
// colour-on-colour stretch does), keeping the bitmap's depth and colour
// table. Null when the bytes are no bitmap that can be read.
QImage MakeThumbnail(const QByteArray &bitmap);

// Both: the thumbnail of the picture, or why there is none (the picture
// cannot be read, is too large, ...), in a sentence that names the file.
struct ImportedPicture
{
    QImage thumbnail;
    QString failure;
};
ImportedPicture ImportPicture(const QString &picturePath);

} // namespace PhotoImport
