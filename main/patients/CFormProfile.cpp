#include "main/patients/CFormProfile.h"

CFormProfile::CFormProfile()
    : CPlaceholderForm(QStringLiteral("Patient Profile"), true)
{
}

CFormProfile::~CFormProfile() = default;

void CFormProfile::WriteNamesFile()
{
}

void CFormProfile::PrintWithTabrix()
{
}

void CFormProfile::PrintLabel()
{
}
