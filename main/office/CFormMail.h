#pragma once

#include "main/shell/CFormHost.h"

// The send mail screen: a letter or e-mail to the current patient.
class CFormMail : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormMail();
    ~CFormMail() override;
};
