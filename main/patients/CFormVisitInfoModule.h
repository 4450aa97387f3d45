#pragma once

#include "main/shell/CPlaceholderForm.h"

// The progress notes screen: the patient's progress notes by visit.
class CFormVisitInfoModule : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormVisitInfoModule();
    ~CFormVisitInfoModule() override;
};
