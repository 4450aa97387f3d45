#include "platform/settings/AdminSettings.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/OutsidePrograms.h"

#include "tests/support/AdminSettingsFile.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Permissions = QFileDevice::Permissions;
using Resolver = std::function<zset::OutsideProgram(const QString &)>;

// The administrator's settings name the programs the suite runs; anyone who
// may change that file or its folder, besides its owner, could name one that
// then runs under whoever clicks, so such a file is not read at all.
class tst_AdminSettings : public QObject
{
    Q_OBJECT

    static constexpr Permissions OwnerFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    static constexpr Permissions OwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

private slots:
    void programsOfAFileOthersMayChangeAreNeverRun_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("folder");
        QTest::addColumn<bool>("trusted");

        const struct
        {
            const char *name;
            Permissions file;
            Permissions folder;
            bool trusted;
        } modes[] = {
            {"owner alone", OwnerFile, OwnerFolder, true},
            {"file written by the group", OwnerFile | QFile::WriteGroup, OwnerFolder, false},
            {"file written by others", OwnerFile | QFile::WriteOther, OwnerFolder, false},
            {"folder written by the group", OwnerFile, OwnerFolder | QFile::WriteGroup, false},
            {"folder written by others", OwnerFile, OwnerFolder | QFile::WriteOther, false},
        };
        for (const char *key : {zset::InstallSettings::KeyCreditCardProgram, zset::InstallSettings::KeyReportProgram,
                                zset::InstallSettings::KeySendmailPath}) {
            for (const auto &m : modes)
                QTest::addRow("%s, %s", key, m.name)
                    << QString::fromLatin1(key) << int(m.file) << int(m.folder) << m.trusted;
        }
    }
    void programsOfAFileOthersMayChangeAreNeverRun()
    {
        QFETCH(QString, key);
        QFETCH(int, file);
        QFETCH(int, folder);
        QFETCH(bool, trusted);

        QTemporaryDir data;
        ztest::AdminSettingsFile admin; // names its file by ZENTA_ADMIN_SETTINGS
        const QString program = QStringLiteral("/opt/office/named-by-the-admin");
        admin.setValue(key, program);
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));
        QVERIFY(QFile::setPermissions(admin.filePath(), Permissions(file)));
        const QString adminFolder = QFileInfo(admin.filePath()).absolutePath();
        QVERIFY(QFile::setPermissions(adminFolder, Permissions(folder)));
        const auto restore = qScopeGuard([&] { QFile::setPermissions(adminFolder, OwnerFolder); });

        const zset::AdminSettings settings;
        QCOMPARE(settings.filePath(), admin.filePath());
        QCOMPARE(settings.isTrusted(), trusted);
        QCOMPARE(settings.value(key).toString(), trusted ? program : QString());
        QCOMPARE(settings.allowsPlainFtp(), trusted);

        const zset::OutsideProgram named = key == QLatin1String(zset::InstallSettings::KeyCreditCardProgram)
                                               ? zset::creditCardProgram(data.path())
                                           : key == QLatin1String(zset::InstallSettings::KeyReportProgram)
                                               ? zset::reportProgram(data.path())
                                               : zset::sendmailProgram(data.path());
        QCOMPARE(named.key, key);
        QCOMPARE(named.adminFile, admin.filePath());
        if (trusted)
            QCOMPARE(named.path, program);
        else
            QVERIFY2(named.path != program, qPrintable(named.path));
        QVERIFY(named.notRun.isEmpty());
    }
};

ZENTA_TEST_MAIN(tst_AdminSettings)
#include "tst_adminsettings.moc"
