/*
 * Turns a picture file into a thumbnail in two steps, file to bitmap bytes and bytes to image; an
 * empty result of either ends the import with a failure text.
 */
#include "photo/store/PhotoImport.h"

#include "photo/gl/CRasterImage.h"
#include "photo/store/CDib.h"

namespace PhotoImport {

namespace {

constexpr int ThumbnailWidth = 60;
constexpr int ThumbnailHeight = 50;

} // namespace

QByteArray ConvertToBitmap(const QString &picturePath, QString *failure)
{
    CRasterImage image;
    QByteArray bitmap;
    if (image.Load(picturePath, CRasterImage::Rgb, 0) == 1)
        bitmap = image.SaveToMemory(CRasterImage::FormatBitmap);
    // Empty bytes stand for a failed load and a failed save alike.
    if (bitmap.isEmpty() && failure)
        *failure = image.GetLastErrorMessage();
    return bitmap;
}

QImage MakeThumbnail(const QByteArray &bitmap)
{
    CDib dib;
    if (dib.Read(bitmap) == 0)
        return {};
    // Proportions are not kept: 600 x 300 pixels also become 60 x 50.
    return dib.stretched(ThumbnailWidth, ThumbnailHeight);
}

ImportedPicture ImportPicture(const QString &picturePath)
{
    ImportedPicture result;
    const QByteArray bitmap = ConvertToBitmap(picturePath, &result.failure);
    if (bitmap.isEmpty()) {
        // The reason from the conversion wins; this general text only fills in for an empty one.
        if (result.failure.isEmpty())
            result.failure = picturePath + QStringLiteral(": Error in converting picture to bitmap.");
        return result;
    }
    result.thumbnail = MakeThumbnail(bitmap);
    if (result.thumbnail.isNull())
        result.failure = picturePath + QStringLiteral(": Error in coverting picture to thumbnail.");
    return result;
}

} // namespace PhotoImport
