#pragma once

#include <QApplication>
#include <QTest>

namespace ztest {

// The end of every test program that shows forms or dialogs: a fault of an
// event table or of a control binding (platform/ui/EventTable.h) found
// while the tests ran fails the program, even when every check passed.
int checkWiring(int testResult);

} // namespace ztest

// QTEST_MAIN, with the wiring check at the end.
#define ZENTA_TEST_MAIN(TestObject)                                                                                \
    int main(int argc, char **argv)                                                                                \
    {                                                                                                              \
        QApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
        TestObject test;                                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
        return ztest::checkWiring(QTest::qExec(&test, argc, argv));                                                \
    }
