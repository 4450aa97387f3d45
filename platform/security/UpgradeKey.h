#pragma once

#include <QByteArray>
#include <QString>

namespace zsec {

// The publisher's public key that signs the setup program of an upgrade.
// It belongs to the installation of the programs, not to the shared data
// folder (which every office user may write): a file beside the programs,
// placed by whoever installs them and writable by nobody else.
inline constexpr const char *UpgradeKeyFileName = "zenta-upgrade-key.pub";

// <programFolder>/zenta-upgrade-key.pub
QString upgradeKeyPath(const QString &programFolder);

// The installed key (32 bytes), or empty: no key file, not a key, or a key
// file or folder that anyone but its owner could change (the owner being
// the system's administrator or this user).
QByteArray installedUpgradeKey(const QString &programFolder);

// Writes the key file (base64, readable by all, writable by its owner).
// False with the reason in error when it cannot be written.
bool installUpgradeKey(const QString &programFolder, const QByteArray &publicKey, QString *error);

// Copies a downloaded program into a folder only this user can write and
// checks the copy's signature: the bytes that will run are the bytes that
// were checked, whatever happens to the original afterwards. Returns the
// copy's path (a program only its owner may run), or empty when the
// original cannot be read or the copy is not signed by the key; no copy is
// then left behind.
QString takeVerifiedCopy(const QString &original, const QString &privateFolder, const QByteArray &signature,
                         const QByteArray &publicKey);

} // namespace zsec
