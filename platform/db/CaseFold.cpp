/*
 * Folds text so that spellings differing only in case become equal, and goes the other way,
 * listing the spellings that fold to a given text. foldCase and equalIgnoringCase do the first,
 * one code point at a time. caseVariants does the second for the one-to-one foldings beyond ASCII;
 * letters with a special folding are left out of it, and specialFoldingGlob gives a pattern that
 * finds texts containing them. When there are too many spellings, caseVariantsOfLongestBeginning
 * settles for a shorter beginning. The reverse table and the pattern are each made once, at first
 * use.
 */
#include "platform/db/CaseFold.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <mutex>

namespace zdb {

namespace {
// The characters whose full case folding is more than one character, from
// the Unicode character database (CaseFolding.txt, status F). Every other
// character folds to one character, as QChar::toCaseFolded gives it.
struct MultiFold
{
    // The table is in ascending order of this value, which the binary search in findMultiFold
    // depends on; a new row has to go in its place.
    char16_t from;
    // Unused places are 0 and are skipped when the folding is written out.
    char16_t to[3];
};

constexpr MultiFold multiFolds[] = {
    {0x00DF, {0x0073, 0x0073, 0x0000}},
    {0x0130, {0x0069, 0x0307, 0x0000}},
    {0x0149, {0x02BC, 0x006E, 0x0000}},
    {0x01F0, {0x006A, 0x030C, 0x0000}},
    {0x0390, {0x03B9, 0x0308, 0x0301}},
    {0x03B0, {0x03C5, 0x0308, 0x0301}},
    {0x0587, {0x0565, 0x0582, 0x0000}},
    {0x1E96, {0x0068, 0x0331, 0x0000}},
    {0x1E97, {0x0074, 0x0308, 0x0000}},
    {0x1E98, {0x0077, 0x030A, 0x0000}},
    {0x1E99, {0x0079, 0x030A, 0x0000}},
    {0x1E9A, {0x0061, 0x02BE, 0x0000}},
    {0x1E9E, {0x0073, 0x0073, 0x0000}},
    {0x1F50, {0x03C5, 0x0313, 0x0000}},
    {0x1F52, {0x03C5, 0x0313, 0x0300}},
    {0x1F54, {0x03C5, 0x0313, 0x0301}},
    {0x1F56, {0x03C5, 0x0313, 0x0342}},
    {0x1F80, {0x1F00, 0x03B9, 0x0000}},
    {0x1F81, {0x1F01, 0x03B9, 0x0000}},
    {0x1F82, {0x1F02, 0x03B9, 0x0000}},
    {0x1F83, {0x1F03, 0x03B9, 0x0000}},
    {0x1F84, {0x1F04, 0x03B9, 0x0000}},
    {0x1F85, {0x1F05, 0x03B9, 0x0000}},
    {0x1F86, {0x1F06, 0x03B9, 0x0000}},
    {0x1F87, {0x1F07, 0x03B9, 0x0000}},
    {0x1F88, {0x1F00, 0x03B9, 0x0000}},
    {0x1F89, {0x1F01, 0x03B9, 0x0000}},
    {0x1F8A, {0x1F02, 0x03B9, 0x0000}},
    {0x1F8B, {0x1F03, 0x03B9, 0x0000}},
    {0x1F8C, {0x1F04, 0x03B9, 0x0000}},
    {0x1F8D, {0x1F05, 0x03B9, 0x0000}},
    {0x1F8E, {0x1F06, 0x03B9, 0x0000}},
    {0x1F8F, {0x1F07, 0x03B9, 0x0000}},
    {0x1F90, {0x1F20, 0x03B9, 0x0000}},
    {0x1F91, {0x1F21, 0x03B9, 0x0000}},
    {0x1F92, {0x1F22, 0x03B9, 0x0000}},
    {0x1F93, {0x1F23, 0x03B9, 0x0000}},
    {0x1F94, {0x1F24, 0x03B9, 0x0000}},
    {0x1F95, {0x1F25, 0x03B9, 0x0000}},
    {0x1F96, {0x1F26, 0x03B9, 0x0000}},
    {0x1F97, {0x1F27, 0x03B9, 0x0000}},
    {0x1F98, {0x1F20, 0x03B9, 0x0000}},
    {0x1F99, {0x1F21, 0x03B9, 0x0000}},
    {0x1F9A, {0x1F22, 0x03B9, 0x0000}},
    {0x1F9B, {0x1F23, 0x03B9, 0x0000}},
    {0x1F9C, {0x1F24, 0x03B9, 0x0000}},
    {0x1F9D, {0x1F25, 0x03B9, 0x0000}},
    {0x1F9E, {0x1F26, 0x03B9, 0x0000}},
    {0x1F9F, {0x1F27, 0x03B9, 0x0000}},
    {0x1FA0, {0x1F60, 0x03B9, 0x0000}},
    {0x1FA1, {0x1F61, 0x03B9, 0x0000}},
    {0x1FA2, {0x1F62, 0x03B9, 0x0000}},
    {0x1FA3, {0x1F63, 0x03B9, 0x0000}},
    {0x1FA4, {0x1F64, 0x03B9, 0x0000}},
    {0x1FA5, {0x1F65, 0x03B9, 0x0000}},
    {0x1FA6, {0x1F66, 0x03B9, 0x0000}},
    {0x1FA7, {0x1F67, 0x03B9, 0x0000}},
    {0x1FA8, {0x1F60, 0x03B9, 0x0000}},
    {0x1FA9, {0x1F61, 0x03B9, 0x0000}},
    {0x1FAA, {0x1F62, 0x03B9, 0x0000}},
    {0x1FAB, {0x1F63, 0x03B9, 0x0000}},
    {0x1FAC, {0x1F64, 0x03B9, 0x0000}},
    {0x1FAD, {0x1F65, 0x03B9, 0x0000}},
    {0x1FAE, {0x1F66, 0x03B9, 0x0000}},
    {0x1FAF, {0x1F67, 0x03B9, 0x0000}},
    {0x1FB2, {0x1F70, 0x03B9, 0x0000}},
    {0x1FB3, {0x03B1, 0x03B9, 0x0000}},
    {0x1FB4, {0x03AC, 0x03B9, 0x0000}},
    {0x1FB6, {0x03B1, 0x0342, 0x0000}},
    {0x1FB7, {0x03B1, 0x0342, 0x03B9}},
    {0x1FBC, {0x03B1, 0x03B9, 0x0000}},
    {0x1FC2, {0x1F74, 0x03B9, 0x0000}},
    {0x1FC3, {0x03B7, 0x03B9, 0x0000}},
    {0x1FC4, {0x03AE, 0x03B9, 0x0000}},
    {0x1FC6, {0x03B7, 0x0342, 0x0000}},
    {0x1FC7, {0x03B7, 0x0342, 0x03B9}},
    {0x1FCC, {0x03B7, 0x03B9, 0x0000}},
    {0x1FD2, {0x03B9, 0x0308, 0x0300}},
    {0x1FD3, {0x03B9, 0x0308, 0x0301}},
    {0x1FD6, {0x03B9, 0x0342, 0x0000}},
    {0x1FD7, {0x03B9, 0x0308, 0x0342}},
    {0x1FE2, {0x03C5, 0x0308, 0x0300}},
    {0x1FE3, {0x03C5, 0x0308, 0x0301}},
    {0x1FE4, {0x03C1, 0x0313, 0x0000}},
    {0x1FE6, {0x03C5, 0x0342, 0x0000}},
    {0x1FE7, {0x03C5, 0x0308, 0x0342}},
    {0x1FF2, {0x1F7C, 0x03B9, 0x0000}},
    {0x1FF3, {0x03C9, 0x03B9, 0x0000}},
    {0x1FF4, {0x03CE, 0x03B9, 0x0000}},
    {0x1FF6, {0x03C9, 0x0342, 0x0000}},
    {0x1FF7, {0x03C9, 0x0342, 0x03B9}},
    {0x1FFC, {0x03C9, 0x03B9, 0x0000}},
    {0xFB00, {0x0066, 0x0066, 0x0000}},
    {0xFB01, {0x0066, 0x0069, 0x0000}},
    {0xFB02, {0x0066, 0x006C, 0x0000}},
    {0xFB03, {0x0066, 0x0066, 0x0069}},
    {0xFB04, {0x0066, 0x0066, 0x006C}},
    {0xFB05, {0x0073, 0x0074, 0x0000}},
    {0xFB06, {0x0073, 0x0074, 0x0000}},
    {0xFB13, {0x0574, 0x0576, 0x0000}},
    {0xFB14, {0x0574, 0x0565, 0x0000}},
    {0xFB15, {0x0574, 0x056B, 0x0000}},
    {0xFB16, {0x057E, 0x0576, 0x0000}},
    {0xFB17, {0x0574, 0x056D, 0x0000}},
};

// The letters of hasSpecialFolding(): the sources of the multi-letter
// foldings above and the non-ASCII letters that fold to ASCII.
struct Range
{
    // Both ends belong to the range.
    char32_t first;
    char32_t last;
};

// This list must go along with multiFolds: a letter added there needs a range here, or
// caseVariants and the glob would both miss it. U+017F and U+212A have no row there, since they
// fold to the single letters s and k.
constexpr Range specialRanges[] = {
    {0x00DF, 0x00DF},
    {0x0130, 0x0130},
    {0x0149, 0x0149},
    {0x017F, 0x017F},
    {0x01F0, 0x01F0},
    {0x0390, 0x0390},
    {0x03B0, 0x03B0},
    {0x0587, 0x0587},
    {0x1E96, 0x1E9A},
    {0x1E9E, 0x1E9E},
    {0x1F50, 0x1F50},
    {0x1F52, 0x1F52},
    {0x1F54, 0x1F54},
    {0x1F56, 0x1F56},
    {0x1F80, 0x1FAF},
    {0x1FB2, 0x1FB4},
    {0x1FB6, 0x1FB7},
    {0x1FBC, 0x1FBC},
    {0x1FC2, 0x1FC4},
    {0x1FC6, 0x1FC7},
    {0x1FCC, 0x1FCC},
    {0x1FD2, 0x1FD3},
    {0x1FD6, 0x1FD7},
    {0x1FE2, 0x1FE4},
    {0x1FE6, 0x1FE7},
    {0x1FF2, 0x1FF4},
    {0x1FF6, 0x1FF7},
    {0x1FFC, 0x1FFC},
    {0x212A, 0x212A},
    {0xFB00, 0xFB06},
    {0xFB13, 0xFB17},

};

const MultiFold *findMultiFold(char32_t c)
{
    // Nothing outside these limits is in the table, whose first row is 0xDF and whose keys are 16
    // bits wide.
    if (c < 0xDF || c > 0xFFFF)
        return nullptr;
    const auto *end = std::end(multiFolds);
    const auto *it = std::lower_bound(std::begin(multiFolds), end, c,
                                      [](const MultiFold &m, char32_t v) { return m.from < v; });
    // lower_bound gives the first row not below c, which need not be c itself: for 0xE0 it stops
    // at 0x0130, and the answer is null.
    return it != end && it->from == c ? it : nullptr;
}

// Appends the folding of one code point, which may be up to three characters: U+FB03 becomes
// "ffi".
void appendFolded(QString &out, char32_t c)
{
    if (c < 0x80) {
        out += QChar(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return;
    }
    // The table comes before toCaseFolded, which can only give one character for one and would
    // miss the longer foldings.
    if (const MultiFold *m = findMultiFold(c)) {
        for (char16_t u : m->to)
            if (u)
                out += QChar(u);
        return;
    }
    appendCodePoint(out, QChar::toCaseFolded(c));
}
// For each folded letter, the other letters that fold to it (not counting
// those of hasSpecialFolding()): made once from the whole character set.
const QHash<char32_t, QList<char32_t>> &otherSources()
{
    static QHash<char32_t, QList<char32_t>> sources;
    static std::once_flag once;
    // The walk over all code points is done by the first caller while others wait; afterwards the
    // table is only read.
    std::call_once(once, [] {
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            // Surrogates are halves of a pair and not letters.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            // The table look-up first: most letters have no other case,
            // and the special ones are a list to walk.
            const char32_t folded = QChar::toCaseFolded(c);
            // A letter that folds to itself is no other source. The list of U+00E9, for one, holds
            // U+00C9.
            if (folded != c && !hasSpecialFolding(c))
                sources[folded].append(c);
        }
    });
    return sources;
}

// Splits text into whole code points, joining surrogate pairs, so that a letter beyond U+FFFF
// counts as one. A surrogate without its partner is kept as it stands.
QList<char32_t> codePoints(QStringView text)
{
    QList<char32_t> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text.at(i + 1).unicode());
            ++i;
        }
        out.append(c);
    }
    return out;
}
} // namespace

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

bool hasSpecialFolding(char32_t c)
{
    if (c < 0x80)
        return false;
    for (const Range &r : specialRanges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

// Builds a pattern of the form *[...]*, which matches a text holding at least one letter of
// specialRanges anywhere. A range of several letters is written with a hyphen, a single letter
// alone.
QString specialFoldingGlob()
{
    static const QString pattern = [] {
        QString p = QStringLiteral("*[");
        for (const Range &r : specialRanges) {
            appendCodePoint(p, r.first);
            if (r.last != r.first) {
                p += QLatin1Char('-');
                appendCodePoint(p, r.last);
            }
        }
        return p + QStringLiteral("]*");
    }();
    return pattern;
}

// Lists the texts that fold to the given one, by combining the forms of each letter with those of
// the letters before it. The text must be folded already: a capital U+00C9 has no entry in
// otherSources and would yield only itself. An empty list means that there are more than limit; an
// empty text gives one empty string.
QStringList caseVariants(const QString &folded, int limit)
{
    // ASCII letters have no other forms here (NOCASE covers their case):
    // the text itself, as most identifiers and names are.
    if (limit >= 1 && std::all_of(folded.begin(), folded.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return {folded};
    // It starts with one empty beginning, to which each letter adds its forms; with an empty list
    // nothing could ever be built.
    QStringList variants{QString()};
    for (const char32_t c : codePoints(folded)) {
        QList<char32_t> forms{c};
        // The letters from outside ASCII that fold to ASCII are special ones, so otherSources has
        // nothing for these.
        if (c >= 0x80) {
            const auto it = otherSources().constFind(c);
            if (it != otherSources().constEnd())
                forms += *it;
        }
        // Tested before the combinations are built, so the list never grows past the limit. A
        // sigma, U+03C3, has three forms, itself, U+03A3 and U+03C2: two of them make 9, which a
        // limit of 8 refuses.
        if (variants.size() * forms.size() > limit)
            return {};
        QStringList next;
        next.reserve(variants.size() * forms.size());
        for (const QString &v : variants)
            for (const char32_t f : forms) {
                QString form = v;
                appendCodePoint(form, f);
                next << form;
            }
        variants = next;
    }
    return variants;
}

// Shortens the text from its end until the spellings fit the limit. The whole text is not tried,
// so this is for use after caseVariants has returned nothing for it. Two sigmas with a limit of 8
// give the three forms of one. An empty text gives an empty list.
QStringList caseVariantsOfLongestBeginning(const QString &folded, int limit)
{
    QString prefix = folded;
    QStringList variants;
    while (variants.isEmpty() && !prefix.isEmpty()) {
        // A letter beyond U+FFFF takes two units, and both go together so that no half is left at
        // the end.
        prefix.chop(prefix.size() > 1 && prefix.back().isLowSurrogate() ? 2 : 1);
        // The loop ends at the latest when the prefix is empty, for which caseVariants returns a
        // list with one empty string.
        variants = caseVariants(prefix, limit);
    }
    return variants;
}

// The result can be longer than the text: a word of six letters with one U+00DF comes out with
// seven. Lengths and positions in the folded text therefore do not carry over to the original.
QString foldCase(QStringView text)
{
    QString out;
    // Only a first estimate; the string grows when a letter folds to several.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text.at(i + 1).unicode());
            ++i;
        }
        appendFolded(out, c);
    }
    return out;
}

// Compares the folded texts whole, as their lengths may differ before folding: "STRASSE" equals
// the same word written with U+00DF. Composed and decomposed accents are not brought together, so
// U+00E9 differs from e followed by U+0301.
bool equalIgnoringCase(QStringView a, QStringView b)
{
    return foldCase(a) == foldCase(b);
}

} // namespace zdb
