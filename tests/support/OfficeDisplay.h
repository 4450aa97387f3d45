#pragma once

#include "tests/support/TestMain.h"

#include <QApplication>
#include <QTest>

namespace ztest {

// Gives the offscreen platform one display of 1024 x 768, as the offices'
// workstations have (ZENTA_OFFICE_DISPLAY=WxH another size). Call before
// the application object is made.
bool useOfficeDisplay();

} // namespace ztest

// A test's main() on that display, at 96 dpi, with the wiring check.
#define ZENTA_OFFICE_DISPLAY_MAIN(TestObject)                                                                      \
    int main(int argc, char **argv)                                                                                \
    {                                                                                                              \
        if (!ztest::useOfficeDisplay())                                                                            \
            return 1;                                                                                              \
        QApplication app(argc, argv);                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
        TestObject test;                                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
        return ztest::checkWiring(ztest::execTests(&test, argc, argv));                                            \
    }
