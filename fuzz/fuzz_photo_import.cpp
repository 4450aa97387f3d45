// The photo import: a picture file the user chose (any format Qt reads),
// made into its working bitmap and thumbnail in memory. Whatever the file
// holds, it is stored with a 60 x 50 thumbnail or refused with a reason;
// a picture whose canvas is beyond the limits (more than the largest
// picture taken, or than its file can hold) is refused for its size before
// it is decoded.

#include "fuzz/FuzzGuiApplication.h"
#include "fuzz/FuzzSupport.h"
#include "photo/store/PhotoImport.h"
#include "shared/suite/PictureLimits.h"

#include <QImageReader>

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Chosen files are mostly named .jpg; the reader looks at the content
    // when the name is wrong.
    const QString path = zfuzz::scratchFile(QStringLiteral("chosen.jpg"));
    if (!zfuzz::writeScratch(path, reinterpret_cast<const char *>(data), size))
        return 0;
    // A picture of many megapixels within the limits is a photo like any
    // other and only slows the run (each takes hundreds of megabytes and
    // seconds under the sanitizers); up to 4 megapixels, and the refusal of
    // every picture beyond the limits, are fuzzed.
    QImageReader reader(path);
    const zshared::PictureSize claimed = zshared::checkPictureHeader(reader);
    if (claimed.fits() && claimed.canvas.isValid()
        && qint64(claimed.canvas.width()) * claimed.canvas.height() > 4'000'000)
        return 0;
    const PhotoImport::ImportedPicture picture = PhotoImport::ImportPicture(path);
    // A picture beyond the limits is refused for its size, and says so.
    if (!claimed.fits())
        require(picture.failure == claimed.refusal(path));
    if (picture.failure.isEmpty()) {
        require(picture.thumbnail.size() == QSize(60, 50));
        require(picture.thumbnail.depth() == 24);
    } else {
        require(picture.thumbnail.isNull());
    }
    return 0;
}
