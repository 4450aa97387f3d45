#include "photo/gl/SaveBitmapFile.h"

#include "platform/os/ReplaceFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

void put16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

void put32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

// Writes header, colour table and rows (row(i, buffer) fills the i-th row
// of the file, bottom row first, into a buffer of rowBytes zeros) without
// holding the whole file in memory.
bool writeBitmap(QIODevice &out, int width, int height, int bits, const QList<QRgb> &table,
                 const std::function<void(int, char *)> &row)
{
    const int entries = bits == 1 ? 2 : bits == 8 ? 256 : 0;
    const quint32 rowBytes = ((quint32(bits) * quint32(width) + 31) / 32) * 4;
    const quint32 imageSize = rowBytes * quint32(height);
    const quint32 pixelOffset = 14 + 40 + 4 * quint32(entries);

    QByteArray head(qsizetype(pixelOffset), '\0');
    char *h = head.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, pixelOffset + imageSize);
    put32(h + 10, pixelOffset);
    put32(h + 14, 40);
    put32(h + 18, quint32(width));
    put32(h + 22, quint32(height));
    put16(h + 26, 1);
    put16(h + 28, quint16(bits));
    put32(h + 34, imageSize);
    put32(h + 46, quint32(entries));
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < table.size() ? table.at(i) : qRgb(0, 0, 0);
        char *e = h + 54 + 4 * i;
        e[0] = char(qBlue(c));
        e[1] = char(qGreen(c));
        e[2] = char(qRed(c));
    }
    if (out.write(head) != head.size())
        return false;
    QByteArray buffer(qsizetype(rowBytes), '\0');
    for (int i = 0; i < height; ++i) {
        std::memset(buffer.data(), 0, rowBytes);
        row(i, buffer.data());
        if (out.write(buffer) != buffer.size())
            return false;
    }
    return true;
}

// One row of packed red, green and blue as the file holds it: blue, green, red.
void rgbRow(const unsigned char *line, int width, char *row)
{
    for (int x = 0; x < width; ++x) {
        row[3 * x] = char(line[3 * x + 2]);
        row[3 * x + 1] = char(line[3 * x + 1]);
        row[3 * x + 2] = char(line[3 * x]);
    }
}

bool writeImage(QIODevice &out, const QImage &source)
{
    if (source.isNull())
        return false;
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
    const int width = image.width();
    const int height = image.height();
    return writeBitmap(out, width, height, bits, image.colorTable(), [&](int i, char *row) {
        const uchar *line = image.constScanLine(height - 1 - i);
        if (bits == 24) {
            rgbRow(line, width, row);
        } else {
            // One and eight bits a pixel are stored in the file's own order.
            std::memcpy(row, line, size_t(bits * width + 7) / 8);
        }
    });
}

} // namespace

QByteArray bitmapFileBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeImage(buffer, image))
        return {};
    return bytes;
}

namespace {

// Writes the file in the place of path, whole or not at all and never
// through a link or into another file put at its name (zos::replaceFile):
// the rows written into the new file by write.
int replaced(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    return zos::replaceFile(path,
                            [&write](int fd, const QByteArray &) {
                                QFile file;
                                if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                                    ::close(fd);
                                    return EIO;
                                }
                                const bool written = write(file) && file.flush();
                                file.close();
                                return written ? 0 : EIO;
                            })
               ? 0
               : 1;
}

} // namespace

int SaveBitmapFile(const QImage &image, const QString &path)
{
    if (image.isNull())
        return 1;
    return replaced(path, [&image](QIODevice &file) { return writeImage(file, image); });
}

int SaveRgbBitmapFile(const unsigned char *rows, int width, int height, const QString &path)
{
    if (!rows || width <= 0 || height <= 0)
        return 1;
    const size_t stride = size_t(width) * 3;
    return replaced(path, [&](QIODevice &file) {
        return writeBitmap(file, width, height, 24, {},
                           [&](int i, char *row) { rgbRow(rows + stride * size_t(i), width, row); });
    });
}

QByteArray rgbBitmapFileBytes(const unsigned char *rows, int width, int height)
{
    if (!rows || width <= 0 || height <= 0)
        return {};
    // Room for the whole file from the start, each row written in its
    // place: a photo's bitmap is never copied while it is made.
    QByteArray bytes;
    bytes.reserve(14 + 40 + ((24 * qsizetype(width) + 31) / 32) * 4 * height);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const size_t stride = size_t(width) * 3;
    if (!writeBitmap(buffer, width, height, 24, {},
                     [&](int i, char *row) { rgbRow(rows + stride * size_t(i), width, row); }))
        return {};
    return bytes;
}
