#pragma once

#include <QString>
#include <QVector>

namespace zui {

// An input mask as the forms write it: '#', '9' and 'n' stand for a digit,
// '?', 'A' and 'a' for a letter, '*', '&' and 'C' for any character; a
// backslash makes the next character a literal; every other character is a
// literal shown in the field ("##/##/####", "\(nnn\)nnn-nnnn",
// "nnn-nn-nnnn"). A mask made of the date letters ("MM/DD/YYYY") is a date
// mask: its places take digits and the field holds a date.
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_places.isEmpty(); }
    bool isDate() const { return m_date; }
    QString mask() const { return m_mask; }
    // Places to fill (literals not counted).
    int placeCount() const;

    // The same mask in the input-mask language of QLineEdit (every place
    // optional, blank shown as a space).
    QString lineEditMask() const;
    // The text shown for raw characters typed in order (literals skipped),
    // unfilled places as blanks.
    QString display(const QString &raw) const;
    // From a shown text (as QLineEdit::displayText gives it): the text with
    // literals, or empty when no place is filled.
    QString withLiterals(const QString &shown) const;
    // The characters typed into the places, without literals and blanks.
    QString withoutLiterals(const QString &shown) const;
    // Whether a character may stand in place i.
    bool accepts(int place, QChar c) const;

private:
    struct Place { QChar literal; char kind = 0; }; // kind: 0 literal, 'd', 'l', 'x'
    QString m_mask;
    QVector<Place> m_places;
    bool m_date = false;
};

} // namespace zui
