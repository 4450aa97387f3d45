#pragma once

class QWidget;

namespace zshared {

// The shared controls attach themselves to a control that a dialog resource
// placed (the way a form binds a class to a dialog item): the new widget
// takes the placeholder's id, parent, rectangle, font, visibility, enabled
// state and place in the tab order, and the placeholder goes away.
// Returns false, leaving control unattached, when the parent has no control
// of that id.
bool replaceControl(QWidget *parentWindow, int id, QWidget *control);

} // namespace zshared
