#include "photo/gl/CRasterImage.h"

#include "photo/gl/SaveBitmapFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "shared/suite/PictureLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<quint64> g_nextId{1};

} // namespace

CRasterImage::CRasterImage() : m_id(g_nextId++) {}

QString CRasterImage::tooLargeMessage(const QString &path, const QSize &size)
{
    zshared::PictureSize tooLarge;
    tooLarge.verdict = zshared::PictureSize::TooManyPixels;
    tooLarge.canvas = size;
    return tooLarge.refusal(path);
}

int CRasterImage::Load(const QString &path, int format, int flags)
{
    Q_UNUSED(flags);
    if (format != Rgb) {
        m_error = QStringLiteral("Unsupported pixel format.");
        return 0;
    }
    // Only a regular file is read: a FIFO chosen or found in its place would
    // hold the program for good. A photo of the data folder (the program's
    // current folder) is read only as a file of the folder, never through a
    // link or a second name a member put in its place; a picture the user
    // chose elsewhere is read as the user's own.
    QFile file(path);
    bool notAFile = false;
    if (!zos::openChosenFile(file, QString(), &notAFile)) {
        // What the open answered for this file (the account's limit of open
        // files, a file it may not read), never the bare system's words.
        const int error = errno;
        m_error = notAFile
                      ? QStringLiteral("Cannot read the picture %1: it is not a file.").arg(path)
                      : QStringLiteral("Cannot read the picture %1: %2.").arg(path, zos::fileReadCause(path, error));
        return 0;
    }
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    reader.setDecideFormatFromContent(true);
    // Photos taken upright by a turned camera show upright.
    reader.setAutoTransform(true);
    // The size is judged before a pixel is decoded, on the canvas the
    // reader will decode into (not only the first image's size), so a
    // crafted header costs neither memory nor time; the readers' allocation
    // limit makes room for the largest picture taken, and no more.
    zshared::PictureSize size;
    QImage image = zshared::readPicture(reader, &size);
    if (!size.fits()) {
        m_error = size.refusal(path);
        return 0;
    }
    if (image.isNull()) {
        // A sound picture whose pixels found no memory to be decoded into
        // (the reader words that as data it could not read): the picture
        // it would have made is asked for once more, and where that memory
        // is not there either, the lack of memory is the cause.
        if (size.canvas.isValid() && QImage(size.canvas, QImage::Format_ARGB32).isNull()) {
            m_error = QStringLiteral("Cannot read the picture %1: there is not enough memory for it (closing other "
                                     "programs makes room).")
                          .arg(path);
            return 0;
        }
        m_error = QStringLiteral("Cannot read the picture %1: %2").arg(path, reader.errorString());
        return 0;
    }
    setImage(image);
    m_error.clear();
    return 1;
}

bool CRasterImage::CreateImage(int width, int height, int format)
{
    if (width <= 0 || height <= 0 || format != Rgb) {
        m_error = QStringLiteral("Bad image size or format.");
        return false;
    }
    m_width = width;
    m_height = height;
    m_format = format;
    m_data = QByteArray(qsizetype(width) * height * 3, '\0');
    m_error.clear();
    return true;
}

void CRasterImage::setImage(const QImage &image)
{
    m_width = image.width();
    m_height = image.height();
    m_format = Rgb;
    const qsizetype row = qsizetype(m_width) * 3;
    m_data = QByteArray();
    m_data.resize(row * m_height);
    // Qt pads each row to four bytes and begins at the top; ours are packed
    // and begin at the bottom, as OpenGL takes them. A camera's photo (Qt
    // reads a JPEG as 32-bit pixels) is taken a pixel at a time, any other
    // picture converted by Qt a band of rows at a time: no second whole
    // copy of it is held beside the two.
    constexpr int Band = 256;
    for (int y0 = 0; y0 < m_height; y0 += Band) {
        const int rows = std::min(Band, m_height - y0);
        QImage band;
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_RGB888) {
            QImage rowsOfImage(image.constScanLine(y0), m_width, rows, image.bytesPerLine(), image.format());
            rowsOfImage.setColorTable(image.colorTable());
            band = rowsOfImage.convertToFormat(QImage::Format_RGB888);
        }
        for (int r = 0; r < rows; ++r) {
            uchar *target = reinterpret_cast<uchar *>(m_data.data()) + row * (m_height - 1 - (y0 + r));
            if (image.format() == QImage::Format_RGB888) {
                std::memcpy(target, image.constScanLine(y0 + r), size_t(row));
            } else if (image.format() == QImage::Format_RGB32) {
                const QRgb *source = reinterpret_cast<const QRgb *>(image.constScanLine(y0 + r));
                for (int x = 0; x < m_width; ++x) {
                    target[3 * x] = uchar(qRed(source[x]));
                    target[3 * x + 1] = uchar(qGreen(source[x]));
                    target[3 * x + 2] = uchar(qBlue(source[x]));
                }
            } else {
                std::memcpy(target, band.constScanLine(r), size_t(row));
            }
        }
    }
}

QImage CRasterImage::toImage() const
{
    if (m_width <= 0 || m_height <= 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB888);
    const qsizetype row = qsizetype(m_width) * 3;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), m_data.constData() + row * (m_height - 1 - y), size_t(row));
    return image;
}

int CRasterImage::Save(const QString &path, int format)
{
    if (format != FormatBitmap) {
        m_error = QStringLiteral("Unsupported file format.");
        return 0;
    }
    if (m_width <= 0 || m_height <= 0) {
        m_error = QStringLiteral("No image to save.");
        return 0;
    }
    if (SaveRgbBitmapFile(GetImageData(), m_width, m_height, path) != 0) {
        m_error = QStringLiteral("Cannot write the bitmap file %1.").arg(path);
        return 0;
    }
    m_error.clear();
    return 1;
}

QByteArray CRasterImage::SaveToMemory(int format)
{
    if (format != FormatBitmap) {
        m_error = QStringLiteral("Unsupported file format.");
        return {};
    }
    if (m_width <= 0 || m_height <= 0) {
        m_error = QStringLiteral("No image to save.");
        return {};
    }
    m_error.clear();
    return rgbBitmapFileBytes(GetImageData(), m_width, m_height);
}
