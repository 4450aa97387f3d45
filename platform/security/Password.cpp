#include "platform/security/Password.h"

#include <QByteArray>
#include <QByteArrayList>

#include <sodium.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

namespace zsec {

const char *PasswordMemoryError::what() const noexcept
{
    return "not enough memory to hash a password";
}

static void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

namespace {

// Argon2id, 19 MiB, two passes, one lane (libsodium always uses one lane).
constexpr unsigned long long FullPasses = 2;
constexpr size_t FullMemory = size_t(19) * 1024 * 1024;

HashCost g_cost = HashCost::Full;

unsigned long long passesOf(HashCost cost)
{
    return cost == HashCost::Quick ? crypto_pwhash_OPSLIMIT_MIN : FullPasses;
}

size_t memoryOf(HashCost cost)
{
    return cost == HashCost::Quick ? crypto_pwhash_MEMLIMIT_MIN : FullMemory;
}

// libsodium answers -1 both for settings it refuses (errno EINVAL or
// EFBIG) and for a hash that found no memory for its work.
bool refusedSettings()
{
    return errno == EINVAL || errno == EFBIG;
}

// What a stored hash records, as libsodium writes it:
// "$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>", salt and hash in Base64
// without padding.
struct StoredHash
{
    int algorithm = 0;
    unsigned long long passes = 0;
    size_t memory = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<unsigned long long> decimal(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text.startsWith('0')))
        return std::nullopt;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    return value;
}

std::optional<QByteArray> base64(const QByteArray &text, size_t most)
{
    QByteArray bytes(qsizetype(most), Qt::Uninitialized);
    size_t length = 0;
    const char *end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), most, text.constData(), size_t(text.size()),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
            != 0
        || end != text.constData() + text.size())
        return std::nullopt;
    bytes.truncate(qsizetype(length));
    return bytes;
}

std::optional<StoredHash> readStoredHash(const QByteArray &text)
{
    const QByteArrayList parts = text.split('$');
    if (parts.size() != 6 || !parts.at(0).isEmpty() || parts.at(2) != "v=19")
        return std::nullopt;
    StoredHash stored;
    if (parts.at(1) == "argon2id")
        stored.algorithm = crypto_pwhash_ALG_ARGON2ID13;
    else if (parts.at(1) == "argon2i")
        stored.algorithm = crypto_pwhash_ALG_ARGON2I13;
    else
        return std::nullopt;
    const QByteArrayList settings = parts.at(3).split(',');
    if (settings.size() != 3 || !settings.at(0).startsWith("m=") || !settings.at(1).startsWith("t=")
        || settings.at(2) != "p=1")
        return std::nullopt;
    const std::optional<unsigned long long> kib = decimal(settings.at(0).mid(2));
    const std::optional<unsigned long long> passes = decimal(settings.at(1).mid(2));
    const std::optional<QByteArray> salt = base64(parts.at(4), crypto_pwhash_SALTBYTES);
    const std::optional<QByteArray> hash = base64(parts.at(5), 64);
    if (!kib || !passes || !salt || !hash || salt->size() != qsizetype(crypto_pwhash_SALTBYTES)
        || hash->size() < qsizetype(crypto_pwhash_BYTES_MIN))
        return std::nullopt;
    stored.passes = *passes;
    stored.memory = size_t(*kib) * 1024;
    stored.salt = *salt;
    stored.hash = *hash;
    return stored;
}

} // namespace

HashCost storedHashCost()
{
    return g_cost;
}

void setStoredHashCost(HashCost cost)
{
    g_cost = cost;
}

QString hashPassword(const QString &password)
{
    return hashPassword(password, storedHashCost());
}

QString hashPassword(const QString &password, HashCost cost)
{
    if (password.isEmpty())
        return QString();
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    errno = 0;
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), passesOf(cost), memoryOf(cost),
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        if (refusedSettings())
            throw std::runtime_error("the password could not be hashed");
        throw PasswordMemoryError();
    }
    return QString::fromLatin1(out);
}

bool passwordNeedsRehash(const QString &stored)
{
    if (stored.isEmpty() || !isPasswordHash(stored))
        return false;
    if (!stored.startsWith(QLatin1String("$argon2id$")))
        return true; // Argon2i: new hashes are Argon2id
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const HashCost cost = storedHashCost();
    // 1: other settings; -1: not a hash libsodium reads as Argon2id, which
    // a new hash of the same password replaces as well.
    return crypto_pwhash_str_needs_rehash(hash.constData(), passesOf(cost), memoryOf(cost)) != 0;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool checkPassword(const QString &stored, const QString &typed)
{
    if (stored.isEmpty() || !isPasswordHash(stored))
        return false;
    ensureSodium();
    const QByteArray text = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    // libsodium's own check answers "no match" as well when its hash found
    // no memory, which would call a right password wrong whenever memory
    // is short. The hash is made here again from the stored settings and
    // salt, where a lack of memory is told apart, and compared in constant
    // time as the check compares it.
    if (const std::optional<StoredHash> hash = readStoredHash(text)) {
        QByteArray made(hash->hash.size(), Qt::Uninitialized);
        errno = 0;
        if (crypto_pwhash(reinterpret_cast<unsigned char *>(made.data()), quint64(made.size()), utf8.constData(),
                          quint64(utf8.size()), reinterpret_cast<const unsigned char *>(hash->salt.constData()),
                          hash->passes, hash->memory, hash->algorithm)
            == 0) {
            const bool same = sodium_memcmp(made.constData(), hash->hash.constData(), size_t(made.size())) == 0;
            sodium_memzero(made.data(), size_t(made.size()));
            return same;
        }
        if (!refusedSettings())
            throw PasswordMemoryError();
    }
    // Settings the hash cannot be made with again here: libsodium decides.
    return crypto_pwhash_str_verify(text.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

QString generatePassword(int length)
{
    ensureSodium();
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

} // namespace zsec
