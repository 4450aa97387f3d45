#include "tests/support/TestMain.h"

#include "platform/ui/EventTable.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace ztest {

namespace {

// Every row of every test function, as QtTest names them on its command
// line: QtTest lists them itself (-datatags, which runs the _data
// functions and no test), in a copy of the program (the listing leaves
// QtTest's log silent for good in the process that made it).
QList<QByteArray> testRows()
{
    QList<QByteArray> rows;
    QProcess listing;
    listing.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listing.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-datatags")});
    if (!listing.waitForFinished(-1) || listing.exitStatus() != QProcess::NormalExit || listing.exitCode() != 0)
        return rows;
    // "Class function" or "Class function row": neither name holds a
    // space, a row may.
    for (const QByteArray &line : listing.readAllStandardOutput().split('\n')) {
        const qsizetype function = line.indexOf(' ');
        if (function < 0)
            continue;
        const qsizetype row = line.indexOf(' ', function + 1);
        rows << (row < 0 ? line.mid(function + 1)
                         : line.mid(function + 1, row - function - 1) + ':' + line.mid(row + 1));
    }
    return rows;
}

} // namespace

int execTests(QObject *test, int argc, char **argv)
{
    std::vector<char *> args{argv[0]};
    int share = 0;
    int shares = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-share") != 0) {
            args.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc || std::sscanf(argv[i + 1], "%d/%d", &share, &shares) != 2 || share < 1 || share > shares) {
            std::fprintf(stderr, "-share takes K/N, the K-th of N shares (1 <= K <= N)\n");
            return 1;
        }
        ++i;
    }
    if (!shares)
        return QTest::qExec(test, argc, argv);
    const QList<QByteArray> rows = testRows();
    // Dealt in turn in an order of their names' own (a hash of each, the
    // same in every share's process), not as listed: a data table's rows
    // alternate (rooms, then staff; Yes, then No) as a dealing in turn
    // would, and one share would take every costly one. Each share then
    // runs its rows in the order listed.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&rows](qsizetype a, qsizetype b) { return qHash(rows.at(a), 0) < qHash(rows.at(b), 0); });
    QList<qsizetype> dealt;
    for (qsizetype i = share - 1; i < order.size(); i += shares)
        dealt << order.at(i);
    std::sort(dealt.begin(), dealt.end());
    QList<QByteArray> mine;
    for (const qsizetype i : std::as_const(dealt))
        mine << rows.at(i);
    if (mine.isEmpty()) {
        std::fprintf(stderr, "share %d of %d holds no test: %d rows were listed\n", share, shares, int(rows.size()));
        return 1;
    }
    for (QByteArray &row : mine)
        args.push_back(row.data());
    return QTest::qExec(test, int(args.size()), args.data());
}

int checkWiring(int testResult)
{
    const QList<zui::WiringProblem> problems = zui::wiringProblems();
    for (const zui::WiringProblem &problem : problems)
        std::fprintf(stderr, "FAIL: event table or control binding: %s\n", qPrintable(problem.text()));
    return problems.isEmpty() ? testResult : (testResult ? testResult : 1);
}

} // namespace ztest
