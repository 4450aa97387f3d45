/*
 * Checks the upgrade key on real files: which key file counts as installed, how one is written,
 * and whether a program signed with its secret half is copied into a private folder. The
 * table-driven tests put one state of file, modes or owner on disk and compare the answer with the
 * row; a refusal shows as an empty result. Each test makes a fresh key pair and its own temporary
 * folders, so rows share nothing. The pairs need libsodium started, which initTestCase does before
 * the tests run.
 */
#include "platform/security/Signature.h"
#include "platform/security/UpgradeKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A signing pair made on construction: the member initialisers give both buffers their full size
// before the constructor body hands them to libsodium to fill.
struct KeyPair
{
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
};

void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Keeps the permission bits with set-user, set-group and sticky, but not the file type. A file
// that cannot be examined gives -1, which no real mode equals.
int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class tst_UpgradeKey : public QObject
{
    Q_OBJECT

private slots:
    // sodium_init returns 1 when the library was started before, so only a negative result is a
    // failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void installedKeyMustBeTheInstallersAlone_data()
    {
        QTest::addColumn<QString>("content");   // "key": the key in base64; "-": no file
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("owned");        // owned by this user (else by nobody)
        QTest::addColumn<bool>("trusted");
        QTest::newRow("installed") << "key" << 0644 << 0755 << true << true;
        // A mode stricter than 0644 is accepted too, and so is the second spelling of the key.
        QTest::newRow("hexadecimal") << "hex" << 0444 << 0755 << true << true;
        QTest::newRow("none") << "-" << 0644 << 0755 << true << false;
        QTest::newRow("not a key") << "zenta" << 0644 << 0755 << true << false;
        QTest::newRow("group may write it") << "key" << 0664 << 0755 << true << false;
        QTest::newRow("anyone may write it") << "key" << 0646 << 0755 << true << false;
        // The file's own mode is right here, but write permission on a folder is enough to rename
        // or delete what is in it and put another file there.
        QTest::newRow("group may replace it") << "key" << 0644 << 0775 << true << false;
        QTest::newRow("another user's") << "key" << 0644 << 0755 << false << false;
    }
    void installedKeyMustBeTheInstallersAlone()
    {
        QFETCH(QString, content);
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        QFETCH(bool, owned);
        QFETCH(bool, trusted);
        // Giving a file away needs root; the skip drops this one row and the others still run.
        if (!owned && ::getuid() != 0)
            QSKIP("only the administrator can give a file to another user");
        QTemporaryDir programs;
        const KeyPair publisher;
        const QString path = zsec::upgradeKeyPath(programs.path());
        QCOMPARE(path, programs.filePath(QStringLiteral("zenta-upgrade-key.pub")));
        if (content != QLatin1String("-")) {
            // The base64 form ends in a line feed and the hexadecimal one does not, so the reader
            // has to cope with both; any other content is written literally.
            write(path, content == QLatin1String("key")   ? publisher.publicKey.toBase64() + "\n"
                        : content == QLatin1String("hex") ? publisher.publicKey.toHex()
                                                          : content.toLatin1());
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
            if (!owned)
                QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(programs.path()).constData(), mode_t(folderMode)) == 0);
        QCOMPARE(zsec::installedUpgradeKey(programs.path()), trusted ? publisher.publicKey : QByteArray());
    }

    void installWritesAKeyOthersCanOnlyRead()
    {
        QTemporaryDir programs;
        const KeyPair publisher;
        QString error;
        QVERIFY(zsec::installUpgradeKey(programs.path(), publisher.publicKey, &error));
        QCOMPARE(modeOf(zsec::upgradeKeyPath(programs.path())), 0644);
        QCOMPARE(zsec::installedUpgradeKey(programs.path()), publisher.publicKey);
        QVERIFY(!zsec::installUpgradeKey(programs.path(), "short", &error));
        QVERIFY(!zsec::installUpgradeKey(programs.path() + QStringLiteral("/missing"), publisher.publicKey, &error));
        QVERIFY(error.contains(QStringLiteral("missing")));
    }

    void copyRunsOnlyWhatWasSigned_data()
    {
        QTest::addColumn<QString>("original");      // "signed", "other", "fifo", "folder", "missing"
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("copied");
        QTest::newRow("signed") << "signed" << 0700 << true;
        QTest::newRow("not signed") << "other" << 0700 << false;
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // copy that opened it that way would hang the test.
        QTest::newRow("a pipe") << "fifo" << 0700 << false;
        QTest::newRow("a folder") << "folder" << 0700 << false;
        QTest::newRow("missing") << "missing" << 0700 << false;
        QTest::newRow("folder others may enter") << "signed" << 0755 << false;
    }
    void copyRunsOnlyWhatWasSigned()
    {
        QFETCH(QString, original);
        QFETCH(int, folderMode);
        QFETCH(bool, copied);
        QTemporaryDir shared, mine;
        const KeyPair publisher;
        const QByteArray program = "#!/bin/sh\necho setup\n";
        const QString path = shared.filePath(QStringLiteral("ZentaSetup.exe"));
        if (original == QLatin1String("signed"))
            write(path, program);
        else if (original == QLatin1String("other"))
            write(path, program + "rm -rf ~\n");
        else if (original == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (original == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        QVERIFY(::chmod(QFile::encodeName(mine.path()).constData(), mode_t(folderMode)) == 0);
        // A copy of an earlier upgrade is replaced.
        write(mine.filePath(QStringLiteral("ZentaSetup.exe")), "old");

        // The signature is made over the unchanged program in each row, so the original with the
        // added line must fail verification.
        const QString copy = zsec::takeVerifiedCopy(path, mine.path(), publisher.sign(program), publisher.publicKey);
        if (copied) {
            QCOMPARE(copy, mine.filePath(QStringLiteral("ZentaSetup.exe")));
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), program);
            QCOMPARE(modeOf(copy), 0700);
        } else {
            QCOMPARE(copy, QString());
            // After a refusal the earlier "old" copy must be gone as well, so that it cannot be
            // taken for the new one; this is asked only of the private folder.
            if (folderMode == 0700)
                QVERIFY(!QFile::exists(mine.filePath(QStringLiteral("ZentaSetup.exe"))));
        }
    }
};

QTEST_MAIN(tst_UpgradeKey)
#include "tst_upgradekey.moc"
