#pragma once

#include <QColor>

namespace zset {
class ProgramSettings;
}

// The photo viewer's choices kept in the program's settings section:
// "BackGroundColor" and "GridColor" as colour values (red in the low byte,
// then green, then blue) and "GridStep", the grid step index (the step in
// tenths of a scene unit). A stored 0 counts as absent for all three: the
// default is used and written back.
struct ViewerSettings
{
    static constexpr quint32 DefaultBackground = 0xFF0000;   // blue
    static constexpr quint32 DefaultGrid = 0xC8C8C8;         // light grey
    static constexpr int DefaultGridStepIndex = 5;

    quint32 background = DefaultBackground;
    quint32 grid = DefaultGrid;
    int gridStepIndex = DefaultGridStepIndex;

    float gridStep() const { return float(gridStepIndex * 0.1); }

    // Reads the three values from the program's settings, writing the
    // defaults back in place of a stored 0.
    static ViewerSettings load(zset::ProgramSettings &settings);

    static QColor toColor(quint32 value);
    static quint32 fromColor(const QColor &colour);
};
