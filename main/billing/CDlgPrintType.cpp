/*
 * Offers three radio buttons for the way a claim is put out and carries the choice to and from
 * m_nPrintType. The position of a button's id in the array of DoDataExchange is the number stored,
 * so that order must match the enum PrintType.
 */
#include "main/billing/CDlgPrintType.h"

#include "platform/ui/DialogBuilder.h"

#include <QRadioButton>

using zui::ControlKind;

static const zui::DialogResource PrintType172{
    172,
    QStringLiteral("Print Type"),
    180,
    137,
    {
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 123, 116, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 116, 50, 14},
        {-1, ControlKind::Static, QStringLiteral("Select the type of print you require."), 7, 7, 166, 8},
        {1315, ControlKind::RadioButton, QStringLiteral("Print Full HCFA Form"), 7, 20, 120, 10},
        {1316, ControlKind::RadioButton, QStringLiteral("Print Text Only"), 7, 33, 120, 10},
        {1317, ControlKind::RadioButton, QStringLiteral("Electronic HCFA Image"), 7, 47, 120, 10},
        {-1, ControlKind::Static,
         QStringLiteral("Electronic images are stored in \"ElectronicForms\" sub-folder. \nUse the explorer to "
                        "connect to the billing site and upload the contents of the folder.\nCurrently only HCFA "
                        "image is generated.\nOther forms will be available soon."),
         7, 58, 166, 53},
    }};

CDlgPrintType::CDlgPrintType(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(PrintType172);
}

CDlgPrintType::~CDlgPrintType() = default;

void CDlgPrintType::DoDataExchange(bool save)
{
    const int ids[] = {IDC_FULL_FORM, IDC_TEXT_ONLY, IDC_ELECTRONIC};
    if (save) {
        // Starts from NoChoice, so that no checked button leaves -1 and not an earlier choice.
        // With "Print Text Only" checked, the loop stops matching after i = 1, which is TextOnly.
        m_nPrintType = NoChoice;
        for (int i = 0; i < 3; ++i)
            if (zui::control<QRadioButton>(this, ids[i])->isChecked())
                m_nPrintType = i;
        return;
    }
    // No choice clears the group: the buttons leave it only while none is
    // exclusive.
    for (int id : ids)
        zui::control<QRadioButton>(this, id)->setAutoExclusive(false);
    // NoChoice is -1 and equals no i, so all three buttons are cleared. Exclusiveness comes back
    // only after this loop; with it on, Qt would refuse to uncheck the checked button.
    for (int i = 0; i < 3; ++i)
        zui::control<QRadioButton>(this, ids[i])->setChecked(i == m_nPrintType);
    for (int id : ids)
        zui::control<QRadioButton>(this, id)->setAutoExclusive(true);
}
