#include "main/billing/CFormChargesCompany.h"

CFormChargesCompany::CFormChargesCompany()
    : CPlaceholderForm(QStringLiteral("Invoice (Insurance)"), true)
{
}

CFormChargesCompany::~CFormChargesCompany() = default;
