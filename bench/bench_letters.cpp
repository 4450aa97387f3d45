// 1,000 letters through the letters writer against the same pages made
// with libhpdf alone (no checks, saved with the library's own file save).

#include "shared/pdf/CPdfReport.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <hpdf.h>

namespace {

// Sets both the number of pages in a mass run and the number of files in a single-letter run, so
// the two kinds stay comparable per letter.
constexpr int Letters = 1000;

QStringList bodyLines()
{
    QStringList body;
    for (int i = 0; i < 30; ++i)
        body << QStringLiteral("Line %1 of the letter that the office sends to its patients this month.").arg(i);
    return body;
}

// Builds one flat list with eleven strings per letter, so field k of letter i sits at 11 * i + k;
// the first name (k = 3) of letter 2 is at 25. The three empty strings at the end keep that
// stride, and dropping one would shift every later letter.
QStringList recipients()
{
    QStringList r;
    for (int i = 0; i < Letters; ++i)
        r << QStringLiteral("03/15/24") << QStringLiteral("Last%1").arg(i) << QStringLiteral("Q")
          << QStringLiteral("First%1").arg(i) << QStringLiteral("%1 Elm Street").arg(i) << QStringLiteral("Springfield")
          << QStringLiteral("IL") << QStringLiteral("62701") << QString() << QString() << QString();
    return r;
}

// Each call opens its own text object, which resets the text position, so x and y count from the
// page's lower left corner and not from the text shown before.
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
    // The leading is the drop made before each line is shown: from 440 the first line lands at 430
    // and the thirtieth at 140.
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
    // The handles are kept in letter order, because the loops below pair page, outline entry and
    // recipient by the same index.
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
        // Left 0, top at the page height (792) and zoom 1 make an entry open its page from the top
        // edge at full size.
        HPDF_Destination_SetXYZ(dest, 0, HPDF_Page_GetHeight(pages.at(i)), 1);
        HPDF_Outline_SetDestination(entries.at(i), dest);
    }
    for (int i = 0; i < Letters; ++i) {
        HPDF_Page page = pages.at(i);
        // Reads field k of the current letter by the stride that recipients() lays down.
        const auto f = [&](int k) { return r.at(11 * i + k); };
        showText(page, font, 12, 60, 590, (f(1) + QLatin1Char(',') + f(3)).toLatin1());
        showText(page, font, 12, 400, 490, f(0).toLatin1());
        showText(page, font, 12, 60, 575, f(4).toLatin1());
        showText(page, font, 12, 60, 560, (f(5) + QStringLiteral(", ") + f(6) + QStringLiteral(",  ") + f(7)).toLatin1());
        showText(page, font, 12, 60, 460, (QStringLiteral("Dear: ") + f(3)).toLatin1());
        showBody(page, font, body);
    }
    // The save has to come before HPDF_Free, which releases the document together with the pages,
    // font and outline entries that the lists still point to.
    HPDF_SaveToFile(pdf, QFile::encodeName(path).constData());
    HPDF_Free(pdf);
}

// Needs at least four values and reads 1 to 3: the name, the date and the street; value 0 is not
// used here.
void bareLetter(const QString &path, const QStringList &values, const QStringList &body)
{
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, 612);
    HPDF_Page_SetHeight(page, 792);
    showText(page, font, 12, 60, 590, values.at(1).toLatin1());
    showText(page, font, 12, 400, 490, values.at(2).toLatin1());
    // No font is set in this text object: the one showText chose last, at size 12, stays in force
    // on the page. The leading of 12 puts the street at 568, not 580.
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

// The folder and the texts are made before the loop, so the time covers constructing the report
// and writing the file, not preparing the input.
void BM_MassLettersWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList r = recipients();
    const QStringList body = bodyLines();
    for (auto _ : state)
        CPdfReport(dir.path()).WriteLetters(dir.filePath(QStringLiteral("all.pdf")), r, body);
    state.counters["pages"] = Letters;
}

void BM_MassLettersBareLibhpdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList r = recipients();
    const QStringList body = bodyLines();
    for (auto _ : state)
        bareLetters(dir.filePath(QStringLiteral("all.pdf")), r, body);
    state.counters["pages"] = Letters;
}

// One iteration writes all the files, so a reported 500 ms means 0.5 ms per letter.
void BM_SingleLettersWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList body = bodyLines();
    for (auto _ : state)
        for (int i = 0; i < Letters; ++i)
            CPdfReport(dir.path()).WriteLetter(dir.filePath(QStringLiteral("letter%1.pdf").arg(i)), letterValues, body);
    state.counters["files"] = Letters;
}

void BM_SingleLettersBareLibhpdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList body = bodyLines();
    for (auto _ : state)
        for (int i = 0; i < Letters; ++i)
            bareLetter(dir.filePath(QStringLiteral("letter%1.pdf").arg(i)), letterValues, body);
    state.counters["files"] = Letters;
}

} // namespace

// An iteration is a whole batch of letters, repeated until at least two seconds of measured time
// are reached.
BENCHMARK(BM_MassLettersWriter)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MassLettersBareLibhpdf)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SingleLettersWriter)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SingleLettersBareLibhpdf)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
