/*
 * Checks two text clean-ups by tables of input and expected result: cutting blanks off the end,
 * and turning CR LF or a lone CR into a single line feed.
 */
#include "platform/text/PlainText.h"
#include "tests/support/TestRunner.h"

#include <QTest>

class tst_PlainText : public QObject
{
    Q_OBJECT

private slots:
    void trailingBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded name") << "Miller, Ann   " << "Miller, Ann";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("leading blanks stay") << "  Main" << "  Main";
        // The tab at the end stays, so a general whitespace trim would fail here.
        QTest::newRow("tab is no blank") << "Main\t" << "Main\t";
        QTest::newRow("empty") << "" << "";
    }
    void trailingBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ztext::withoutTrailingBlanks(text), expected);
    }

    void lineFeeds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF") << "one\r\ntwo" << "one\ntwo";
        QTest::newRow("lone CR") << "one\rtwo" << "one\ntwo";
        QTest::newRow("LF stays") << "one\ntwo" << "one\ntwo";
        // The first CR stands alone and becomes one line feed; the CR LF after it becomes another,
        // so two remain.
        QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\n\nb";
        QTest::newRow("none") << "plain" << "plain";
    }
    void lineFeeds()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ztext::withLineFeeds(text), expected);
    }
};

ZENTA_TEST_CLASS(tst_PlainText)
#include "tst_plaintext.moc"
