/*
 * Supplies two fixed version texts, each a literal independent of the other.
 */
#include "shared/SuiteInfo.h"

namespace zshared {

QString suiteVersion()
{
    return QStringLiteral("1.0");
}

QString consoleVersionText()
{
    return QStringLiteral("2007.1");
}

} // namespace zshared
