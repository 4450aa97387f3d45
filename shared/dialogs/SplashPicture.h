#pragma once

#include <QPixmap>
#include <QSize>

namespace zshared {

// The suite's start-up picture (also the About box's): drawn here, so the
// programs carry no picture file of their own.
QPixmap splashPicture(const QSize &size);

} // namespace zshared
