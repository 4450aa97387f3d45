#pragma once

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace ztest {

// The end of every test program that shows forms or dialogs: a fault of an
// event table or of a control binding (platform/ui/EventTable.h) found
// while the tests ran fails the program, even when every check passed.
int checkWiring(int testResult);

// QTest::qExec, and one share of a long test program: "-share K/N" (K from
// 1 to N) on the command line runs the K-th of N shares of its test
// functions' rows (as QtTest lists them, -datatags), each named to QtTest as
// "function:row" (or "function"); every row falls in one share, and the
// shares hold as many rows each, give or take one. CTest runs the N shares
// of such a program side by side (zenta_test's SHARES), as the machine's
// jobs come free; the program's initTestCase and cleanupTestCase run in
// each share.
int execTests(QObject *test, int argc, char **argv);

} // namespace ztest

// QTEST_MAIN, with the wiring check at the end.
#define ZENTA_TEST_MAIN(TestObject)                                                                                \
    int main(int argc, char **argv)                                                                                \
    {                                                                                                              \
        QApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
        TestObject test;                                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
        return ztest::checkWiring(ztest::execTests(&test, argc, argv));                                            \
    }

// ZENTA_TEST_MAIN for a test program whose keys and clicks go through an X
// server of its own (display: a VirtualDisplay made before the application
// object, so that the server stands when Qt connects to it) by RealInput
// (tests/support/RealInput.h, which the test includes): real X events need
// the real X platform, whatever the test run asks for, and a server that
// takes them; the program fails at once, saying why, where either is
// missing.
#define ZENTA_REAL_X_TEST_MAIN(TestObject, display) \
    int main(int argc, char **argv) \
    { \
        if (!(display).isAvailable()) { \
            std::fprintf(stderr, "No X server could be started (Xvfb).\n"); \
            return 1; \
        } \
        qputenv("QT_QPA_PLATFORM", "xcb"); \
        QApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        if (QGuiApplication::platformName() != QLatin1String("xcb")) { \
            std::fprintf(stderr, "The X platform of Qt (xcb) is missing.\n"); \
            return 1; \
        } \
        if (const QString problem = ztest::RealInput().problem(); !problem.isEmpty()) { \
            std::fprintf(stderr, "%s\n", qPrintable(problem)); \
            return 1; \
        } \
        TestObject test; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return ztest::checkWiring(ztest::execTests(&test, argc, argv)); \
    }
