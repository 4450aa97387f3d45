#include "platform/security/Password.h"

#include <QByteArray>

#include <sodium.h>

#include <stdexcept>

namespace zsec {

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
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), passesOf(cost), memoryOf(cost),
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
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
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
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
