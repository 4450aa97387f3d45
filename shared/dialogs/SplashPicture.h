#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace zshared {

// The suite's start-up picture (also the About box's): drawn here, so the
// programs carry no picture file of their own.
// An About box that shows its program's own version text leaves the
// picture's out: one version on the box.
enum class SplashVersion { Shown, Left };
QPixmap splashPicture(const QSize &size, SplashVersion version = SplashVersion::Shown);
// The same picture as an image, which may be drawn on a worker thread.
QImage splashImage(const QSize &size, SplashVersion version = SplashVersion::Shown);

} // namespace zshared
