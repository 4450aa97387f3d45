#pragma once

#include "platform/os/ProgramLaunch.h"

#include <QString>

class QWidget;

namespace zui {

// What a caller's words of a failure cover: a viewer that is missing
// ("PDF Reader was not found to open the report."), or the document's own
// file as well ("Either the file or Word application was not found").
enum class FailureWords { NoViewer, FileOrViewer };

// Opens a document, a page or an address with the desktop (zos::shellOpen:
// a file of the data folder, dataFolder or the current folder where empty,
// goes over as a private copy, refused where it is no file of the folder)
// and tells the user when it cannot be opened: at once, or whenever the
// desktop's opener reports its failure later, the window answering
// meanwhile. What is told: failureText where nothing on the desktop opens
// it (or, with FailureWords::FileOrViewer, where the document is missing
// too), the document's own cause otherwise (openFailureText). window: the
// one the document was asked from; a failure reported after it is gone is
// not told. False when the failure was known at once (and told).
bool openDocument(const QString &target, const QString &dataFolder, const QString &failureText,
                  QWidget *window = nullptr, FailureWords words = FailureWords::NoViewer);

// What the user is told for the failure: failureText where nothing on the
// desktop opens the document (no viewer, no opener, the opener's own
// failure), documentGoneText for a document that is not there, and the
// cause, naming the file, for one refused or one that could not be read,
// copied or handed over (documentNotOpenedText).
QString openFailureText(const zos::OpenFailure &failure, const QString &failureText,
                        FailureWords words = FailureWords::NoViewer);

// What the user is told for a document that is not there (any more: it was
// written, or chosen, and removed before it could be shown).
QString documentGoneText(const QString &file);

// What the user is told for a document refused or not handed over, with the
// cause's words (zos::OpenFailure::words).
QString documentNotOpenedText(const QString &words);

// A help page the same way; a ".htm" page that cannot be opened (missing,
// or nothing on the desktop opens it) is tried ending in ".html" before the
// user is told failureText. A page refused, or one that failed for another
// cause, is told with its cause, and no other is tried.
bool openHelpPage(const QString &page, const QString &dataFolder, const QString &failureText,
                  QWidget *window = nullptr);

// The page of the web the office's settings in the data folder name under
// key (zset::InstallSettings::webPage), opened as openDocument opens one
// (the online help as openHelpPage); with no failureText, as
// zos::shellOpen, nothing told of a page that does not open. A setting
// that names no page of the web is told instead, with its cure, and
// nothing is opened. False when nothing was opened.
bool openSettingsPage(const QString &dataFolder, const char *key, const QString &failureText,
                      QWidget *window = nullptr);

} // namespace zui
