/*
 * Checks how report text is counted and split into lines, how it wraps in a box of a given width,
 * how a name becomes a file name, and how a new file takes the place of an older one. Most checks
 * are tables: Qt Test runs the slot ending in _data first, then calls its partner once for each
 * row, and the partner fetches the columns by name. The tests that write files do so in a
 * temporary directory of their own and list hidden files too, so a leftover temporary file makes
 * them fail. The class has no fields, so no slot hands state to the next.
 */
#include "shared/pdf/EditControlWrap.h"
#include "shared/pdf/PdfDocument.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/pdf/TextLines.h"
#include "shared/pdf/PdfReportError.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/TestRunner.h"
#include "platform/os/WriteAll.h"
#include "platform/text/LiteralBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

#include <unistd.h>

// The text helpers of the reports: CR LF lines, the edit control's wrapping
// and the names of report files.
class tst_ReportText : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down that a CR LF pair ends a line instead of opening another. "a\r\n\r\nb"
    // gives 3: "a", an empty line, and "b", which needs no pair of its own to count.
    void countLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one line") << QStringLiteral("abc") << 1;
        // Nothing follows the pair, so no second line is counted. The wrapping further down
        // differs: there "one\r\n" gives "one" and an empty line.
        QTest::newRow("ends with its only pair") << QStringLiteral("abc\r\n") << 1;
        QTest::newRow("two lines") << QStringLiteral("a\r\nb") << 2;
        QTest::newRow("empty line between") << QStringLiteral("a\r\n\r\nb") << 3;
        QTest::newRow("bare LF is no break") << QStringLiteral("a\nb") << 1;
        QTest::newRow("bare CR is no break") << QStringLiteral("a\rb") << 1;
        // A lone pair is one empty line, whereas the empty text above has none.
        QTest::newRow("only a pair") << QStringLiteral("\r\n") << 1;
    }
    void countLines()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(CountLines(text), count);
    }

    // The index counts from zero, and the pair that ends a line is not part of the result.
    void getLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty middle line") << QStringLiteral("a\r\n\r\nb") << 1 << QString();
        QTest::newRow("last of three") << QStringLiteral("a\r\n\r\nb") << 2 << QStringLiteral("b");
        // An index past the end gives an empty string, the same result as the empty middle line
        // above. A caller that must tell the two apart has to ask CountLines() first.
        QTest::newRow("past the end") << QStringLiteral("a\r\nb") << 2 << QString();
        QTest::newRow("without its pair") << QStringLiteral("abc\r\n") << 0 << QStringLiteral("abc");
        QTest::newRow("first") << QStringLiteral("PO Box 1\r\nChicago") << 0 << QStringLiteral("PO Box 1");
        QTest::newRow("bare LF stays in the line") << QStringLiteral("a\nb\r\nc") << 0 << QStringLiteral("a\nb");
        QTest::newRow("of an empty text") << QString() << 0 << QString();
        // 1500 characters come back uncut, so a fixed-size line buffer in GetLine() would fail
        // here.
        QTest::newRow("long line whole") << QString(1500, QLatin1Char('x')) << 0 << QString(1500, QLatin1Char('x'));
    }
    void getLine()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, line);
        QCOMPARE(GetLine(text, n), line);
    }

    // A row's box width is the width of its "fits" text plus "extra" pixels. Blanks at a wrap stay
    // at the end of the upper line, so the expected lines keep them.
    void wrapsLikeTheEditControl_data()
    {
        // Widths are given as the text that must just fit, measured in the
        // edit control's font, so the cases hold for any font size.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fits");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits on one line") << QStringLiteral("alpha beta") << QStringLiteral("alpha beta") << 0
                                          << QStringList{QStringLiteral("alpha beta")};
        QTest::newRow("word that crosses the edge moves down")
            << QStringLiteral("alpha beta gamma") << QStringLiteral("alpha beta") << 0
            << QStringList{QStringLiteral("alpha beta "), QStringLiteral("gamma")};
        // All five blanks stay on the first line although only "alpha beta" fits the box. Moving
        // them down would indent "gamma".
        QTest::newRow("blanks hang past the edge")
            << QStringLiteral("alpha beta     gamma") << QStringLiteral("alpha beta") << 0
            << QStringList{QStringLiteral("alpha beta     "), QStringLiteral("gamma")};
        // One pixel less and "beta" no longer fits behind "alpha ". It moves down, and "gamma"
        // does not fit behind "beta " either, so three lines result.
        QTest::newRow("one pixel short")
            << QStringLiteral("alpha beta gamma") << QStringLiteral("alpha beta") << -1
            << QStringList{QStringLiteral("alpha "), QStringLiteral("beta "), QStringLiteral("gamma")};
        // There is no blank to break at, so the word is cut wherever the box is full: ten letters
        // at four to a line give 4, 4 and 2.
        QTest::newRow("word wider than the box is cut")
            << QStringLiteral("mmmmmmmmmm") << QStringLiteral("mmmm") << 0
            << QStringList{QStringLiteral("mmmm"), QStringLiteral("mmmm"), QStringLiteral("mm")};
        // The long word is not started in the space left after "mm ". It moves to a new line first
        // and is cut there, 4 and 4.
        QTest::newRow("long word after a short one")
            << QStringLiteral("mm mmmmmmmm") << QStringLiteral("mmmm") << 0
            << QStringList{QStringLiteral("mm "), QStringLiteral("mmmm"), QStringLiteral("mmmm")};
        QTest::newRow("hard breaks and an empty line")
            << QStringLiteral("one\r\n\r\ntwo") << QStringLiteral("one two three") << 0
            << QStringList{QStringLiteral("one"), QString(), QStringLiteral("two")};
        // A bare LF breaks the line here, while CountLines() and GetLine() leave it inside the
        // line.
        QTest::newRow("line feeds of the Qt editors")
            << QStringLiteral("one\ntwo") << QStringLiteral("one two three") << 0
            << QStringList{QStringLiteral("one"), QStringLiteral("two")};
        QTest::newRow("text ending in a break")
            << QStringLiteral("one\r\n") << QStringLiteral("one two") << 0
            << QStringList{QStringLiteral("one"), QString()};
        // Empty text gives an empty list, not a list holding one empty line.
        QTest::newRow("empty text has no line") << QString() << QStringLiteral("one") << 0 << QStringList{};
    }
    void wrapsLikeTheEditControl()
    {
        QFETCH(QString, text);
        QFETCH(QString, fits);
        QFETCH(int, extra);
        QFETCH(QStringList, lines);
        const QFont font = zpdf::editControlFont();
        int width = 0;
        // The advances are added up character by character instead of measuring the string as a
        // whole, which could include kerning. The rows with an extra of 0 or -1 depend on this sum
        // to the pixel.
        for (const QChar c : fits)
            width += QFontMetrics(font).horizontalAdvance(c);
        QCOMPARE(zpdf::wrapLikeEditControl(text, font, width + extra), lines);
    }

    // Checks rules instead of fixed lines, so it holds whatever font editControlFont() returns, as
    // long as each box is wider than the longest word of the note.
    void wrappedLinesAreFullAndFit()
    {
        // A long note at the writers' widths: nothing is lost, every line
        // fits, and no line could have taken the next word as well.
        const QString note = QStringLiteral(
            "Patient returns two weeks after the procedure. Incision healing well, no signs of infection. "
            "Swelling reduced; mild bruising over the left cheek. Advised to continue cold compresses and "
            "to avoid strenuous exercise for another ten days. Follow-up appointment in one month.");
        const QFont font = zpdf::editControlFont();
        const QFontMetrics metrics(font);
        const auto width = [&metrics](const QString &text) {
            int w = 0;
            for (const QChar c : text)
                w += metrics.horizontalAdvance(c);
            return w;
        };
        for (int box : {150, 440, 490, 620}) {
            const QStringList lines = zpdf::wrapLikeEditControl(note, font, box);
            // At least one wrap is needed, or the check of the next word below would never run.
            QVERIFY(lines.size() > 1);
            // The note has no hard breaks and wrapped lines keep their blanks, so joining them
            // without a separator must give the note back exactly.
            QCOMPARE(lines.join(QString()), note);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString line = lines.at(i);
                // Trimmed, because the blank at the end of a line may hang past the edge.
                QVERIFY2(width(line.trimmed()) <= box, qPrintable(line));
                // The last line is left out: it has no next word and need not end in a blank.
                if (i + 1 < lines.size()) {
                    QVERIFY(line.endsWith(QLatin1Char(' ')));
                    // The next word is all up to the first blank of the following line. Since the
                    // current line still carries its own blank, the sum below is the width both
                    // would need together.
                    const QString nextWord = lines.at(i + 1).section(QLatin1Char(' '), 0, 0);
                    QVERIFY2(width(line + nextWord) > box, qPrintable(line + nextWord));
                }
            }
        }
    }

    // Each row pairs a raw name with the part of a file name made from it. Characters are replaced
    // one for one by an underscore, not dropped.
    void safeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << QStringLiteral("Smith_John") << QStringLiteral("Smith_John");
        QTest::newRow("accents and blanks stay") << QStringLiteral("Peña_José Luis") << QStringLiteral("Peña_José Luis");
        QTest::newRow("slash") << QStringLiteral("Smith/Jones_Ann") << QStringLiteral("Smith_Jones_Ann");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("a_b");
        // Only the dots at the start are replaced. Those after the first slash stay, because with
        // the slashes gone they no longer name a folder.
        QTest::newRow("parent folder") << QStringLiteral("../../etc/x") << QStringLiteral("___.._etc_x");
        QTest::newRow("dots alone") << QStringLiteral("..") << QStringLiteral("__");
        QTest::newRow("hidden file") << QStringLiteral(".profile") << QStringLiteral("_profile");
        QTest::newRow("refused characters") << QStringLiteral("a:b*c?d\"e<f>g|h") << QStringLiteral("a_b_c_d_e_f_g_h");
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << QStringLiteral("a_b_c");
        // An empty name still gives one character, so a file name built from it is not just the
        // suffix.
        QTest::newRow("empty") << QString() << QStringLiteral("_");
        QTest::newRow("middle initial's dot") << QStringLiteral("Smith_John Q.") << QStringLiteral("Smith_John Q.");
        // Characters that turn a name around on the screen or hide in it.
        QTest::newRow("right-to-left override") << QStringLiteral("P000001\u202Efdp.exe")
                                                << QStringLiteral("P000001_fdp.exe");
        QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb") << QStringLiteral("a_b");
        QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << QStringLiteral("a_b");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a_b");
        // Built from a QChar because a C++ string literal cannot spell a lone surrogate.
        QTest::newRow("half a surrogate pair") << QString(QChar(0xd800)) + QLatin1Char('x') << QStringLiteral("_x");
        // Two UTF-16 units in the name but a single underscore in the result: the check has to go
        // by whole code points, as the emoji below also needs.
        QTest::newRow("format character outside the first plane") << QStringLiteral("a\U000E0001b")
                                                                   << QStringLiteral("a_b");
        QTest::newRow("emoji stays whole") << QStringLiteral("\U0001F600_Bo") << QStringLiteral("\U0001F600_Bo");
    }
    void safeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(zpdf::safeFileNamePart(name), safe);
    }

    void reportFilePathStaysInTheReportFolder()
    {
        const QString folder = QStringLiteral("/data/office");
        QCOMPARE(zpdf::reportFilePath(folder, QStringLiteral("Smith_John"), QStringLiteral("_Profile.pdf")),
                 QStringLiteral("/data/office/PDFReport/Smith_John_Profile.pdf"));
        const QString hostile = zpdf::reportFilePath(folder, QStringLiteral("../../../tmp/x"), QStringLiteral("_Mail.pdf"));
        // A slash left in the name would add a folder to the path, and the parent would no longer
        // be PDFReport.
        QCOMPARE(QFileInfo(hostile).absolutePath(), QStringLiteral("/data/office/PDFReport"));
        // A name too long for the file system is shortened, the suffix kept.
        const QString longName = zpdf::reportFilePath(folder, QString(400, QChar(0x00e9)), QStringLiteral("_Label.pdf"));
        // The limit counts bytes, not characters: 400 letters of two UTF-8 bytes each make 800,
        // far beyond 255.
        QVERIFY(longName.endsWith(QStringLiteral("_Label.pdf")));
        // ... with room for the temporary name it is first written under.
        QVERIFY(QFileInfo(longName).fileName().toUtf8().size() <= 255 - zpdf::TemporaryNameRoom);
    }

    // Both long names fill 255 bytes, the second as 127 times 2 plus 1. A temporary name made by
    // adding to such a name would be too long to create.
    void replacingAFileOfTheLongestName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("255 letters") << QString(255, QLatin1Char('a'));
        QTest::newRow("127 accented letters and one") << QString(127, QChar(0x00e9)) + QLatin1Char('a');
        QTest::newRow("short") << QStringLiteral("Smith_John_Profile.pdf");
    }
    void replacingAFileOfTheLongestName()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The first call finds no file of that name, the second has one to replace. Both ways must
        // work.
        zpdf::replaceFile(dir.path(), path, "first");
        zpdf::replaceFile(dir.path(), path, "second");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // The document goes straight into the temporary file that then takes
    // the old file's place: the result is the same bytes bytes() gives.
    void aDocumentIsSavedInPlaceOfTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Letters.pdf"));
        zpdf::replaceFile(dir.path(), path, "old");
        zpdf::PdfDocument doc(false);
        doc.addPages(2);
        doc.setFontSize(12);
        // No setPage() comes before this, and the text is read back below from page index 0, the
        // first of the two pages.
        doc.text(72, 700, QStringLiteral("Dear Ms. Doe,"));
        doc.saveTo(dir.path(), path);
        QCOMPARE(ztest::qpdfProblems(path), QString());
        QCOMPARE(ztest::pdfPages(path).value(0).trimmed(), QStringLiteral("Dear Ms. Doe,"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Letters.pdf")});
    }

    // A writer that fails leaves the old file and no temporary one.
    void aFailedWriteLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Letters.pdf"));
        zpdf::replaceFile(dir.path(), path, "old");
        // The writer throws std::system_error, but the caller must receive a PdfReportError, with
        // the temporary file already removed.
        QVERIFY_THROWS_EXCEPTION(zpdf::PdfReportError,
                                 zpdf::replaceFile(dir.path(), path, [](int fd, const QByteArray &) {
                                     // Some bytes are written first so that the failure comes half
                                     // way. A QCOMPARE that fails returns from the lambda only;
                                     // the throw is then missed and the outer check fails as well.
                                     QCOMPARE(zos::writeAll(fd, ztext::bytesOf("half")), 0);
                                     ::close(fd);
                                     throw std::system_error(ENOSPC, std::generic_category());
                                 }));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Letters.pdf")});
    }
};

ZENTA_TEST_CLASS(tst_ReportText)
#include "tst_reporttext.moc"
