#include "shared/suite/FixedText.h"

#include <cstring>

namespace zshared {

QString readFixedText(const char *field, int width)
{
    const void *end = std::memchr(field, '\0', size_t(width));
    const int length = end ? int(static_cast<const char *>(end) - field) : width;
    return QString::fromLocal8Bit(field, length);
}

bool fitsFixedText(const QString &text, int width)
{
    return text.toLocal8Bit().size() < width;
}

bool writeFixedText(char *field, int width, const QString &text)
{
    if (width <= 0)
        return text.isEmpty();
    QByteArray bytes = text.toLocal8Bit();
    const bool fits = bytes.size() < width;
    if (!fits) {
        // Cut whole characters from the end until the bytes fit, so that no
        // character is left half written.
        // Every character takes at least one byte.
        QString cut = text.left(width);
        if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
        bytes = cut.toLocal8Bit();
        while (!cut.isEmpty() && bytes.size() >= width) {
            cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
            bytes = cut.toLocal8Bit();
        }
    }
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    field[bytes.size()] = '\0';
    return fits;
}

} // namespace zshared
