// No count of bytes is written by hand beside a string literal anywhere in
// the source: QByteArray("\x01\x02\xff[[[\x00garbage", 17) read two bytes
// past a literal of fifteen, and only the address sanitizer saw it. Such a
// count goes wrong unseen when the literal changes; ztext::bytesOf and
// ztext::viewOf (platform/text/LiteralBytes.h) take the compiler's.
#include "tests/support/SourceText.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Calls that take a literal's bytes and their count: the string classes
// made from a pointer and a length, and the C library's and the system's
// functions of bytes.
const QStringList &countingCalls()
{
    static const QStringList calls{
        QStringLiteral("QByteArray"),
        QStringLiteral("QByteArrayView"),
        QStringLiteral("QLatin1String"),
        QStringLiteral("QLatin1StringView"),
        QStringLiteral("QUtf8StringView"),
        QStringLiteral("QAnyStringView"),
        QStringLiteral("fromRawData"),
        QStringLiteral("fromLatin1"),
        QStringLiteral("fromUtf8"),
        QStringLiteral("fromLocal8Bit"),
        QStringLiteral("string"),
        QStringLiteral("string_view"),
        QStringLiteral("append"),
        QStringLiteral("prepend"),
        QStringLiteral("insert"),
        QStringLiteral("memcmp"),
        QStringLiteral("memcpy"),
        QStringLiteral("memmove"),
        QStringLiteral("memchr"),
        QStringLiteral("strncmp"),
        QStringLiteral("strncasecmp"),
        QStringLiteral("strncpy"),
        QStringLiteral("write"),
        QStringLiteral("send"),
        QStringLiteral("crypto_pwhash_str_verify"),
        QStringLiteral("crypto_generichash"),
    };
    return calls;
}

// The name of the call whose parentheses hold the text's position.
QString enclosingCall(const QString &text, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(')'))
            ++depth;
        else if (c == QLatin1Char('(') && depth-- == 0) {
            qsizetype end = i;
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            qsizetype begin = end;
            while (begin > 0 && (text.at(begin - 1).isLetterOrNumber() || text.at(begin - 1) == QLatin1Char('_')))
                --begin;
            return text.mid(begin, end - begin);
        } else if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            break;
    }
    return {};
}

// "file:line: text" of each literal followed by a count written by hand
// as an argument of a counting call.
QStringList countsBesideLiterals(const QString &path, const QString &shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {shown + QStringLiteral(": cannot be read")};
    const QString text = ztest::blankedSource(QString::fromUtf8(file.readAll()), ztest::Blanked::Comments);
    // One or more adjacent literals, then a number (or sizeof, strlen) as
    // the next argument.
    static const QRegularExpression literalAndCount(
        QStringLiteral("((?:\"(?:[^\"\\\\\\n]|\\\\.)*\"\\s*)+),\\s*(?:\\d+|sizeof\\b|(?:std::)?strlen\\b)[^,);]*[,)]"));
    QStringList found;
    for (auto it = literalAndCount.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!countingCalls().contains(enclosingCall(text, m.capturedStart())))
            continue;
        const qsizetype line = text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1;
        found << QStringLiteral("%1:%2: %3").arg(shown).arg(line).arg(m.captured().simplified());
    }
    return found;
}

} // namespace

class tst_LiteralCounts : public QObject
{
    Q_OBJECT

private slots:
    // The rule's own cases: what it finds, and what it leaves.
    void ruleFindsTheCountsOfLiterals_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("found");
        QTest::newRow("a byte array") << QByteArray("x << QByteArray(\"\\x01\\x02\\xff[[[\\x00garbage\", 17) << y;")
                                      << true;
        QTest::newRow("a comparison") << QByteArray("if (std::memcmp(data, \"234 \", 4) == 0)") << true;
        QTest::newRow("a write") << QByteArray("QVERIFY(::write(fd, \"half\", 4) == 4);") << true;
        QTest::newRow("a check of a password")
            << QByteArray("crypto_pwhash_str_verify(s.constData(), \"Secret1\", 7);") << true;
        QTest::newRow("sizeof beside") << QByteArray("QByteArray(\"ab\\0\", sizeof(\"ab\\0\") - 1)") << true;
        QTest::newRow("the compiler's count") << QByteArray("x << ztext::bytesOf(\"\\x01\\x02\")") << false;
        QTest::newRow("a mode") << QByteArray("ztest::writeContent(path, \"ours\", 0644);") << false;
        QTest::newRow("a quality") << QByteArray("image.save(path, \"JPG\", 90);") << false;
        QTest::newRow("a filler") << QByteArray("QByteArray(3000, 'j')") << false;
        QTest::newRow("in a comment") << QByteArray("// QByteArray(\"abc\", 3)\n/* memcmp(p, \"ab\", 2) */") << false;
        QTest::newRow("after a comment's slashes in a literal")
            << QByteArray("x = \"http://a\"; QByteArray(\"abc\", 3);") << true;
    }
    void ruleFindsTheCountsOfLiterals()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, found);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("case.cpp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();
        QCOMPARE(!countsBesideLiterals(path, QStringLiteral("case.cpp")).isEmpty(), found);
    }

    void noCountIsWrittenBesideALiteral()
    {
        const QString top = qEnvironmentVariable("ZENTA_SOURCE_DIR");
        QVERIFY2(QFile::exists(QDir(top).filePath(QStringLiteral("CMakeLists.txt"))), qPrintable(top));
        QStringList found;
        int files = 0;
        for (const QString &folder :
             {QStringLiteral("platform"), QStringLiteral("shared"), QStringLiteral("console"), QStringLiteral("main"),
              QStringLiteral("scheduler"), QStringLiteral("photo"), QStringLiteral("marketing"),
              QStringLiteral("setup"), QStringLiteral("schema"), QStringLiteral("tests"), QStringLiteral("bench"),
              QStringLiteral("fuzz"), QStringLiteral("cmake")}) {
            QDirIterator it(QDir(top).filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                ++files;
                found << countsBesideLiterals(path, QDir(top).relativeFilePath(path));
            }
        }
        // QtTest shortens a long message: every place is told on its own.
        for (const QString &place : std::as_const(found))
            qWarning("%s", qPrintable(place));
        // A walk that found no source looked at nothing.
        QVERIFY2(files > 100, qPrintable(QString::number(files)));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("write ztext::bytesOf(\"...\") (platform/text/"
                                                            "LiteralBytes.h) in place of:\n")
                                             + found.join(QLatin1Char('\n'))));
    }
};

ZENTA_TEST_MAIN(tst_LiteralCounts)
#include "tst_literalcounts.moc"
