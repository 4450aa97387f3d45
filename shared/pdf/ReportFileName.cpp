#include "shared/pdf/ReportFileName.h"

#include <QDir>

namespace zpdf {

QString safeFileNamePart(const QString &text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c) ? QLatin1Char('_') : c);
    // Leading dots and blanks: a name of dots alone means a folder, a dot
    // in front hides the file.
    for (qsizetype i = 0; i < out.size() && (out.at(i) == QLatin1Char('.') || out.at(i) == QLatin1Char(' ')); ++i)
        out[i] = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString reportFilePath(const QString &dataFolder, const QString &namePart, const QString &suffix)
{
    QString name = safeFileNamePart(namePart);
    while (name.size() > 1 && (name + suffix).toUtf8().size() > MaxFileNameBytes - TemporaryNameRoom) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return QDir(dataFolder).filePath(QLatin1String(ReportFolderName) + QLatin1Char('/') + name + suffix);
}

} // namespace zpdf
