#include "shared/suite/LoadBitmapFile.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "shared/suite/PictureLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>

namespace zshared {

namespace {

// The sentence that tells a picture that could not be read: the file and
// the cause its open or read answered.
QString notRead(const QString &path, int error, const QString &dataFolder)
{
    return QStringLiteral("The picture \"%1\" could not be read: %2.")
        .arg(QDir::toNativeSeparators(path), zos::fileReadCause(path, error, dataFolder));
}

} // namespace

bool LoadBitmapImage(const QString &path, QImage *image, QList<QRgb> *palette, QString *refusal,
                     const QString &dataFolder)
{
    if (refusal)
        refusal->clear();
    // Only a file of the folder: a FIFO named like the picture would hold
    // the program for good, a link or a second name would show (and have
    // the program keep) an outside file's picture.
    QFile file(path);
    bool notAFile = false;
    if (!zos::openFolderFile(file, dataFolder, &notAFile)) {
        // A picture the office removed (or a member replaced by what is no
        // file of the folder) is none, as the programs always took it; one
        // that is there and could not be opened is told with what its open
        // answered.
        const int error = errno;
        if (!notAFile && error != ENOENT && refusal)
            *refusal = notRead(path, error, dataFolder);
        return false;
    }
    // The file is decoded where it lies (mapped), not copied first: the
    // pictures are large and every start reads one.
    qint64 length = file.size();
    const uchar *data = length > 0 ? file.map(0, length) : nullptr;
    QByteArray read;
    if (!data) {
        errno = 0;
        read = file.readAll();
        if (file.error() != QFileDevice::NoError || read.size() < length) {
            if (refusal)
                *refusal = notRead(path, errno ? errno : EIO, dataFolder);
            return false;
        }
        data = reinterpret_cast<const uchar *>(read.constData());
        length = read.size();
    }
    if (length < 14 || qFromLittleEndian<quint16>(data) != 19778)
        return false;
    if (length - 14 < 40)
        return false;

    const uchar *info = data + 14;
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(info + 14);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(info + 32);
    const quint64 colours = coloursUsed ? coloursUsed : (quint64(1) << (bitsPerPixel & 31));

    QList<QRgb> table;
    const bool wantTable = palette && colours <= 256 && length - 14 >= qint64(40 + 4 * colours);
    if (wantTable) {
        // Stored blue, green, red, reserved.
        for (quint64 i = 0; i < colours; ++i) {
            const uchar *e = info + 40 + 4 * i;
            table.append(qRgb(e[2], e[1], e[0]));
        }
    }

    // The size is judged before a pixel is decoded (a top-down bitmap's
    // height counts whatever its sign): a header that claims more than the
    // largest picture, or more than the file's bytes can hold, is refused
    // at once instead of costing the start seconds and hundreds of
    // megabytes.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(length));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    PictureSize size;
    QImage decoded = readPicture(reader, &size);
    if (!size.fits() && refusal)
        *refusal = size.refusal(QDir::toNativeSeparators(path));
    if (decoded.isNull())
        return false;
    if (image)
        *image = std::move(decoded);
    if (wantTable)
        *palette = table;
    return true;
}

} // namespace zshared
