#include "main/office/CFormGeneral.h"

CFormGeneral::CFormGeneral()
    : CPlaceholderForm(QStringLiteral("General Setup"), false)
{
}

CFormGeneral::~CFormGeneral() = default;

void CFormGeneral::LoadSettings()
{
}

void CFormGeneral::OnScreenCommand(ScreenCommand command, int argument)
{
    if (command == ScreenCommand::LoadSettings)
        LoadSettings();
}
