#include "shared/pdf/EditControlWrap.h"

#include "platform/text/PlainText.h"

#include <QFontMetrics>

namespace zpdf {

QFont editControlFont()
{
    // The dialog font of the forms (see zui::DialogBuilder::dialogFont) at
    // its 96-dpi size; the widths the writers give are pixels of that font.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

class Measure
{
public:
    explicit Measure(const QFont &font)
        : m_metrics(font)
        , m_tabStop(qMax(1, 8 * m_metrics.averageCharWidth()))
    {
    }

    // Advance of the character (or surrogate pair) at i when the line has
    // reached x; len receives how many code units it takes.
    int advance(const QString &text, qsizetype i, int x, qsizetype *len) const
    {
        const QChar c = text.at(i);
        *len = 1;
        if (c == QLatin1Char('\t'))
            return (x / m_tabStop + 1) * m_tabStop - x;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            *len = 2;
            return m_metrics.horizontalAdvance(text.mid(i, 2));
        }
        return m_metrics.horizontalAdvance(c);
    }

private:
    QFontMetrics m_metrics;
    int m_tabStop;
};

void wrapParagraph(const QString &p, const Measure &measure, int width, QStringList *lines)
{
    qsizetype start = 0;
    const qsizetype n = p.size();
    while (start < n) {
        int x = 0;
        qsizetype i = start;
        qsizetype wordStart = -1; // where the last word after blanks begins
        qsizetype cut = -1;
        while (i < n) {
            qsizetype len = 0;
            const int a = measure.advance(p, i, x, &len);
            if (isBlank(p.at(i))) {
                // Blanks never wrap: they hang past the edge of the line.
                x += a;
                i += len;
                if (i < n && !isBlank(p.at(i)))
                    wordStart = i;
                continue;
            }
            if (x + a > width && i > start) {
                cut = wordStart > start ? wordStart : i;
                break;
            }
            x += a;
            i += len;
        }
        if (cut < 0) {
            lines->append(p.mid(start));
            return;
        }
        lines->append(p.mid(start, cut - start));
        start = cut;
    }
}

} // namespace

QStringList wrapLikeEditControl(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const QString plain = ztext::withLineFeeds(text);
    const Measure measure(font);
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty())
            lines.append(QString());
        else
            wrapParagraph(paragraph, measure, width, &lines);
    }
    return lines;
}

} // namespace zpdf
