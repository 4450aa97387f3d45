// A large office's mailing from the marketing program's mail dialog, as its
// buttons run it: the letters (Print), the address labels (Print Labels),
// the word processor's names file (the Link button's list, before its file
// dialog) and the e-mail list (eMail, before the mail system), for every
// patient of a report by city ("All Categories") in generated offices of
// ZENTA_BENCH_LETTERS patients (4,000, 40,000 and 200,000 unless set), and
// for one city (ZENTA_BENCH_MAIL_CITY, "Boston" unless set: a twelfth of
// the patients) of the largest. Each run is a process of its own in every
// round, the run as the dialog's button runs it (MailRuns, with the
// program's progress popup, the main dialog's report tables beside it),
// beside the least work that gives the same result, measured interleaved
// round by round (bench/support/BenchTiming.h), with the load average:
//
//   the run: from the button's work      the same patients' rows read
//   begun to its end (the file written   through the SQLite C library, kept
//   and closed, or the list made), and   as bytes (the least a program that
//   the process's peak memory (VmHWM)    holds them does): the peak after
//                                        that read is the memory baseline;
//                                        then the same pages by bare
//                                        libhpdf (which keeps every page
//                                        until it saves), the same lines
//                                        written, or nothing for the e-mail
//                                        list: read and write are the time
//                                        baseline
//
// and the peak's growth from the first size (the goal: at most x1.5 from
// 4,000 to 40,000, under 300 MB at 200,000). The files are written into
// the office (PDFReport, ZentaDocuments) and removed, the names file put
// back as it was.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_mailruns
//
// runs every kind; naming kinds (letters, labels, names, email) runs those.
// ZENTA_BENCH_ROUNDS sets the rounds (3 unless set). It is no QtTest
// program: it runs as long as its sizes and the machine's load make it
// (bench/support/BenchRun.h). The offices are the benchmarks' shared ones
// (patients-N under ZENTA_BENCH_DATA), made the first time.
#include "bench/support/BenchChild.h"
#include "bench/support/BenchData.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchPdf.h"
#include "bench/support/BenchRun.h"
#include "bench/support/BenchTiming.h"

#include "marketing/mail/MailRecipients.h"
#include "marketing/mail/MailRuns.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/SuiteProgram.h"
#include "shared/profile/MailMergeNamesFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

using zbench::Sample;

namespace {

const QString AllCategories = QStringLiteral("All Categories");
const QDate Today(2024, 6, 15);

QString mainDatabase(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
}

QString mailBody()
{
    return zbench::benchLetterBody().join(QLatin1Char('\n'));
}

// The patients of the run by city, in the order of their city (the
// selection's order, as near as SQL's letter case comes to it): every
// patient with a city, or those of one city, blanks and letter case aside.
QString cityRows(const QString &columns, const QString &category, const QString &more = QString())
{
    const QString where = category == AllCategories ? QStringLiteral("HomeAddressCity IS NOT NULL")
                                                    : QStringLiteral("lower(trim(HomeAddressCity)) = ?");
    return QStringLiteral("SELECT %1 FROM PatientInformation WHERE %2%3 ORDER BY HomeAddressCity COLLATE NOCASE, rowid")
        .arg(columns, where, more);
}

QStringList cityParams(const QString &category)
{
    return category == AllCategories ? QStringList() : QStringList{category.trimmed().toLower()};
}

// --child-run KIND FOLDER CATEGORY: the dialog's run of that kind; tells
// its time, the peak, the peak before it (the process with its popup and
// tables) and the file's size.
int childRun(int argc, char **argv, const QString &kind, const QString &folder, const QString &category)
{
    QApplication app(argc, argv);
    zshared::setSuiteProgram(zshared::SuiteProgram::Marketing);
    zui::setMessageResponder([](const zui::MessageRecord &record) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(record.text));
        return int(zui::IdOk);
    });
    QDir::setCurrent(folder);
    PopupProgress progress;
    zui::DataTable report;
    zui::DataTable procedures;
    MailRecipients::Request request;
    request.dataFolder = folder;
    request.reportType = ReportCity;
    request.category = category;
    request.report = &report;
    request.procedureList = &procedures;
    request.startDate = QDate(2000, 1, 1);
    request.endDate = Today;
    request.progress = &progress;
    const QString body = mailBody();

    // The names file as the office has it, put back after.
    const QString names = zshared::MailMergeNamesFile::filePath(folder);
    QByteArray namesBefore;
    const bool namesExisted = QFile::exists(names);
    if (kind == QLatin1String("names")) {
        QDir().mkpath(QFileInfo(names).path());
        QFile file(names);
        if (namesExisted && file.open(QIODevice::ReadOnly))
            namesBefore = file.readAll();
        else if (!namesExisted && !file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(names));
    }

    const qint64 before = zbench::peakKiB();
    QString path;
    qint64 count = 0;
    QElapsedTimer clock;
    clock.start();
    if (kind == QLatin1String("letters")) {
        path = MailRuns::printLetters(request, body, Today);
    } else if (kind == QLatin1String("labels")) {
        path = MailRuns::printLabels(request);
    } else if (kind == QLatin1String("names")) {
        if (MailRuns::writeNamesFile(request))
            path = names;
    } else {
        ProgressScope popup(progress, QStringLiteral("Creating eMail list..."));
        const std::optional<MailRuns::EmailList> list = MailRuns::emailList(request);
        count = list ? list->addresses.size() : 0;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const qint64 bytes = path.isEmpty() ? 0 : QFileInfo(path).size();
    if (kind == QLatin1String("names")) {
        // Its lines, the header aside.
        QFile written(names);
        if (written.open(QIODevice::ReadOnly))
            count = written.readAll().count('\n') - 1;
        if (namesExisted) {
            QFile file(names);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(namesBefore);
        } else {
            QFile::remove(names);
        }
    } else if (!path.isEmpty()) {
        QFile::remove(path);
    }
    if (kind != QLatin1String("email") && bytes == 0)
        qFatal("the %s run wrote nothing", qPrintable(kind));
    zbench::printChildFigures(ms, before, bytes, count);
    _exit(0);
}

// --child-bare KIND FOLDER CATEGORY: the same patients' rows read through
// the C library and kept as bytes, then the same pages or lines written
// with the least work. Tells the time of both, the peak at the end, the
// peak after the read (in place of a peak before) and the rows.
int childBare(int argc, char **argv, const QString &kind, const QString &folder, const QString &category)
{
    QApplication app(argc, argv);
    QString columns = QString::fromLatin1(zbench::AddressColumns);
    QString more;
    if (kind == QLatin1String("names"))
        columns = QStringLiteral("LastName, FirstName, MI, HomeAddress, HomeAddressCity, HomeAddressState, "
                                 "HomeAddressZipCode, ID, DateofBirth, Age, Sex");
    else if (kind == QLatin1String("email")) {
        columns = QStringLiteral("Email, ID");
        more = QStringLiteral(" AND HomeAddressCity <> '' AND instr(Email, '@') > 1");
    }
    zbench::bareMailing(kind, mainDatabase(folder), cityRows(columns, category, more), cityParams(category),
                        Today.toString(QStringLiteral("MM/dd/yy")));
    _exit(0);
}

struct Row
{
    QString what;
    int patients = 0;
    qint64 recipients = 0;
    Sample ms, bareMs, peak, bareRead, before, bytes;
    Sample load;
    double growth = 0; // the peak's, from the first size of its kind
};
QList<Row> g_rows;

class MailRunsBench
{
public:
    void run(const QString &kind)
    {
        const QList<int> sizes = zbench::letterSizes();
        if (sizes.isEmpty())
            return;
        double firstPeak = 0;
        for (int n : sizes) {
            const Row row = measure(kind, n, AllCategories);
            if (firstPeak == 0)
                firstPeak = row.peak.median();
            add(row, firstPeak);
        }
        add(measure(kind, sizes.last(), zbench::mailCity()), 0);
    }

    static void printTable()
    {
        std::printf("\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios\n"
                    "| run | patients | recipients | time | bare: C library read + least write | ratio | peak memory "
                    "(VmHWM) | before the run | bare: C library read | ratio | growth from the first size | file | "
                    "load |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
        for (const Row &r : std::as_const(g_rows))
            std::printf("| %s | %d | %lld | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(r.what),
                        r.patients, static_cast<long long>(r.recipients), qPrintable(r.ms.text()),
                        qPrintable(r.bareMs.text()), qPrintable(zbench::ratios(r.ms, r.bareMs).text(QString(), 2)),
                        qPrintable(r.peak.text(QStringLiteral("MiB"))),
                        qPrintable(r.before.text(QStringLiteral("MiB"))),
                        qPrintable(r.bareRead.text(QStringLiteral("MiB"))),
                        qPrintable(zbench::ratios(r.peak, r.bareRead).text(QString(), 2)),
                        r.growth > 0 ? qPrintable(QStringLiteral("x%1").arg(r.growth, 0, 'f', 2)) : "",
                        qPrintable(r.bytes.text(QStringLiteral("MB"), 1)), qPrintable(zbench::loadText(r.load)));
        std::fflush(stdout);
    }

private:
    static Row measure(const QString &kind, int patients, const QString &category)
    {
        const QString folder = zbench::benchOffice(patients);
        Row row;
        row.what = QStringLiteral("%1, %2").arg(
            kind, category == AllCategories ? QStringLiteral("every city") : QStringLiteral("the city ") + category);
        row.patients = patients;
        const QStringList arguments{kind, folder, category};
        const zbench::ChildRounds r = zbench::interleaveChildren(
            zbench::rounds(3),
            {QStringList{QStringLiteral("--child-run")} + arguments, QStringList{QStringLiteral("--child-bare")} + arguments});
        const zbench::ChildSamples &run = r[0];
        const zbench::ChildSamples &bare = r[1];
        // The run's own count where it tells one (the names file's lines,
        // the addresses), else the rows the same selection reads.
        row.recipients = run.count > 0 ? run.count : bare.count;
        row.ms = r.times[0];
        row.bareMs = r.times[1];
        row.peak = run.peakMiB;
        row.before = run.beforeMiB;
        row.bytes = run.megabytes;
        row.bareRead = bare.beforeMiB;
        row.load = r.times.load;
        return row;
    }

    static void add(Row row, double firstPeak)
    {
        if (firstPeak > 0)
            row.growth = row.peak.median() / firstPeak;
        qInfo("%s, %d patients, %lld recipients: %s (bare %s); peak %s (before %s, bare read %s)%s; %s",
              qPrintable(row.what), row.patients, static_cast<long long>(row.recipients), qPrintable(row.ms.text()),
              qPrintable(row.bareMs.text()), qPrintable(row.peak.text(QStringLiteral("MiB"))),
              qPrintable(row.before.text(QStringLiteral("MiB"))), qPrintable(row.bareRead.text(QStringLiteral("MiB"))),
              row.growth > 0 ? qPrintable(QStringLiteral(", x%1 of the first size").arg(row.growth, 0, 'f', 2)) : "",
              qPrintable(zbench::loadText(row.load)));
        g_rows << row;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child-run") == 0)
        return childRun(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    if (argc >= 5 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]));
    zbench::endStartedProgramsAtExit();
    QApplication app(argc, argv);
    MailRunsBench bench;
    QList<zbench::BenchPart> parts;
    for (const QString &kind :
         {QStringLiteral("letters"), QStringLiteral("labels"), QStringLiteral("names"), QStringLiteral("email")})
        parts << zbench::BenchPart{kind, [&bench, kind] { bench.run(kind); }};
    return zbench::runParts(QApplication::arguments().mid(1), parts, {}, [] { MailRunsBench::printTable(); });
}
