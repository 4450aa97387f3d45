#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

class QIODevice;

// A Windows bitmap file read whole into memory: its information block
// (header and colour table), its pixel bits and its palette.
class CDib
{
public:
    // Reads a bitmap file from the device's current position. Returns the
    // file's length, or 0 (with nothing held) when it does not begin with
    // "BM" or is shorter than its header says.
    qint64 Read(QIODevice &file);
    // The same for a file's bytes already in memory, which are shared, not
    // copied.
    qint64 Read(const QByteArray &file);

    bool isEmpty() const { return m_bits.isEmpty(); }
    const QByteArray &info() const { return m_info; }
    const QByteArray &bits() const { return m_bits; }
    // The colour table as a palette: biClrUsed entries, or 2, 16 or 256 for
    // 1, 4 or 8 bits a pixel; none for other depths.
    const QList<QRgb> &palette() const { return m_palette; }
    int width() const;
    int height() const;
    int bitsPerPixel() const;

    // The bitmap as an image, for drawing (null when nothing is held).
    QImage toImage() const;
    // The bitmap stretched onto width x height pixels, each taken from the
    // source pixel it falls on (as a colour-on-colour stretch does), without
    // unpacking the whole picture. Bitmaps of up to 8 bits a pixel give an
    // indexed image with their palette (one bit stays one bit), deeper ones
    // 24 bits. Null when nothing is held.
    QImage stretched(int width, int height) const;

private:
    void clear();
    void makePalette();

    QByteArray m_info;
    QByteArray m_bits; // the pixels; a view into m_file when read from memory
    QByteArray m_file;
    QList<QRgb> m_palette;
    quint32 m_bitsOffset = 0;
};
