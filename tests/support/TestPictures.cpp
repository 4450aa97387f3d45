/*
 * Writes single-colour JPEG files for tests, and can alter the size in a file's header so that it
 * claims other dimensions than its picture data holds.
 */
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace ztest {

QString writeJpeg(const QString &path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPG", 90);
    return path;
}

QString writeJpegClaiming(const QString &path, QSize claimed)
{
    const QString small = writeJpeg(path, QSize(16, 16), Qt::gray);
    QFile file(small);
    if (!file.open(QIODevice::ReadWrite))
        return path;
    QByteArray bytes = file.readAll();
    // The frame header (SOF0, FF C0): length, precision, then height and
    // width, two bytes each, most significant first.
    const qsizetype sof = bytes.indexOf(QByteArray::fromHex("ffc0"));
    if (sof >= 0 && sof + 9 <= bytes.size()) {
        // For a claimed 40000 by 30000, the height 30000 (0x7530) is stored as 75 30 and the width
        // 40000 (0x9C40) as 9C 40.
        bytes[sof + 5] = char(claimed.height() >> 8);
        bytes[sof + 6] = char(claimed.height());
        bytes[sof + 7] = char(claimed.width() >> 8);
        bytes[sof + 8] = char(claimed.width());
    }
    // readAll left the position at the end; from the start, the same number of bytes covers the
    // old content exactly.
    file.seek(0);
    file.write(bytes);
    return path;
}

} // namespace ztest
