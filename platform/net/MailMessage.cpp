#include "platform/net/MailMessage.h"

#include "platform/os/FolderFile.h"
#include "platform/text/PlainText.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <cerrno>

namespace znet {

namespace {

constexpr int LineLimit = 78;

// Header values are one line: breaks and tabs a user typed become blanks.
QString singleLine(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return out;
}

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray quotedString(const QString &text)
{
    QByteArray out = "\"";
    for (const char c : text.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A display name or file name as a header phrase.
QByteArray phrase(const QString &text, int nameLength)
{
    return isPlainAscii(text) ? quotedString(text) : MailMessage::encodeText(text, nameLength);
}

QByteArray addressList(const QStringList &addresses, int nameLength)
{
    QByteArray out;
    int column = nameLength;
    for (int i = 0; i < addresses.size(); ++i) {
        const QByteArray address = addresses.at(i).toUtf8();
        if (i > 0) {
            out += ',';
            ++column;
            if (column + 1 + address.size() > LineLimit) {
                out += '\n';
                column = 0;
            }
            out += ' ';
            ++column;
        }
        out += address;
        column += int(address.size());
    }
    return out;
}

QByteArray messageIdDomain()
{
    QByteArray host;
    for (const char c : QSysInfo::machineHostName().toLatin1())
        if (QChar::fromLatin1(c).isLetterOrNumber() || c == '.' || c == '-')
            host += c;
    return host.isEmpty() ? QByteArray("localhost") : host;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 + 1);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + '\n';
    return out;
}

QString safeFileName(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return out;
}

} // namespace

bool MailMessage::isAddress(const QString &text)
{
    static const QRegularExpression address(
        QStringLiteral("^[^\\s\\x00-\\x1f\\x7f<>()\\[\\]\\\\,;:\"@]+@[^\\s\\x00-\\x1f\\x7f<>()\\[\\]\\\\,;:\"@]+$"));
    return address.match(text).hasMatch();
}

QByteArray MailMessage::encodeText(const QString &input, int nameLength)
{
    const QString text = singleLine(input);
    // Plain text that could not be mistaken for encoded words goes as it is,
    // folded at blanks; a word too long for a line of its own (mail servers
    // refuse lines beyond 998 characters) goes as encoded words, which fold.
    bool wordsFit = true;
    for (const QString &word : text.split(QLatin1Char(' ')))
        wordsFit = wordsFit && word.size() + nameLength < LineLimit;
    if (isPlainAscii(text) && !text.contains(QLatin1String("=?")) && wordsFit) {
        QByteArray out;
        int column = nameLength;
        const QStringList words = text.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            const QByteArray word = words.at(i).toLatin1();
            if (i > 0) {
                if (column > 1 && column + 1 + word.size() > LineLimit) {
                    out += '\n';
                    column = 0;
                }
                out += ' ';
                ++column;
            }
            out += word;
            column += int(word.size());
        }
        return out;
    }
    // Encoded words of whole characters, 39 bytes each (52 in base64), so a
    // word and the field name fit on one line.
    QList<QByteArray> chunks(1);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        if (chunks.last().size() + character.size() > 39)
            chunks.append(QByteArray());
        chunks.last() += character;
        i += length;
    }
    QByteArray out;
    for (const QByteArray &chunk : chunks) {
        if (!out.isEmpty())
            out += "\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    }
    return out;
}

QByteArray MailMessage::quotedPrintable(const QByteArray &utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QList<QByteArray> lines = utf8.split('\n');
    for (int l = 0; l < lines.size(); ++l) {
        const QByteArray &line = lines.at(l);
        if (l > 0)
            out += '\n';
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray token;
            // A line beginning "From " is changed by some mailbox formats;
            // its first letter is encoded so it arrives unchanged.
            const bool fromLine = i == 0 && line.startsWith("From ");
            if ((c >= 33 && c <= 126 && c != '=' && !fromLine) || ((c == ' ' || c == '\t') && !last))
                token = QByteArray(1, char(c));
            else
                token = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // Soft breaks keep each line at 76 characters at most.
            const int room = last ? 76 : 75;
            if (column + token.size() > room) {
                out += "=\n";
                column = 0;
            }
            out += token;
            column += int(token.size());
        }
    }
    return out;
}

MailMessage::Problem MailMessage::compose(QByteArray *out, const QDateTime &date) const
{
    QStringList addresses;
    for (const QString &recipient : recipients) {
        const QString address = recipient.trimmed();
        if (!isAddress(address))
            return InvalidRecipient;
        addresses << address;
    }

    QByteArray attachment;
    QString fileName;
    if (!attachmentPath.isEmpty()) {
        // A report of the data folder (the program's current folder) is
        // read only as a file of the folder: a link or a second name put in
        // its place would send an outside file; a file the user chose
        // elsewhere is read as it is.
        QFile file(attachmentPath);
        bool notAFile = false;
        if (!zos::openChosenFile(file, QString(), &notAFile))
            return notAFile || errno == ENOENT ? AttachmentMissing : AttachmentUnreadable;
        attachment = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return AttachmentUnreadable;
        fileName = safeFileName(attachmentName.isEmpty() ? QFileInfo(attachmentPath).fileName() : attachmentName);
    }

    QByteArray m;
    // Without an address of its own the message leaves "From" to the mail
    // system, which puts in the workstation's account.
    const QString fromAddress = senderAddress.trimmed();
    const QString fromName = singleLine(senderName).trimmed();
    if (isAddress(fromAddress)) {
        m += "From: ";
        if (!fromName.isEmpty() && fromName != fromAddress)
            m += phrase(fromName, 6) + " <" + fromAddress.toUtf8() + ">\n";
        else
            m += fromAddress.toUtf8() + '\n';
    } else if (isAddress(fromName)) {
        m += "From: " + fromName.toUtf8() + '\n';
    }
    if (addresses.size() == 1)
        m += "To: " + addressList(addresses, 4) + '\n';
    else if (addresses.size() > 1)
        m += "Bcc: " + addressList(addresses, 5) + '\n';
    m += "Subject: " + encodeText(subject, 9) + '\n';
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    m += "Date: " + when.toString(Qt::RFC2822Date).toLatin1() + '\n';
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
         + messageIdDomain() + ">\n";
    m += "MIME-Version: 1.0\n";

    const QByteArray text = quotedPrintable(ztext::withLineFeeds(body).toUtf8());
    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\n"
                                   "Content-Transfer-Encoding: quoted-printable\n";
    if (attachmentPath.isEmpty()) {
        m += textHeaders + '\n' + text + '\n';
        *out = m;
        return NoProblem;
    }

    const QByteArray boundary = "=_zenta_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    m += "This is a message in MIME format.\n";
    m += "\n--" + boundary + '\n' + textHeaders + '\n' + text + '\n';
    // The type by the name it is sent under, else by the bytes read (the
    // file is never opened again by its name).
    const QMimeDatabase mimeTypes;
    QMimeType type = mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (type.isDefault())
        type = mimeTypes.mimeTypeForFileNameAndData(QFileInfo(attachmentPath).fileName(), attachment);
    m += "\n--" + boundary + '\n';
    // A name beyond ASCII goes as an RFC 2231 parameter.
    const QByteArray nameParameter = isPlainAscii(fileName)
                                         ? "name=" + quotedString(fileName)
                                         : "name*=UTF-8''" + QUrl::toPercentEncoding(fileName);
    m += "Content-Type: " + type.name().toLatin1() + ";\n " + nameParameter + '\n';
    m += "Content-Transfer-Encoding: base64\n";
    m += "Content-Disposition: attachment;\n file" + nameParameter + '\n';
    m += '\n' + base64Lines(attachment);
    m += "\n--" + boundary + "--\n";
    *out = m;
    return NoProblem;
}

} // namespace znet
