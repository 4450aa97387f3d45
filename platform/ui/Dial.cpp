#include "platform/ui/Dial.h"

namespace zui {

Dial::Dial(QWidget *parent)
    : QDial(parent)
{
    setNotchesVisible(true);
    setWrapping(false);
    setRange(0, 100);
    connect(this, &QDial::actionTriggered, this, [this](int) {
        // The value is taken after the action moved it.
        QMetaObject::invokeMethod(this, &Dial::changed, Qt::QueuedConnection);
    });
}

} // namespace zui
