/*
 * Writes letters and label sheets into a temporary directory through CPdfReport and judges the
 * finished documents by page count, by words with their coordinates and, in places, by raw bytes
 * or the outline. The inputs are numbered body lines and flat string lists, so an expected page or
 * baseline can be worked out from an index. Coordinates run upwards from the bottom of the page,
 * so a later line has a smaller y. The test functions share the directory but use different file
 * names; a data-driven one reuses its name from row to row.
 */
#include "shared/pdf/CPdfReport.h"

#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using ztest::pdfWordAt;

// The letters and the label sheet, read back as a PDF reader shows them.
class tst_PdfLetters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The number makes a line findable by its first word, Body0, Body1 and so on, so a missing or
    // misplaced line can be named.
    static QStringList body(int lines)
    {
        QStringList b;
        for (int i = 0; i < lines; ++i)
            b << QStringLiteral("Body%1 of the letter.").arg(i);
        return b;
    }

    // Eleven texts are one recipient's share of the flat list that WriteLetters takes, with
    // nothing in between to mark where the next one starts. Adding or dropping a text here shifts
    // the recipients that follow and upsets the 11 in the reserve call and the element counts of
    // incompleteRecipientIgnored_data.
    static QStringList recipient(const QString &last, const QString &first, const QString &city)
    {
        return {QStringLiteral("03/15/24"), last, QStringLiteral("Q"), first, QStringLiteral("12 Elm Street"), city,
                QStringLiteral("IL"), QStringLiteral("62701"), QStringLiteral("1234"), QStringLiteral("USA"),
                QStringLiteral("vip")};
    }


private slots:
    // The letters of a large category: more pages than the library's one
    // list of pages holds (32,767), one letter each. The document is whole:
    // every page is there (qpdf counts them) and the last one is the last
    // patient's letter.
    void lettersBeyondTheLibrarysPageList()
    {
        // Three past the 32,767 named above. Three body lines fit on one page, so the number of
        // letters is also the number of pages.
        constexpr int Letters = 32770;
        QStringList recipients;
        recipients.reserve(qsizetype(Letters) * 11);
        // Counting from 1 with five padded digits makes the name match the page: i = 1 gives
        // Patient00001 on page 1, and the last is Patient32770.
        for (int i = 1; i <= Letters; ++i)
            recipients << recipient(QStringLiteral("Patient%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Ann"),
                                    QStringLiteral("Boston"));
        const QString path = m_dir.filePath(QStringLiteral("Marketing_MaillZones.pdf"));
        ztest::ScriptedMessages messages;
        CPdfReport(m_dir.path()).WriteLetters(path, recipients, body(3));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(ztest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}).trimmed(),
                 QByteArray::number(Letters));
        // Both -f and -l name the last page, so just that page is extracted, and the closing -
        // sends its text to standard output.
        const QString last = QString::fromUtf8(ztest::runTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(Letters), QStringLiteral("-l"),
                                          QString::number(Letters), path, QStringLiteral("-")}));
        QVERIFY2(last.contains(QStringLiteral("Patient32770,Ann")) && last.contains(QStringLiteral("Body2")),
                 qPrintable(last));
    }

    // The rows sit on both sides of the page breaks: 36 lines fill the first page, 36 + 60 = 96
    // the second and 96 + 60 = 156 the third, and one line beyond a full page opens another. An
    // empty body still gives a page with address and greeting.
    void letterPages_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("empty body") << 0 << 1;
        QTest::newRow("36 lines") << 36 << 1;
        QTest::newRow("37 lines") << 37 << 2;
        QTest::newRow("96 lines") << 96 << 2;
        QTest::newRow("97 lines") << 97 << 3;
        QTest::newRow("156 lines") << 156 << 3;
    }
    void letterPages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        const QString path = m_dir.filePath(QStringLiteral("Smith_John_Mail.pdf"));
        // The address is a single text with a line break inside. The first element is empty, and
        // the fifth must not reach the page, which is checked below.
        CPdfReport(m_dir.path()).WriteLetter(path,
                                             {QString(), QStringLiteral("John Smith"), QStringLiteral("03/15/2024"),
                                              QStringLiteral("12 Elm Street\r\nSpringfield IL 62701"),
                                              QStringLiteral("not drawn")},
                                             body(lines));
        ZTEST_VERIFY_PDF(path, pages);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(pdfWordAt(w, QStringLiteral("John"), 60, 590));
        QVERIFY(pdfWordAt(w, QStringLiteral("03/15/2024"), 400, 490));
        // The address is split at its line break, and its two lines stand 12 points apart.
        QVERIFY(pdfWordAt(w, QStringLiteral("12"), 60, 568));
        QVERIFY(pdfWordAt(w, QStringLiteral("Springfield"), 60, 556));
        QVERIFY(pdfWordAt(w, QStringLiteral("Dear:"), 60, 460));
        QVERIFY(ztest::pdfText(path).contains(QStringLiteral("Dear: John Smith")));
        QVERIFY(!ztest::pdfText(path).contains(QStringLiteral("not drawn")));
        // 36 lines on the first page from 430 down, 60 on each further page
        // from 690 down, every line once.
        for (int i = 0; i < lines; ++i) {
            const int page = i < 36 ? 1 : 2 + (i - 36) / 60;
            const double y = i < 36 ? 430 - 10 * i : 690 - 10 * ((i - 36) % 60);
            QVERIFY2(pdfWordAt(w, QStringLiteral("Body%1").arg(i), 60, y, page),
                     qPrintable(ztest::pdfWordPlaces(w, QStringLiteral("Body%1").arg(i))));
        }
        // The letters are left uncompressed.
        QFile file(path);
        // A stream packed with Flate names that filter in its dictionary, so a search of the raw
        // bytes is enough.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("/FlateDecode"));
        if (lines == 97)
            ztest::pdfPagePng(path, 1, QStringLiteral("pdf_letter"));
    }

    // The list stops after the address, one element shorter than in letterPages, and the address
    // has no line break. The missing second line must leave no stray text behind.
    void letterWithOneAddressLine()
    {
        const QString path = m_dir.filePath(QStringLiteral("One_Mail.pdf"));
        CPdfReport(m_dir.path()).WriteLetter(path, {QString(), QStringLiteral("Ann Lee"), QStringLiteral("03/15/2024"),
                                                    QStringLiteral("PO Box 7")},
                                             body(2));
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(pdfWordAt(w, QStringLiteral("PO"), 60, 568));
        const QString page = ztest::pdfPages(path).value(0);
        // Cuts the page text from behind the address up to the greeting; the date alone may
        // remain. If the address were not found, the cut would be empty and the comparison would
        // fail.
        QCOMPARE(page.section(QStringLiteral("PO Box 7"), 1).section(QStringLiteral("Dear:"), 0, 0).trimmed(),
                 QStringLiteral("03/15/2024"));
    }

    void massLettersWithOutline()
    {
        QStringList recipients = recipient(QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("Springfield"));
        recipients << recipient(QStringLiteral("Peña"), QStringLiteral("José"), QStringLiteral("Chicago"));
        recipients << recipient(QStringLiteral("Lee"), QStringLiteral("Ann"), QStringLiteral("Peoria"));
        const QString path = m_dir.filePath(QStringLiteral("Group_MaillAll.pdf"));
        // Forty body lines take two pages, 36 and 4, so three letters make six pages and begin on
        // pages 1, 3 and 5.
        CPdfReport(m_dir.path()).WriteLetters(path, recipients, body(40));
        ZTEST_VERIFY_PDF(path, 6);

        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // Used twice, for the words on the pages and further down for the titles and targets of
        // the outline, so the order must match that of the recipients above. The names pass
        // through fromUtf8 so that ñ and é compare as characters.
        const struct { const char *name; const char *first; const char *city; int page; } letters[] = {
            {"Smith,John", "John", "Springfield,", 1}, {"Peña,José", "José", "Chicago,", 3}, {"Lee,Ann", "Ann", "Peoria,", 5}};
        for (const auto &l : letters) {
            const QString name = QString::fromUtf8(l.name);
            QVERIFY2(pdfWordAt(w, name, 60, 590, l.page), qPrintable(ztest::pdfWordPlaces(w, name)));
            QVERIFY(pdfWordAt(w, QStringLiteral("03/15/24"), 400, 490, l.page));
            // The mass letter has its own address spacing: street at 575 and city at 560, where
            // the single letter has 568 and 556.
            QVERIFY(pdfWordAt(w, QStringLiteral("12"), 60, 575, l.page));
            QVERIFY(pdfWordAt(w, QString::fromUtf8(l.city), 60, 560, l.page));
            QVERIFY(pdfWordAt(w, QStringLiteral("Dear:"), 60, 460, l.page));
            QVERIFY(pdfWordAt(w, QString::fromUtf8(l.first), 93, 460, l.page, 3));
            QVERIFY(pdfWordAt(w, QStringLiteral("Body0"), 60, 430, l.page));
            QVERIFY(pdfWordAt(w, QStringLiteral("Body36"), 60, 690, l.page + 1));
        }
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Springfield, IL,\\s+62701"))));
        // These are the last three elements of a recipient, which the list must carry although the
        // letter does not show them.
        QVERIFY(!text.contains(QStringLiteral("1234")));
        QVERIFY(!text.contains(QStringLiteral("USA")));
        QVERIFY(!text.contains(QStringLiteral("vip")));

        // The outline "letters", open, with one entry per recipient that
        // opens the first page of its letter; the reader shows it at once.
        const QJsonObject json = QJsonDocument::fromJson(ztest::qpdfJson(path)).object();
        const QJsonArray outlines = json.value(QStringLiteral("outlines")).toArray();
        QCOMPARE(outlines.size(), 1);
        const QJsonObject root = outlines.first().toObject();
        QCOMPARE(root.value(QStringLiteral("title")).toString(), QStringLiteral("letters"));
        QCOMPARE(root.value(QStringLiteral("open")).toBool(), true);
        const QJsonArray kids = root.value(QStringLiteral("kids")).toArray();
        // QCOMPARE leaves the function when it fails, so a short list ends the test before the
        // loop asks for an entry that is not there.
        QCOMPARE(kids.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject kid = kids.at(i).toObject();
            QCOMPARE(kid.value(QStringLiteral("title")).toString(), QString::fromUtf8(letters[i].name));
            QCOMPARE(kid.value(QStringLiteral("destpageposfrom1")).toInt(), letters[i].page);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("/PageMode /UseOutlines"));
        ztest::pdfPagePng(path, 3, QStringLiteral("pdf_mass_letter"));
    }

    // At eleven elements a recipient, 22 give two letters, 21 give one with ten elements left
    // over, and 10 give none.
    void incompleteRecipientIgnored_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("letters");
        QTest::newRow("22 elements") << 22 << 2;
        QTest::newRow("21 elements") << 21 << 1;
        QTest::newRow("10 elements") << 10 << 0;
    }
    void incompleteRecipientIgnored()
    {
        QFETCH(int, elements);
        QFETCH(int, letters);
        QStringList recipients = recipient(QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("Springfield"))
                                 + recipient(QStringLiteral("Lee"), QStringLiteral("Ann"), QStringLiteral("Peoria"));
        // The cut is made at the end, so with 21 elements the second recipient lacks just its last
        // text. It is dropped as a whole, even though that text would not be printed.
        recipients = recipients.mid(0, elements);
        const QString path = m_dir.filePath(QStringLiteral("Some_MaillAll.pdf"));
        // The rows share one path. Without this, the file of an earlier row would still be there
        // and the check for no document would fail.
        QFile::remove(path);
        ztest::ScriptedMessages messages;
        bool nothing = false;
        try {
            CPdfReport(m_dir.path()).WriteLetters(path, recipients, body(3));
        } catch (const zpdf::PdfReportError &e) {
            // An error of another kind leaves the flag false, so it does not pass for the expected
            // one when no letter is due.
            nothing = e.kind() == zpdf::PdfReportError::NoPages;
        }
        if (letters > 0) {
            ZTEST_VERIFY_PDF(path, letters);
            QCOMPARE(messages.count(), 0);
            return;
        }
        // Not one whole letter: nothing to print, and no document without
        // pages that a reader would refuse.
        QVERIFY(nothing);
        QVERIFY(!QFile::exists(path));
        // A message is expected besides the exception, and comparing the whole list also rules out
        // a second message.
        QCOMPARE(messages.texts(), QStringList{CPdfReport::NothingToPrintMessage});
    }

    void labelSheet()
    {
        const QString path = m_dir.filePath(QStringLiteral("SJ000123_Label.pdf"));
        const QStringList values{QStringLiteral("SJ000123"), QStringLiteral("Smith"), QStringLiteral("Q"),
                                 QStringLiteral("John"), QStringLiteral("M"), QStringLiteral("63"),
                                 QStringLiteral("Dr.Adams"), QStringLiteral("hidden"), QStringLiteral("05/01/2024"),
                                 QStringLiteral("04/12/1961")};
        CPdfReport(m_dir.path()).WriteLabel(path, values);
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const double columns[] = {20, 220, 420};
        // The steps between rows differ, 75 from the first to the second but 65 from the second to
        // the third, so the positions are listed and not computed.
        const double rows[] = {785, 710, 645, 570, 495, 425, 350, 280, 210, 135};
        for (double row : rows) {
            for (double x0 : columns) {
                // The first text line lies 50 below the row value: 785 gives 735, and 135 gives
                // 85, whose Doctor line is 30 lower at 55.
                const double y0 = row - 50;
                QVERIFY2(pdfWordAt(w, QStringLiteral("Smith,"), x0, y0), qPrintable(QString::number(y0)));
                QVERIFY(pdfWordAt(w, QStringLiteral("SJ000123"), x0 + 110, y0));
                QVERIFY(pdfWordAt(w, QStringLiteral("DOB:"), x0, y0 - 10));
                QVERIFY(pdfWordAt(w, QStringLiteral("63"), x0 + 100, y0 - 10));
                QVERIFY(pdfWordAt(w, QStringLiteral("M"), x0 + 123, y0 - 10));
                QVERIFY(pdfWordAt(w, QStringLiteral("DOS:"), x0, y0 - 20));
                QVERIFY(pdfWordAt(w, QStringLiteral("Doctor:"), x0, y0 - 30));
            }
        }
        // The loop shows that the words are in their places; the count adds that there are no
        // others, 3 * 10 = 30.
        QCOMPARE(ztest::pdfFind(w, QStringLiteral("DOB:")).size(), 30);
        QVERIFY(pdfWordAt(w, QStringLiteral("Smith,"), 20, 735));
        QVERIFY(pdfWordAt(w, QStringLiteral("Doctor:"), 420, 55));
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains(QStringLiteral("Smith, John Q.")));
        QVERIFY(text.contains(QStringLiteral("DOS: 05/01/2024")));
        QVERIFY(!text.contains(QStringLiteral("hidden")));
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_labels"));
    }

    void longNamesStayInTheirPlaceOnTheLabel()
    {
        const QString path = m_dir.filePath(QStringLiteral("WA000009_Label.pdf"));
        CPdfReport(m_dir.path()).WriteLabel(
            path, {QStringLiteral("WA000009"), QStringLiteral("Wolfeschlegelsteinhausenbergerdorff"), QStringLiteral("Q"),
                   QStringLiteral("Maximiliana-Alexandrina"), QStringLiteral("F"), QStringLiteral("40"),
                   QStringLiteral("Bartholomew-Fitzgerald Montgomery-Wainwright, Surgeon"), QString(),
                   QStringLiteral("05/01/2024"), QStringLiteral("04/12/1984")});
        ZTEST_VERIFY_PDF(path, 1);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // The identifier stands alone at its place; nothing of the name or of
        // the doctor reaches the next item or the next label.
        QCOMPARE(ztest::pdfFind(w, QStringLiteral("WA000009")).size(), 30);
        for (const ztest::PdfWord &word : w) {
            // A word belongs to the column in which its left edge lies. One that starts at 150 is
            // measured from 20 and must end by 200, so text running over is held against the label
            // it came from.
            const double x0 = word.xMin < 220 ? 20 : word.xMin < 420 ? 220 : 420;
            if (word.text == QLatin1String("WA000009"))
                continue;
            QVERIFY2(word.xMax <= x0 + 180, qPrintable(word.text));
            // The identifier starts at x0 + 110, so the name has to end 2 points before it.
            // Testing the beginning of the word still works if the writer cuts the name short.
            if (word.text.startsWith(QLatin1String("Wolfe")) || word.text.startsWith(QLatin1String("Maxim")))
                QVERIFY2(word.xMax <= x0 + 108, qPrintable(word.text));
        }
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_labels_long_names"));
    }

    // The list has six values where labelSheet passes ten, so the later ones are absent and not
    // merely empty, while the middle initial is present as an empty text.
    void labelWithoutMiddleInitialOrSurgeryDate()
    {
        const QString path = m_dir.filePath(QStringLiteral("Lee_Label.pdf"));
        CPdfReport(m_dir.path()).WriteLabel(path, {QStringLiteral("LA000007"), QStringLiteral("Lee"), QString(),
                                                  QStringLiteral("Ann"), QStringLiteral("F"), QStringLiteral("40")});
        ZTEST_VERIFY_PDF(path, 1);
        const QStringList lines = ztest::pdfText(path).split(QLatin1Char('\n'));
        QVERIFY(lines.first().contains(QRegularExpression(QStringLiteral("^\\s*Lee, Ann\\s+LA000007"))));
        QVERIFY(!ztest::pdfText(path).contains(QStringLiteral("Ann .")));
        int dosAlone = 0;
        // A DOS: counts as alone when the next run of non-blank characters holds no digit. The
        // lookahead consumes nothing, so three labels side by side on one text line add 3, and ten
        // rows add 30.
        for (const QString &line : lines)
            dosAlone += line.count(QRegularExpression(QStringLiteral("DOS:(?!\\s*\\S*\\d)")));
        QCOMPARE(dosAlone, 30);
    }
};

ZENTA_TEST_CLASS(tst_PdfLetters)
#include "tst_pdfletters.moc"
