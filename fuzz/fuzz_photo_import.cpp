// The photo import: a picture file the user chose (any format Qt reads),
// made into its working bitmap and thumbnail in memory. Whatever the file
// holds, it is stored with a 60 x 50 thumbnail or refused with a reason;
// a header that claims more than the largest picture taken is refused
// before it is decoded.

#include "fuzz/FuzzGuiApplication.h"
#include "fuzz/FuzzSupport.h"
#include "photo/gl/CRasterImage.h"
#include "photo/store/PhotoImport.h"

#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstring>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Chosen files are mostly named .jpg; the reader looks at the content
    // when the name is wrong.
    const QString path = zfuzz::scratchFile(QStringLiteral("chosen.jpg"));
    if (!zfuzz::writeScratch(path, reinterpret_cast<const char *>(data), size))
        return 0;
    // A header of many megapixels below the limit is a photo like any other
    // and only slows the run (each takes hundreds of megabytes and seconds
    // under the sanitizers); up to 4 megapixels, and the refusal of more
    // than the largest picture taken, are fuzzed.
    const auto costly = [](const QSize &size) {
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        return pixels > 4'000'000 && pixels <= CRasterImage::MaxPixels;
    };
    const QSize claimed = QImageReader(path).size();
    const bool refusedAtOnce =
        claimed.isValid() && qint64(claimed.width()) * claimed.height() > CRasterImage::MaxPixels;
    // A GIF is decoded onto its whole logical screen, which the reader's
    // size (the first frame's) does not tell.
    const bool gif = size >= 10 && std::memcmp(data, "GIF8", 4) == 0;
    if (!refusedAtOnce
        && (costly(claimed) || (gif && costly(QSize(data[6] | data[7] << 8, data[8] | data[9] << 8)))))
        return 0;
    const PhotoImport::ImportedPicture picture = PhotoImport::ImportPicture(path);
    if (picture.failure.isEmpty()) {
        require(picture.thumbnail.size() == QSize(60, 50));
        require(picture.thumbnail.depth() == 24);
    } else {
        require(picture.thumbnail.isNull());
    }
    return 0;
}
