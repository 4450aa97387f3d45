/*
 * Builds the settings object on the heap and hands its ownership over with the group still open,
 * so callers name keys relative to it.
 */
#include "photo/store/PhotoSettings.h"

std::unique_ptr<QSettings> openPhotoSettings()
{
    auto settings = std::make_unique<QSettings>(QStringLiteral("OrvoPhoto"), QStringLiteral("ZentaPhoto"));
    settings->beginGroup(QStringLiteral("Settings"));
    return settings;
}
