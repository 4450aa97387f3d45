/*
 * Turns text from outside into a file name and places it in the report folder. Characters are
 * judged one code point at a time and the refused ones replaced one for one. Only then is the name
 * shortened to fit, with the suffix left whole.
 */
#include "shared/pdf/ReportFileName.h"

#include <QDir>

namespace zpdf {

bool isUnsafeInFileName(char32_t code)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    // The range check comes first because the cast keeps 16 bits only: U+1002F would otherwise be
    // taken for "/".
    if (code < 0x10000 && refused.contains(QChar(char16_t(code))))
        return true;
    switch (QChar::category(code)) {
    case QChar::Other_Control:       // C0, DEL and C1
    case QChar::Other_Format:        // right-to-left override, zero-width joiners, ...
    case QChar::Other_Surrogate:     // half of a pair, alone
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString safeFileNamePart(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (isUnsafeInFileName(code)) {
                out.append(QLatin1Char('_'));
            } else {
                out.append(c);
                out.append(text.at(i + 1));
            }
            ++i;
            continue;
        }
        out.append(isUnsafeInFileName(c.unicode()) ? QChar(QLatin1Char('_')) : c);
    }
    // Leading dots and blanks: a name of dots alone means a folder, a dot
    // in front hides the file.
    for (qsizetype i = 0; i < out.size() && (out.at(i) == QLatin1Char('.') || out.at(i) == QLatin1Char(' ')); ++i)
        out[i] = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString reportFilePath(const QString &dataFolder, const QString &namePart, const QString &suffix)
{
    QString name = safeFileNamePart(namePart);
    // Measured in UTF-8 bytes, since a single QChar can take three of them; the name loses one
    // unit at a time until it fits.
    while (name.size() > 1 && (name + suffix).toUtf8().size() > MaxFileNameBytes - TemporaryNameRoom) {
        name.chop(1);
        // The unit just cut was the low half of a pair, so the high half left alone goes too.
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return QDir(dataFolder).filePath(QLatin1String(ReportFolderName) + QLatin1Char('/') + name + suffix);
}

} // namespace zpdf
