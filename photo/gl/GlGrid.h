#pragma once

#include "photo/gl/SObjectInfo.h"

#include <QList>
#include <QVector3D>

// One line of the grid in the plane of the screen: from a to b, 1 or 2
// pixels wide.
struct GridLine
{
    QVector3D a;
    QVector3D b;
    float width = 1;
};

// The grid over a view area with lines step units apart: horizontal lines
// at y = 0, step, 2 step ... up to the top, then -step, -2 step ... down to
// the bottom, each from left to right; then the vertical lines the same way
// from bottom to top. Counting each run's lines from 0 for the run that
// starts at 0 and from 1 for the run that starts at -step, every tenth line
// is 2 pixels wide. Nothing for an empty area, a step that is not positive,
// or a step so fine that a direction would take more than 4000 lines.
QList<GridLine> gridLines(const FRECT &area, float step);
