#pragma once

#include <QByteArray>
#include <QString>

namespace zsec {

// Ed25519 detached signatures (libsodium): how a downloaded program is
// checked against the publisher's public key before it may run.

// A public key as the installation settings keep it: 32 bytes in base64
// (or 64 hexadecimal digits). Empty when the text is neither.
QByteArray decodePublicKey(const QString &text);
QString encodePublicKey(const QByteArray &key);

// A signature file's content: the 64 signature bytes themselves, or the
// same in base64 text. Empty when it is neither.
QByteArray decodeSignature(const QByteArray &fileContent);

// True only when signature is a valid signature of the file's whole
// content by the key's owner. A missing file, a bad key or a bad
// signature are all false.
bool verifyFileSignature(const QString &filePath, const QByteArray &signature,
                         const QByteArray &publicKey);

} // namespace zsec
