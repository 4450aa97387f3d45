#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace zsetup {

// The files of this project that an installation puts in the data folder.
// Each leaves a file that is already there alone, so an office's own
// pictures and texts survive a second run. Each throws std::runtime_error,
// naming the file and the cause, when it cannot write one (a full disk,
// a folder it may not write): the set-up is then not finished.

// Writes content as a new file at path, never over anything there: a file
// already there stays as it is, and so does a link, which is never written
// through (a dangling one included). The folder it goes in is opened
// without following a link, and the file gets its name only once it is
// written whole. False when something was there already.
bool writeNewFile(const QString &path, const QByteArray &content);
// A picture the same way, in the format named (quality as for QImageWriter).
bool writeNewPicture(const QString &path, const QImage &image, const char *format, int quality = -1);
// Makes the folder of the data folder the files are installed in (and
// those above it in the data folder), never through a link.
void makeInstallFolder(const QString &folder, const QString &name);

// "orvo_help/index.htm": the local help the main program opens.
void installHelp(const QString &folder);

// "HCFA1500.jpg": the blank HCFA 1500 claim form, drawn at 300 dpi on a
// US Letter sheet (2550 x 3300 pixels), its boxes where the claim writer
// places the values. The claim PDF takes its page from this image.
void installHcfaForm(const QString &folder);
// "hcfa.bmp": the same blank form as the claim screen shows it, its boxes
// where the screen lays its fields (770 x 960 pixels).
void installClaimScreenPicture(const QString &folder);
QImage claimScreenPicture();
// "console_bkg.bmp": the console's window, a picture of the suite with the
// pictures of its buttons drawn where the console lays its buttons.
void installConsoleBackground(const QString &folder);
// The picture itself (also for tests that need a console without a set-up).
QImage consoleBackground(const QString &webSite);

// "ZentaDocuments": the mail-merge names file "zenta_names.txt" (its header
// line, ready for the programs to fill), "zenta_names.odb" that describes it
// to the word processor as a tab-separated data source, and the office's
// starting letters (OpenDocument text) whose fields merge from it.
void installMailMergeDocuments(const QString &folder);

// "ProfileText.txt": the office's text printed under every patient profile.
void installProfileText(const QString &folder);

// "zenta_bkg.bmp": the main program's header, with the pictures of its
// caption-less buttons (Patient, Billing, Send Mail, Start Word, Group Mail,
// Print, Administration, Web, Help, Close) where the main view lays them.
void installMainViewHeader(const QString &folder);
// The picture itself.
QImage mainViewHeader();

// "zenta_bkg_appoint.bmp": the scheduler's header, with the words of its
// caption-less radio buttons and picture buttons where the appointment view
// lays them, and a light panel under its date and selector controls.
void installSchedulerBackground(const QString &folder);
QImage schedulerBackground();

// "zenta_bkg_photos.bmp": the photo program's header, with the words of the
// view's hidden labels beside its search selectors and dates, and the
// pictures of its caption-less buttons.
void installPhotoBackground(const QString &folder);
QImage photoBackground();

// "marketing_bkg.bmp": the marketing program's background, with the faces of
// its see-through report buttons, the date labels, a panel for the report's
// remarks and a bar for the patient count and the summary.
void installMarketingBackground(const QString &folder);
QImage marketingBackground();

// "orvo_help/ASAbstract.pdf": how to fill out the ambulatory-surgery
// abstract form, field by field, with the layout of its record.
void installAbstractHelp(const QString &folder);
QByteArray abstractHelpDocument();

// The desktop's way to a patient profile: a MIME type for ".zta" files and a
// desktop entry that opens them with the main program, in a data folder of
// the desktop: "mime/packages/zenta-profile.xml" and
// "applications/zenta-profile.desktop", with the desktop's caches brought
// up to date ("mime/", "applications/mimeinfo.cache") by the desktop's
// tools where they are installed, and the entry's line of the MIME cache
// written here where update-desktop-database is not. Rewritten where they
// differ, so they name the program where it now is.
struct DesktopPlace
{
    QString dataFolder;
    // The system's folder, read by the desktop of every account.
    bool everyAccount = false;
};
// Where this account installs them: root, who sets the suite up for an
// office, in the system's data folder every account's desktop reads
// (/usr/local/share where $XDG_DATA_DIRS is not set or names it, else the
// first folder it names); any other account in its own ($XDG_DATA_HOME,
// normally ~/.local/share).
DesktopPlace desktopPlace();
struct DesktopIntegration
{
    // What was installed where, an entry of another installation that was
    // replaced, a tool of the desktop that is missing.
    QStringList told;
    // Why they could not all be installed, naming the file and the cause;
    // empty when they were. A file that could not be read is left as it
    // was, and so is every file that could not be written whole (each is
    // written beside itself and then renamed into place).
    QString failure;
};
DesktopIntegration installDesktopIntegration(const QString &zentaProgram, const DesktopPlace &place);

} // namespace zsetup
