#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Windows bitmap files as the photo program writes them (thumbnails and
// its working bitmap):
//
//   offset  width  field
//        0  2      "BM"
//        2  4      file size = 14 + 40 + 4 x table entries + image size
//        6  2 + 2  reserved, 0
//       10  4      pixel offset = 14 + 40 + 4 x table entries
//       14  40     information header: 40, width, height (rows bottom-up),
//                  planes 1, bits a pixel, no compression, the image size,
//                  0, 0, colours used = table entries (0 for 24 bits), 0
//       54  4 x n  colour table (blue, green, red, 0): 2 entries for 1 bit,
//                  256 for 8 bits, none for 24 bits
//        .         the pixel rows, bottom row first, each padded to 4 bytes:
//                  ((bits a pixel x width + 31) / 32) x 4 bytes a row
//
// A one-bit image (QImage::Format_Mono) is written with 1 bit a pixel, an
// indexed image with 8, every other with 24 (blue, green, red).
QByteArray bitmapFileBytes(const QImage &image);

// Writes the file, a row at a time, in the place of what stands at path
// (whole or not at all, never through a link: zos::replaceFile); 0 when
// written, non-zero when the image is empty or the file cannot be written
// whole.
int SaveBitmapFile(const QImage &image, const QString &path);

// The same for packed rows of red, green and blue, bottom row first (as
// CRasterImage holds them): a 24-bit file.
int SaveRgbBitmapFile(const unsigned char *rows, int width, int height, const QString &path);
// That file's bytes, made in memory in one allocation of the file's size.
QByteArray rgbBitmapFileBytes(const unsigned char *rows, int width, int height);
