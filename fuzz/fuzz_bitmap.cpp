// Pictures the programs load from the data folder ("console_bkg.bmp",
// "zenta_bkg.bmp", the claim form's picture): the loader must refuse what
// is no bitmap and never read past what it was given.

#include "fuzz/FuzzGuiApplication.h"
#include "fuzz/FuzzSupport.h"
#include "shared/suite/LoadBitmapFile.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = zfuzz::scratchFile(QStringLiteral("console_bkg.bmp"));
    if (!zfuzz::writeScratch(path, reinterpret_cast<const char *>(data), size))
        return 0;
    QImage picture;
    QList<QRgb> palette{qRgb(1, 2, 3)};
    QString refusal;
    const bool loaded = zshared::LoadBitmapImage(path, &picture, &palette, &refusal);
    if (!loaded) {
        // Left as they were.
        require(picture.isNull());
        require(palette == QList<QRgb>{qRgb(1, 2, 3)});
        return 0;
    }
    require(size >= 54 && data[0] == 'B' && data[1] == 'M');
    require(!picture.isNull());
    require(palette.size() <= 256);
    require(refusal.isEmpty());
    return 0;
}
