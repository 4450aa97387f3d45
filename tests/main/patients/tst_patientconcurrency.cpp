// Two workstations saving new patients at the same moment, many times: two
// processes save through the patient screen's own Save into one data folder.
// Every patient must get an identifier of its own, and the patient counter
// must count exactly the patients made.

#include "tests/support/ProcessActivity.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>

class tst_PatientConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void twoWorkstationsNeverShareAnIdentifier()
    {
        constexpr int PerStation = 150;
        ztest::TestDataFolder folder;
        const QString saver = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-patient-saver"));
        std::unique_ptr<QProcess> stations[2];
        const char *tags[2] = {"A", "B"};
        for (int s = 0; s < 2; ++s) {
            stations[s] = std::make_unique<QProcess>();
            stations[s]->start(saver, {folder.path(), QLatin1String(tags[s]), QString::number(PerStation)});
            QVERIFY(stations[s]->waitForStarted(ztest::Patience));
        }
        // Both have their screen up: let them go together.
        for (auto &station : stations) {
            while (!station->canReadLine())
                QVERIFY(station->waitForReadyRead(ztest::Patience));
            QCOMPARE(station->readLine().trimmed(), QByteArray("ready"));
        }
        for (auto &station : stations)
            station->write("go\n");
        // Out at once to both, not when each is waited for.
        for (auto &station : stations)
            QVERIFY(station->waitForBytesWritten(ztest::Patience));

        QStringList ids;
        for (auto &station : stations) {
            QVERIFY(ztest::waitForEnd(*station));
            QVERIFY2(station->exitCode() == 0, station->readAllStandardError().constData());
            const QList<QByteArray> lines = station->readAllStandardOutput().trimmed().split('\n');
            QCOMPARE(lines.size(), PerStation);
            for (const QByteArray &line : lines)
                ids << QString::fromLatin1(line.trimmed());
        }

        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 2 * PerStation);
        const QString db = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ID) FROM PatientInformation")),
                 QStringLiteral("%1|%1").arg(2 * PerStation));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT \"nNumber of Patients\" FROM Configuration")),
                 QString::number(2 * PerStation));
        // The numbers run without a gap: none was handed out twice or lost.
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT MIN(substr(ID, 3)), MAX(substr(ID, 3)) FROM "
                                                  "PatientInformation")),
                 QStringLiteral("000001|%1").arg(2 * PerStation, 6, 10, QLatin1Char('0')));
    }
};

QTEST_GUILESS_MAIN(tst_PatientConcurrency)
#include "tst_patientconcurrency.moc"
