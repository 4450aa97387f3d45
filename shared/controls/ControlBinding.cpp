/*
 * Swaps a placeholder widget for a given control, copying its attributes before deleting it, so
 * pointers to the placeholder are dead after success.
 */
#include "shared/controls/ControlBinding.h"

#include "platform/ui/DialogBuilder.h"

#include <QWidget>

namespace zshared {

bool replaceControl(QWidget *parentWindow, int id, QWidget *control)
{
    if (!parentWindow || !control)
        return false;
    QWidget *placeholder = zui::control<QWidget>(parentWindow, id);
    if (!placeholder || placeholder == control)
        return false;
    QWidget *host = placeholder->parentWidget();
    const bool hidden = placeholder->isHidden();
    // Reparenting comes first, since it hides the control and can move it, and stackUnder works
    // only between siblings.
    control->setParent(host);
    control->setObjectName(placeholder->objectName());
    control->setFont(placeholder->font());
    control->setGeometry(placeholder->geometry());
    control->setEnabled(placeholder->isEnabled());
    // A placeholder that takes no focus makes the control refuse it too, whatever its own policy.
    if (control->focusPolicy() != Qt::NoFocus && placeholder->focusPolicy() == Qt::NoFocus)
        control->setFocusPolicy(Qt::NoFocus);
    control->stackUnder(placeholder);
    // Taking the placeholder's place in the tab chain before it goes keeps
    // the order the resource table gave.
    if (control->focusPolicy() != Qt::NoFocus && placeholder->focusPolicy() != Qt::NoFocus)
        QWidget::setTabOrder(placeholder, control);
    delete placeholder;
    control->setVisible(!hidden);
    return true;
}

} // namespace zshared
