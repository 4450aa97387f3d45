#include "main/office/CFormMailAll.h"

CFormMailAll::CFormMailAll()
    : CPlaceholderForm(QStringLiteral("Group Mail"), false)
{
}

CFormMailAll::~CFormMailAll() = default;

void CFormMailAll::SetMailCategory(int category)
{
    switch (category) {
    case 0:
        SetNote(QStringLiteral("Generate & Send mail to the full patient list"));
        break;
    case 3:
        SetNote(QStringLiteral("Generate & Send mail to the selected ZipCodes"));
        break;
    case 4:
        SetNote(QStringLiteral("Generate & Send mail to the selected Cities"));
        break;
    case 5:
        SetNote(QStringLiteral("Generate & Send mail to the selected States"));
        break;
    case 6:
        SetNote(QStringLiteral("Generate & Send mail to the selected Referral Sources"));
        break;
    default:
        break;
    }
}

void CFormMailAll::OnScreenCommand(ScreenCommand command, int argument)
{
    if (command == ScreenCommand::SetMailCategory)
        SetMailCategory(argument);
}
