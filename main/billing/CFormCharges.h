#pragma once

#include "main/shell/CFormHost.h"

// The cash invoice screen: the patient's cash invoices.
class CFormCharges : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormCharges();
    ~CFormCharges() override;
};
