#pragma once

#include <QString>

class QWidget;

namespace zui {

// Opens a document, a page or an address with the desktop (zos::shellOpen)
// and tells the user failureText when it cannot be opened: at once, or
// whenever the desktop's opener reports its failure later, the window
// answering meanwhile. window: the one the document was asked from; a
// failure reported after it is gone is not told. False when the failure was
// known at once (and told).
bool openDocument(const QString &target, const QString &workingFolder, const QString &failureText,
                  QWidget *window = nullptr);

// What the user is told instead of failureText when the document's file is
// gone by the time the desktop's opener fails on it (it was there when asked).
QString documentGoneText(const QString &file);

// A help page the same way; a ".htm" page that cannot be opened is tried
// ending in ".html" before the user is told.
bool openHelpPage(const QString &page, const QString &failureText, QWidget *window = nullptr);

// The page of the web the office's settings in the data folder name under
// key (zset::InstallSettings::webPage), opened as openDocument opens one
// (the online help as openHelpPage); with no failureText, as
// zos::shellOpen, nothing told of a page that does not open. A setting
// that names no page of the web is told instead, with its cure, and
// nothing is opened. False when nothing was opened.
bool openSettingsPage(const QString &dataFolder, const char *key, const QString &failureText,
                      QWidget *window = nullptr);

} // namespace zui
