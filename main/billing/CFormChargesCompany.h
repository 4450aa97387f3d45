#pragma once

#include "main/shell/CFormHost.h"

// The insurance invoice screen: the patient's invoices to insurance companies.
class CFormChargesCompany : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormChargesCompany();
    ~CFormChargesCompany() override;
};
