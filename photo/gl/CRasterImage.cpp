#include "photo/gl/CRasterImage.h"

#include "photo/gl/SaveBitmapFile.h"

#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<quint64> g_nextId{1};

} // namespace

CRasterImage::CRasterImage() : m_id(g_nextId++) {}

QString CRasterImage::tooLargeMessage(const QString &path, const QSize &size)
{
    return QStringLiteral("The picture %1 is too large: %2 x %3 pixels. Pictures of up to %4 megapixels can be used.")
        .arg(path)
        .arg(size.width())
        .arg(size.height())
        .arg(MaxPixels / 1'000'000);
}

int CRasterImage::Load(const QString &path, int format, int flags)
{
    Q_UNUSED(flags);
    if (format != Rgb) {
        m_error = QStringLiteral("Unsupported pixel format.");
        return 0;
    }
    QImageReader reader(path);
    // Photos taken upright by a turned camera show upright.
    reader.setAutoTransform(true);
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > MaxPixels) {
        m_error = tooLargeMessage(path, claimed);
        return 0;
    }
    // Qt refuses by default any image above 128 MB, about 33 megapixels at
    // four bytes a pixel. Room for the largest picture taken, at the eight
    // bytes a pixel of a 16-bit PNG; a reader that knows the size only
    // once it decodes is still held to that.
    reader.setAllocationLimit(int(MaxPixels * 8 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull()) {
        m_error = QStringLiteral("Cannot read the picture %1: %2").arg(path, reader.errorString());
        return 0;
    }
    if (qint64(image.width()) * image.height() > MaxPixels) {
        m_error = tooLargeMessage(path, image.size());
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
    // and begin at the bottom, as OpenGL takes them. A camera's photo is
    // converted a band of rows at a time, so that no second whole copy of
    // it is held beside the two.
    constexpr int Band = 256;
    for (int y0 = 0; y0 < m_height; y0 += Band) {
        const int rows = std::min(Band, m_height - y0);
        const QImage band = image.format() == QImage::Format_RGB888
                                ? image
                                : image.copy(0, y0, m_width, rows).convertToFormat(QImage::Format_RGB888);
        const int first = image.format() == QImage::Format_RGB888 ? y0 : 0;
        for (int r = 0; r < rows; ++r)
            std::memcpy(m_data.data() + row * (m_height - 1 - (y0 + r)), band.constScanLine(first + r), size_t(row));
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
