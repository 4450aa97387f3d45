#include "main/patients/CFormPatienInformation.h"

CFormPatienInformation::CFormPatienInformation()
    : CPlaceholderForm(QStringLiteral("Patient Information"), true)
{
}

CFormPatienInformation::~CFormPatienInformation() = default;
