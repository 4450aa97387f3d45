#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

// "Print Type": how the claim leaves the program: a PDF of the whole form
// with the values over the form's picture, a PDF of the values alone (for
// paper forms, shifted by the set-up's margins), or the electronic claim
// image for a billing site.
class CDlgPrintType : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 172, IDC_FULL_FORM = 1315, IDC_TEXT_ONLY = 1316, IDC_ELECTRONIC = 1317 };
    // The print type: the chosen button, counted from the first.
    enum PrintType { NoChoice = -1, FullForm = 0, TextOnly = 1, ElectronicImage = 2 };

    explicit CDlgPrintType(QWidget *parent = nullptr);
    ~CDlgPrintType() override;

    int m_nPrintType = NoChoice;

protected:
    void DoDataExchange(bool save) override;
};
