#include "shared/controls/ButtonPictures.h"

#include <QString>

// Resources of a static library must be brought in by name.
static void initButtonResources()
{
    Q_INIT_RESOURCE(buttons);
}

namespace zshared {

QPixmap buttonPicture(ButtonPicture picture)
{
    static const bool ready = (initButtonResources(), true);
    Q_UNUSED(ready);
    static const char *const names[] = {"close", "new", "delete", "save", "cancel", "print", "codes", "creditcard"};
    return QPixmap(QStringLiteral(":/buttons/%1.png").arg(QLatin1String(names[int(picture)])));
}

} // namespace zshared
