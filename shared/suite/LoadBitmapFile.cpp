#include "shared/suite/LoadBitmapFile.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace zshared {

bool LoadBitmapFile(const QString &path, QPixmap *bitmap, QList<QRgb> *palette)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(14);
    if (header.size() < 14 || qFromLittleEndian<quint16>(header.constData()) != 19778)
        return false;
    const QByteArray rest = file.read(file.size() - 14);
    if (rest.size() < file.size() - 14 || rest.size() < 40)
        return false;

    const char *info = rest.constData();
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(info + 14);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(info + 32);
    const quint64 colours = coloursUsed ? coloursUsed : (quint64(1) << (bitsPerPixel & 31));

    QList<QRgb> table;
    const bool wantTable = palette && colours <= 256 && rest.size() >= qsizetype(40 + 4 * colours);
    if (wantTable) {
        // Stored blue, green, red, reserved.
        for (quint64 i = 0; i < colours; ++i) {
            const uchar *e = reinterpret_cast<const uchar *>(info + 40 + 4 * i);
            table.append(qRgb(e[2], e[1], e[0]));
        }
    }

    QImage image;
    if (!image.loadFromData(header + rest, "BMP"))
        return false;
    if (bitmap)
        *bitmap = QPixmap::fromImage(image);
    if (wantTable)
        *palette = table;
    return true;
}

} // namespace zshared
