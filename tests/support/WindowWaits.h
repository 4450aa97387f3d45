#pragma once

#include <QTest>

class QWidget;

namespace ztest {

// How long a test waits for what a busy machine only delays: a window shown
// or made active, a dialog opening, an X server, a window manager or a
// program answering. Each wait ends as soon as what it waits for holds, and
// one whose condition can no longer come (the window hidden, the program or
// the window manager ended) ends at once; the bound only ends a wait for
// what never comes. Two minutes: with four X tests at once beside eight
// busy loops and the builds of a shared machine, a whole X test program
// takes less than one, so a single wait this long fails only for a fault,
// with the test's own message. A program's whole piece of work, which a
// slow disk stretches far more, is waited for while it goes on
// (waitForEnd, tests/support/ProcessActivity.h).
constexpr int Patience = 120 * 1000;

// The widget's window active (the keyboard's) or exposed (drawn on the
// screen), waited for as long as Patience; false at once for a window that
// is hidden, which nothing makes active or draws.
bool waitForActive(QWidget *widget, int timeoutMs = Patience);
bool waitForExposed(QWidget *widget, int timeoutMs = Patience);

} // namespace ztest

// QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE that wait as long as
// Patience. QtTest's own, having waited in vain, wait twice as long again to
// tell whether the condition would have come later: three times Patience
// for a failure.
#define ZENTA_TRY_VERIFY(expr) \
    do { \
        (void)QTest::qWaitFor([&] { return bool(expr); }, ztest::Patience); \
        QVERIFY(expr); \
    } while (false)
#define ZENTA_TRY_VERIFY2(expr, message) \
    do { \
        (void)QTest::qWaitFor([&] { return bool(expr); }, ztest::Patience); \
        QVERIFY2(expr, message); \
    } while (false)
#define ZENTA_TRY_COMPARE(actual, expected) \
    do { \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, ztest::Patience); \
        QCOMPARE(actual, expected); \
    } while (false)
