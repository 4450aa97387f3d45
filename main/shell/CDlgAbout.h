#pragma once

#include "platform/ui/EventTable.h"
#include "shared/controls/CColorLabel.h"

#include <QDialog>

// The main program's About box: the program's picture, the maker's web
// address as a link, the revision date and the version.
class CDlgAbout : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 100, PictureId = 1007, LinkId = 1026 };

    explicit CDlgAbout(QWidget *parent = nullptr);
    ~CDlgAbout() override;

    CColorLabel m_link;

protected:
    bool OnInitDialog();

private:
    static const zui::EventTable<CDlgAbout> Events;
};
