#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>

namespace ztext {

// The bytes of a string literal, every one of them and no more: the count
// is the compiler's, so a "\0" inside counts and the closing one does not.
// A count written by hand beside a literal goes wrong unseen when the
// literal changes ("\x00garbage" is one byte and seven letters, not nine)
// and reads past it. Only for literals: an array filled at run time has
// its own length.
template<std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    static_assert(N > 0);
    return QByteArray(literal, qsizetype(N - 1));
}

// The same bytes, viewed where they stand (a comparison, a write).
template<std::size_t N>
constexpr QByteArrayView viewOf(const char (&literal)[N])
{
    static_assert(N > 0);
    return QByteArrayView(literal, qsizetype(N - 1));
}

} // namespace ztext
