#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace znet {

// One e-mail as the suite sends it: plain text, UTF-8, optionally one file
// attached, written as a standard Internet message (RFC 5322 with MIME) for
// the workstation's mail system. One recipient goes in "To"; several go in
// "Bcc" only, so the recipients of a mailing never see each other's addresses.
class MailMessage
{
public:
    enum Problem {
        NoProblem,
        InvalidRecipient,      // a recipient that is not a plain address
        AttachmentMissing,
        AttachmentUnreadable,
    };

    QStringList recipients;
    QString subject;
    QString body;
    QString senderAddress;
    QString senderName;
    // The file to attach (empty for none) and the name it is sent under
    // (its own file name when empty).
    QString attachmentPath;
    QString attachmentName;

    // The message text, lines ended by line feeds as a local mail program
    // reads them. date: the "Date" field (now when invalid).
    Problem compose(QByteArray *out, const QDateTime &date = {}) const;

    // Whether text is an address the message can carry ("name@domain",
    // nothing that would break a header line).
    static bool isAddress(const QString &text);
    // An unstructured header value: as it is when plain ASCII, else UTF-8
    // encoded words (RFC 2047), folded to keep the lines short.
    // nameLength: the length of "Name: " in front of it on its first line.
    static QByteArray encodeText(const QString &text, int nameLength);
    // Quoted-printable body text (RFC 2045) of UTF-8 bytes.
    static QByteArray quotedPrintable(const QByteArray &utf8);
};

} // namespace znet
