#include "shared/SuiteInfo.h"

namespace zshared {

QString suiteVersion()
{
    return QStringLiteral("1.0");
}

} // namespace zshared
