#include "photo/store/CDib.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr int FileHeaderSize = 14;
constexpr quint16 BitmapType = 0x4D42;   // "BM"

} // namespace

void CDib::clear()
{
    m_info.clear();
    m_bits.clear();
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
    int colours = int(used);
    if (!used) {
        switch (bitsPerPixel()) {
        case 1: colours = 2; break;
        case 4: colours = 16; break;
        case 8: colours = 256; break;
        default: colours = 0; break;
        }
    }
    // The table follows a 40-byte header; the block holds room for 256.
    colours = std::min(colours, 256);
    for (int i = 0; i < colours; ++i) {
        const uchar *e = reinterpret_cast<const uchar *>(m_info.constData() + 40 + 4 * i);
        m_palette.append(qRgb(e[2], e[1], e[0]));
    }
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
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}
