#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace zshared {

// The largest picture the suite reads: cameras of 100 megapixels and more
// are sold.
inline constexpr qint64 MaxPicturePixels = 120'000'000;
// No side longer than the longest a JPEG can have.
inline constexpr int MaxPictureSide = 65'535;
// Even a picture of one colour, packed as tightly as any format packs one,
// keeps at least a byte of its file for every few thousand of its pixels;
// a file that claims a picture of more than this many pixels for each of
// its bytes is no picture, only a size that would be decoded.
inline constexpr qint64 MaxPixelsPerFileByte = 65'536;

// What the suite makes of a picture's size, before it is decoded and after.
struct PictureSize
{
    enum Verdict {
        Fits,
        TooManyPixels,   // beyond MaxPicturePixels
        SideTooLong,     // a side beyond MaxPictureSide
        MoreThanItsFile, // more pixels than the file's bytes can hold
    };
    Verdict verdict = Fits;
    // The canvas the picture is decoded into; invalid when the reader
    // cannot tell before decoding.
    QSize canvas;
    qint64 fileBytes = 0;

    bool fits() const { return verdict == Fits; }
    // The sentence that names the file and tells why it is refused.
    QString refusal(const QString &path) const;
};

// Looks at a picture before a pixel is decoded: the canvas its reader will
// decode it into is the size its header gives, both sides counted whatever
// their sign (a top-down bitmap has a negative height), and for a GIF its
// logical screen when that is larger (its reader draws every frame onto
// the screen, whatever the first frame's size). The reader's device must be
// set (a file or a buffer); it is left where it was.
PictureSize checkPictureHeader(QImageReader &reader);

// The same for the size a reader decoded.
PictureSize checkDecodedPicture(const QSize &decoded, qint64 fileBytes);

// Sets the readers' own allocation limit (one for the whole program) to
// what the largest picture takes, so that no reader allocates more even
// for a size it learns only while decoding.
void limitPictureReaders();

// Reads a picture with these checks: its canvas before a pixel is decoded,
// the decoded size after, under the readers' allocation limit. A null image
// when it cannot be read or is refused; size (when given) then tells
// whether it was refused for its size.
QImage readPicture(QImageReader &reader, PictureSize *size = nullptr);

} // namespace zshared
