#pragma once

#include <QStringList>

class QWidget;

namespace ztest {

// Where the user stands in a window and what of the typing there a reload
// could disturb: the control with the window's focus (also while another
// window has the keyboard for a moment), and in a line or text box its
// caret and selection. A name selected whole reads so whatever its length.
QStringList typingFocus(QWidget *window);

} // namespace ztest
