#include "main/patients/CFormVisitInfo.h"

CFormVisitInfo::CFormVisitInfo()
    : CPlaceholderForm(QStringLiteral("Visit History"), true)
{
}

CFormVisitInfo::~CFormVisitInfo() = default;
