#pragma once

#include <QList>
#include <QRgb>
#include <QString>

class QImage;
class QPixmap;

namespace zshared {

// Reads a Windows bitmap file (relative paths in the current folder) into a
// picture for the screen and, when palette is given and the bitmap has at
// most 256 colours, its colour table. False, with bitmap and palette left
// as they were, when the file cannot be read, does not begin with the
// letters "BM", holds no readable bitmap or one beyond the suite's picture
// limits (PictureLimits.h). A picture refused for its size is told (the
// sentence names the file and why); nothing else is: a background the
// office removed is its own choice. The file is read only as a file of the
// data folder (zos::openFolderFile: a link, a second name or a FIFO there is
// not read), its folder reached from dataFolder where that is given.
bool LoadBitmapFile(const QString &path, QPixmap *bitmap, QList<QRgb> *palette = nullptr,
                    const QString &dataFolder = QString());

// The same into an image; unlike a picture for the screen, an image may be
// read on a worker thread (a start-up reads its pictures while the user
// logs in), so nothing is told: refusal (when given) receives the sentence
// that tells a picture refused for its size, and is emptied otherwise.
bool LoadBitmapImage(const QString &path, QImage *image, QList<QRgb> *palette = nullptr, QString *refusal = nullptr,
                     const QString &dataFolder = QString());

} // namespace zshared
