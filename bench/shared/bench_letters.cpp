// The letters and the address labels through their writers against the same
// pages made with libhpdf alone (no checks, saved with the library's own
// file save). Writer and bare libhpdf run interleaved, round by round
// (bench/support/BenchTiming.h); each figure is the median of
// ZENTA_BENCH_ROUNDS rounds (5 unless set; 7 for the first call in a new
// process, 3 for the long documents) with the lowest and highest round, the
// ratio the median of the rounds' own ratios, beside the load average. A new
// process's peak memory is its own high-water mark (VmHWM), not its rusage,
// which keeps the peak of the program that started it.
//
// The long documents: a category mailing of a large office, letters and
// labels for ZENTA_BENCH_LETTERS recipients (4,000, 40,000 and 200,000
// unless set), and a tracking report of as many rows, each written by a new
// process in every round, with its time, its peak memory and the memory it
// held before the call (the list of texts, which the caller makes); the
// peak's growth is given against the first size.
#include "bench/support/BenchChild.h"
#include "bench/support/BenchData.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchPdf.h"
#include "bench/support/BenchRun.h"
#include "bench/support/BenchTiming.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/MarketingPdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <algorithm>
#include <functional>

using zbench::Interleaved;

namespace {

constexpr int Letters = 1000;

// count recipients of eleven texts each, as the mailing's caller makes them.
QStringList recipients(int count = Letters)
{
    QStringList r;
    r.reserve(qsizetype(count) * 11);
    for (int i = 0; i < count; ++i)
        r << QStringLiteral("03/15/24") << QStringLiteral("Last%1").arg(i) << QStringLiteral("Q")
          << QStringLiteral("First%1").arg(i) << QStringLiteral("%1 Elm Street").arg(i) << QStringLiteral("Springfield")
          << QStringLiteral("IL") << QStringLiteral("62701") << QString() << QString() << QString();
    return r;
}

// count labels of ten texts each, as the label printing's caller makes them.
QStringList labels(int count)
{
    QStringList r;
    r.reserve(qsizetype(count) * zpdf::LabelTextCount);
    for (int i = 0; i < count; ++i)
        r << QString() << QStringLiteral("Last%1").arg(i) << QStringLiteral("Q") << QStringLiteral("First%1").arg(i)
          << QStringLiteral("%1 Elm Street").arg(i) << QStringLiteral("Springfield") << QStringLiteral("IL")
          << QStringLiteral("62701") << QString() << QString();
    return r;
}

// count rows of the tracking report's twelve texts, sorted as the print
// sorts them: a status a 30,000 rows, a doctor a 500.
QStringList trackingRows(int count)
{
    QStringList r;
    r.reserve(qsizetype(count) * zpdf::TrackingTextCount);
    for (int i = 0; i < count; ++i)
        r << QString() << QStringLiteral("Last%1, First%1 Q").arg(i) << QStringLiteral("Main")
          << QStringLiteral("Dr.Doctor%1").arg(i / 500 % 20) << QStringLiteral("Consultant Name")
          << QStringLiteral("Newspaper") << QStringLiteral("Reason for consultation %1").arg(i % 50)
          << QStringLiteral("03/01/24") << QString::number(i % 400) << QStringLiteral("03/05/24") << QString()
          << QStringLiteral("Status%1").arg(i / 30000);
    return r;
}

// The records of a flat list of texts, perRecord each.
zbench::RecordTexts recordsOf(const QStringList &list, int perRecord)
{
    return [&list, perRecord](int i) { return list.mid(qsizetype(perRecord) * i, perRecord); };
}

const QStringList letterValues{QString(), QStringLiteral("John Smith"), QStringLiteral("03/15/2024"),
                               QStringLiteral("12 Elm Street")};

} // namespace

class bench_Letters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QStringList m_recipients = recipients();
    const QStringList m_body = zbench::benchLetterBody();

    void massWriter() { CPdfReport(m_dir.path()).WriteLetters(m_dir.filePath(QStringLiteral("all.pdf")), m_recipients, m_body); }
    void massBare()
    {
        zbench::bareLetters(m_dir.filePath(QStringLiteral("bare.pdf")), Letters, recordsOf(m_recipients, 11), m_body);
    }
    void singleWriter()
    {
        for (int i = 0; i < Letters; ++i)
            CPdfReport(m_dir.path()).WriteLetter(m_dir.filePath(QStringLiteral("letter%1.pdf").arg(i)), letterValues, m_body);
    }
    void singleBare()
    {
        for (int i = 0; i < Letters; ++i)
            zbench::bareLetter(m_dir.filePath(QStringLiteral("bare%1.pdf").arg(i)), letterValues, m_body);
    }

    static void report(const char *what, const Interleaved &r)
    {
        qInfo("%s: writer %s, bare libhpdf %s, ratio %s; %s", what, qPrintable(r[0].text()), qPrintable(r[1].text()),
              qPrintable(r.ratio(0, 1).text(QString(), 2)), qPrintable(zbench::loadText(r.load)));
    }

    // One long document written by a new process: kind letters, labels or
    // tracking, by the writer or by bare libhpdf; the file is removed after.
    QStringList longArguments(const char *kind, const char *by, int count) const
    {
        return {QStringLiteral("--long"), QString::fromLatin1(kind), QString::fromLatin1(by), QString::number(count),
                m_dir.path()};
    }

    void longDocuments(const char *kind)
    {
        double firstPeak = 0;
        int firstSize = 0;
        for (int count : zbench::letterSizes()) {
            const zbench::ChildRounds r = zbench::interleaveChildren(
                zbench::rounds(3), {longArguments(kind, "writer", count), longArguments(kind, "bare", count)});
            const zbench::ChildSamples &writer = r[0];
            const zbench::ChildSamples &bare = r[1];
            if (firstSize == 0) {
                firstSize = count;
                firstPeak = writer.peakMiB.median();
            }
            qInfo("%d %s: time: writer %s, bare libhpdf %s, ratio %s; %s", count, kind, qPrintable(r.times[0].text()),
                  qPrintable(r.times[1].text()), qPrintable(r.times.ratio(0, 1).text(QString(), 2)),
                  qPrintable(zbench::loadText(r.times.load)));
            qInfo("%d %s: peak memory: writer %s (%s before the call; x%.2f of %d), bare libhpdf %s, ratio %s; "
                  "file %s",
                  count, kind, qPrintable(writer.peakMiB.text(QStringLiteral("MiB"))),
                  qPrintable(writer.beforeMiB.text(QStringLiteral("MiB"))), writer.peakMiB.median() / firstPeak,
                  firstSize, qPrintable(bare.peakMiB.text(QStringLiteral("MiB"))),
                  qPrintable(zbench::ratios(writer.peakMiB, bare.peakMiB).text(QString(), 2)),
                  qPrintable(writer.megabytes.text(QStringLiteral("MB"), 1)));
        }
    }

private slots:
    // One document of 1,000 one-page letters with their outline.
    void massLetters()
    {
        report("1,000 letters in one document",
               zbench::interleave(zbench::rounds(), {[this] { return zbench::timeMs([this] { massWriter(); }); },
                                                     [this] { return zbench::timeMs([this] { massBare(); }); }}));
    }
    // 1,000 documents of one letter each.
    void singleLetters()
    {
        report("1,000 one-letter documents",
               zbench::interleave(zbench::rounds(), {[this] { return zbench::timeMs([this] { singleWriter(); }); },
                                                     [this] { return zbench::timeMs([this] { singleBare(); }); }}));
    }

    // The first call of a new process (the program's first letters of the
    // day): each round a new process writes the 1,000 letters once, by the
    // writer or by bare libhpdf, with the process's peak memory.
    void firstCallInANewProcess()
    {
        const zbench::ChildRounds r = zbench::interleaveChildren(
            zbench::rounds(7), {{QStringLiteral("--first"), QStringLiteral("writer"), m_dir.path()},
                                {QStringLiteral("--first"), QStringLiteral("bare"), m_dir.path()}});
        report("1,000 letters, first call in a new process", r.times);
        qInfo("peak memory of the new process: writer %s, bare libhpdf %s",
              qPrintable(r[0].peakMiB.text(QStringLiteral("MiB"))), qPrintable(r[1].peakMiB.text(QStringLiteral("MiB"))));
    }

    // A category mailing of a large office: one letter per recipient.
    void longLetters() { longDocuments("letters"); }
    // The address labels of the same recipients, 30 a sheet.
    void longLabels() { longDocuments("labels"); }
    // The patient tracking report of as many rows (25 a page).
    void longTracking() { longDocuments("tracking"); }
};

namespace {

// --first writer|bare FOLDER: the child of firstCallInANewProcess; tells
// the call's time and the peak memory.
int firstChild(const char *by, const QString &folder)
{
    const QStringList r = recipients();
    const QStringList body = zbench::benchLetterBody();
    const double ms = zbench::timeMs([&] {
        if (qstrcmp(by, "writer") == 0)
            CPdfReport(folder).WriteLetters(QDir(folder).filePath(QStringLiteral("first.pdf")), r, body);
        else
            zbench::bareLetters(QDir(folder).filePath(QStringLiteral("first-bare.pdf")), Letters, recordsOf(r, 11),
                                body);
    });
    zbench::printChildFigures(ms, 0, 0, Letters);
    return 0;
}

// --long letters|labels|tracking writer|bare COUNT FOLDER: the child of the long
// documents; tells the call's time, the peak memory, the memory held before
// the call (resident then) and the file's size.
int longChild(const char *kind, const char *by, int count, const QString &folder)
{
    const bool letters = qstrcmp(kind, "letters") == 0;
    const bool tracking = qstrcmp(kind, "tracking") == 0;
    const bool writer = qstrcmp(by, "writer") == 0;
    const QStringList list = letters ? recipients(count) : tracking ? trackingRows(count) : labels(count);
    const QStringList body = zbench::benchLetterBody();
    const QString path = QDir(folder).filePath(
        QStringLiteral("long-%1-%2.pdf").arg(QLatin1String(kind), QLatin1String(by)));
    const qint64 before = zbench::residentKiB();
    const double ms = zbench::timeMs([&] {
        if (letters && writer)
            CPdfReport(folder).WriteLetters(path, list, body);
        else if (letters)
            zbench::bareLetters(path, count, recordsOf(list, 11), body);
        else if (tracking && writer)
            CPdfReport(folder).WritePatientTracking(path, list);
        else if (tracking)
            zbench::bareTracking(path, count, recordsOf(list, zpdf::TrackingTextCount));
        else if (writer)
            CPdfReport(folder).WriteAddressLabels(path, list);
        else
            zbench::bareLabels(path, count, recordsOf(list, zpdf::LabelTextCount));
    });
    const qint64 bytes = QFileInfo(path).size();
    QFile::remove(path);
    zbench::printChildFigures(ms, before, bytes, count);
    return bytes > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--first") == 0) {
        QApplication app(argc, argv);
        return firstChild(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 6 && qstrcmp(argv[1], "--long") == 0) {
        QApplication app(argc, argv);
        return longChild(argv[2], argv[3], QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]));
    }
    zbench::allowLongTestFunctions();
    QApplication app(argc, argv);
    bench_Letters bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_letters.moc"
