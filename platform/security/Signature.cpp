/*
 * Turns key and signature text into raw bytes and checks a file's Ed25519 signature against them
 * with libsodium. The decoders answer empty for what they cannot read, and verifyFileSignature
 * refuses an empty key or signature, so a failed decode passed on ends as false.
 */
#include "platform/security/Signature.h"

#include "platform/os/FolderFile.h"

#include <QFile>

#include <sodium.h>

namespace zsec {

QByteArray decodePublicKey(const QString &input)
{
    const QByteArray text = input.trimmed().toLatin1();
    if (text.size() == 2 * crypto_sign_PUBLICKEYBYTES) {
        const QByteArray key = QByteArray::fromHex(text);
        // fromHex skips characters that are no hex digits: 63 digits and one stray letter still
        // give 32 bytes, so only the comparison with the key written back refuses them.
        if (key.size() == crypto_sign_PUBLICKEYBYTES && key.toHex().compare(text.toLower()) == 0)
            return key;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == crypto_sign_PUBLICKEYBYTES)
        return decoded.decoded;
    return {};
}

QString encodePublicKey(const QByteArray &key)
{
    return QString::fromLatin1(key.toBase64());
}

QByteArray decodeSignature(const QByteArray &content)
{
    // Tested before trimming, since raw signature bytes may begin or end with a whitespace value.
    if (content.size() == crypto_sign_BYTES)
        return content;
    const auto decoded = QByteArray::fromBase64Encoding(content.trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == crypto_sign_BYTES)
        return decoded.decoded;
    return {};
}

bool verifyFileSignature(const QString &filePath, const QByteArray &signature,
                         const QByteArray &publicKey)
{
    // libsodium gets these two as bare pointers and would read past a shorter array.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    // 1 means already initialised, so only a negative answer fails.
    if (sodium_init() < 0)
        return false;
    // A download of the data folder: read only as a file of the folder.
    QFile file(filePath);
    if (!zos::openFolderFile(file, QString()))
        return false;
    const QByteArray content = file.readAll();
    // readAll returns the bytes it got even when reading fails midway.
    if (file.error() != QFileDevice::NoError)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(content.constData()),
                                       static_cast<unsigned long long>(content.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
           == 0;
}

} // namespace zsec
