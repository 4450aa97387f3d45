#include "shared/suite/FixedText.h"

#include "platform/text/AnsiText.h"

#include <cstring>

namespace zshared {

QString readFixedText(const char *field, int width)
{
    const void *end = std::memchr(field, '\0', size_t(width));
    const int length = end ? int(static_cast<const char *>(end) - field) : width;
    return ztext::fromAnsi(QByteArrayView(field, length));
}

bool fitsFixedText(const QString &text, int width)
{
    const QByteArray bytes = ztext::toAnsi(text);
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

} // namespace zshared
