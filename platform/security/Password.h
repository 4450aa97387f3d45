#pragma once

#include <QString>

#include <new>

namespace zsec {

// A hash that could not get the memory it works in (Argon2id takes 19 MiB
// at once): nothing was hashed or checked, and the same password may well
// check once memory is free. A std::bad_alloc, told as every lack of memory
// is; a caller that tells it in words of its own catches this type.
class PasswordMemoryError : public std::bad_alloc
{
public:
    const char *what() const noexcept override;
};

// Logins and the record-erase password are stored salted and hashed
// (Argon2id through libsodium); nothing keeps them in the clear.

// How much work a hash costs. The stored text records its own settings, so
// checking a password costs what hashing it did.
enum class HashCost {
    Full,   // what every program and the set-up store: Argon2id with 19 MiB,
            // two passes and one lane, the usual minimum for an interactive
            // log-in
    Quick,  // the least libsodium allows: for test fixtures only, which
            // store accounts by the hundred and check them at every log-in
};

// The cost new hashes of this process get, and the one a stored hash is
// measured against by passwordNeedsRehash: Full unless a test fixture set
// Quick for its own process.
HashCost storedHashCost();
void setStoredHashCost(HashCost cost);

// The text to store for a password, at storedHashCost() or the cost given.
// An empty password stores as empty text, which no login ever matches.
// Throws PasswordMemoryError when the hash finds no memory.
QString hashPassword(const QString &password);
QString hashPassword(const QString &password, HashCost cost);

// True when the typed password is the one stored, checked with the settings
// the stored hash records. An empty stored value never matches, whatever is
// typed. Throws PasswordMemoryError when the hash finds no memory: a
// password that could not be checked is neither right nor wrong.
bool checkPassword(const QString &stored, const QString &typed);

// True when a stored hash was made with other settings than storedHashCost()
// gives (an older or stronger cost): the log-in hashes the password again
// once it has been checked. False for empty text and for what is no hash.
bool passwordNeedsRehash(const QString &stored);

// True when a stored value is a hash of ours (and not a clear text).
bool isPasswordHash(const QString &stored);

// A new random password for the set-up command to print once.
QString generatePassword(int length = 12);

} // namespace zsec
