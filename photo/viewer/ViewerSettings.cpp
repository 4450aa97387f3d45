#include "photo/viewer/ViewerSettings.h"

#include <QSettings>

namespace {

int readOrDefault(QSettings &settings, const QString &key, qint64 fallback)
{
    const qint64 value = settings.value(key, 0).toLongLong();
    if (value != 0)
        return int(value);
    settings.setValue(key, fallback);
    return int(fallback);
}

} // namespace

ViewerSettings ViewerSettings::load(QSettings &settings)
{
    ViewerSettings s;
    s.background = quint32(readOrDefault(settings, QStringLiteral("BackGroundColor"), DefaultBackground));
    s.grid = quint32(readOrDefault(settings, QStringLiteral("GridColor"), DefaultGrid));
    s.gridStepIndex = readOrDefault(settings, QStringLiteral("GridStep"), DefaultGridStepIndex);
    return s;
}

QColor ViewerSettings::toColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ViewerSettings::fromColor(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}
