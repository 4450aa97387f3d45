#include "main/shell/TextProfile.h"

#include <QDate>
#include <QUtf8StringView>

#include <cstring>

bool IsDigitChar(int c)
{
    const unsigned char b = static_cast<unsigned char>(c & 0xFF);
    return b >= '0' && b <= '9';
}

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isWordChar(char c)
{
    return IsDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The byte at i of v, or a blank past its end (a blank is not a digit).
char at(QByteArrayView v, qsizetype i)
{
    return i >= 0 && i < v.size() ? v.at(i) : ' ';
}

// Finds key at the start of a line at or after from (a line start); returns
// its position or -1. Blanks and tabs may stand before the key; the key must
// not run on into a longer word (HomeAddress is not HomeAddressCity), so a
// key never matches inside a value or inside another key.
qsizetype findKeyLine(QByteArrayView text, qsizetype from, QByteArrayView key)
{
    const qsizetype n = text.size();
    qsizetype lineStart = from;
    while (lineStart < n) {
        qsizetype p = lineStart;
        while (p < n && (text.at(p) == ' ' || text.at(p) == '\t'))
            ++p;
        if (n - p >= key.size() && std::memcmp(text.data() + p, key.data(), size_t(key.size())) == 0
            && !(p + key.size() < n && isWordChar(text.at(p + key.size()))))
            return p;
        // On to the next line: past the next carriage return or line feed.
        while (p < n && text.at(p) != CR && text.at(p) != LF)
            ++p;
        lineStart = p + 1;
    }
    return -1;
}
} // namespace

const std::array<TextProfile::Key, 13> &TextProfile::keys()
{
    static const std::array<Key, 13> table = {{
        {"LastName", 1},
        {"MI", 2},
        {"FirstName", 3},
        {"HomeAddress", 4},
        {"HomeAddressCity", 5},
        {"HomeAddressState", 6},
        {"HomeAddressZipCode", 7},
        {"HomePhoneNumber", 10},
        {"DateofBirth", 11},
        {"Email", 14},
        {"Sex", 15},
        {"Age", 17},
        {"CellPhone", 27},
    }};
    return table;
}

TextProfile::Result TextProfile::parse(QByteArrayView text, const QDate &today)
{
    Result result;
    // A text that is valid UTF-8 throughout (as mail and web forms are
    // written today) is read as UTF-8; any other as the 8-bit text it was
    // always written in.
    if (QUtf8StringView(text.data(), text.size()).isValidUtf8())
        result.record.setTextEncoding(zshared::ProfileFile::TextEncoding::Utf8);
    const qsizetype n = text.size();
    qsizetype pos = 0;
    for (const Key &key : keys()) {
        const qsizetype start = findKeyLine(text, pos, QByteArrayView(key.name));
        if (start < 0)
            return result;
        // The line runs to the first line break; it must be a carriage return.
        qsizetype end = start;
        while (end < n && text.at(end) != CR && text.at(end) != LF)
            ++end;
        if (end >= n || text.at(end) != CR)
            return result;
        if (end - start > MaxLineLength)
            return result;
        const QByteArrayView line = text.sliced(start, end - start);
        if (line.contains('\0'))
            return result;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return result;
        qsizetype first = colon + 1;
        qsizetype last = line.size();
        while (first < last && isWhite(line.at(first)))
            ++first;
        while (last > first && isWhite(line.at(last - 1)))
            --last;
        const QByteArrayView value = line.sliced(first, last - first);
        if (value.size() > MaxValueLength)
            return result;
        if (key.slot == zshared::ProfileFile::DateOfBirthSlot) {
            const DateOfBirth dob = normaliseDateOfBirth(value, today);
            if (!dob.valid)
                result.dateOfBirthInvalid = true;
            result.record.setSlotBytes(key.slot, dob.text);
        } else {
            result.record.setSlotBytes(key.slot, value);
        }
        pos = end + 1;
    }
    result.ok = true;
    return result;
}

TextProfile::DateOfBirth TextProfile::normaliseDateOfBirth(QByteArrayView v, const QDate &today)
{
    DateOfBirth dob;
    dob.text = QByteArrayLiteral("  /  /    ");
    char *out = dob.text.data();

    // Month: one or two digits.
    if (!IsDigitChar(at(v, 0)))
        return dob;
    qsizetype i;
    if (IsDigitChar(at(v, 1))) {
        out[0] = at(v, 0);
        out[1] = at(v, 1);
        i = 2;
    } else {
        out[0] = '0';
        out[1] = at(v, 0);
        i = 1;
    }
    // Any separator, then the day: one or two digits.
    if (IsDigitChar(at(v, i)) || !IsDigitChar(at(v, i + 1)))
        return dob;
    if (IsDigitChar(at(v, i + 2))) {
        out[3] = at(v, i + 1);
        out[4] = at(v, i + 2);
        i += 3;
    } else {
        out[3] = '0';
        out[4] = at(v, i + 1);
        i += 2;
    }
    // Any separator, then the year: two or four digits.
    if (IsDigitChar(at(v, i)))
        return dob;
    const char y1 = at(v, i + 1);
    const char y2 = at(v, i + 2);
    if (!IsDigitChar(y1) || !IsDigitChar(y2))
        return dob;
    i += 3;
    const char y3 = at(v, i);
    const char y4 = at(v, i + 1);
    if (y3 != ' ' && y4 != ' ') {
        if (!IsDigitChar(y3) || !IsDigitChar(y4))
            return dob;
        out[6] = y1;
        out[7] = y2;
        out[8] = y3;
        out[9] = y4;
    } else {
        // A third digit without a fourth is no year at all.
        if (IsDigitChar(y3))
            return dob;
        // Two digits: this century up to this year's two digits, the last
        // century after them (65 is 1965, 05 is 2005).
        const int yy = (y1 - '0') * 10 + (y2 - '0');
        const bool lastCentury = yy > today.year() % 100;
        out[6] = lastCentury ? '1' : '2';
        out[7] = lastCentury ? '9' : '0';
        out[8] = y1;
        out[9] = y2;
    }
    // Digits in their places are not yet a day of the calendar (02/30, a
    // thirteenth month): such a date is told like any other bad one.
    dob.valid = QDate::fromString(QString::fromLatin1(dob.text), QStringLiteral("MM/dd/yyyy")).isValid();
    return dob;
}
