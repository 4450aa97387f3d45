#include "photo/gl/CRasterImage.h"

#include "photo/gl/SaveBitmapFile.h"

#include <QImageReader>

#include <atomic>
#include <cstring>

namespace {

std::atomic<quint64> g_nextId{1};

} // namespace

CRasterImage::CRasterImage() : m_id(g_nextId++) {}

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
    QImage image = reader.read();
    if (image.isNull()) {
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
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    m_width = rgb.width();
    m_height = rgb.height();
    m_format = Rgb;
    const qsizetype row = qsizetype(m_width) * 3;
    m_data.resize(row * m_height);
    // Qt pads each row to four bytes and begins at the top; ours are packed
    // and begin at the bottom, as OpenGL takes them.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_data.data() + row * (m_height - 1 - y), rgb.constScanLine(y), size_t(row));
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
