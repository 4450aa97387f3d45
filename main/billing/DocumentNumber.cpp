/*
 * Builds document numbers from a patient identifier and a counter, and orders such numbers by
 * splitting each into a text prefix and its closing digits.
 */
#include "main/billing/DocumentNumber.h"

namespace zbilling {

namespace {

// Splits "SM000012-INV0099" into "SM000012-INV" and "99" (leading zeros
// dropped, so the digits' length orders them before their text does).
void splitNumber(const QString &number, QStringView *prefix, QStringView *digits)
{
    qsizetype end = number.size();
    qsizetype start = end;
    while (start > 0 && number.at(start - 1).unicode() >= '0' && number.at(start - 1).unicode() <= '9')
        --start;
    *prefix = QStringView(number).left(start);
    qsizetype firstSignificant = start;
    // Stopping at end - 1 keeps one digit, so "000" gives "0"; a text without closing digits gives
    // an empty run.
    while (firstSignificant < end - 1 && number.at(firstSignificant) == QLatin1Char('0'))
        ++firstSignificant;
    *digits = QStringView(number).mid(firstSignificant, end - firstSignificant);
}

} // namespace

QString cashInvoiceNumber(const QString &patientId, qint64 counter)
{
    if (counter < 0)
        return {};
    return patientId + QStringLiteral("-INV") + QString::number(counter);
}

QString quoteNumber(const QString &patientId, qint64 counter)
{
    if (counter < 0)
        return {};
    return patientId + QStringLiteral("-QOT-") + QString::number(counter);
}

QString insuranceInvoiceNumber(const QString &patientId, qint64 number)
{
    if (number < 0)
        return {};
    // Padding never cuts: 133 becomes "000133", 1234567 keeps its seven digits.
    return patientId + QStringLiteral("-INV") + QString::number(number).rightJustified(6, QLatin1Char('0'));
}

int compareDocumentNumbers(const QString &a, const QString &b)
{
    QStringView prefixA, digitsA, prefixB, digitsB;
    splitNumber(a, &prefixA, &digitsA);
    splitNumber(b, &prefixB, &digitsB);
    if (const int c = prefixA.compare(prefixB); c != 0)
        return c;
    // With leading zeros gone, the longer run is the larger number (99 before 100), and no
    // conversion can overflow.
    if (digitsA.size() != digitsB.size())
        return digitsA.size() < digitsB.size() ? -1 : 1;
    if (const int c = digitsA.compare(digitsB); c != 0)
        return c;
    // Reached when only leading zeros differ: "INV000007" sorts before "INV7", and 0 is left for
    // identical texts.
    return a.compare(b);
}

} // namespace zbilling
