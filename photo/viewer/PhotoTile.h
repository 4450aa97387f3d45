#pragma once

#include "photo/gl/CRasterImage.h"

#include <QList>
#include <QVector2D>
#include <QVector3D>

// Where one square of a picture goes: the picture is cut into squares of
// 256 x 256 pixels (columns left to right, within each column from the
// picture's first row up, rows counted from the bottom as the image holds
// them); each is drawn at 0.002 scene units a pixel with the texture
// coordinates of its used part.
struct PhotoTileRect
{
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    QVector3D corners[4];
    QVector2D texCoords[4];
};

class PhotoTile
{
public:
    static constexpr int Size = 256;
    static constexpr double SceneScale = 0.002;

    // The squares of a picture of that many pixels, in drawing order.
    static QList<PhotoTileRect> layout(int pictureWidth, int pictureHeight);

    CRasterImage image;       // Size x Size, GL_RGB
    PhotoTileRect rect;
};
