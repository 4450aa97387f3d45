/*
 * Refuses pictures whose size would cost too much to decode. The header check and the check after
 * decoding share one judgement, so both apply the same limits in the same order; readPicture runs
 * them around the decoding and drops an image that fails the second.
 */
#include "shared/suite/PictureLimits.h"

#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace zshared {

namespace {

PictureSize judge(const QSize &canvas, qint64 fileBytes)
{
    PictureSize size;
    size.canvas = canvas;
    size.fileBytes = fileBytes;
    // An unknown size keeps the verdict Fits, so that the picture goes on to be decoded and is
    // judged by its real size then.
    if (!canvas.isValid())
        return size;
    // Widened before multiplying, as two large sides overflow an int. The file test divides the
    // pixels rather than multiplying the bytes: a file of 1000 bytes is refused from 65,536,000
    // pixels on. A file size of 0 skips that test.
    const qint64 pixels = qint64(canvas.width()) * canvas.height();
    if (pixels > MaxPicturePixels)
        size.verdict = PictureSize::TooManyPixels;
    else if (canvas.width() > MaxPictureSide || canvas.height() > MaxPictureSide)
        size.verdict = PictureSize::SideTooLong;
    else if (fileBytes > 0 && pixels / MaxPixelsPerFileByte >= fileBytes)
        size.verdict = PictureSize::MoreThanItsFile;
    return size;
}

// A GIF's logical screen (bytes 6 to 9 of the file), or an invalid size.
QSize gifScreen(QIODevice *device)
{
    // Peeking leaves the device's position alone, so the reader still finds the start of the
    // picture.
    const QByteArray head = device->peek(10);
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return {};
    const uchar *bytes = reinterpret_cast<const uchar *>(head.constData());
    return QSize(qFromLittleEndian<quint16>(bytes + 6), qFromLittleEndian<quint16>(bytes + 8));
}

} // namespace

QString PictureSize::refusal(const QString &path) const
{
    const QString pixels = QStringLiteral("%1 x %2 pixels").arg(canvas.width()).arg(canvas.height());
    switch (verdict) {
    case Fits:
        break;
    case TooManyPixels:
        return QStringLiteral("The picture %1 is too large: %2. Pictures of up to %3 megapixels can be used.")
            .arg(path, pixels)
            .arg(MaxPicturePixels / 1'000'000);
    case SideTooLong:
        return QStringLiteral("The picture %1 is too large: %2. Pictures with sides of up to %3 pixels can be used.")
            .arg(path, pixels)
            .arg(MaxPictureSide);
    case MoreThanItsFile:
        return QStringLiteral("The picture %1 is too large for its file: %2 cannot come from %3 bytes, so it is not "
                              "a picture that can be used.")
            .arg(path, pixels)
            .arg(fileBytes);
    }
    return {};
}

PictureSize checkPictureHeader(QImageReader &reader)
{
    QIODevice *device = reader.device();
    const QSize header = reader.size();
    // QSize() when the reader cannot tell.
    QSize canvas;
    // QSize() is -1 x -1, which the absolute values would turn into a believable 1 x 1.
    if (header != QSize())
        canvas = QSize(std::abs(header.width()), std::abs(header.height()));
    qint64 fileBytes = 0;
    if (device && (device->isOpen() || device->open(QIODevice::ReadOnly))) {
        fileBytes = device->size();
        const QSize screen = gifScreen(device);
        // expandedTo takes the larger of each side separately: a 10 x 200 frame on a 100 x 100
        // screen counts as 100 x 200.
        if (screen.isValid())
            canvas = canvas.isValid() ? canvas.expandedTo(screen) : screen;
    }
    return judge(canvas, fileBytes);
}

PictureSize checkDecodedPicture(const QSize &decoded, qint64 fileBytes)
{
    return judge(decoded, fileBytes);
}

// The limit is in megabytes: 480,000,000 bytes divide to 457, and the 1 added makes up for the
// part cut off, giving 458.
void limitPictureReaders()
{
    // Qt decodes a photo into four bytes a pixel.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 1);
}

QImage readPicture(QImageReader &reader, PictureSize *size)
{
    PictureSize checked = checkPictureHeader(reader);
    QImage image;
    if (checked.fits()) {
        limitPictureReaders();
        image = reader.read();
        if (!image.isNull()) {
            // Judges the real size against the file size found by the header check, which matters
            // most where the header told no size.
            checked = checkDecodedPicture(image.size(), checked.fileBytes);
            if (!checked.fits())
                image = QImage();
        }
    }
    if (size)
        *size = checked;
    return image;
}

} // namespace zshared
