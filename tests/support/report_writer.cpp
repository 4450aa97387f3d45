// A program of the suite writing a report into the data folder, as the
// programs write theirs: page after page under a temporary name beside the
// file, which takes the file's name once the report is whole.
//
//   zenta-test-report-writer <data folder> <file, relative to it>
//
// Writes sheets of address labels. Once two sheets are written it prints
// "writing" and waits for a line on its standard input before it writes the
// last one: a test kills it there (a writer cut off half-way, as a crash or
// a power cut leaves one) or lets it go on. Prints "written" when the file
// has its name.

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/MarketingPdf.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zenta-test-report-writer FOLDER FILE\n");
        return 2;
    }
    constexpr int Sheets = 3;
    const zpdf::PdfRecords labels(Sheets * zpdf::LabelsPerSheet, [](int n) {
        if (n == (Sheets - 1) * zpdf::LabelsPerSheet) {
            std::printf("writing\n");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                std::exit(3);
        }
        return QStringList{QString(),
                           QStringLiteral("Smith"),
                           QString(),
                           QStringLiteral("Anne %1").arg(n),
                           QStringLiteral("1 Main Street"),
                           QStringLiteral("Boston"),
                           QStringLiteral("MA"),
                           QStringLiteral("02101")};
    });
    try {
        CPdfReport(args.at(1), CPdfReport::OnFailure::PassOn)
            .WriteAddressLabels(QDir(args.at(1)).filePath(args.at(2)), labels);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("written\n");
    return 0;
}
