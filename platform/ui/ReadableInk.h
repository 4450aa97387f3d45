#pragma once

#include <QColor>

namespace zui {

// Black or white, whichever reads on the background: by the background's
// lightness as the eye sees it (green counts most, blue least), so white
// stays on red and blue and black goes on yellow and light greens.
inline QColor readableInkOn(const QColor &background)
{
    const double seen = 0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
    return seen < 0.6 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace zui
