#include "platform/security/Password.h"
#include "tests/support/AddressSpaceRoom.h"
#include "platform/text/LiteralBytes.h"

#include <QTest>

#include <sodium.h>

class tst_Password : public QObject
{
    Q_OBJECT

private slots:
    void hashAndCheck()
    {
        const QString stored = zsec::hashPassword(QStringLiteral("Secret1"));
        QVERIFY(zsec::isPasswordHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("Secret1")));
        QVERIFY(zsec::checkPassword(stored, QStringLiteral("Secret1")));
        QVERIFY(!zsec::checkPassword(stored, QStringLiteral("secret1")));
        QVERIFY(!zsec::checkPassword(stored, QStringLiteral("Secret1 ")));
        // Salted: the same password hashes differently each time.
        QVERIFY(zsec::hashPassword(QStringLiteral("Secret1")) != stored);
    }

    // New hashes: Argon2id, 19 MiB, two passes, one lane.
    void fullCostIsTheInteractiveMinimum()
    {
        const QString stored = zsec::hashPassword(QStringLiteral("Secret1"), zsec::HashCost::Full);
        QVERIFY2(stored.startsWith(QLatin1String("$argon2id$v=19$m=19456,t=2,p=1$")), qPrintable(stored));
        QCOMPARE(zsec::storedHashCost(), zsec::HashCost::Full);
        QVERIFY(!zsec::passwordNeedsRehash(stored));
    }

    // A hash of other settings still checks with its own and asks for a new one.
    void otherSettingsCheckAndNeedARehash_data()
    {
        QTest::addColumn<unsigned long long>("passes");
        QTest::addColumn<qulonglong>("memory");
        QTest::addColumn<int>("algorithm");
        QTest::newRow("64 MiB, two passes") << 2ull << qulonglong(64ull << 20) << int(crypto_pwhash_ALG_ARGON2ID13);
        QTest::newRow("19 MiB, three passes") << 3ull << qulonglong(19ull << 20) << int(crypto_pwhash_ALG_ARGON2ID13);
        QTest::newRow("least") << 1ull << qulonglong(8192) << int(crypto_pwhash_ALG_ARGON2ID13);
        QTest::newRow("Argon2i") << 3ull << qulonglong(19ull << 20) << int(crypto_pwhash_ALG_ARGON2I13);
    }
    void otherSettingsCheckAndNeedARehash()
    {
        QFETCH(unsigned long long, passes);
        QFETCH(qulonglong, memory);
        QFETCH(int, algorithm);
        QVERIFY(sodium_init() >= 0);
        char out[crypto_pwhash_STRBYTES];
        QCOMPARE(crypto_pwhash_str_alg(out, "Secret1", 7, passes, size_t(memory), algorithm), 0);
        const QString stored = QString::fromLatin1(out);
        QVERIFY(zsec::checkPassword(stored, QStringLiteral("Secret1")));
        QVERIFY(!zsec::checkPassword(stored, QStringLiteral("Secret2")));
        QVERIFY(zsec::passwordNeedsRehash(stored));
    }

    // The cost of a test program's fixtures is what its hashes are measured against.
    void theProcessCostDecidesWhatIsCurrent()
    {
        const QString quick = zsec::hashPassword(QStringLiteral("Secret1"), zsec::HashCost::Quick);
        QVERIFY(zsec::passwordNeedsRehash(quick));
        zsec::setStoredHashCost(zsec::HashCost::Quick);
        QVERIFY(!zsec::passwordNeedsRehash(quick));
        QVERIFY(!zsec::passwordNeedsRehash(zsec::hashPassword(QStringLiteral("x"))));
        zsec::setStoredHashCost(zsec::HashCost::Full);
        QVERIFY(!zsec::passwordNeedsRehash(QString()));
        QVERIFY(!zsec::passwordNeedsRehash(QStringLiteral("plain")));
    }

    // A hash that finds no memory for its work (19 MiB at once, in a program
    // near the limit of its address space) tells so: the right password is
    // never taken for a wrong one, nor a wrong one for a right one, and no
    // hash is stored in place of one not made. With the memory back, the
    // same stored hash checks as before.
    void aHashWithoutMemoryIsNoAnswer_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<unsigned long long>("passes");
        QTest::newRow("Argon2id") << int(crypto_pwhash_ALG_ARGON2ID13) << 2ull;
        QTest::newRow("Argon2i") << int(crypto_pwhash_ALG_ARGON2I13) << 3ull;
    }
    void aHashWithoutMemoryIsNoAnswer()
    {
        QFETCH(int, algorithm);
        QFETCH(unsigned long long, passes);
        if (!ztest::addressSpaceLimitsWork())
            QSKIP("the address sanitizer's memory has no limit of the address space");
        QVERIFY(sodium_init() >= 0);
        char out[crypto_pwhash_STRBYTES];
        QCOMPARE(crypto_pwhash_str_alg(out, "Secret1", 7, passes, size_t(19) << 20, algorithm), 0);
        const QString stored = QString::fromLatin1(out);
        enum { Told = 0, Right = 1, Wrong = 2, Other = 3 };
        // What a check or a hash came to, with 4 MiB to spare.
        const auto underLimit = [](const std::function<bool()> &work) {
            return ztest::runWithAddressRoom(4 << 20, [&work] {
                try {
                    return work() ? Right : Wrong;
                } catch (const zsec::PasswordMemoryError &) {
                    return Told;
                } catch (...) {
                    return Other;
                }
            });
        };
        QCOMPARE(underLimit([&] { return zsec::checkPassword(stored, QStringLiteral("Secret1")); }), int(Told));
        QCOMPARE(underLimit([&] { return zsec::checkPassword(stored, QStringLiteral("Secret2")); }), int(Told));
        QCOMPARE(underLimit([] { return !zsec::hashPassword(QStringLiteral("Secret1")).isEmpty(); }), int(Told));
        QVERIFY(zsec::checkPassword(stored, QStringLiteral("Secret1")));
        QVERIFY(!zsec::checkPassword(stored, QStringLiteral("Secret2")));
    }

    // What libsodium writes and no other stored text: a hash read wrongly
    // (its salt, settings or length) never matches, and a damaged one is
    // no match rather than a failure.
    void storedTextsReadAsLibsodiumReadsThem_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        const QString good = zsec::hashPassword(QStringLiteral("Secret1"), zsec::HashCost::Quick);
        QTest::newRow("as written") << good << true;
        QString otherSalt = good;
        const qsizetype salt = otherSalt.lastIndexOf(QLatin1Char('$')) - 3;
        otherSalt[salt] = otherSalt.at(salt) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QTest::newRow("another salt") << otherSalt << false;
        QString otherHash = good;
        otherHash[otherHash.size() - 2] = otherHash.at(otherHash.size() - 2) == QLatin1Char('A') ? QLatin1Char('B')
                                                                                                 : QLatin1Char('A');
        QTest::newRow("another hash") << otherHash << false;
        QTest::newRow("a pass more") << QString(good).replace(QLatin1String(",t=1,"), QLatin1String(",t=2,")) << false;
        QTest::newRow("cut short") << good.left(good.size() - 12) << false;
        QTest::newRow("padded") << good + QStringLiteral("==") << false;
        QTest::newRow("two lanes") << QString(good).replace(QLatin1String(",p=1$"), QLatin1String(",p=2$")) << false;
        QTest::newRow("an older version")
            << QString(good).replace(QLatin1String("$v=19$"), QLatin1String("$v=16$")) << false;
        QTest::newRow("no settings") << QStringLiteral("$argon2id$") << false;
    }
    void storedTextsReadAsLibsodiumReadsThem()
    {
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        QCOMPARE(zsec::checkPassword(stored, QStringLiteral("Secret1")), matches);
        QVERIFY(!zsec::checkPassword(stored, QStringLiteral("Secret2")));
        // libsodium's own check agrees.
        QCOMPARE(crypto_pwhash_str_verify(stored.toLatin1().constData(), ztext::viewOf("Secret1").data(),
                                          ztext::viewOf("Secret1").size())
                     == 0,
                 matches);
    }

    void emptyOrClearStoredValuesNeverMatch()
    {
        QVERIFY(zsec::hashPassword(QString()).isEmpty());
        QVERIFY(!zsec::checkPassword(QString(), QString()));
        QVERIFY(!zsec::checkPassword(QString(), QStringLiteral("x")));
        QVERIFY(!zsec::checkPassword(QStringLiteral("plain"), QStringLiteral("plain")));
    }
};

QTEST_GUILESS_MAIN(tst_Password)
#include "tst_password.moc"
