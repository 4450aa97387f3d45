#pragma once

#include "main/shell/CPlaceholderForm.h"

// The insurance invoice screen: the patient's invoices to insurance companies.
class CFormChargesCompany : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormChargesCompany();
    ~CFormChargesCompany() override;
};
