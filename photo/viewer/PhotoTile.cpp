/*
 * Works out how a picture is cut into squares, and for each square its place in the scene and the
 * part of its texture in use.
 */
#include "photo/viewer/PhotoTile.h"

#include <algorithm>

// A picture of 600 x 300 gives three columns of two squares. The last starts at (512, 256) and
// holds 88 x 44 pixels. A width or height of 0 gives an empty list.
QList<PhotoTileRect> PhotoTile::layout(int pictureWidth, int pictureHeight)
{
    QList<PhotoTileRect> tiles;
    for (int x0 = 0; x0 < pictureWidth; x0 += Size) {
        for (int y0 = 0; y0 < pictureHeight; y0 += Size) {
            PhotoTileRect t;
            t.x0 = x0;
            t.y0 = y0;
            t.width = std::min(Size, pictureWidth - x0);
            t.height = std::min(Size, pictureHeight - y0);
            const float left = float(x0 * SceneScale);
            const float top = float(y0 * SceneScale);
            const float right = float((x0 + t.width) * SceneScale);
            const float bottom = float((y0 + t.height) * SceneScale);
            t.corners[0] = QVector3D(left, top, 0);
            t.corners[1] = QVector3D(right, top, 0);
            t.corners[2] = QVector3D(right, bottom, 0);
            t.corners[3] = QVector3D(left, bottom, 0);
            // The share of the texture that is filled, 88 / 256 = 0.34375 for that square, so its
            // unused rest is not drawn.
            const float s = float(t.width) / Size;
            const float u = float(t.height) / Size;
            t.texCoords[0] = QVector2D(0, 0);
            t.texCoords[1] = QVector2D(s, 0);
            t.texCoords[2] = QVector2D(s, u);
            t.texCoords[3] = QVector2D(0, u);
            tiles.append(t);
        }
    }
    return tiles;
}
