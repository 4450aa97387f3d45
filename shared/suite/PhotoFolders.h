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
// <dataFolder>/Images/<patientFileName(patientId)>
QString patientPhotoFolder(const QString &dataFolder, const QString &patientId);
// A patient identifier as a name of the patient's folder and the beginning
// of the names of the patient's files: the identifier through the suite's
// file-name rule (zpdf::safeFileNamePart). An identifier made today is its
// own file name; one stored before with a path separator, a dot or a
// control character in front ("/P000012") gives "_P000012" and so never
// names a place outside the folder.
QString patientFileName(const QString &patientId);

} // namespace zshared
