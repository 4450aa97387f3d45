/*
 * Keeps the choice in one process-wide variable, so the latest call counts.
 */
#include "shared/SuiteProgram.h"

namespace zshared {

namespace {
SuiteProgram g_program = SuiteProgram::Main;
}

void setSuiteProgram(SuiteProgram program)
{
    g_program = program;
}

SuiteProgram suiteProgram()
{
    return g_program;
}

} // namespace zshared
