/*
 * Draws page headers on images and on a PDF printer, and checks the page rectangle, the pen width,
 * the place of the titles and the fonts that the header leaves behind. The four fonts are global
 * pointers: PrintPageHeader() makes them from the painter's current font, SelectPrintFont() sets
 * one on a painter, and DeletePrintFonts() sets them back to null. Because they outlive a test,
 * the order of the slots matters. Qt Test runs them as declared, so the check for missing fonts
 * has to stay ahead of the first test that draws a header.
 */
#include "shared/print/PrintLayout.h"

#include "tests/support/PdfReadBack.h"
#include "tests/support/TestMain.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

// The page header of the forms' direct printouts and the four print fonts.
class tst_PrintLayout : public QObject
{
    Q_OBJECT

    static QImage device(int dpi)
    {
        // The image stands in for a printer through its resolution alone. It is far smaller than
        // the rectangles expected below, which come from the dpi and not from the size of the
        // device.
        QImage image(200, 200, QImage::Format_RGB32);
        // Qt stores the resolution in dots per metre, and an inch is 0.0254 m: 300 dpi becomes
        // 11811 after rounding.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::white);
        return image;
    }

private slots:
    // Selecting a font that has not been made must leave the painter's own font in place. The
    // unusual size of 33 pixels makes a change easy to notice.
    void noFontsBeforeTheFirstHeader()
    {
        QImage image = device(300);
        QPainter painter(&image);
        QFont own(QStringLiteral("Liberation Serif"));
        own.setPixelSize(33);
        painter.setFont(own);
        QVERIFY(!PrintFontNormal);
        SelectPrintFont(&painter, PrintFontNormal);
        QCOMPARE(painter.font(), own);
    }

    // With a and b in inches, the expected rectangle is left dpi / 2, top dpi, right (a + 1) * dpi
    // and bottom (b + 1) * dpi. For 600 dpi, 6 and 8 that is 300, 600, 4200 and 5400.
    void pageRectangleAndPen_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QList<int>>("rect");
        QTest::addColumn<int>("pen");
        QTest::newRow("600 dpi, profile") << 600 << 6.0 << 8.0 << QList<int>{300, 600, 4200, 5400} << 5;
        QTest::newRow("600 dpi, invoice") << 600 << 8.0 << 8.0 << QList<int>{300, 600, 5400, 5400} << 5;
        QTest::newRow("300 dpi") << 300 << 6.0 << 8.0 << QList<int>{150, 300, 2100, 2700} << 2;
        // The pen does not simply shrink with the resolution: it is 2 at 300 dpi but 3 at 96.
        QTest::newRow("96 dpi: pen of 3") << 96 << 6.0 << 8.0 << QList<int>{48, 96, 672, 864} << 3;
        // Parts of an inch count: (6.5 + 1) * 300 is 2250, where a width cut to 6 would give 2100.
        QTest::newRow("fractions cut toward zero") << 300 << 6.5 << 7.25 << QList<int>{150, 300, 2250, 2475} << 2;
    }
    void pageRectangleAndPen()
    {
        QFETCH(int, dpi);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QList<int>, rect);
        QFETCH(int, pen);
        QImage image = device(dpi);
        QPainter painter(&image);
        PrintRect page;
        int penWidth = 0;
        PrintPageHeader(&painter, a, b, QStringLiteral("T1"), QString(), QString(), &page, &penWidth);
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE((QList<int>{page.left, page.top, page.right, page.bottom}), rect);
        QCOMPARE(penWidth, pen);
    }

    void fontsFollowThePaintersFont()
    {
        QImage image = device(600);
        QPainter painter(&image);
        QFont start(QStringLiteral("Liberation Sans"));
        start.setPixelSize(90);
        painter.setFont(start);
        // Measured before the header is drawn, with the font the painter starts with. The heights
        // below are compared with it.
        const int h = GetPrintTextExtent(&painter, QStringLiteral("X")).height();
        PrintRect page;
        int pen = 0;
        PrintPageHeader(&painter, 6, 8, QString(), QString(), QString(), &page, &pen);
        // The painter keeps the font it had.
        QCOMPARE(painter.font(), start);
        QVERIFY(PrintFontNormal && PrintFontBold && PrintFontSmall && PrintFontSmallBold);
        // QFontInfo names the family really used, while QFont itself would only repeat the one
        // asked for.
        QCOMPARE(QFontInfo(*PrintFontNormal).family(), QStringLiteral("Liberation Sans")); // "Arial" on this system
        QCOMPARE(PrintFontNormal->weight(), QFont::Normal);
        QCOMPARE(PrintFontBold->weight(), QFont::Bold);
        QCOMPARE(PrintFontSmallBold->weight(), QFont::Bold);
        QVERIFY(!PrintFontNormal->italic());
        const auto height = [&image](const QFont &f) { return QFontMetrics(f, &image).height(); };
        QVERIFY(qAbs(height(*PrintFontNormal) - h) <= 2);
        // The small font has two thirds of the height. If h were 90, 60 would be expected, and 58
        // to 62 would pass to allow for rounding.
        QVERIFY(qAbs(height(*PrintFontSmall) - 2 * h / 3) <= 2);
        SelectPrintFont(&painter, PrintFontSmall);
        QCOMPARE(painter.font(), *PrintFontSmall);

        // A second header with another font makes the fonts anew.
        QFont smaller = start;
        // Half of the first 90 pixels, so the new normal font comes out near h / 2. A font kept
        // from the first header would still be about h high and fail the limit of two thirds.
        smaller.setPixelSize(45);
        painter.setFont(smaller);
        PrintPageHeader(&painter, 6, 8, QString(), QString(), QString(), &page, &pen);
        QVERIFY(height(*PrintFontNormal) < h * 2 / 3);
        DeletePrintFonts();
        QVERIFY(!PrintFontNormal && !PrintFontSmallBold);
    }

    void titlesCentredOnAPrintedPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printout.pdf"));
        {
            // The block ends the painter first and the printer after it, which completes the PDF
            // before it is read back.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            printer.setResolution(600);
            // Puts the origin at the corner of the paper instead of the printable area, so the
            // positions below can be counted from the page's edge.
            printer.setFullPage(true);
            QPainter painter(&printer);
            painter.setFont(QFont(QStringLiteral("Arial"), 10));
            PrintRect page;
            int pen = 0;
            PrintPageHeader(&painter, 6, 8, QStringLiteral("PATIENT"), QStringLiteral("Smith"),
                            QStringLiteral("03/15/2024"), &page, &pen);
            QCOMPARE(page.right, 4200);
            QCOMPARE(pen, 5);
            // The body as a printout goes on: a frame in the pen width.
            painter.setPen(QPen(Qt::black, pen));
            painter.drawRect(page.left, page.top, page.right - page.left, page.bottom - page.top);
            SelectPrintFont(&painter, PrintFontNormal);
            painter.drawText(page.left + 50, page.top + 200, QStringLiteral("Body"));
        }
        const QString problems = ztest::qpdfProblems(path);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        const QList<ztest::PdfWord> words = ztest::pdfWords(path);
        // Centred on (4200 - 300) / 2 = 1950 device units: 3.25 inches,
        // 234 points from the page's left edge; one under the other.
        double previous = 0;
        for (const char *title : {"PATIENT", "Smith", "03/15/2024"}) {
            const QList<ztest::PdfWord> found = ztest::pdfFind(words, QLatin1String(title));
            QCOMPARE(found.size(), 1);
            const ztest::PdfWord &w = found.first();
            // The 3 points allowed are 25 device units at 600 dpi.
            QVERIFY2(qAbs((w.xMin + w.xMax) / 2 - 234) < 3, title);
            // yMin grows down the page, so each title must start lower than the one before it.
            QVERIFY(w.yMin > previous);
            previous = w.yMin;
        }
        // The first title starts half its height from the top.
        QVERIFY(ztest::pdfFind(words, QStringLiteral("PATIENT")).first().yMin < 15);
        QCOMPARE(ztest::pdfFind(words, QStringLiteral("Body")).size(), 1);
        ztest::pdfPagePng(path, 1, QStringLiteral("print_page_header"), 50);
    }
};

ZENTA_TEST_MAIN(tst_PrintLayout)
#include "tst_printlayout.moc"
