#include "platform/security/UpgradeKey.h"

#include "platform/os/FolderFile.h"
#include "platform/os/OwnerOnly.h"
#include "platform/os/WriteAll.h"
#include "platform/security/Signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zsec {

namespace {

// A downloaded program is small; anything larger is not one.
constexpr qint64 MaxProgramBytes = qint64(1) << 30;

bool writeNewFile(const QByteArray &path, const QByteArray &content, mode_t mode)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    if (zos::writeAll(fd, content) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(path.constData());
        return false;
    }
    return true;
}

} // namespace

QString upgradeKeyPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QLatin1String(UpgradeKeyFileName));
}

QByteArray installedUpgradeKey(const QString &programFolder)
{
    const QString path = upgradeKeyPath(programFolder);
    if (!zos::changeableOnlyByOwner(programFolder) || !zos::changeableOnlyByOwner(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePublicKey(QString::fromLatin1(file.read(1024)));
}

bool installUpgradeKey(const QString &programFolder, const QByteArray &publicKey, QString *error)
{
    if (decodePublicKey(encodePublicKey(publicKey)).isEmpty()) {
        *error = QStringLiteral("not an Ed25519 public key");
        return false;
    }
    // Written whole beside the old one, then put in its place.
    const QByteArray path = QFile::encodeName(upgradeKeyPath(programFolder));
    const QByteArray temporary = path + ".new";
    ::unlink(temporary.constData());
    if (!writeNewFile(temporary, encodePublicKey(publicKey).toLatin1() + '\n', 0644)
        || ::chmod(temporary.constData(), 0644) != 0 || ::rename(temporary.constData(), path.constData()) != 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(path),
                                                           QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

QString takeVerifiedCopy(const QString &original, const QString &privateFolder, const QByteArray &signature,
                         const QByteArray &publicKey)
{
    struct stat st{};
    if (privateFolder.isEmpty() || ::lstat(QFile::encodeName(privateFolder).constData(), &st) != 0
        || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    const QString copy = QDir(privateFolder).filePath(QFileInfo(original).fileName());
    const QByteArray native = QFile::encodeName(copy);
    // A copy of an earlier upgrade may still be there (or still run).
    ::unlink(native.constData());
    // The download lies in the data folder: read only as a file of the
    // folder (a link or a second name a member put in its place is not).
    QByteArray content;
    if (!zos::readFolderFile(QString(), original, &content, MaxProgramBytes))
        return {};
    if (!writeNewFile(native, content, 0700))
        return {};
    // What is checked is the file that will run.
    if (!verifyFileSignature(copy, signature, publicKey)) {
        ::unlink(native.constData());
        return {};
    }
    return copy;
}

} // namespace zsec
