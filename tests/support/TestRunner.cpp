/*
 * Gathers the test classes registered by static initialisers, before main() runs, and hands out a
 * copy sorted by name.
 */
#include "tests/support/TestRunner.h"

#include <algorithm>

namespace ztest {

static QList<TestClass> &registry()
{
    // Built on first use: registrations from different source files run in no fixed order.
    static QList<TestClass> classes;
    return classes;
}

bool registerTestClass(const TestClass &testClass)
{
    registry() << testClass;
    return true;
}

QList<TestClass> testClasses()
{
    QList<TestClass> classes = registry();
    std::sort(classes.begin(), classes.end(),
              [](const TestClass &a, const TestClass &b) { return qstrcmp(a.name, b.name) < 0; });
    return classes;
}

} // namespace ztest
