#pragma once

#include <QDateTime>

#include "shared/profile/ProfileFile.h"

#include <QString>

#include <optional>

class QWidget;

// Reads the patient profiles that reach the main program from outside: a
// profile file (".zta") or a text or e-mail profile that the user opens,
// drops on the main window or names on the command line, and the profile
// files that appear in the data folder. The record it returns goes to the
// main view's AddRemoteRecord, which shows it for checking and adds the
// patient; nothing here touches the database.
class ProfileImport
{
public:
    // A text profile larger than this is not read into memory: no e-mail or
    // web form that holds one patient comes near it.
    static constexpr qint64 MaxTextProfileSize = 64 * 1024 * 1024;

    // The document import (the document's open operation): a proper profile
    // file gives its record; any other file is read as a text profile, whose
    // record has an empty type text. A file that cannot be opened or read, or
    // that is not a proper profile of either kind, gives nothing: the user
    // has been told why with the messages of the import.
    static std::optional<zshared::ProfileFile> readDocument(const QString &path,
                                                            QWidget *parent = nullptr);

    // A file found in the data folder: its record when it is a proper profile
    // file. A file that cannot be opened now (another program holds it), or
    // is not yet a whole one while it is still being copied in, gives
    // nothing without a message and is left where it is for the next scan.
    // One that is no proper profile and has not changed for SettledSeconds
    // is set aside (setAsideIfSettled); so is, at once and unopened, one that
    // is no regular file (a FIFO, a socket, a device). A read error shows
    // "Error in reading file information".
    static std::optional<zshared::ProfileFile> readDroppedFile(const QString &path,
                                                               QWidget *parent = nullptr);

    // The folder of the data folder where files that are no proper profile
    // are kept, so that nothing is lost and no scan offers them again.
    static constexpr const char *RejectedFolder = "Rejected";
    static constexpr int SettledSeconds = 60;
    // Moves a file that is no proper profile into RejectedFolder (another
    // name when one of its name is there) and tells the user once, which
    // file and where it went; true when it was moved. A file changed less
    // than SettledSeconds before now stays (it may still be coming in).
    static bool setAsideIfSettled(const QString &path, QWidget *parent = nullptr,
                                  const QDateTime &now = QDateTime::currentDateTime());
    // The same at once. The entry is moved as it is (a link as itself), into
    // a RejectedFolder that is no link (one in its place is removed and a
    // folder made), never over an entry already there.
    static bool setAside(const QString &path, QWidget *parent = nullptr);
};
