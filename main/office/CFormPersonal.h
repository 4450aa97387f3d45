#pragma once

#include "main/shell/CFormHost.h"

// The employee screen: the office's staff.
class CFormPersonal : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormPersonal();
    ~CFormPersonal() override;
};
