// A long test program run as shares (-share K/N, tests/support/TestMain.h;
// zenta_test's SHARES): the N shares together run every row of every test
// function once, each share about as many, and a share that holds nothing
// or a count that is none fails instead of passing without a test. The
// program runs itself as the shares, its checks left out there.

#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const char ShareVariable[] = "ZENTA_TEST_SHARES_INSIDE";

bool inAShare()
{
    return qEnvironmentVariableIsSet(ShareVariable);
}

struct Run
{
    int exitCode = -1;
    QStringList passed; // "function(row)" or "function"
    int ran = 0;        // passed, or skipped (this program's checks)
    QString output;
};

Run runItself(const QStringList &arguments)
{
    QProcess share;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ShareVariable), QStringLiteral("1"));
    share.setProcessEnvironment(environment);
    share.start(QCoreApplication::applicationFilePath(), arguments);
    Run run;
    if (!share.waitForFinished(ztest::Patience) || share.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = share.exitCode();
    run.output = QString::fromUtf8(share.readAllStandardOutput() + share.readAllStandardError());
    static const QRegularExpression line(QStringLiteral("^(PASS|SKIP)   : tst_TestShares::(\\w+(?:\\(.*?\\))?)(?: .*)?$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(run.output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString test = match.captured(2);
        if (test.startsWith(QLatin1String("initTestCase")) || test.startsWith(QLatin1String("cleanupTestCase")))
            continue;
        ++run.ran;
        if (match.captured(1) == QLatin1String("PASS"))
            run.passed << test;
    }
    return run;
}

} // namespace

class tst_TestShares : public QObject
{
    Q_OBJECT

private slots:
    // What the shares deal: rows that alternate as data tables' do, rows
    // with spaces, commas and colons in their names, and functions without
    // rows.
    void rows_data()
    {
        QTest::addColumn<int>("n");
        for (int n = 0; n < 12; ++n)
            QTest::addRow("%s, %d: row", n % 2 ? "rooms" : "staff", n) << n;
    }
    void rows()
    {
        QFETCH(int, n);
        QVERIFY(n >= 0);
    }
    void plain() {}
    void another() {}

    void everyRowOnceInAShare_data()
    {
        QTest::addColumn<int>("shares");
        for (const int shares : {1, 2, 3, 5})
            QTest::addRow("%d", shares) << shares;
    }
    void everyRowOnceInAShare()
    {
        if (inAShare())
            QSKIP("the share's own run");
        QFETCH(int, shares);
        const Run whole = runItself({QStringLiteral("rows"), QStringLiteral("plain"), QStringLiteral("another")});
        QCOMPARE(whole.exitCode, 0);
        QCOMPARE(whole.passed.size(), 14);
        QStringList all;
        QList<int> sizes;
        for (int k = 1; k <= shares; ++k) {
            const Run share = runItself({QStringLiteral("-share"), QStringLiteral("%1/%2").arg(k).arg(shares)});
            QVERIFY2(share.exitCode == 0, qPrintable(share.output));
            // This program's checks are skipped there.
            sizes << share.ran;
            all << share.passed;
        }
        const int most = *std::max_element(sizes.cbegin(), sizes.cend());
        const int least = *std::min_element(sizes.cbegin(), sizes.cend());
        QVERIFY2(most - least <= 1, qPrintable(QStringLiteral("rows a share: %1").arg(QString::number(most))));
        std::sort(all.begin(), all.end());
        QStringList wanted = whole.passed;
        std::sort(wanted.begin(), wanted.end());
        QCOMPARE(all, wanted);
    }

    // A share that holds no row, and counts that are none, fail.
    void aShareOfNothingFails_data()
    {
        QTest::addColumn<QString>("share");
        QTest::newRow("more shares than rows") << "40/41";
        QTest::newRow("no count") << "";
        QTest::newRow("share 0") << "0/3";
        QTest::newRow("share above the count") << "4/3";
        QTest::newRow("no number") << "a/b";
    }
    void aShareOfNothingFails()
    {
        if (inAShare())
            QSKIP("the share's own run");
        QFETCH(QString, share);
        QStringList arguments{QStringLiteral("-share")};
        if (!share.isEmpty())
            arguments << share;
        const Run run = runItself(arguments);
        QVERIFY2(run.exitCode > 0, qPrintable(run.output));
        QVERIFY(run.passed.isEmpty());
    }
};

ZENTA_TEST_MAIN(tst_TestShares)
#include "tst_testshares.moc"
