#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zdb {

// Unicode full case folding: the form in which two texts that differ only in
// letter case are equal ("MÜLLER" and "Müller", "STRASSE" and "Straße").
// The one comparison behind every look-up that ignores letter case.
QString foldCase(QStringView text);

// True when the two texts are equal after full case folding.
bool equalIgnoringCase(QStringView a, QStringView b);

// The few letters whose folding is not one letter of the same kind: it is
// longer ("ß" is "ss") or turns a non-ASCII letter into an ASCII one (the
// Kelvin sign is "k", the long s is "s"). A text with none of them folds
// letter by letter, ASCII to ASCII and the rest to the rest.
bool hasSpecialFolding(char32_t c);
// The GLOB pattern that matches a text holding any of those letters; the
// indexes of the look-up columns keep such texts apart (schema/).
QString specialFoldingGlob();

// Every text without those letters whose folding is the given folded text,
// counting texts that differ only in ASCII letter case once (the given text
// with its other letters in each of their cases); empty when there would be
// more than limit of them.
QStringList caseVariants(const QString &folded, int limit);

// For a folded text with too many forms: the forms of its longest beginning
// (shorter than the text) that has no more than limit of them. A look-up asks
// for the texts that start with one of them; {""} when only the empty
// beginning is left (every text starts with it).
QStringList caseVariantsOfLongestBeginning(const QString &folded, int limit);

// Appends one code point (a surrogate pair where it needs one); unlike
// QString::fromUcs4 it takes a leading U+FEFF for a letter, not a byte-order
// mark.
void appendCodePoint(QString &out, char32_t c);

} // namespace zdb
