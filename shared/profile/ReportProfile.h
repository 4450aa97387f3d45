#pragma once

#include <QString>

namespace zshared {

class ProfileFile;
class ReportRequestBlock;

// The profile file the outside report program prints a patient's profile
// from, as the main program and the scheduler save it before their profile
// report: written at path (a file of the data folder), its path then handed
// on through the shared block, when there is one (the block holds no path
// when it was not saved). False when it could not be saved, with why in
// cause: a path longer than the block's field takes, or what kept the file
// from being written (zos::fileWriteCause).
bool SaveReportProfile(const ProfileFile &record, const QString &dataFolder, const QString &path,
                       ReportRequestBlock *block, QString *cause);

// The box of a profile file that was not saved: "Error in saving the patient
// profile for reporting", then why.
QString ReportProfileNotSavedText(const QString &cause);

} // namespace zshared
