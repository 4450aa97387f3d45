/*
 * Builds the about box from a table of controls, then fills the two that the table leaves empty:
 * the picture, made to the size of its label, and the link line, whose address is looked up with
 * the data folder.
 */
#include "photo/shell/CDlgAbout.h"

#include "shared/suite/ReportFailure.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/dialogs/SplashPicture.h"

#include <QLabel>
#include <QPushButton>

using zui::ControlKind;

// Template 100.
static const zui::DialogResource About100{
    100, QStringLiteral("About ZentaPhoto"), 280, 302,
    {
        {1028, ControlKind::Picture, QString(), 7, 7, 266, 246, zui::CenterImage},
        {1026, ControlKind::Static, QString(), 43, 257, 192, 19, zui::AlignCenter},
        {-1, ControlKind::Static, QStringLiteral("Last Release : 10-9-2006"), 7, 275, 89, 10},
        {-1, ControlKind::Static, QStringLiteral("Version# 2007.1"), 7, 287, 62, 8},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 223, 281, 50, 14},
    }};

CDlgAbout::CDlgAbout(const QString &dataFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, About100);
    // Freezes whatever size the box has by now, so this has to follow the build.
    setFixedSize(size());
    auto *picture = zui::control<QLabel>(this, PictureId);
    // One version on the box: its own text, none in the picture.
    picture->setPixmap(zshared::splashPicture(picture->size(), zshared::SplashVersion::Left));
    // Id 1 is the template's OK button; pressing it ends the dialog as accepted.
    connect(zui::control<QPushButton>(this, 1), &QPushButton::clicked, this, &QDialog::accept);

    const QString address = zshared::ProductWebSiteForLink(dataFolder, this);
    // m_link is a member rather than a local, so it outlives this constructor.
    ShowWebSiteLink(m_link, LinkId, this, address);
}
