#include "platform/security/Password.h"

#include <QTest>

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
