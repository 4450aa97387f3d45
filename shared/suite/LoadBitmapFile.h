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
// as they were, when the file is missing, could not be read, does not begin
// with the letters "BM", holds no readable bitmap or one beyond the suite's
// picture limits (PictureLimits.h). A picture refused for its size is told
// (the sentence names the file and why), and so is one that is there and
// could not be opened or read (the file and what its open or read answered:
// the account's limit of open files, a disk that failed), with *told (when
// given) set: the caller's own words for a missing picture would guess the
// cause. A missing picture is not told: a background the office removed is
// its own choice. The file is read only as a file of the data folder
// (zos::openFolderFile: a link, a second name or a FIFO there is not read,
// as if it were missing), its folder reached from dataFolder where that is
// given.
bool LoadBitmapFile(const QString &path, QPixmap *bitmap, QList<QRgb> *palette = nullptr,
                    const QString &dataFolder = QString(), bool *told = nullptr);

// The same into an image; unlike a picture for the screen, an image may be
// read on a worker thread (a start-up reads its pictures while the user
// logs in), so nothing is told: refusal (when given) receives the sentence
// that tells a picture refused for its size or one that could not be read,
// and is emptied otherwise.
bool LoadBitmapImage(const QString &path, QImage *image, QList<QRgb> *palette = nullptr, QString *refusal = nullptr,
                     const QString &dataFolder = QString());

} // namespace zshared
