#include "main/billing/CFormHCFA.h"

CFormHCFA::CFormHCFA()
    : CPlaceholderForm(QStringLiteral("HCFA 1500"), true)
{
}

CFormHCFA::~CFormHCFA() = default;
