/*
 * Builds the paths of the photograph folders and turns a patient identifier into a name that can
 * be used as one path component. The two folder functions append constants to the data folder;
 * patientPhotoFolder puts the escaped identifier below the first of them.
 */
#include "shared/suite/PhotoFolders.h"

#include "shared/pdf/ReportFileName.h"

#include <QDir>

namespace zshared {

QString photoFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(PhotoFolderName));
}

QString thumbnailFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(ThumbnailFolderName));
}

QString patientPhotoFolder(const QString &dataFolder, const QString &patientId)
{
    return QDir(photoFolder(dataFolder)).filePath(patientFileName(patientId));
}

QString patientFileName(const QString &patientId)
{
    if (patientId.isEmpty())
        return QStringLiteral("%");
    QString out;
    out.reserve(patientId.size());
    const auto escape = [&out](QStringView text) {
        // The cast keeps bytes from 0x80 up from being taken as negative numbers where char is
        // signed.
        for (const char byte : text.toUtf8())
            out += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    };
    // Stays true through the whole run of dots and blanks in front: "..A" becomes "%2E%2EA", while
    // the dot in "A.B" is not escaped on this account.
    bool leading = true;
    for (qsizetype i = 0; i < patientId.size(); ++i) {
        const QChar c = patientId.at(i);
        qsizetype length = 1;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < patientId.size() && patientId.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, patientId.at(i + 1));
            length = 2;
        }
        const bool dotOrBlankInFront = leading && (c == QLatin1Char('.') || c == QLatin1Char(' '));
        leading = leading && dotOrBlankInFront;
        if (dotOrBlankInFront || c == QLatin1Char('%') || zpdf::isUnsafeInFileName(code)
            || QChar::toUpper(code) != code)
            escape(QStringView(patientId).mid(i, length));
        else
            out += QStringView(patientId).mid(i, length);
        // Steps over the low half of a surrogate pair, which was handled together with its high
        // half.
        i += length - 1;
    }
    // The thumbnails lie beside the patients' folders.
    if (QLatin1String(ThumbnailFolderName).endsWith(QLatin1Char('/') + out, Qt::CaseInsensitive)) {
        // A match holds no "%", so its first character stands unescaped and can be replaced:
        // "THUMBNAILS" becomes "%54HUMBNAILS".
        const QString rest = out.mid(1);
        out.clear();
        escape(patientId.left(1));
        out += rest;
    }
    return out;
}

} // namespace zshared
