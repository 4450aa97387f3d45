/*
 * Checks the file in which workstations register and raise flags for one another when data has
 * changed. The record has ten slots, each with a station identity and a row of flags. A console
 * start resets the flags and registers its station; after that, writing "1" raises flags for the
 * other stations, and each station reads and clears its own. Most tests put a known record in
 * place, make one call and compare the whole file byte for byte with a golden one, so a stray
 * change anywhere in the record shows up. A file that is missing or held by another process must
 * be skipped and left as it was.
 */
#include "shared/SuiteInfo.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zshared::NetworkMonitorFile;

// The expected flags depend on who sits where: A has slot 0 of new.net, and B has slot 1 of
// second-station.net.
static const QString A = QStringLiteral("0A:1B:2C:3D:4E:5F");
static const QString B = QStringLiteral("00:11:22:33:44:55");

// Ends the whole test program if the file cannot be read, since empty bytes returned instead would
// look like a real expectation. ZENTA_SOURCE_DIR must point to the source tree.
static QByteArray golden(const QString &name)
{
    QFile f(QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR"))
                .filePath(QStringLiteral("tests/shared/suite/golden/") + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    return f.readAll();
}

static QByteArray contents(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncates first, so that no tail of a longer earlier record stays behind. The file is closed
// when f goes out of scope, before the code under test opens it.
static void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Names the first byte where two records differ, for a readable failure.
static QByteArray firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    // Sizes are compared first, which keeps the index below within both arrays. An empty result
    // means the records are equal.
    if (actual.size() != expected.size())
        return "size " + QByteArray::number(actual.size()) + " instead of " + QByteArray::number(expected.size());
    for (int i = 0; i < actual.size(); ++i)
        if (actual.at(i) != expected.at(i))
            return "first difference at offset " + QByteArray::number(i);
    return {};
}

// A macro and not a function, because QVERIFY2 leaves the function it stands in: from a helper it
// would return to the test, which would then carry on. The copies make sure each argument, often a
// file read, is evaluated once.
#define COMPARE_BYTES(actual, expected)                                           \
    do {                                                                          \
        const QByteArray a_ = (actual), e_ = (expected);                          \
        QVERIFY2(a_ == e_, firstDifference(a_, e_).constData());                  \
    } while (0)

class tst_NetworkMonitor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The file name comes from the class under test, so both sides work on the same file.
    QString path() const { return NetworkMonitorFile::path(m_dir.path()); }

private slots:
    // Qt Test calls this before every test function and every data row. The folder is shared by
    // all of them, so without the removal a test that expects no file would find the record of the
    // one before.
    void init()
    {
        QFile::remove(path());
    }

    void consoleStart_data()
    {
        // A null name leaves the file missing, while an empty name that is not null writes a file
        // of zero bytes; consoleStart tells the two apart with isNull.
        QTest::addColumn<QString>("before");   // empty: no file
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("after");
        QTest::newRow("missing file") << QString() << A << "new.net";
        QTest::newRow("empty file") << "" << A << "new.net";
        // A record of another version is not carried over: the result is the same new.net that a
        // missing file gives.
        QTest::newRow("other version") << "other-version-in.net" << A << "new.net";
        QTest::newRow("second workstation") << "one-station-in.net" << B << "second-station.net";
        // Registering again takes no second slot, so the file is the same before and after.
        QTest::newRow("registered workstation") << "second-station.net" << B << "second-station.net";
        // With all ten slots taken the start must still report success, though there is no slot
        // left for the newcomer.
        QTest::newRow("eleventh workstation") << "ten-stations-in.net" << QStringLiteral("EE:EE:EE:EE:EE:EE")
                                              << "ten-stations.net";
    }
    void consoleStart()
    {
        QFETCH(QString, before);
        QFETCH(QString, station);
        QFETCH(QString, after);
        if (!before.isNull())
            put(path(), before.isEmpty() ? QByteArray() : golden(before));
        QVERIFY(NetworkMonitorFile::resetAndRegister(m_dir.path(), zshared::consoleVersionText(), station));
        COMPARE_BYTES(contents(path()), golden(after));
    }

    // A computer's accounts all took its address before each became a
    // workstation of its own: the first of them to start takes that slot
    // over, the others take free ones, and nothing else moves.
    void consoleStartTakesOverTheComputersFormerSlot_data()
    {
        QTest::addColumn<QStringList>("before"); // the slots' identities, "" for a free one
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("former");
        QTest::addColumn<QStringList>("after");
        const QString C = QStringLiteral("02:C0:00:00:00:01"), D = QStringLiteral("02:D0:00:00:00:02");
        // C finds its computer's address B in slot 1 and takes that slot over, so B is gone and
        // slot 0 is untouched.
        QTest::newRow("the first account of the computer") << QStringList{A, B} << C << B << QStringList{A, C};
        // B was already replaced by C, so there is nothing to take over and D goes into the first
        // free slot, 2.
        QTest::newRow("a second account of the computer") << QStringList{A, C} << D << B << QStringList{A, C, D};
        // A station that already has a slot keeps it and takes no other, even though its former
        // address is still registered.
        QTest::newRow("registered already: the address stays")
            << QStringList{A, B, C} << C << B << QStringList{A, B, C};
        QTest::newRow("the address never registered") << QStringList{A} << C << B << QStringList{A, C};
        QTest::newRow("the address in two slots: the first") << QStringList{B, A, B} << C << B << QStringList{C, A, B};
        QTest::newRow("an identity given: no former one")
            << QStringList{A, B} << C << QString() << QStringList{A, B, C};
        QStringList ten;
        for (int s = 0; s < 10; ++s)
            ten << QStringLiteral("10:00:00:00:00:0%1").arg(s);
        QStringList tenAfter = ten;
        // A full record can still change hands: C replaces the fifth entry, the one ending in 04,
        // and the other nine stay.
        tenAfter[4] = C;
        QTest::newRow("all ten taken, the address among them")
            << ten << C << QStringLiteral("10:00:00:00:00:04") << tenAfter;
        QTest::newRow("all ten taken by others") << ten << C << B << ten;
    }
    void consoleStartTakesOverTheComputersFormerSlot()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, station);
        QFETCH(QString, former);
        QFETCH(QStringList, after);
        zshared::NetworkMonitorRecord r;
        r.setVersion(zshared::consoleVersionText());
        for (int s = 0; s < before.size(); ++s) {
            r.setStationId(s, before.at(s));
            // Every flag of a used slot starts raised, so the zeros expected afterwards show that
            // the start really resets them.
            for (int c = 0; c < zshared::NetworkMonitorRecord::ColumnCount; ++c)
                r.setFlag(c, s, QStringLiteral("1"));
        }
        put(path(), r.bytes());
        QVERIFY(NetworkMonitorFile::resetAndRegister(m_dir.path(), zshared::consoleVersionText(), station, former));
        QCOMPARE(NetworkMonitorFile::read(m_dir.path(), &r), NetworkMonitorFile::Access::Done);
        for (int s = 0; s < zshared::NetworkMonitorRecord::SlotCount; ++s) {
            // QStringList::value gives an empty string past the end of the list, so slots beyond
            // the expected ones must be free.
            QCOMPARE(r.stationId(s), after.value(s));
            for (int c = 0; c < zshared::NetworkMonitorRecord::ColumnCount; ++c)
                QCOMPARE(r.flag(c, s), QStringLiteral("0"));
        }
    }

    // A console start, unlike the flag calls, reports a held file as a failure, and it must not
    // have changed a byte of it.
    void consoleStartFailsOnAFileHeldElsewhere()
    {
        put(path(), golden("one-station-in.net"));
        ztest::HolderProcess other;
        QVERIFY(other.holdFile(path()));
        QVERIFY(!NetworkMonitorFile::resetAndRegister(m_dir.path(), zshared::consoleVersionText(), B));
        COMPARE_BYTES(contents(path()), golden("one-station-in.net"));
    }

    void saveAndReloadThroughTwoSlots()
    {
        put(path(), golden("second-station.net"));
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("1")), NetworkMonitorFile::Access::Done);
        COMPARE_BYTES(contents(path()), golden("raised-by-a.net"));

        // B's main program polls its own flag, reloads and clears it.
        QString flag = QStringLiteral("?");
        // The "?" set beforehand shows that the call really fills in the flag.
        QCOMPARE(zshared::ReadNetworkFlag(m_dir.path(), B, flag), NetworkMonitorFile::Access::Done);
        QCOMPARE(flag, QStringLiteral("1"));
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), B, QStringLiteral("0")), NetworkMonitorFile::Access::Done);
        COMPARE_BYTES(contents(path()), golden("cleared-by-b.net"));
        QCOMPARE(zshared::ReadNetworkFlag(m_dir.path(), B, flag), NetworkMonitorFile::Access::Done);
        QCOMPARE(flag, QStringLiteral("0"));
        // A has the change already: its own main program flag stays clear.
        QCOMPARE(zshared::ReadNetworkFlag(m_dir.path(), A, flag), NetworkMonitorFile::Access::Done);
        QCOMPARE(flag, QStringLiteral("0"));
    }

    // B has no slot in new.net. Its change must still reach A, whose first three flags go up, and
    // the call reports Done.
    void unregisteredWorkstationRaisesTheOthersOnly()
    {
        put(path(), golden("new.net"));
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), B, QStringLiteral("1")), NetworkMonitorFile::Access::Done);
        zshared::NetworkMonitorRecord r;
        QCOMPARE(NetworkMonitorFile::read(m_dir.path(), &r), NetworkMonitorFile::Access::Done);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(r.flag(c, 0), QStringLiteral("1"));
        // Free slots are never raised; its own flag cannot be read or cleared.
        QCOMPARE(r.flag(0, 1), QStringLiteral("0"));
        // With no slot to read from, the caller's variable keeps what it held, so callers must set
        // it before the call.
        QString flag = QStringLiteral("untouched");
        zshared::ReadNetworkFlag(m_dir.path(), B, flag);
        QCOMPARE(flag, QStringLiteral("untouched"));
        const QByteArray before = contents(path());
        zshared::WriteNetworkFlag(m_dir.path(), B, QStringLiteral("0"));
        COMPARE_BYTES(contents(path()), before);
    }

    void sameStationInTwoSlots()
    {
        zshared::NetworkMonitorRecord r = zshared::NetworkMonitorRecord::fromBytes(golden("new.net"));
        r.setStationId(1, A);
        for (int c = 0; c < 6; ++c)
            r.setFlag(c, 1, QStringLiteral("0"));
        put(path(), r.bytes());
        zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("1"));
        NetworkMonitorFile::read(m_dir.path(), &r);
        // Both slots count as this workstation's.
        for (int s : {0, 1}) {
            // Raising skips only the first flag of the writer's own slots; the second and third go
            // up even there.
            QCOMPARE(r.flag(0, s), QStringLiteral("0"));
            QCOMPARE(r.flag(1, s), QStringLiteral("1"));
            QCOMPARE(r.flag(2, s), QStringLiteral("1"));
        }
        // Makes the two slots disagree, 0 in the first and 1 in the second, so the answer tells
        // which one is read.
        r.setFlag(0, 1, QStringLiteral("1"));
        put(path(), r.bytes());
        QString flag;
        zshared::ReadNetworkFlag(m_dir.path(), A, flag);
        QCOMPARE(flag, QStringLiteral("0"));    // the first slot
    }

    // Just "1" and "0" have a meaning. Another value counts as done but neither raises nor clears
    // anything.
    void otherValuesChangeNothing()
    {
        put(path(), golden("raised-by-a.net"));
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("2")), NetworkMonitorFile::Access::Done);
        COMPARE_BYTES(contents(path()), golden("raised-by-a.net"));
    }

    // A busy file is no error for the flag calls: reading, writing and refreshing all return
    // Skipped at once, leaving the file and the caller's variable alone.
    void fileHeldElsewhereIsSkipped()
    {
        put(path(), golden("second-station.net"));
        ztest::HolderProcess other;
        QVERIFY(other.holdFile(path()));
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("1")), NetworkMonitorFile::Access::Skipped);
        QString flag = QStringLiteral("untouched");
        QCOMPARE(zshared::ReadNetworkFlag(m_dir.path(), B, flag), NetworkMonitorFile::Access::Skipped);
        QCOMPARE(flag, QStringLiteral("untouched"));
        QCOMPARE(NetworkMonitorFile::raiseRefreshFlags(m_dir.path()), NetworkMonitorFile::Access::Skipped);
        COMPARE_BYTES(contents(path()), golden("second-station.net"));
        // The hold ends with the process that had it, so the same write now goes through.
        other.kill();
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("1")), NetworkMonitorFile::Access::Done);
    }

    // Raising a flag never creates the file; that is left to the console start, whose "missing
    // file" row builds a new one.
    void missingFileIsSkipped()
    {
        QCOMPARE(zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("1")), NetworkMonitorFile::Access::Skipped);
        QVERIFY(!QFile::exists(path()));
    }

    void refreshRaisesTheFirstRegisteredSlot()
    {
        put(path(), golden("second-station.net"));
        QCOMPARE(NetworkMonitorFile::raiseRefreshFlags(m_dir.path()), NetworkMonitorFile::Access::Done);
        COMPARE_BYTES(contents(path()), golden("refresh.net"));

        // Without a registered slot nothing is written.
        zshared::NetworkMonitorRecord empty;
        empty.setVersion(QStringLiteral("2007.1"));
        put(path(), empty.bytes());
        NetworkMonitorFile::raiseRefreshFlags(m_dir.path());
        COMPARE_BYTES(contents(path()), empty.bytes());
    }

    void shortFileReadsAsZeros()
    {
        // Keeps the first 5216 bytes. The write must bring the file back to its full 7104, with
        // the lost 1888 read as zeros, while B's identity in slot 1 survives and its flag goes up.
        put(path(), golden("second-station.net").left(5184 + 32));
        zshared::WriteNetworkFlag(m_dir.path(), A, QStringLiteral("1"));
        const QByteArray bytes = contents(path());
        QCOMPARE(bytes.size(), 7104);
        zshared::NetworkMonitorRecord r = zshared::NetworkMonitorRecord::fromBytes(bytes);
        QCOMPARE(r.stationId(1), B);
        QCOMPARE(r.flag(0, 1), QStringLiteral("1"));
    }
};

ZENTA_TEST_CLASS(tst_NetworkMonitor)
#include "tst_networkmonitor.moc"
