#include "main/office/CFormGeneral.h"

CFormGeneral::CFormGeneral()
    : CPlaceholderForm(QStringLiteral("General Setup"), false)
{
}

CFormGeneral::~CFormGeneral() = default;

void CFormGeneral::LoadSettings()
{
}
