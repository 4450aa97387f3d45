#pragma once

#include <QString>

namespace zshared {

// The version text every program of the suite carries.
QString suiteVersion();

// The console's version text: written into the flag file (a file of another
// version is reset at the console's start) and compared with the version
// an upgrade offers.
QString consoleVersionText();

} // namespace zshared
