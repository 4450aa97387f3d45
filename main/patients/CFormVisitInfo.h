#pragma once

#include "main/shell/CPlaceholderForm.h"

// The visit history screen: the patient's visit records with their
// consultations, procedures and codes.
class CFormVisitInfo : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormVisitInfo();
    ~CFormVisitInfo() override;
};
