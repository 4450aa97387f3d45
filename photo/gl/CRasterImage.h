#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An image in memory, read from or written to a picture file: rows of
// red, green and blue bytes without padding, bottom row first (the order
// OpenGL takes a texture in). Reads every
// picture format Qt has a reader for (JPEG, GIF, PNG, BMP, ...).
class CRasterImage
{
public:
    // The pixel formats of the OpenGL calls the images are handed to.
    static constexpr int Rgb = 0x1907;   // GL_RGB
    // Save's file formats.
    static constexpr int FormatBitmap = 1;
    // The largest picture read, in pixels (zshared::MaxPicturePixels): a
    // file whose canvas is larger, or that claims more pixels than its bytes
    // can hold, is refused before a pixel is decoded, so a crafted header
    // costs neither memory nor time.
    static constexpr qint64 MaxPixels = 120'000'000;

    CRasterImage();

    // 1 when read (converted to format, which must be Rgb), 0 on failure
    // with GetLastErrorMessage telling why, naming the file
    // (tooLargeMessage() for a picture above MaxPixels). flags: unused, 0.
    int Load(const QString &path, int format = Rgb, int flags = 0);
    static QString tooLargeMessage(const QString &path, const QSize &size);
    // An image of that size filled with black, which the caller fills.
    bool CreateImage(int width, int height, int format = Rgb);
    // Writes the image; format 1 is a Windows bitmap file (24 bits a pixel).
    // Non-zero when written.
    int Save(const QString &path, int format = FormatBitmap);
    // The same file's bytes, in memory; empty when there is no image.
    QByteArray SaveToMemory(int format = FormatBitmap);

    int GetImageWidth() const { return m_width; }
    int GetImageHeight() const { return m_height; }
    int GetStorageType() const { return m_format; }
    // width x 3 bytes a row, bottom row first.
    unsigned char *GetImageData() { return reinterpret_cast<unsigned char *>(m_data.data()); }
    const unsigned char *GetImageData() const { return reinterpret_cast<const unsigned char *>(m_data.constData()); }
    QString GetLastErrorMessage() const { return m_error; }

    // The image as Qt holds it (a copy).
    QImage toImage() const;
    // Takes a picture already in memory.
    void setImage(const QImage &image);
    // Tells images apart for the caches of drawn textures; never reused.
    quint64 id() const { return m_id; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_format = Rgb;
    QByteArray m_data;
    QString m_error;
    quint64 m_id;
};
