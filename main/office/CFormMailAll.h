#pragma once

#include "main/shell/CFormHost.h"

// The group mail screen: letters and e-mail to the whole patient list or to
// the patients of chosen zip codes, cities, states or referral sources.
class CFormMailAll : public CPlaceholderForm
{
    Q_OBJECT

public:
    CFormMailAll();
    ~CFormMailAll() override;

    // The addressees: 0 the full patient list, 3 zip codes, 4 cities,
    // 5 states, 6 referral sources.
    void SetMailCategory(int category);

    void OnScreenCommand(ScreenCommand command, int argument = 0) override;
};
