#pragma once

#include "photo/gl/SObjectInfo.h"
#include "photo/store/PhotoDescription.h"
#include "photo/viewer/PhotoTile.h"

#include <QString>

#include <memory>
#include <vector>

class GlRenderer;

// One photo of the viewer: the picture cut into 256 x 256 textures, its
// placement in the scene, its file and what the thumbnail list said of it.
// A picture of any size is cut into as many squares as it takes.
class CPhotoObject
{
public:
    CPhotoObject() = default;

    // True when the picture was read and cut; false leaves the object as it
    // was (the reason in errorString()).
    bool Load(const QString &path);
    void Draw(GlRenderer &renderer) const;

    SObjectInfo m_info;
    PhotoDescription m_description;

    QString path() const { return m_strPath; }
    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    int tileCount() const { return int(m_tiles.size()); }
    const PhotoTile &tile(int i) const { return *m_tiles.at(size_t(i)); }
    QString errorString() const { return m_error; }

private:
    std::vector<std::unique_ptr<PhotoTile>> m_tiles;
    int m_nWidth = 1;
    int m_nHeight = 1;
    QString m_strPath;
    QString m_error;
};
