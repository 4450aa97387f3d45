#pragma once

class QWidget;

namespace zshared {

// The program ends when its main window has closed, and with nothing else
// closed on the way out. The main window's close has asked every window
// holding typing nobody saved already (zui::programMayClose): one let go by
// No stays on the screen, and closing it again, as the framework's quit
// does with every window once the last main window is gone, would ask once
// more; the refusal of that second question would keep the program running
// without its main window. Modeless windows without a parent do not keep
// the program running either.
void endWithMainWindow(QWidget *mainWindow);

} // namespace zshared
