/*
 * Turns a picture into one of two 32-bit formats and resamples it by mixing four neighbouring
 * pixels for each pixel of the result. setPicture converts once and drops the previous result;
 * paintAt works out the size in device pixels, has scaledTo make or reuse the picture of that
 * size, and draws it one to one.
 */
#include "platform/ui/ScaledPicture.h"

#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zui {

namespace {

bool readyFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// The sampling positions of one axis: for each pixel of the scaled picture
// the two pixels of the picture it lies between and the weight (of 256) of
// the second, the centre of a scaled pixel mapped to the picture as a
// painter maps it, the edges held.
struct Samples
{
    std::vector<int> first;
    std::vector<int> second;
    std::vector<uint> weight;

    Samples(int from, int to)
        : first(size_t(to))
        , second(size_t(to))
        , weight(size_t(to))
    {
        const double step = double(from) / double(to);
        for (int i = 0; i < to; ++i) {
            // Growing 2 pixels to 4 gives 0, 0.25, 0.75 and 1 (from -0.25 and 1.25 held), so the
            // weights are 0, 64, 192 and 0. from must be at least 1, which smoothlyScaled ensures
            // by turning away null pictures first.
            const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
            const int lower = int(std::floor(at));
            first[size_t(i)] = lower;
            second[size_t(i)] = std::min(lower + 1, from - 1);
            weight[size_t(i)] = uint(std::lround((at - lower) * 256.0));
        }
    }
};

// a and b mixed by weight (of 256) of b, each of the four bytes alone.
inline uint mix(uint a, uint b, uint weight)
{
    const uint keep = 256 - weight;
    // Two bytes are mixed in one multiplication, each with 16 bits of room. The weights add up to
    // 256, so a sum is at most 255 * 256 and never carries into its neighbour. Bytes 100 and 200
    // at weight 64 give (19200 + 12800) >> 8 = 125.
    const uint redBlue = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8) & 0x00ff00ffu;
    // Alpha and green were shifted down before multiplying, so their results already stand in
    // place and need no shift back.
    const uint alphaGreen = ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight)) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

} // namespace

QImage paintReady(const QImage &picture)
{
    if (picture.isNull() || readyFormat(picture.format()))
        return picture;
    const bool alpha = picture.hasAlphaChannel();
    QImage ready(picture.size(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (ready.isNull())
        return ready;
    // Pixel by pixel: QImage::convertToFormat would hand a large picture to
    // the thread pool.
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(ready.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            line[x] = alpha ? qPremultiply(pixel) : (pixel | 0xff000000u);
        }
    }
    ready.setDevicePixelRatio(picture.devicePixelRatio());
    return ready;
}

QImage smoothlyScaled(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    if (size == picture.size())
        return picture;
    // The rows are read and written as 32-bit pixels, so picture must already have a format that
    // paintReady returns.
    QImage scaled(size, picture.format());
    if (scaled.isNull())
        return scaled;
    const Samples across(picture.width(), size.width());
    const Samples down(picture.height(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        const auto *upper = reinterpret_cast<const QRgb *>(picture.constScanLine(down.first[size_t(y)]));
        const auto *lower = reinterpret_cast<const QRgb *>(picture.constScanLine(down.second[size_t(y)]));
        const uint wy = down.weight[size_t(y)];
        auto *line = reinterpret_cast<QRgb *>(scaled.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const size_t left = size_t(across.first[size_t(x)]);
            const size_t right = size_t(across.second[size_t(x)]);
            const uint wx = across.weight[size_t(x)];
            line[x] = mix(mix(upper[left], upper[right], wx), mix(lower[left], lower[right], wx), wy);
        }
    }
    return scaled;
}

void ScaledPicture::setPicture(const QImage &picture)
{
    m_picture = paintReady(picture);
    m_picture.setDevicePixelRatio(1.0);
    // scaledTo compares sizes alone and would otherwise go on returning the old picture.
    m_scaled = QImage();
}

const QImage &ScaledPicture::scaledTo(const QSize &size)
{
    if (m_scaled.size() != size || m_scaled.isNull())
        m_scaled = smoothlyScaled(m_picture, size);
    return m_scaled;
}

void ScaledPicture::paintAt(QPainter &painter, const QRect &target)
{
    if (m_picture.isNull() || target.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qRound(target.width() * ratio), qRound(target.height() * ratio));
    scaledTo(pixels);
    if (m_scaled.isNull())
        return;
    // At an unchanged size m_scaled shares its pixels with m_picture; setting the ratio detaches
    // it, so m_picture keeps 1.0.
    if (m_scaled.devicePixelRatio() != ratio)
        m_scaled.setDevicePixelRatio(ratio);
    painter.drawImage(target.topLeft(), m_scaled);
}

} // namespace zui
