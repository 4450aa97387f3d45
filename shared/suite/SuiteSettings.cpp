/*
 * Maps each program of the suite to its settings names and builds a fresh settings object from
 * them on request.
 */
#include "shared/suite/SuiteSettings.h"

namespace zshared {

SettingsNames settingsNames(SuiteProgram program)
{
    // Without a default label, a compiler can warn of an enumerator that has no case; an unmatched
    // value reaches the last return.
    switch (program) {
    case SuiteProgram::Main:
        return {"ORVO", "Zenta", ""};
    case SuiteProgram::Scheduler:
        return {"OrvoAppointment", "ZentaAppointment", "Appointment Settings"};
    case SuiteProgram::Photo:
        return {"OrvoPhoto", "ZentaPhoto", "Settings"};
    case SuiteProgram::Marketing:
        return {"", "Zenta_Marketing", ""};
    case SuiteProgram::Console:
        return {"", "Zenta_Console", ""};
    }
    return {"", "", ""};
}

zset::ProgramSettings ProgramSettings(SuiteProgram program)
{
    const SettingsNames names = settingsNames(program);
    return zset::ProgramSettings(QLatin1String(names.key), QLatin1String(names.program),
                                 QLatin1String(names.section));
}

} // namespace zshared
