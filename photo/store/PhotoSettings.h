#pragma once

#include <QSettings>

#include <memory>

// The photo program's own settings: key "OrvoPhoto", the program's name
// below it, section "Settings" already entered.
std::unique_ptr<QSettings> openPhotoSettings();
