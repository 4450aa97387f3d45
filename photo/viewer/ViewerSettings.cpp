/*
 * Reads the viewer's colours and grid step from the settings, filling in defaults, and converts
 * between stored colour numbers and QColor.
 */
#include "photo/viewer/ViewerSettings.h"

#include "platform/settings/ProgramSettings.h"

namespace {

int readOrDefault(zset::ProgramSettings &settings, const QString &key, int fallback)
{
    // Asking with 0 as the default makes a missing key and a stored 0 look the same.
    const int value = settings.Int(key, 0);
    if (value != 0)
        return value;
    settings.SetInt(key, fallback);
    return fallback;
}

} // namespace

ViewerSettings ViewerSettings::load(zset::ProgramSettings &settings)
{
    ViewerSettings s;
    s.background = quint32(readOrDefault(settings, QStringLiteral("BackGroundColor"), int(DefaultBackground)));
    s.grid = quint32(readOrDefault(settings, QStringLiteral("GridColor"), int(DefaultGrid)));
    s.gridStepIndex = readOrDefault(settings, QStringLiteral("GridStep"), DefaultGridStepIndex);
    return s;
}

QColor ViewerSettings::toColor(quint32 value)
{
    // 0xFF0000 gives red 0, green 0 and blue 255; bits above the lowest 24 are ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ViewerSettings::fromColor(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}
