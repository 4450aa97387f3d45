#include "main/billing/CFormFinance.h"

CFormFinance::CFormFinance()
    : CPlaceholderForm(QStringLiteral("Insurance & Finance Information"), true)
{
}

CFormFinance::~CFormFinance() = default;
