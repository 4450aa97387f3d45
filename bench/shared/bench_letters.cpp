// 1,000 letters through the letters writer against the same pages made
// with libhpdf alone (no checks, saved with the library's own file save).
// Writer and bare libhpdf run interleaved, round by round
// (bench/support/BenchTiming.h); each figure is the median of
// ZENTA_BENCH_ROUNDS rounds (5 unless set; 7 for the first call in a new
// process) with the lowest and highest round, the ratio the median of the
// rounds' own ratios, beside the load average. A new process's peak memory
// is its own high-water mark (VmHWM), not its rusage, which keeps the peak
// of the program that started it.

#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTiming.h"
#include "shared/pdf/CPdfReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

QStringList recipients()
{
    QStringList r;
    for (int i = 0; i < Letters; ++i)
        r << QStringLiteral("03/15/24") << QStringLiteral("Last%1").arg(i) << QStringLiteral("Q")
          << QStringLiteral("First%1").arg(i) << QStringLiteral("%1 Elm Street").arg(i) << QStringLiteral("Springfield")
          << QStringLiteral("IL") << QStringLiteral("62701") << QString() << QString() << QString();
    return r;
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
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    QList<HPDF_Page> pages;
    for (int i = 0; i < Letters; ++i) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, 612);
        HPDF_Page_SetHeight(page, 792);
        pages << page;
    }
    HPDF_SetPageMode(pdf, HPDF_PAGE_MODE_USE_OUTLINE);
    HPDF_Outline root = HPDF_CreateOutline(pdf, nullptr, "letters", nullptr);
    HPDF_Outline_SetOpened(root, HPDF_TRUE);
    QList<HPDF_Outline> entries;
    for (int i = 0; i < Letters; ++i)
        entries << HPDF_CreateOutline(pdf, root, (r.at(11 * i + 1) + QLatin1Char(',') + r.at(11 * i + 3)).toLatin1().constData(),
                                      nullptr);
    for (int i = 0; i < Letters; ++i) {
        HPDF_Destination dest = HPDF_Page_CreateDestination(pages.at(i));
        HPDF_Destination_SetXYZ(dest, 0, HPDF_Page_GetHeight(pages.at(i)), 1);
        HPDF_Outline_SetDestination(entries.at(i), dest);
    }
    for (int i = 0; i < Letters; ++i) {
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
};

// --first writer|bare FOLDER: the child of firstCallInANewProcess; prints
// the call's time in ms and the peak memory in KiB.
int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--first") == 0) {
        QApplication app(argc, argv);
        const QString folder = QString::fromLocal8Bit(argv[3]);
        const QStringList r = recipients();
        const QStringList body = bodyLines();
        QElapsedTimer clock;
        clock.start();
        if (qstrcmp(argv[2], "writer") == 0)
            CPdfReport(folder).WriteLetters(QDir(folder).filePath(QStringLiteral("first.pdf")), r, body);
        else
            bareLetters(QDir(folder).filePath(QStringLiteral("first-bare.pdf")), r, body);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::printf("%.2f %lld\n", ms, static_cast<long long>(zbench::peakKiB()));
        return 0;
    }
    QApplication app(argc, argv);
    bench_Letters bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_letters.moc"
