/*
 * Runs one scenario over several program keys and permission settings: an administrator's settings
 * file names a program, the file and its folder get the modes of the row, and the settings are
 * then read afresh. The lookups of outside programs must give the named program only when nobody
 * but the owner can change file or folder. Otherwise the file's settings are ignored, while the
 * result still carries the key, the file's path and a message saying who may change what and how
 * to mend it.
 */
#include "platform/settings/AdminSettings.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/OutsidePrograms.h"

#include "tests/support/AdminSettingsFile.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
    // Mode 0755, as OwnerFile above is 0644; the rows add write bits for the group or for others
    // to these.
    static constexpr Permissions OwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

private slots:
    void programsOfAFileOthersMayChangeAreNeverRun_data()
    {
        QTest::addColumn<QString>("key");
        // Permissions travel through the table as int and are cast back in the test. Qt's flags
        // are hexadecimal digits, so the number for mode 0644 is 0x6044, not octal 0644.
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("folder");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("why"); // who else may change it ("@": the folder)

        // Only the first entry is trusted. When file and folder are both too open, the reasons are
        // joined by a semicolon, the file's first.
        const struct
        {
            const char *name;
            Permissions file;
            Permissions folder;
            bool trusted;
            const char *why;
        } modes[] = {
            {"file 0644, folder 0755", OwnerFile, OwnerFolder, true, ""},
            {"file 0664", OwnerFile | QFile::WriteGroup, OwnerFolder, false,
             "the group may change the file (mode 0664)"},
            {"file 0646", OwnerFile | QFile::WriteOther, OwnerFolder, false,
             "every user may change the file (mode 0646)"},
            {"folder 0775", OwnerFile, OwnerFolder | QFile::WriteGroup, false,
             "the group may change its folder @ (mode 0775)"},
            {"folder 0757", OwnerFile, OwnerFolder | QFile::WriteOther, false,
             "every user may change its folder @ (mode 0757)"},
            {"file 0664, folder 0775", OwnerFile | QFile::WriteGroup, OwnerFolder | QFile::WriteGroup, false,
             "the group may change the file (mode 0664); the group may change its folder @ (mode 0775)"},
        };
        // Three keys by six modes give 18 rows, since each key has its own lookup function below.
        for (const char *key : {zset::InstallSettings::KeyCreditCardProgram, zset::InstallSettings::KeyReportProgram,
                                zset::InstallSettings::KeySendmailPath}) {
            for (const auto &m : modes)
                QTest::addRow("%s, %s", key, m.name) << QString::fromLatin1(key) << int(m.file) << int(m.folder)
                                                     << m.trusted << QString::fromLatin1(m.why);
        }
    }
    void programsOfAFileOthersMayChangeAreNeverRun()
    {
        QFETCH(QString, key);
        QFETCH(int, file);
        QFETCH(int, folder);
        QFETCH(bool, trusted);
        QFETCH(QString, why);

        QTemporaryDir data;
        ztest::AdminSettingsFile admin; // names its file by ZENTA_ADMIN_SETTINGS
        const QString program = QStringLiteral("/opt/office/named-by-the-admin");
        admin.setValue(key, program);
        // A setting that names no program shows that the whole file is ignored, not just its
        // program keys.
        admin.setValue(QLatin1String(zset::AdminSettings::KeyAllowPlainFtp), QStringLiteral("true"));
        QVERIFY(QFile::setPermissions(admin.filePath(), Permissions(file)));
        const QString adminFolder = QFileInfo(admin.filePath()).absolutePath();
        QVERIFY(QFile::setPermissions(adminFolder, Permissions(folder)));
        // Runs on an early return from a failed check too, and before the objects declared above
        // are destroyed, so the folder has its usual mode again by then.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(adminFolder, OwnerFolder); });

        const zset::AdminSettings settings;
        QCOMPARE(settings.filePath(), admin.filePath());
        QCOMPARE(settings.isTrusted(), trusted);
        QCOMPARE(settings.value(key).toString(), trusted ? program : QString());
        QCOMPARE(settings.allowsPlainFtp(), trusted);

        // Sendmail is the last branch and takes whatever key is left, so a new key in the table
        // needs a branch of its own here.
        const zset::OutsideProgram named = key == QLatin1String(zset::InstallSettings::KeyCreditCardProgram)
                                               ? zset::creditCardProgram(data.path())
                                           : key == QLatin1String(zset::InstallSettings::KeyReportProgram)
                                               ? zset::reportProgram(data.path())
                                               : zset::sendmailProgram(data.path());
        QCOMPARE(named.key, key);
        QCOMPARE(named.adminFile, admin.filePath());
        // An untrusted name need not leave the path empty: the lookup may settle on something
        // else, just not on this program.
        if (trusted)
            QCOMPARE(named.path, program);
        else
            QVERIFY2(named.path != program, qPrintable(named.path));
        QVERIFY(named.notRun.isEmpty());

        // Whoever meets the program not run is told the file was passed
        // over, who else may change it, and the modes it needs.
        QCOMPARE(named.namedInPassedOver, !trusted);
        if (trusted) {
            QCOMPARE(settings.passedOverText(), QString());
            return;
        }
        // Collects the paths the advice has to name: for file 0664 in folder 0755 only the file,
        // for file 0664 in folder 0775 both. The filter below drops the empty entries, as its
        // pattern needs at least one character.
        const QStringList fix = QStringList{
            file & QFile::WriteGroup || file & QFile::WriteOther ? admin.filePath() : QString(),
            folder & QFile::WriteGroup || folder & QFile::WriteOther ? adminFolder : QString()};
        // The arg() with four strings fills all places in one pass, so a percent sign in a path is
        // not taken for a place. The @ of the row becomes the real folder here, as that is known
        // only at run time.
        QCOMPARE(named.passedOverMessage(),
                 QStringLiteral("The administrator's settings file %1 is passed over, and none of its settings counts: "
                                "%2.\nThe program named there as %3 is not run.\nIt counts only while nobody but its "
                                "owner (the administrator) may change the file or its folder: the file needs mode 0644 "
                                "and its folder 0755, or stricter (chmod go-w %4).")
                     .arg(admin.filePath(), why.replace(QLatin1Char('@'), adminFolder), key,
                          QStringList(fix).filter(QRegularExpression(QStringLiteral("."))).join(QLatin1Char(' '))));
        // A key the file does not name is no program passed over.
        QVERIFY(!settings.passedOverNames(QStringLiteral("Nothing/Here")));
    }
};

ZENTA_TEST_MAIN(tst_AdminSettings)
#include "tst_adminsettings.moc"
