/*
 * Checks the conversion between Unicode text and Windows-1252 bytes: in both directions for
 * characters the code page can carry, and only towards bytes for the others, since a question mark
 * cannot be turned back.
 */
#include "platform/text/AnsiText.h"
#include "tests/support/TestRunner.h"

#include <QTest>

class tst_AnsiText : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QStringLiteral("Smith, Ann 12") << QByteArray("Smith, Ann 12");
        // The literal is split after the e9 because a hex escape swallows the hex digits that
        // follow it, and e is one.
        QTest::newRow("Latin-1 letters") << QStringLiteral("Ren\u00e9e M\u00fcller") << QByteArray("Ren\xe9" "e M\xfcller");
        QTest::newRow("euro and dashes") << QStringLiteral("\u20ac 5 \u2013 \u2014") << QByteArray("\x80 5 \x96 \x97");
        QTest::newRow("quotes") << QStringLiteral("\u201cO\u2019Neil\u201d") << QByteArray("\x93O\x92Neil\x94");
        // Windows-1252 assigns no character to 0x81, so it pairs with U+0081 and survives the
        // round trip.
        QTest::newRow("unassigned byte keeps its number") << QStringLiteral("\u0081") << QByteArray("\x81");
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ztext::toAnsi(text), bytes);
        QCOMPARE(ztext::fromAnsi(bytes), text);
    }

    void charactersOutsideTheCodePageBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Greek") << QStringLiteral("\u03b1\u03b2") << QByteArray("??");
        // U+1F600 takes two UTF-16 units, yet must give one question mark, not two.
        QTest::newRow("outside the basic plane is one character") << QString::fromUtf8("a\U0001F600b")
                                                                  << QByteArray("a?b");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void charactersOutsideTheCodePageBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ztext::toAnsi(text), bytes);
    }
};

ZENTA_TEST_CLASS(tst_AnsiText)
#include "tst_ansitext.moc"
