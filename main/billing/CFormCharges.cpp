#include "main/billing/CFormCharges.h"

CFormCharges::CFormCharges()
    : CPlaceholderForm(QStringLiteral("Invoice (cash)"), true)
{
}

CFormCharges::~CFormCharges() = default;
