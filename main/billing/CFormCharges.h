#pragma once

#include "main/shell/CPlaceholderForm.h"

// The cash invoice screen: the patient's cash invoices.
class CFormCharges : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormCharges();
    ~CFormCharges() override;
};
