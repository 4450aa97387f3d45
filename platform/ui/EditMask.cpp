/*
 * Parses a mask once, in the constructor, into a list with one entry per shown character: a
 * literal, or a place taking a digit, a letter or a printable character. The methods below walk
 * that list to build QLineEdit's mask, lay raw text out and cut shown text back to what was typed.
 * Shown text is matched to the list by index, so it must come from the same mask. An empty list
 * means no mask.
 */
#include "platform/ui/EditMask.h"

namespace zui {

static bool isDateMask(const QString &mask)
{
    // Only the letters of a date and separators: "MM/DD/YYYY", "MM-DD-YY".
    bool letters = false;
    for (QChar c : mask) {
        const QChar u = c.toUpper();
        if (u == QLatin1Char('M') || u == QLatin1Char('D') || u == QLatin1Char('Y'))
            letters = true;
        else if (c.isLetterOrNumber())
            return false;
    }
    return letters && mask.contains(QLatin1Char('/'));
}

EditMask::EditMask(const QString &mask)
    : m_mask(mask)
{
    m_date = isDateMask(mask);
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        Place p;
        // A backslash that ends the mask has nothing to escape and becomes a literal itself.
        // \(nnn\)nnn-nnnn gives 13 entries, 10 of them places.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            p.literal = mask.at(++i);
        } else if (m_date) {
            const QChar u = c.toUpper();
            if (u == QLatin1Char('M') || u == QLatin1Char('D') || u == QLatin1Char('Y'))
                p.kind = 'd';
            else
                p.literal = c;
        } else {
            switch (c.unicode()) {
            case '#': case '9': case 'n': p.kind = 'd'; break;
            case '?': case 'A': case 'a': p.kind = 'l'; break;
            case '*': case '&': case 'C': p.kind = 'x'; break;
            default: p.literal = c; break;
            }
        }
        m_places.append(p);
    }
    // Literals alone leave nothing to type, so such a mask counts as none.
    if (placeCount() == 0)
        m_places.clear();
}

int EditMask::placeCount() const
{
    int n = 0;
    for (const Place &p : m_places)
        if (p.kind)
            ++n;
    return n;
}

QString EditMask::lineEditMask() const
{
    if (m_places.isEmpty())
        return QString();
    // QLineEdit gives these characters a meaning of their own, so a literal among them needs a
    // backslash.
    static const QString reserved = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    QString out;
    for (const Place &p : m_places) {
        switch (p.kind) {
        case 'd': out += QLatin1Char('0'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'x': out += QLatin1Char('x'); break;
        default:
            if (reserved.contains(p.literal))
                out += QLatin1Char('\\');
            out += p.literal;
        }
    }
    return out + QStringLiteral("; ");
}

// Literals are not counted: in ##/##/####, place 2 is the first digit after the first slash. A
// place out of range accepts nothing.
bool EditMask::accepts(int place, QChar c) const
{
    int n = 0;
    for (const Place &p : m_places) {
        if (!p.kind)
            continue;
        if (n++ == place) {
            if (p.kind == 'd')
                return c.isDigit();
            if (p.kind == 'l')
                return c.isLetter();
            return c.isPrint();
        }
    }
    return false;
}

// Over ##/##/####, both 1225 and 12/25 give 12/25/ and four blanks. A space uses up its place, and
// raw text left after the last entry is dropped.
QString EditMask::display(const QString &raw) const
{
    QString out;
    int k = 0;
    int place = 0;
    for (const Place &p : m_places) {
        if (!p.kind) {
            out += p.literal;
            if (k < raw.size() && raw.at(k) == p.literal)
                ++k; // the caller's text carries the literal already
            continue;
        }
        // Skip characters that cannot stand here (a stray separator).
        while (k < raw.size() && raw.at(k) != QLatin1Char(' ') && !accepts(place, raw.at(k)))
            ++k;
        out += k < raw.size() ? raw.at(k++) : QLatin1Char(' ');
        ++place;
    }
    return out;
}

QString EditMask::withLiterals(const QString &shown) const
{
    if (m_places.isEmpty())
        return shown;
    // Up to the last filled place: unfilled places and literals after it
    // are not part of what was typed.
    int last = -1;
    for (int i = 0; i < m_places.size() && i < shown.size(); ++i)
        if (m_places.at(i).kind && shown.at(i) != QLatin1Char(' '))
            last = i;
    // For 12/25/ and four blanks, last is 4 and the result 12/25. Blanks before that index stay,
    // keeping later characters in position.
    return last < 0 ? QString() : shown.left(last + 1);
}

// Gaps close up here, so a blank place between filled ones leaves no trace in the result.
QString EditMask::withoutLiterals(const QString &shown) const
{
    if (m_places.isEmpty())
        return shown;
    QString out;
    for (int i = 0; i < m_places.size() && i < shown.size(); ++i)
        if (m_places.at(i).kind && shown.at(i) != QLatin1Char(' '))
            out += shown.at(i);
    return out;
}

} // namespace zui
