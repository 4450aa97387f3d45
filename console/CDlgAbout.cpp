/*
 * Builds the About box from a fixed template and then adds what the template does not hold, the
 * program's icon, both in the title bar and in the picture field. The event table ties OK to
 * accept, which closes the box.
 */
#include "console/CDlgAbout.h"

#include "console/CZentaConsoleDlg.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"

#include <QLabel>
#include <QPushButton>

using zui::ControlKind;

// Template 100.
static const zui::DialogResource kDialog = {
    100, QStringLiteral("About Zenta_Console"), 235, 55,
    {
        {-2, ControlKind::Picture, QString(), 7, 7, 21, 20},
        {-1, ControlKind::Static, QStringLiteral("Version 2007.1"), 7, 29, 119, 8},
        {-1, ControlKind::Static, QStringLiteral("10-9-2006"), 7, 40, 119, 8},
        {-1, ControlKind::Static, QStringLiteral("Zenta practice suite"), 149, 40, 80, 8},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 178, 7, 50, 14},
    },
};

// What the dialog listens to: control, event, handler.
const zui::EventTable<CDlgAbout> CDlgAbout::Events{
    {zui::IdOk, &QPushButton::clicked, &QDialog::accept},
};

CDlgAbout::CDlgAbout(QWidget *parent)
    : QDialog(parent)
{
    zui::DialogBuilder::build(this, kDialog);
    setFixedSize(size());
    const QIcon icon = CZentaConsoleDlg::programIcon();
    setWindowIcon(icon);
    // The picture field is found by its empty text, as the other labels of the template all have
    // some. Another label without text would get the icon too.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text().isEmpty())
            label->setPixmap(icon.pixmap(32, 32));
    zui::connectEvents(this, Events);
}
