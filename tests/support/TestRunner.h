#pragma once

#include "tests/support/TestMain.h"

#include <QObject>

#include <functional>
#include <memory>

namespace ztest {

// Several test classes of one source folder in one test program: each
// file ends with ZENTA_TEST_CLASS(its class) in place of a main(), and the
// folder's program adds tests/support/TestRunnerMain.cpp, which runs every
// class in turn (one CTest, one link). A test function named on the command
// line runs only in the classes that have it.
struct TestClass
{
    const char *name;
    std::function<std::unique_ptr<QObject>()> make;
    bool officeDisplay;
};

bool registerTestClass(const TestClass &testClass);
// Every class registered, in name order.
QList<TestClass> testClasses();

} // namespace ztest

#define ZENTA_TEST_CLASS(TestObject)                                                                               \
    static const bool zentaRegistered_##TestObject = ztest::registerTestClass(                                     \
        {#TestObject, [] { return std::unique_ptr<QObject>(new TestObject); }, false});

// The same for a class that wants the office's display (1024 x 768).
#define ZENTA_OFFICE_TEST_CLASS(TestObject)                                                                        \
    static const bool zentaRegistered_##TestObject = ztest::registerTestClass(                                     \
        {#TestObject, [] { return std::unique_ptr<QObject>(new TestObject); }, true});
