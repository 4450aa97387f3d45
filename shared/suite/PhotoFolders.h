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
// of the names of the patient's files. An identifier made today (capitals
// and digits) is its own file name. In any other, each character that the
// suite's file-name rule would not keep (zpdf::isUnsafeInFileName, a dot
// or blank in front), each letter that has a capital of its own (small
// letters) and each "%" becomes "%" and the two hexadecimal digits of each
// of its UTF-8 bytes ("/P000012" gives "%2FP000012", "a_b" "%61_%62"); so
// does the first character of a name that is the thumbnails folder's in
// any letter case, and an empty identifier gives "%". The name never leads
// outside the folder it is put in, and two identifiers never share one,
// not even on a file system that does not tell capitals from small letters
// (a share of a Windows server): one patient's deletion never takes
// another's files.
QString patientFileName(const QString &patientId);

} // namespace zshared
