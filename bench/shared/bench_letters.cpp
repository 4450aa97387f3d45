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
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTiming.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/MarketingPdf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <hpdf.h>

#include <cstdio>

#include <algorithm>
#include <functional>

using zbench::Interleaved;
using zbench::Sample;

namespace {

constexpr int Letters = 1000;

QStringList bodyLines()
{
    QStringList body;
    for (int i = 0; i < 30; ++i)
        body << QStringLiteral("Line %1 of the letter that the office sends to its patients this month.").arg(i);
    return body;
}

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

// The library's document as the writers set it up: pages in lists of a
// thousand (one flat list stops at 32,767 pages).
HPDF_Doc bareDocument(bool compress)
{
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_SetPagesConfiguration(pdf, 1000);
    if (compress)
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    return pdf;
}

void showText(HPDF_Page page, HPDF_Font font, double size, double x, double y, const QByteArray &text)
{
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(size));
    HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(y));
    HPDF_Page_ShowText(page, text.constData());
    HPDF_Page_EndText(page);
}

void showBody(HPDF_Page page, HPDF_Font font, const QStringList &body)
{
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, 10);
    HPDF_Page_SetTextLeading(page, 10);
    HPDF_Page_MoveTextPos(page, 60, 440);
    for (const QString &line : body)
        HPDF_Page_ShowTextNextLine(page, line.toLatin1().constData());
    HPDF_Page_EndText(page);
}

// The mass letters' pages, outline and texts straight through libhpdf.
void bareLetters(const QString &path, const QStringList &r, const QStringList &body)
{
    const int count = int(r.size() / 11);
    HPDF_Doc pdf = bareDocument(false);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    QList<HPDF_Page> pages;
    for (int i = 0; i < count; ++i) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, 612);
        HPDF_Page_SetHeight(page, 792);
        pages << page;
    }
    HPDF_SetPageMode(pdf, HPDF_PAGE_MODE_USE_OUTLINE);
    HPDF_Outline root = HPDF_CreateOutline(pdf, nullptr, "letters", nullptr);
    HPDF_Outline_SetOpened(root, HPDF_TRUE);
    QList<HPDF_Outline> entries;
    for (int i = 0; i < count; ++i)
        entries << HPDF_CreateOutline(pdf, root, (r.at(11 * i + 1) + QLatin1Char(',') + r.at(11 * i + 3)).toLatin1().constData(),
                                      nullptr);
    for (int i = 0; i < count; ++i) {
        HPDF_Destination dest = HPDF_Page_CreateDestination(pages.at(i));
        HPDF_Destination_SetXYZ(dest, 0, HPDF_Page_GetHeight(pages.at(i)), 1);
        HPDF_Outline_SetDestination(entries.at(i), dest);
    }
    for (int i = 0; i < count; ++i) {
        HPDF_Page page = pages.at(i);
        const auto f = [&](int k) { return r.at(11 * i + k); };
        showText(page, font, 12, 60, 590, (f(1) + QLatin1Char(',') + f(3)).toLatin1());
        showText(page, font, 12, 400, 490, f(0).toLatin1());
        showText(page, font, 12, 60, 575, f(4).toLatin1());
        showText(page, font, 12, 60, 560, (f(5) + QStringLiteral(", ") + f(6) + QStringLiteral(",  ") + f(7)).toLatin1());
        showText(page, font, 12, 60, 460, (QStringLiteral("Dear: ") + f(3)).toLatin1());
        showBody(page, font, body);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

// The address label sheets straight through libhpdf, compressed as the
// writer's.
void bareLabels(const QString &path, const QStringList &l)
{
    const int count = int(l.size() / zpdf::LabelTextCount);
    HPDF_Doc pdf = bareDocument(true);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = nullptr;
    for (int n = 0; n < count; ++n) {
        const int place = n % zpdf::LabelsPerSheet;
        if (place == 0) {
            page = HPDF_AddPage(pdf);
            HPDF_Page_SetWidth(page, 612);
            HPDF_Page_SetHeight(page, 792);
        }
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, 10);
        HPDF_Page_SetTextLeading(page, 10);
        HPDF_Page_MoveTextPos(page, HPDF_REAL(zpdf::LabelColumnX[place % 3]),
                              HPDF_REAL(zpdf::LabelRowBaseline[place / 3] + 10));
        for (const QString &line : zpdf::addressLabelLines(l, n))
            HPDF_Page_ShowTextNextLine(page, line.toLatin1().constData());
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

// The tracking report's landscape pages, bands and rows straight through
// libhpdf, laid out as the writer lays them out.
void bareTracking(const QString &path, const QStringList &rows)
{
    const int count = int(rows.size() / zpdf::TrackingTextCount);
    const auto text = [&rows](int r, int k) { return rows.at(zpdf::TrackingTextCount * r + k).toLatin1(); };
    HPDF_Doc pdf = bareDocument(false);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = nullptr;
    double base = 525;
    int line = 2;
    // The font size and the fill as the page has them: set only where they
    // change, as the writer sets them.
    double size = 0;
    double fill = 0;
    const auto newPage = [&] {
        page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, zpdf::LandscapeWidth);
        HPDF_Page_SetHeight(page, zpdf::LandscapeHeight);
        HPDF_Page_SetTextLeading(page, 8);
        size = 0;
        fill = 0;
    };
    const auto begin = [&](double wanted, double grey) {
        HPDF_Page_BeginText(page);
        if (wanted != size)
            HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(size = wanted));
        if (grey != fill)
            HPDF_Page_SetRGBFill(page, HPDF_REAL(fill = grey), HPDF_REAL(grey), HPDF_REAL(grey));
    };
    const auto coloured = [&](double wanted, double grey, double x, double y, const QByteArray &t) {
        if (t.isEmpty())
            return;
        begin(wanted, grey);
        HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(y));
        HPDF_Page_ShowText(page, t.constData());
        HPDF_Page_EndText(page);
    };
    const auto band = [&](double r, double g, double b, double from, const QByteArray &t, int after) {
        ++line;
        const double y = base - 10 * line;
        HPDF_Page_SetLineWidth(page, 15);
        HPDF_Page_SetRGBStroke(page, HPDF_REAL(r), HPDF_REAL(g), HPDF_REAL(b));
        HPDF_Page_MoveTo(page, HPDF_REAL(from), HPDF_REAL(y + 5));
        HPDF_Page_LineTo(page, 830, HPDF_REAL(y + 5));
        HPDF_Page_Stroke(page);
        coloured(10, 0, 60, y, t);
        line += after;
    };
    const auto breakIfFull = [&] {
        if (line < 50)
            return;
        newPage();
        base = 570;
        line = 0;
    };
    const auto box = [&](double l, double t, double r, double b, const QByteArray &s) {
        if (s.isEmpty())
            return;
        begin(8, 0);
        HPDF_Page_TextRect(page, HPDF_REAL(l), HPDF_REAL(t), HPDF_REAL(r), HPDF_REAL(b), s.constData(),
                           HPDF_TALIGN_LEFT, nullptr);
        HPDF_Page_EndText(page);
    };
    newPage();
    HPDF_Page_SetLineWidth(page, 18);
    HPDF_Page_SetRGBStroke(page, 0.5, 0.5, 0.9);
    HPDF_Page_MoveTo(page, 36, 570);
    HPDF_Page_LineTo(page, 756, 570);
    HPDF_Page_Stroke(page);
    coloured(14, 1, 50, 565, "Patient Tracking Report");
    if (count > 0) {
        coloured(16, 1, 350, 560, text(0, zpdf::TrackingOffice));
        for (const double x : {40, 100, 160, 270, 340, 400, 450, 630, 710})
            coloured(8, 0, x, 543, "Heading");
        band(1, 1, 0.5, 20, "Status: " + text(0, zpdf::TrackingStatus), 1);
        band(0, 1, 0.5, 40, "Doctor: " + text(0, zpdf::TrackingDoctor), 2);
    }
    for (int r = 0; r < count; ++r) {
        const double y = base - 10 * line;
        coloured(8, 0, 40, y, text(r, zpdf::TrackingOffice));
        coloured(8, 0, 100, y, text(r, zpdf::TrackingInitialDate));
        box(160, y + 8, 250, y - 24, text(r, zpdf::TrackingPatientName));
        coloured(8, 0, 270, y, text(r, zpdf::TrackingReferral));
        coloured(8, 0, 340, y, text(r, zpdf::TrackingBookingDate));
        coloured(8, 0, 400, y, text(r, zpdf::TrackingDays));
        box(450, y + 8, 610, y - 16, text(r, zpdf::TrackingReason));
        box(630, y + 8, 700, y - 16, text(r, zpdf::TrackingConsultant));
        coloured(8, 0, 710, y, text(r, zpdf::TrackingPerformedDate));
        line += 2;
        if (r + 1 >= count)
            break;
        breakIfFull();
        const bool newStatus = text(r + 1, zpdf::TrackingStatus) != text(r, zpdf::TrackingStatus);
        if (newStatus || text(r + 1, zpdf::TrackingDoctor) != text(r, zpdf::TrackingDoctor)) {
            line += 2;
            breakIfFull();
            if (newStatus)
                band(1, 1, 0.5, 20, "Status: " + text(r + 1, zpdf::TrackingStatus), 1);
            band(0, 1, 0.5, 40, "Doctor: " + text(r + 1, zpdf::TrackingDoctor), 2);
        }
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

void bareLetter(const QString &path, const QStringList &values, const QStringList &body)
{
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, 612);
    HPDF_Page_SetHeight(page, 792);
    showText(page, font, 12, 60, 590, values.at(1).toLatin1());
    showText(page, font, 12, 400, 490, values.at(2).toLatin1());
    HPDF_Page_BeginText(page);
    HPDF_Page_SetTextLeading(page, 12);
    HPDF_Page_MoveTextPos(page, 60, 580);
    HPDF_Page_ShowTextNextLine(page, values.at(3).toLatin1().constData());
    HPDF_Page_EndText(page);
    showText(page, font, 12, 60, 460, (QStringLiteral("Dear: ") + values.at(1)).toLatin1());
    showBody(page, font, body);
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

const QStringList letterValues{QString(), QStringLiteral("John Smith"), QStringLiteral("03/15/2024"),
                               QStringLiteral("12 Elm Street")};

// ZENTA_BENCH_LETTERS: the recipients of the long documents.
QList<int> longSizes()
{
    return zbench::sizes("ZENTA_BENCH_LETTERS", QStringLiteral("4000,40000,200000"));
}

// What a child that wrote one long document tells.
struct LongRun
{
    double ms = 0;
    double peakMiB = 0;
    double beforeMiB = 0; // held before the call: the process and the recipients' list
    qint64 bytes = 0;
};

} // namespace

class bench_Letters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QStringList m_recipients = recipients();
    const QStringList m_body = bodyLines();

    void massWriter() { CPdfReport(m_dir.path()).WriteLetters(m_dir.filePath(QStringLiteral("all.pdf")), m_recipients, m_body); }
    void massBare() { bareLetters(m_dir.filePath(QStringLiteral("bare.pdf")), m_recipients, m_body); }
    void singleWriter()
    {
        for (int i = 0; i < Letters; ++i)
            CPdfReport(m_dir.path()).WriteLetter(m_dir.filePath(QStringLiteral("letter%1.pdf").arg(i)), letterValues, m_body);
    }
    void singleBare()
    {
        for (int i = 0; i < Letters; ++i)
            bareLetter(m_dir.filePath(QStringLiteral("bare%1.pdf").arg(i)), letterValues, m_body);
    }

    static void report(const char *what, const Interleaved &r)
    {
        qInfo("%s: writer %s, bare libhpdf %s, ratio %s; %s", what, qPrintable(r[0].text()), qPrintable(r[1].text()),
              qPrintable(r.ratio(0, 1).text(QString(), 2)), qPrintable(zbench::loadText(r.load)));
    }

    // One long document written by a new process: kind letters or labels,
    // by the writer or by bare libhpdf; the file is removed after.
    LongRun longChild(const char *kind, const char *by, int count)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--long"), QString::fromLatin1(kind), QString::fromLatin1(by),
                       QString::number(count), m_dir.path()});
        // Bounded, long enough for 200,000 letters held in memory on a busy machine.
        if (!process.waitForFinished(30 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            qFatal("the child writing %s did not finish", kind);
        const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 4)
            qFatal("unexpected output of the child");
        return {parts.at(0).toDouble(), parts.at(1).toDouble() / 1024.0, parts.at(2).toDouble() / 1024.0,
                parts.at(3).toLongLong()};
    }

    void longDocuments(const char *kind)
    {
        double firstPeak = 0;
        int firstSize = 0;
        for (int count : longSizes()) {
            Sample writerPeak, barePeak, writerBefore, bytes;
            const Interleaved r = zbench::interleave(zbench::rounds(3),
                                                     {[&] {
                                                          const LongRun run = longChild(kind, "writer", count);
                                                          writerPeak.add(run.peakMiB);
                                                          writerBefore.add(run.beforeMiB);
                                                          bytes.add(double(run.bytes) / 1e6);
                                                          return run.ms;
                                                      },
                                                      [&] {
                                                          const LongRun run = longChild(kind, "bare", count);
                                                          barePeak.add(run.peakMiB);
                                                          return run.ms;
                                                      }});
            if (firstSize == 0) {
                firstSize = count;
                firstPeak = writerPeak.median();
            }
            qInfo("%d %s: time: writer %s, bare libhpdf %s, ratio %s; %s", count, kind, qPrintable(r[0].text()),
                  qPrintable(r[1].text()), qPrintable(r.ratio(0, 1).text(QString(), 2)),
                  qPrintable(zbench::loadText(r.load)));
            qInfo("%d %s: peak memory: writer %s (%s before the call; x%.2f of %d), bare libhpdf %s, ratio %s; "
                  "file %s",
                  count, kind, qPrintable(writerPeak.text(QStringLiteral("MiB"))),
                  qPrintable(writerBefore.text(QStringLiteral("MiB"))), writerPeak.median() / firstPeak, firstSize,
                  qPrintable(barePeak.text(QStringLiteral("MiB"))),
                  qPrintable(zbench::ratios(writerPeak, barePeak).text(QString(), 2)),
                  qPrintable(bytes.text(QStringLiteral("MB"), 1)));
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
        Sample writerPeak, barePeak;
        const auto child = [this](const char *mode, Sample &peak) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--first"), QString::fromLatin1(mode), m_dir.path()});
            if (!process.waitForFinished(60000))
                qFatal("the child did not finish");
            const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
            if (parts.size() != 2)
                qFatal("unexpected output of the child");
            peak.add(parts.at(1).toDouble() / 1024.0);
            return parts.at(0).toDouble();
        };
        const Interleaved r = zbench::interleave(zbench::rounds(7), {[&] { return child("writer", writerPeak); },
                                                                     [&] { return child("bare", barePeak); }});
        report("1,000 letters, first call in a new process", r);
        qInfo("peak memory of the new process: writer %s, bare libhpdf %s", qPrintable(writerPeak.text(QStringLiteral("MiB"))),
              qPrintable(barePeak.text(QStringLiteral("MiB"))));
    }

    // A category mailing of a large office: one letter per recipient.
    void longLetters() { longDocuments("letters"); }
    // The address labels of the same recipients, 30 a sheet.
    void longLabels() { longDocuments("labels"); }
    // The patient tracking report of as many rows (25 a page).
    void longTracking() { longDocuments("tracking"); }
};

namespace {

// --first writer|bare FOLDER: the child of firstCallInANewProcess; prints
// the call's time in ms and the peak memory in KiB.
int firstChild(const char *by, const QString &folder)
{
    const QStringList r = recipients();
    const QStringList body = bodyLines();
    QElapsedTimer clock;
    clock.start();
    if (qstrcmp(by, "writer") == 0)
        CPdfReport(folder).WriteLetters(QDir(folder).filePath(QStringLiteral("first.pdf")), r, body);
    else
        bareLetters(QDir(folder).filePath(QStringLiteral("first-bare.pdf")), r, body);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%.2f %lld\n", ms, static_cast<long long>(zbench::peakKiB()));
    return 0;
}

// --long letters|labels|tracking writer|bare COUNT FOLDER: the child of the long
// documents; prints the call's time in ms, the peak memory and the memory
// held before the call in KiB, and the file's size in bytes.
int longChild(const char *kind, const char *by, int count, const QString &folder)
{
    const bool letters = qstrcmp(kind, "letters") == 0;
    const bool tracking = qstrcmp(kind, "tracking") == 0;
    const bool writer = qstrcmp(by, "writer") == 0;
    const QStringList list = letters ? recipients(count) : tracking ? trackingRows(count) : labels(count);
    const QStringList body = bodyLines();
    const QString path = QDir(folder).filePath(
        QStringLiteral("long-%1-%2.pdf").arg(QLatin1String(kind), QLatin1String(by)));
    const qint64 before = zbench::residentKiB();
    QElapsedTimer clock;
    clock.start();
    if (letters && writer)
        CPdfReport(folder).WriteLetters(path, list, body);
    else if (letters)
        bareLetters(path, list, body);
    else if (tracking && writer)
        CPdfReport(folder).WritePatientTracking(path, list);
    else if (tracking)
        bareTracking(path, list);
    else if (writer)
        CPdfReport(folder).WriteAddressLabels(path, list);
    else
        bareLabels(path, list);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const qint64 bytes = QFileInfo(path).size();
    QFile::remove(path);
    std::printf("%.2f %lld %lld %lld\n", ms, static_cast<long long>(zbench::peakKiB()), static_cast<long long>(before),
                static_cast<long long>(bytes));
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
    // The long documents run for minutes on a busy machine: QtTest's five
    // minutes a function would end them.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(4 * 60 * 60 * 1000));
    QApplication app(argc, argv);
    bench_Letters bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_letters.moc"
