/*
 * Reads a picture file into square textures and sets where the photo stands in the scene. Load
 * gets the squares from PhotoTile::layout and fills m_tiles, and Draw paints one textured quad for
 * each of them. Until Load has succeeded there are no tiles and Draw paints nothing.
 */
#include "photo/viewer/CPhotoObject.h"

#include "photo/gl/GlRenderer.h"

#include <cmath>
#include <cstring>

bool CPhotoObject::Load(const QString &path)
{
    CRasterImage picture;
    if (picture.Load(path, CRasterImage::Rgb, 0) != 1) {
        m_error = picture.GetLastErrorMessage();
        return false;
    }
    const int w = picture.GetImageWidth();
    const int h = picture.GetImageHeight();
    // The squares are gathered here and moved into m_tiles only when all are filled, so a failure
    // half way keeps the former picture.
    std::vector<std::unique_ptr<PhotoTile>> tiles;
    const unsigned char *data = picture.GetImageData();
    for (const PhotoTileRect &rect : PhotoTile::layout(w, h)) {
        auto tile = std::make_unique<PhotoTile>();
        if (!tile->image.CreateImage(PhotoTile::Size, PhotoTile::Size, CRasterImage::Rgb)) {
            m_error = tile->image.GetLastErrorMessage();
            return false;
        }
        tile->rect = rect;
        unsigned char *target = tile->image.GetImageData();
        // Rows are packed at 3 bytes a pixel: a row of the square takes 768 bytes, a row of the
        // picture w * 3.
        for (int r = 0; r < rect.height; ++r)
            std::memcpy(target + size_t(r) * PhotoTile::Size * 3,
                        data + (size_t(rect.y0 + r) * size_t(w) + size_t(rect.x0)) * 3, size_t(rect.width) * 3);
        tiles.push_back(std::move(tile));
    }
    m_tiles = std::move(tiles);
    m_nWidth = w;
    m_nHeight = h;
    m_strPath = path;
    m_error.clear();

    // Centred on the origin, turning about its own middle.
    m_info.translation[0] = float(-w * 0.001);
    m_info.translation[1] = float(-h * 0.001);
    m_info.translation[2] = 0;
    m_info.rotation[0] = m_info.rotation[1] = m_info.rotation[2] = 0;
    // Half the drawn size: 1000 x 500 pixels cover 2 x 1 units, so the centre is (1, 0.5) and the
    // radius, half the diagonal, about 1.118.
    m_info.centre[0] = float(w * 0.001);
    m_info.centre[1] = float(h * 0.001);
    m_info.centre[2] = 0;
    m_info.radius = float(std::sqrt(double(w) * w + double(h) * h) * 0.001);
    m_info.parent = nullptr;
    return true;
}

void CPhotoObject::Draw(GlRenderer &renderer) const
{
    for (const auto &tile : m_tiles)
        renderer.drawTexturedQuad(tile->image, tile->rect.corners, tile->rect.texCoords);
}
