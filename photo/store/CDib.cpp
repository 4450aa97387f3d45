#include "photo/store/CDib.h"

#include "shared/suite/PictureLimits.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int FileHeaderSize = 14;
constexpr quint16 BitmapType = 0x4D42;   // "BM"
// The largest side the thumbnail maker walks itself. With it every row
// length and offset below fits 64 bits many times over, whatever the
// header claims; the pixel data must still be there for each row.
constexpr qint64 MaxSide = 1 << 20;

} // namespace

void CDib::clear()
{
    m_info.clear();
    m_bits.clear();
    m_file.clear();
    m_palette.clear();
    m_bitsOffset = 0;
}

qint64 CDib::Read(QIODevice &file)
{
    clear();
    const QByteArray header = file.read(FileHeaderSize);
    if (header.size() < FileHeaderSize || qFromLittleEndian<quint16>(header.constData()) != BitmapType)
        return 0;
    const quint32 offset = qFromLittleEndian<quint32>(header.constData() + 10);
    const qint64 length = file.size();
    if (offset < FileHeaderSize + 40 || qint64(offset) > length)
        return 0;
    // Room for a colour table of 256 entries behind the header, zeroed.
    QByteArray info(qsizetype(offset - FileHeaderSize + 1024), '\0');
    if (file.read(info.data(), offset - FileHeaderSize) != qint64(offset - FileHeaderSize))
        return 0;
    const QByteArray bits = file.read(length - offset);
    if (bits.size() != length - offset || bits.isEmpty())
        return 0;
    m_info = info;
    m_bits = bits;
    m_bitsOffset = offset;
    makePalette();
    return length;
}

qint64 CDib::Read(const QByteArray &file)
{
    clear();
    const qint64 length = file.size();
    if (length < FileHeaderSize || qFromLittleEndian<quint16>(file.constData()) != BitmapType)
        return 0;
    const quint32 offset = qFromLittleEndian<quint32>(file.constData() + 10);
    if (offset < FileHeaderSize + 40 || qint64(offset) >= length)
        return 0;
    // Room for a colour table of 256 entries behind the header, zeroed.
    QByteArray info(qsizetype(offset - FileHeaderSize + 1024), '\0');
    std::memcpy(info.data(), file.constData() + FileHeaderSize, offset - FileHeaderSize);
    m_info = info;
    // The pixels stay where they are: a photo's bitmap is not copied again.
    m_file = file;
    m_bits = QByteArray::fromRawData(m_file.constData() + offset, qsizetype(length - offset));
    m_bitsOffset = offset;
    makePalette();
    return length;
}

int CDib::width() const
{
    return m_info.size() >= 40 ? qFromLittleEndian<qint32>(m_info.constData() + 4) : 0;
}

int CDib::height() const
{
    return m_info.size() >= 40 ? qFromLittleEndian<qint32>(m_info.constData() + 8) : 0;
}

int CDib::bitsPerPixel() const
{
    return m_info.size() >= 40 ? qFromLittleEndian<quint16>(m_info.constData() + 14) : 0;
}

void CDib::makePalette()
{
    const quint32 used = qFromLittleEndian<quint32>(m_info.constData() + 32);
    // The table follows a 40-byte header; the block holds room for 256.
    int colours = int(std::min<quint32>(used, 256));
    if (!used) {
        switch (bitsPerPixel()) {
        case 1: colours = 2; break;
        case 4: colours = 16; break;
        case 8: colours = 256; break;
        default: colours = 0; break;
        }
    }
    for (int i = 0; i < colours; ++i) {
        const uchar *e = reinterpret_cast<const uchar *>(m_info.constData() + 40 + 4 * i);
        m_palette.append(qRgb(e[2], e[1], e[0]));
    }
}

QImage CDib::stretched(int targetWidth, int targetHeight) const
{
    if (isEmpty() || targetWidth <= 0 || targetHeight <= 0)
        return {};
    const int bits = bitsPerPixel();
    const quint32 compression = qFromLittleEndian<quint32>(m_info.constData() + 16);
    // Sizes from the file are taken as 64-bit numbers and bounded before
    // any arithmetic on them: a height of -2^31 or a row length times a
    // height beyond 2^63 must not wrap into a small, "valid" number.
    const qint64 sourceWidth = width();
    const qint64 storedHeight = height();
    const qint64 sourceHeight = storedHeight < 0 ? -storedHeight : storedHeight;
    const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
    // Packed or unusual bitmaps are unpacked by Qt's reader first, which
    // bounds what it allocates itself.
    const auto unpacked = [&] {
        const QImage whole = toImage();
        return whole.isNull() ? whole : whole.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    if (compression != 0 || !known)
        return unpacked();
    if (sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > MaxSide || sourceHeight > MaxSide)
        return {};
    const qint64 stride = ((bits * sourceWidth + 31) / 32) * 4;
    if (m_bits.size() / stride < sourceHeight)
        return unpacked();
    const uchar *pixels = reinterpret_cast<const uchar *>(m_bits.constData());
    // Rows are stored bottom-up unless the height is negative.
    const auto rowOf = [&](qint64 y) {
        const qint64 stored = storedHeight > 0 ? sourceHeight - 1 - y : y;
        return pixels + stride * stored;
    };
    QImage image;
    if (bits <= 8) {
        image = QImage(targetWidth, targetHeight, QImage::Format_Indexed8);
        QList<QRgb> table = m_palette;
        while (table.size() < (1 << bits))
            table << qRgb(0, 0, 0);
        image.setColorTable(table);
    } else {
        image = QImage(targetWidth, targetHeight, QImage::Format_RGB888);
    }
    for (int y = 0; y < targetHeight; ++y) {
        const uchar *source = rowOf(qint64(y) * sourceHeight / targetHeight);
        uchar *target = image.scanLine(y);
        for (int x = 0; x < targetWidth; ++x) {
            const qint64 sx = qint64(x) * sourceWidth / targetWidth;
            switch (bits) {
            case 1:
                target[x] = (source[sx / 8] >> (7 - sx % 8)) & 1;
                break;
            case 4:
                target[x] = (source[sx / 2] >> (sx % 2 ? 0 : 4)) & 0x0F;
                break;
            case 8:
                target[x] = source[sx];
                break;
            default: {
                const uchar *p = source + sx * (bits / 8);
                target[3 * x] = p[2];
                target[3 * x + 1] = p[1];
                target[3 * x + 2] = p[0];
            }
            }
        }
    }
    if (bits == 1)
        image = image.convertToFormat(QImage::Format_Mono);
    return image;
}

QImage CDib::toImage() const
{
    if (isEmpty())
        return {};
    QByteArray file(FileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(m_bitsOffset + m_bits.size()), file.data() + 2);
    qToLittleEndian<quint32>(m_bitsOffset, file.data() + 10);
    file += m_info.left(m_bitsOffset - FileHeaderSize);
    file += m_bits;
    // Within the suite's picture limits, judged before a pixel is decoded.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    return zshared::readPicture(reader);
}
