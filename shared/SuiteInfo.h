#pragma once

#include <QString>

namespace zshared {

// The version text every program of the suite carries.
QString suiteVersion();

} // namespace zshared
