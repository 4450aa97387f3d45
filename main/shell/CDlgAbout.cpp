/*
 * Builds the About box completely inside the constructor, so a caller only has to show it. The
 * fixed template supplies the controls, which are then looked up by number to receive the splash
 * picture and the web address link, and the OK button is wired to accept.
 */
#include "main/shell/CDlgAbout.h"

#include "shared/suite/ReportFailure.h"
#include "main/shell/CHalvexApp.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/SplashPicture.h"

#include <QLabel>
#include <QPushButton>

using zui::ControlKind;

// Template 100.
static const zui::DialogResource About100{
    100, QStringLiteral("About Zenta"), 280, 302,
    {
        {1007, ControlKind::Picture, QString(), 7, 7, 266, 246, zui::CenterImage},
        {1026, ControlKind::Static, QString(), 43, 257, 192, 19, zui::AlignCenter},
        {-1, ControlKind::Static, QStringLiteral("Last Revision :11-2-2006"), 7, 275, 89, 10},
        {-1, ControlKind::Static, QStringLiteral("Version 2007.2"), 7, 287, 62, 8},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 223, 281, 50, 14},
    }};

// What the dialog listens to: control, event, handler.
const zui::EventTable<CDlgAbout> CDlgAbout::Events{
    {zui::IdOk, &QPushButton::clicked, &QDialog::accept},
};

CDlgAbout::CDlgAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Has to come first: the size fixed on the next line, the size the splash picture is asked for
    // and the lookups by control number all rest on what this call creates.
    zui::DialogBuilder::build(this, About100);
    setFixedSize(size());
    QLabel *picture = nullptr;
    if (zui::bindControl(this, PictureId, picture))
        picture->setPixmap(zshared::splashPicture(picture->size(), zshared::SplashVersion::Left));
    zui::connectEvents(this, Events);
    OnInitDialog();
}

CDlgAbout::~CDlgAbout() = default;

bool CDlgAbout::OnInitDialog()
{
    // Looked up anew for each dialog, from the data folder that is current at that moment.
    const QString address = zshared::ProductWebSiteForLink(CHalvexApp::CurrentDataFolder(), this);
    ShowWebSiteLink(m_link, LinkId, this, address);
    return true;
}
