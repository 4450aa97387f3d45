#pragma once

#include "shared/profile/ProfileFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

#include <array>

// TRUE for the characters '0' to '9'; only the low byte of c is looked at.
bool IsDigitChar(int c);

// A patient profile written as text, for example an e-mail or a web form
// saved as a file (UTF-8, or 8-bit text in the offices' code page): lines
// of a key, a colon and the value, each ended by a carriage return (a line
// feed may follow). The 13 keys must appear in the order of keys(), each at
// the start of its own line (blanks before it are allowed); other text
// before, between and after them is ignored.
class TextProfile
{
public:
    struct Key
    {
        const char *name;
        int slot; // the profile slot the value goes to
    };
    static const std::array<Key, 13> &keys();

    // The longest key line (from the key to the carriage return) and the
    // longest value a text profile may hold; longer ones make the file not a
    // proper profile rather than being cut.
    static constexpr int MaxLineLength = 499;
    static constexpr int MaxValueLength = 255;

    struct Result
    {
        // Every key was found on a proper line: record holds the values.
        bool ok = false;
        // The date of birth was read but is not a date: record holds the
        // parts that could be read ("07/04/    ").
        bool dateOfBirthInvalid = false;
        // An empty type text (a text profile carries no insurance) and the
        // values in their slots, read as UTF-8 when the whole text is valid
        // UTF-8 and in the 8-bit code page otherwise.
        zshared::ProfileFile record;
    };

    // Reads a text profile from a file's bytes. today sets the century of a
    // two-digit year of birth.
    static Result parse(QByteArrayView text, const QDate &today = QDate::currentDate());

    struct DateOfBirth
    {
        QByteArray text; // "MM/DD/YYYY", or the template partly filled
        bool valid = false;
    };
    // Normalises a date of birth written as month, day and year with any
    // separators and one or two digits for month and day ("7/4/65",
    // "12-25-1980", "3.9.05") to "MM/DD/YYYY". A two-digit year is of this
    // century unless it is later than this year's two digits (then 19xx).
    static DateOfBirth normaliseDateOfBirth(QByteArrayView value,
                                            const QDate &today = QDate::currentDate());
};
