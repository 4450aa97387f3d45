/*
 * Reads finished PDFs back by running poppler's and qpdf's command line tools and turning what
 * they print into words, page sizes, page layouts and images that a test can compare. Nearly all
 * of it goes through runTool, which hands back a tool's standard output; the functions above it
 * pick that text apart with patterns, form feeds or JSON. Searches work on a word list read once
 * by pdfWords, so one run of the tool can serve many checks. No state is kept between calls apart
 * from the compiled patterns, so the functions can be called in any order.
 */
#include "tests/support/PdfReadBack.h"

#include "tests/support/DialogDriver.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace ztest {

// Gives an empty result when the program cannot start, overruns Patience or crashes. The exit code
// is not looked at, so a program that ends normally with a non-zero code still hands back what it
// printed. After a timeout the QProcess going out of scope kills the program.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(Patience))
        return QByteArray();
    QByteArray out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit)
        return QByteArray();
    return out;
}

QString pdfText(const QString &path)
{
    // The "-" in the place of an output file makes pdftotext write to standard output, which is
    // what runTool collects.
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
}

QStringList pdfPages(const QString &path)
{
    // pdftotext ends every page with a form feed, so the split leaves an empty piece at the end:
    // "A\fB\f" gives "A", "B" and "". Only that one piece is dropped, so a blank last page still
    // counts: "A\f\f" gives two pages. Empty output gives an empty list.
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<PdfWord> pdfWords(const QString &path)
{
    // The -bbox output holds one page or word element to a line, which is why it can be matched
    // line by line without an XML parser.
    const QString html = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*)</word>"));
    QList<PdfWord> words;
    // Words carry no page number of their own: each belongs to the latest page line seen, whose
    // count and height are kept here until the next one.
    int page = 0;
    double height = 0;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch p = pageRe.match(line);
        if (p.hasMatch()) {
            ++page;
            height = p.captured(2).toDouble();
            continue;
        }
        const QRegularExpressionMatch w = wordRe.match(line);
        if (!w.hasMatch())
            continue;
        QString text = w.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\""));
        text.replace(QLatin1String("&apos;"), QLatin1String("'"));
        // The ampersand has to come last. A word shown as "&lt;" arrives as "&amp;lt;" and must
        // become "&lt;" again; replaced first, it would be decoded a second time into "<".
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append(PdfWord{page, text, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                             w.captured(4).toDouble(), height});
    }
    return words;
}

// Page 0 stands for all pages. The text must match a whole word exactly, case included, so a
// phrase with blanks in it finds nothing. The order of the given list is kept.
QList<PdfWord> pdfFind(const QList<PdfWord> &words, const QString &text, int page)
{
    QList<PdfWord> found;
    for (const PdfWord &w : words)
        if (w.text == text && (page == 0 || w.page == page))
            found.append(w);
    return found;
}

// Compares the left edge and the baseline, not the box's top or bottom; a difference equal to the
// tolerance still passes. On a page 792 high, a box from yMin 100 to yMax 109.25 has its baseline
// at 792 - 109.25 + 2.07 = 684.82. Unlike in pdfFind, page 0 is no wildcard here.
bool pdfWordAt(const QList<PdfWord> &words, const QString &text, double x, double y, int page, double tolerance)
{
    for (const PdfWord &w : words)
        if (w.page == page && w.text == text && qAbs(w.xMin - x) <= tolerance && qAbs(w.baseline() - y) <= tolerance)
            return true;
    return false;
}

QString pdfWordPlaces(const QList<PdfWord> &words, const QString &text)
{
    QStringList places;
    for (const PdfWord &w : words)
        if (w.text == text)
            places << QStringLiteral("p%1 (%2, %3)").arg(w.page).arg(w.xMin).arg(w.baseline());
    // With no such word the list after "at:" is empty, which tells a missing word from a misplaced
    // one.
    return text + QStringLiteral(" at: ") + places.join(QLatin1Char(' '));
}

QList<QSizeF> pdfPageSizes(const QString &path)
{
    // Asked for a page range, pdfinfo prints a numbered size line for each page in place of a
    // single "Page size:" line. The upper bound only has to exceed the page count, since pdfinfo
    // stops at the last page.
    const QString info = QString::fromUtf8(runTool(
        QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("100000"), path}));
    // The page number is required by the pattern, and the multiline option lets ^ match at each
    // line's start instead of only at the start of the whole output.
    static const QRegularExpression sizeRe(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                           QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    auto it = sizeRe.globalMatch(info);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return sizes;
}

QString qpdfProblems(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    p.waitForFinished(Patience);
    // 0: fine; 3: warnings only. Both fail a document of ours.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Reports the first problem found, from the most basic on: existence, qpdf's check, page count,
// then sizes. A damaged file is thus told in qpdf's words and not as a wrong number of pages.
QString pdfDocumentProblems(const QString &path, int pages, QSizeF pageSize)
{
    if (!QFile::exists(path))
        return path + QStringLiteral(" is missing");
    const QString problems = qpdfProblems(path);
    if (!problems.isEmpty())
        return problems;
    const QList<QSizeF> sizes = pdfPageSizes(path);
    if (sizes.size() != pages)
        return QStringLiteral("%1 pages, not %2").arg(sizes.size()).arg(pages);
    // QSizeF compares with a tiny tolerance for floating point rounding, so a real difference in
    // size still shows.
    for (const QSizeF &size : sizes)
        if (size != pageSize)
            return QStringLiteral("a page of %1 x %2 points").arg(size.width()).arg(size.height());
    return QString();
}

QByteArray qpdfJson(const QString &path)
{
    return runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), path});
}

QList<PdfPageLayout> pdfPageLayouts(const QString &path)
{
    const QJsonObject json = QJsonDocument::fromJson(
                                 runTool(QStringLiteral("qpdf"),
                                         {QStringLiteral("--json"), QStringLiteral("--json-stream-data=inline"),
                                          QStringLiteral("--decode-level=generalized"), path}))
                                 .object();
    // The second element of the "qpdf" array maps keys such as "obj:5 0 R" to the objects. When
    // the JSON could not be read, each lookup gives an empty value and the page loop below does
    // not run.
    const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    const auto object = [&objects](const QJsonValue &reference) {
        return objects.value(QStringLiteral("obj:") + reference.toString()).toObject();
    };
    // A direct value as it stands, an indirect one as its object holds it.
    const auto value = [&object](const QJsonValue &v) {
        return v.isString() && v.toString().endsWith(QLatin1String(" R")) ? object(v).value(QStringLiteral("value"))
                                                                          : v;
    };
    // QJsonDocument holds only an array or an object at its top, hence the wrapping array. A media
    // box therefore reads "[[0,0,612,792]]", brackets doubled.
    const auto text = [](const QJsonValue &v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    };
    QList<PdfPageLayout> pages;
    for (const QJsonValue entry : json.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject page = entry.toObject();
        const QJsonObject dict = object(page.value(QStringLiteral("object"))).value(QStringLiteral("value")).toObject();
        PdfPageLayout layout;
        layout.mediaBox = text(value(dict.value(QStringLiteral("/MediaBox"))));
        // A page may split its content over several streams. They are joined in page order, each
        // from the base64 form in which qpdf puts stream data into JSON.
        for (const QJsonValue c : page.value(QStringLiteral("contents")).toArray())
            layout.content += QByteArray::fromBase64(object(c)
                                                         .value(QStringLiteral("stream"))
                                                         .toObject()
                                                         .value(QStringLiteral("data"))
                                                         .toString()
                                                         .toLatin1());
        const QJsonObject resources = value(dict.value(QStringLiteral("/Resources"))).toObject();
        const QJsonObject fonts = value(resources.value(QStringLiteral("/Font"))).toObject();
        // QJsonObject goes through its keys in sorted order, so two documents with the same fonts
        // give equal lists however their files order them. An entry reads like "/F1 /Helvetica
        // /WinAnsiEncoding"; an encoding given as a dictionary leaves the last part empty.
        for (auto it = fonts.begin(); it != fonts.end(); ++it) {
            const QJsonObject font = value(it.value()).toObject();
            layout.fonts << it.key() + QLatin1Char(' ') + font.value(QStringLiteral("/BaseFont")).toString()
                                + QLatin1Char(' ') + font.value(QStringLiteral("/Encoding")).toString();
        }
        layout.procSet = text(value(resources.value(QStringLiteral("/ProcSet"))));
        pages << layout;
    }
    return pages;
}

QString pdfPagePng(const QString &path, int page, const QString &name, int dpi)
{
    QString base = screenshotPath(name);
    base.chop(4); // pdftoppm adds the ".png"
    // The same number as first and last page renders just that one, and -singlefile keeps pdftoppm
    // from adding a page number to the name, so the path returned below matches. That path comes
    // back whether or not a picture was written.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), path, base});
    return base + QStringLiteral(".png");
}

} // namespace ztest
