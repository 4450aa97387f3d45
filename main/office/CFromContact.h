#pragma once

#include "main/shell/CFormHost.h"

// The contact screen: the office's contacts.
class CFromContact : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFromContact();
    ~CFromContact() override;
};
