#pragma once

#include "main/shell/CFormHost.h"

// The price quote screen: the patient's fee proposals.
class CFormQuotes : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormQuotes();
    ~CFormQuotes() override;
};
