// Money as the billing screens add it: exact, read from what users type and
// from what the database gives back, shown as the screens show it.

#include "shared/suite/Money.h"

#include <QTest>

using zshared::Money;

// An amount is a whole number of ten-thousandths of a dollar, so 12.50 is 125000 units. Qt Test
// runs each _data slot first and then its partner once per row, so the columns must match in name
// and type what the partner fetches.
class tst_Money : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "1250" << true << qint64(12500000);
        QTest::newRow("cents") << "12.5" << true << qint64(125000);
        // Commas count only in proper groups: this gives the same 12500000 units as the plain
        // "1250" above, while "1,25.00" below is refused.
        QTest::newRow("shown") << "$1,250.00" << true << qint64(12500000);
        QTest::newRow("millions") << "$1,234,567.89" << true << qint64(12345678900);
        // A minus may be written in four ways, each giving -125000 here, but they do not combine:
        // "-(5)" below is refused, not turned positive.
        QTest::newRow("minus before sign") << "-$12.50" << true << qint64(-125000);
        QTest::newRow("minus after sign") << "$-12.50" << true << qint64(-125000);
        QTest::newRow("parentheses") << "($12.50)" << true << qint64(-125000);
        QTest::newRow("trailing minus") << "12.50-" << true << qint64(-125000);
        QTest::newRow("blanks") << "  7.25 " << true << qint64(72500);
        QTest::newRow("fraction only") << ".5" << true << qint64(5000);
        // The fifth decimal is a tenth of a unit: 0.00005 is 0.5 units and rounds up to 1, while
        // 0.00004 is 0.4 and rounds down to 0.
        QTest::newRow("fifth decimal rounds") << "0.00005" << true << qint64(1);
        QTest::newRow("fifth decimal down") << "0.00004" << true << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two minus") << "-(5)" << false << qint64(0);
        QTest::newRow("bad grouping") << "1,25.00" << false << qint64(0);
        QTest::newRow("sign only") << "$" << false << qint64(0);
        QTest::newRow("empty parentheses") << "()" << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
        // The units are a 64-bit integer, which ends near 922 trillion dollars; twenty digits must
        // fail, not wrap round.
        QTest::newRow("too large") << "99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        const std::optional<Money> m = Money::parse(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->units(), units);
    }

    void fromValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        // An empty column counts as zero and as read, unlike in parse, which refuses empty text.
        QTest::newRow("null") << QVariant() << true << qint64(0);
        QTest::newRow("empty text") << QVariant(QString()) << true << qint64(0);
        QTest::newRow("integer") << QVariant(300) << true << qint64(3000000);
        QTest::newRow("long long") << QVariant(qint64(-5)) << true << qint64(-50000);
        // A column that held a binary fraction gives back the amount stored.
        QTest::newRow("double 0.1") << QVariant(0.1) << true << qint64(1000);
        // The double is only close to 1300.07, so it has to be taken to the nearest unit.
        QTest::newRow("double 1300.07") << QVariant(1300.07) << true << qint64(13000700);
        QTest::newRow("text") << QVariant(QStringLiteral("$1,100.00")) << true << qint64(11000000);
        QTest::newRow("unreadable text") << QVariant(QStringLiteral("abc")) << false << qint64(0);
        QTest::newRow("date") << QVariant(QDate(2024, 5, 1)) << false << qint64(0);
    }
    void fromValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        // Starts as the opposite of the expected answer, so a call that never sets the flag fails
        // the second comparison.
        bool read = !ok;
        QCOMPARE(Money::fromValue(value, &read).units(), units);
        QCOMPARE(read, ok);
    }

    void display_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("zero") << qint64(0) << "$0.00" << "0";
        QTest::newRow("thousands") << qint64(13000000) << "$1,300.00" << "1300";
        QTest::newRow("cents") << qint64(125000) << "$12.50" << "12.5";
        QTest::newRow("negative") << qint64(-2000000) << "-$200.00" << "-200";
        // The shown text rounds to whole cents, halves away from zero: 50 units are 0.005 dollars
        // and show as $0.01, -50 as -$0.01. The decimal text keeps up to four decimals and drops
        // trailing zeros.
        QTest::newRow("half cent up") << qint64(50) << "$0.01" << "0.005";
        QTest::newRow("half cent negative") << qint64(-50) << "-$0.01" << "-0.005";
        // Less than half a cent rounds to zero and loses its minus as well; the decimal text still
        // keeps the exact amount.
        QTest::newRow("below half a cent") << qint64(-49) << "$0.00" << "-0.0049";
        QTest::newRow("millions") << qint64(12345678900) << "$1,234,567.89" << "1234567.89";
    }
    void display()
    {
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        QFETCH(QString, decimal);
        const Money m = Money::fromUnits(units);
        QCOMPARE(m.toDisplayText(), shown);
        QCOMPARE(m.toDecimalText(), decimal);
        // What is stored reads back as the same amount.
        QCOMPARE(Money::fromValue(m.toVariant()), m);
    }

    void exactSums()
    {
        // Ten dimes make a dollar, and a long balance drifts by nothing.
        Money sum;
        for (int i = 0; i < 10; ++i)
            sum += *Money::parse(QStringLiteral("0.10"));
        // Ten times 1000 units is exactly 10000, where ten doubles of 0.1 add up to slightly less
        // than 1.
        QCOMPARE(sum, Money::fromDollars(1));
        QCOMPARE(*Money::parse(QStringLiteral("0.1")) + *Money::parse(QStringLiteral("0.2")),
                 *Money::parse(QStringLiteral("0.3")));
        Money balance = Money::fromDollars(1000);
        for (int i = 0; i < 100000; ++i)
            balance = balance + Money::fromCents(1) - Money::fromCents(1);
        QCOMPARE(balance.toDisplayText(), QStringLiteral("$1,000.00"));
        QVERIFY(Money::fromCents(-1) < Money());
        QCOMPARE((-Money::fromCents(250)).toDisplayText(), QStringLiteral("-$2.50"));
    }
};

// Amounts need no GUI application. The moc file is included because the Q_OBJECT class is declared
// in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_Money)
#include "tst_money.moc"
