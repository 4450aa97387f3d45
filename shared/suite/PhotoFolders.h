#pragma once

#include <QString>

namespace zshared {

// The patients' photographs lie in one folder of the data folder: a folder
// per patient, named by the patient's identifier, and the thumbnails of all
// photographs in its folder "thumbnails". The file system tells letter case
// apart, so every program takes the names from here.
inline constexpr char PhotoFolderName[] = "Images";
inline constexpr char ThumbnailFolderName[] = "Images/thumbnails";

// <dataFolder>/Images
QString photoFolder(const QString &dataFolder);
// <dataFolder>/Images/thumbnails
QString thumbnailFolder(const QString &dataFolder);
// <dataFolder>/Images/<patientId>
QString patientPhotoFolder(const QString &dataFolder, const QString &patientId);

} // namespace zshared
