#include "platform/security/Password.h"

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
