#pragma once

#include <QString>

namespace zsec {

// Logins and the record-erase password are stored salted and hashed
// (Argon2id through libsodium); nothing keeps them in the clear.

// How much work a hash costs. The stored text records its own settings, so
// checking a password costs what hashing it did.
enum class HashCost {
    Full,   // what every program and the set-up store
    Quick,  // the least libsodium allows: for test fixtures only, which
            // store accounts by the hundred and check them at every log-in
};

// The text to store for a password. An empty password stores as empty text,
// which no login ever matches.
QString hashPassword(const QString &password, HashCost cost = HashCost::Full);

// True when the typed password is the one stored. An empty stored value
// never matches, whatever is typed.
bool checkPassword(const QString &stored, const QString &typed);

// True when a stored value is a hash of ours (and not a clear text).
bool isPasswordHash(const QString &stored);

// A new random password for the set-up command to print once.
QString generatePassword(int length = 12);

} // namespace zsec
