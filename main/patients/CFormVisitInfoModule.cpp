#include "main/patients/CFormVisitInfoModule.h"

CFormVisitInfoModule::CFormVisitInfoModule()
    : CPlaceholderForm(QStringLiteral("Progress Notes"), true)
{
}

CFormVisitInfoModule::~CFormVisitInfoModule() = default;
