#include "tests/support/TestMain.h"

#include "platform/ui/EventTable.h"

#include <cstdio>

namespace ztest {

int checkWiring(int testResult)
{
    const QList<zui::WiringProblem> problems = zui::wiringProblems();
    for (const zui::WiringProblem &problem : problems)
        std::fprintf(stderr, "FAIL: event table or control binding: %s\n", qPrintable(problem.text()));
    return problems.isEmpty() ? testResult : (testResult ? testResult : 1);
}

} // namespace ztest
