#pragma once

#include "platform/os/ReplaceFile.h"

#include <QString>

namespace zpdf {

// The folder of the data folder that receives the generated reports.
inline constexpr const char *ReportFolderName = "PDFReport";

// File names are at most 255 bytes on the file systems the suite meets; a
// file is written under a temporary name beside its own first, for which its
// name leaves room (zos::replaceFile).
inline constexpr int MaxFileNameBytes = zos::MaxFileNameBytes;
inline constexpr int TemporaryNameRoom = zos::TemporaryNameRoom;

// A character no file name the suite makes holds as it is: a path
// separator, a character other file systems refuse (: * ? " < > |), a
// control or format character (a right-to-left override turns the name
// around on the screen), a line or paragraph separator, half a surrogate
// pair.
bool isUnsafeInFileName(char32_t code);

// The suite's one rule for a file name, or part of one, made from outside
// text (a patient's name or identifier), wherever the file goes: every
// character isUnsafeInFileName() finds becomes "_", as do leading blanks
// and dots (a name of dots alone means a folder, a dot in front hides the
// file); an empty result is "_". Letters, digits, blanks inside and the
// rest stay. A name made this way never leaves the folder it is put in.
QString safeFileNamePart(const QString &text);

// dataFolder/PDFReport/<safe name part><suffix>, e.g. ("Doe_John",
// "_Profile.pdf"). The suffix is the caller's own fixed text. The name
// part is shortened where needed so the file name fits the file system
// with room for the temporary name it is written under first.
QString reportFilePath(const QString &dataFolder, const QString &namePart, const QString &suffix);

} // namespace zpdf
