/*
 * Converts between QString and fixed-width, NUL-terminated byte fields, in two parallel sets:
 * texts in the ANSI code page and paths in the file system's encoding. Widths count bytes,
 * including the terminator. The fits functions let a caller test a value before a write would cut
 * it.
 */
#include "shared/suite/FixedText.h"

#include "platform/text/AnsiText.h"

#include <QFile>

#include <cstring>

namespace zshared {

QString readFixedText(const char *field, int width)
{
    // The search stops at width, so an unterminated field is not read past its end.
    const void *end = std::memchr(field, '\0', size_t(width));
    const int length = end ? int(static_cast<const char *>(end) - field) : width;
    return ztext::fromAnsi(QByteArrayView(field, length));
}

bool fitsFixedText(const QString &text, int width)
{
    const QByteArray bytes = ztext::toAnsi(text);
    // Strictly less leaves room for the NUL: width 8 takes 7 bytes.
    return bytes.size() < width && ztext::fromAnsi(bytes) == text;
}

bool writeFixedText(char *field, int width, const QString &text)
{
    if (width <= 0)
        return text.isEmpty();
    QByteArray bytes = ztext::toAnsi(text);
    // One byte per character: a cut never leaves half a character.
    const bool fits = bytes.size() < width;
    if (!fits)
        bytes.truncate(width - 1);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    field[bytes.size()] = '\0';
    return fits;
}

QString readFixedPath(const char *field, int width)
{
    const void *end = std::memchr(field, '\0', size_t(width));
    const int length = end ? int(static_cast<const char *>(end) - field) : width;
    return QFile::decodeName(QByteArray(field, length));
}

bool fitsFixedPath(const QString &path, int width)
{
    return QFile::encodeName(path).size() < width;
}

bool writeFixedPath(char *field, int width, const QString &path)
{
    if (width <= 0)
        return path.isEmpty();
    QByteArray bytes = QFile::encodeName(path);
    const bool fits = bytes.size() < width;
    if (!fits) {
        // Back to the start of the character the cut would split.
        qsizetype keep = width - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. With width 4, "abé" is 4 bytes;
        // keep drops from 3 to 2, leaving "ab".
        while (keep > 0 && (uchar(bytes.at(keep)) & 0xC0) == 0x80)
            --keep;
        bytes.truncate(keep);
    }
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    field[bytes.size()] = '\0';
    return fits;
}

} // namespace zshared
