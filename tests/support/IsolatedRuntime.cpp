/*
 * Points XDG_RUNTIME_DIR at a temporary folder while the object lives; a variable that was unset
 * before is unset again, not left empty.
 */
#include "tests/support/IsolatedRuntime.h"

namespace ztest {

IsolatedRuntime::IsolatedRuntime()
    : m_previous(qgetenv("XDG_RUNTIME_DIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
{
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
}

IsolatedRuntime::~IsolatedRuntime()
{
    if (m_hadPrevious)
        qputenv("XDG_RUNTIME_DIR", m_previous);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace ztest
