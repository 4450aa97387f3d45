// The texts of the upgrade's trust: the signature file fetched from the FTP
// server and the installed public key. Any bytes must decode to a key or
// signature of the right size or to nothing, and checking a signature must
// never accept what the key did not sign.

#include "fuzz/FuzzSupport.h"
#include "platform/security/Signature.h"

#include <sodium.h>

#include <cstddef>
#include <cstdint>

using zfuzz::require;

namespace {
struct Publisher
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    Publisher()
    {
        require(sodium_init() >= 0);
        // A fixed key, so runs repeat.
        unsigned char seed[crypto_sign_SEEDBYTES] = {1, 2, 3};
        crypto_sign_seed_keypair(publicKey, secretKey, seed);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Publisher publisher;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    const QByteArray key = zsec::decodePublicKey(QString::fromLatin1(input));
    require(key.isEmpty() || key.size() == crypto_sign_PUBLICKEYBYTES);
    if (!key.isEmpty())
        require(zsec::decodePublicKey(zsec::encodePublicKey(key)) == key);
    const QByteArray signature = zsec::decodeSignature(input);
    require(signature.isEmpty() || signature.size() == crypto_sign_BYTES);

    // A setup program checked against the publisher's key with the fuzzed
    // signature: only the publisher's own signature passes.
    static const QString program = zfuzz::scratchFile(QStringLiteral("ZentaSetup.exe"));
    static const QByteArray content = "#!/bin/sh\necho setup\n";
    static const bool written = zfuzz::writeScratch(program, content.constData(), size_t(content.size()));
    require(written);
    const QByteArray publicKey(reinterpret_cast<const char *>(publisher.publicKey), crypto_sign_PUBLICKEYBYTES);
    if (zsec::verifyFileSignature(program, signature, publicKey)) {
        unsigned char genuine[crypto_sign_BYTES];
        crypto_sign_detached(genuine, nullptr, reinterpret_cast<const unsigned char *>(content.constData()),
                             size_t(content.size()), publisher.secretKey);
        // Ed25519 signatures of one key and message are unique.
        require(signature == QByteArray(reinterpret_cast<const char *>(genuine), crypto_sign_BYTES));
    }
    // A key from the same bytes accepts nothing the publisher signed.
    if (zsec::verifyFileSignature(program, signature, key))
        require(key == publicKey);
    return 0;
}
