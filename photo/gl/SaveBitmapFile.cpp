#include "photo/gl/SaveBitmapFile.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

QByteArray bitmapFileBytes(const QImage &source)
{
    if (source.isNull())
        return {};
    QImage image = source;
    int bits = 24;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        bits = 1;
        image = image.convertToFormat(QImage::Format_Mono);
    } else if (image.format() == QImage::Format_Indexed8) {
        bits = 8;
    } else {
        image = image.convertToFormat(QImage::Format_RGB888);
    }
    const int entries = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    const quint32 width = quint32(image.width());
    const quint32 height = quint32(image.height());
    const quint32 rowBytes = ((bits * width + 31) / 32) * 4;
    const quint32 imageSize = rowBytes * height;
    const quint32 pixelOffset = 14 + 40 + 4 * entries;

    QByteArray bytes(qsizetype(pixelOffset) + imageSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, pixelOffset + imageSize);
    put32(bytes, 10, pixelOffset);

    put32(bytes, 14, 40);
    put32(bytes, 18, width);
    put32(bytes, 22, height);
    put16(bytes, 26, 1);
    put16(bytes, 28, quint16(bits));
    put32(bytes, 30, 0);
    put32(bytes, 34, imageSize);
    put32(bytes, 46, quint32(entries));

    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < table.size() ? table.at(i) : qRgb(0, 0, 0);
        char *e = bytes.data() + 54 + 4 * i;
        e[0] = char(qBlue(c));
        e[1] = char(qGreen(c));
        e[2] = char(qRed(c));
    }

    for (quint32 y = 0; y < height; ++y) {
        char *row = bytes.data() + pixelOffset + rowBytes * (height - 1 - y);
        const uchar *line = image.constScanLine(int(y));
        if (bits == 24) {
            for (quint32 x = 0; x < width; ++x) {
                row[3 * x] = char(line[3 * x + 2]);
                row[3 * x + 1] = char(line[3 * x + 1]);
                row[3 * x + 2] = char(line[3 * x]);
            }
        } else {
            // One and eight bits a pixel are stored in the file's own order.
            std::memcpy(row, line, (bits * width + 7) / 8);
        }
    }
    return bytes;
}

int SaveBitmapFile(const QImage &image, const QString &path)
{
    const QByteArray bytes = bitmapFileBytes(image);
    if (bytes.isEmpty())
        return 1;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    if (file.write(bytes) != bytes.size())
        return 1;
    return file.flush() ? 0 : 1;
}
