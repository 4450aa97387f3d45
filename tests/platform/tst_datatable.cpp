/*
 * Builds a test program around a class without test functions.
 */
#include <QTest>
class X : public QObject { Q_OBJECT };
QTEST_MAIN(X)
#include "tst_datatable.moc"
