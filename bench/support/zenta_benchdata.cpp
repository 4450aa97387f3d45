// zenta-benchdata DIR [--patients N] [--seed S]: makes a data folder of a
// generated office for the benchmarks (see bench/support/BenchData.h).
#include "bench/support/BenchData.h"

#include "platform/db/DbError.h"
#include "platform/os/RuntimeFolder.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>

// Ends with 2 when the number of folders or --patients is wrong, with 1 when making the data
// throws, and with 0 when the folder is made. Counts and time go to standard output, failures to
// standard error.
int main(int argc, char *argv[])
{
    // The set-up draws its pictures, so it needs a (possibly offscreen) GUI.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Nothing of Qt's look into a session runtime folder stays behind.
    zos::RuntimeFolderForQt forQt;
    QGuiApplication app(argc, argv);
    forQt.done();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes a data folder of a generated office for the benchmarks."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("the data folder to make"));
    parser.addOption({QStringLiteral("patients"), QStringLiteral("number of patients (5000)"), QStringLiteral("N"),
                      QStringLiteral("5000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("S"),
                      QStringLiteral("20240501")});
    parser.process(app);
    // showHelp() ends the program and does not return, so the list holds exactly one folder when
    // first() is called on it below.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    zbench::BenchDataOptions options;
    bool ok = false;
    // Text such as "12x", or a number too large for int, clears ok; "0" parses but fails the test
    // for less than 1.
    options.patients = parser.value(QStringLiteral("patients")).toInt(&ok);
    if (!ok || options.patients < 1) {
        std::fprintf(stderr, "--patients needs a positive number\n");
        return 2;
    }
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    try {
        // Measures the making of the data and the printing of the counts, without Qt's start. The
        // milliseconds are divided as a double, so 1500 prints as 1.5 s.
        QElapsedTimer timer;
        timer.start();
        const zbench::BenchDataCounts counts = zbench::makeBenchData(parser.positionalArguments().first(), options);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            std::printf("%-20s %9d\n", qPrintable(it.key()), it.value());
        std::printf("made in %.1f s\n", double(timer.elapsed()) / 1000.0);
    } catch (const zdb::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
