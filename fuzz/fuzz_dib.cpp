// The photo program's bitmap reader (the thumbnail maker reads each photo's
// working bitmap with it): whatever the header claims, it must never read
// outside the bytes it holds, nor let a size wrap.

#include "fuzz/FuzzGuiApplication.h"
#include "fuzz/FuzzSupport.h"
#include "photo/store/CDib.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    CDib dib;
    const qint64 length = dib.Read(file);
    // Read from memory (the thumbnail maker's way) it holds the same.
    CDib shared;
    require(shared.Read(bytes) == length && shared.bits() == dib.bits() && shared.palette() == dib.palette());
    if (length == 0) {
        // Nothing held.
        require(dib.isEmpty() && dib.palette().isEmpty());
        require(dib.stretched(60, 50).isNull());
        return 0;
    }
    require(length == qint64(size) && size >= 54 && data[0] == 'B' && data[1] == 'M');
    require(dib.palette().size() <= 256);
    for (const QSize target : {QSize(60, 50), QSize(7, 3)}) {
        const QImage thumbnail = dib.stretched(target.width(), target.height());
        require(thumbnail.isNull() || thumbnail.size() == target);
    }
    const QImage whole = dib.toImage();
    require(whole.isNull() || (whole.width() > 0 && whole.height() > 0));
    return 0;
}
