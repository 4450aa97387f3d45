#include "photo/gl/GlGrid.h"

#include <cmath>

namespace {

// Lines are counted, not summed, so that a step like 0.1 does not drift
// past the edge after many lines; a small tolerance keeps the line that
// lies on the edge itself.
constexpr double Tolerance = 1e-4;
constexpr double MaxLinesPerDirection = 4000;

} // namespace

QList<GridLine> gridLines(const FRECT &area, float step)
{
    QList<GridLine> lines;
    if (area.right - area.left <= 0 || !(step > 0))
        return lines;
    // Zoomed far out, a fine grid is a grey blur of millions of lines:
    // none is drawn then.
    if ((double(area.right) - area.left) / step > MaxLinesPerDirection
        || (double(area.top) - area.bottom) / step > MaxLinesPerDirection)
        return lines;
    const double s = step;
    const double eps = s * Tolerance;
    const auto width = [](long count) { return count % 10 == 0 ? 2.0f : 1.0f; };

    for (long i = 0; i * s <= area.top + eps; ++i)
        lines.append({QVector3D(area.left, float(i * s), 0), QVector3D(area.right, float(i * s), 0), width(i)});
    for (long i = 1; -i * s >= area.bottom - eps; ++i)
        lines.append({QVector3D(area.left, float(-i * s), 0), QVector3D(area.right, float(-i * s), 0), width(i)});
    for (long i = 0; i * s <= area.right + eps; ++i)
        lines.append({QVector3D(float(i * s), area.bottom, 0), QVector3D(float(i * s), area.top, 0), width(i)});
    for (long i = 1; -i * s >= area.left - eps; ++i)
        lines.append({QVector3D(float(-i * s), area.bottom, 0), QVector3D(float(-i * s), area.top, 0), width(i)});
    return lines;
}
