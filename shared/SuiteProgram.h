#pragma once

namespace zshared {

// Which program of the suite this process is. The shared controls differ a
// little between programs (the combo box's row width and close-up, the
// progress popup's layout); each program names itself once at start,
// before it makes a window, and the shared classes take their settings
// from it.
enum class SuiteProgram {
    Main,        // Zenta
    Scheduler,   // ZentaAppointment
    Photo,       // ZentaPhoto
    Marketing,   // Zenta_Marketing
    Console,     // Zenta_Console
};

void setSuiteProgram(SuiteProgram program);
// The main program until a program names itself.
SuiteProgram suiteProgram();

} // namespace zshared
