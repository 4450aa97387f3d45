#pragma once

#include "platform/settings/ProgramSettings.h"
#include "shared/SuiteProgram.h"

namespace zshared {

// The names the suite's programs keep their per-user settings under: the
// scheduler "OrvoAppointment", program "ZentaAppointment", section
// "Appointment Settings" (Selector, View Mode, Day Style, Personal, OR);
// the photo program "OrvoPhoto", "ZentaPhoto", section "Settings"
// (BackGroundColor, GridColor, GridStep); the main program "ORVO", "Zenta",
// which stores nothing of its own. The console and the marketing program
// keep none.
struct SettingsNames
{
    const char *key;
    const char *program;
    const char *section;
};
SettingsNames settingsNames(SuiteProgram program);

// The settings of a program (the running one by default).
zset::ProgramSettings ProgramSettings(SuiteProgram program = suiteProgram());

} // namespace zshared
