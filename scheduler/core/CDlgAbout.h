#pragma once

#include "shared/controls/CColorLabel.h"

#include <QDialog>

// The scheduler's About box: the program's picture, the maker's web
// address as a link, the version and the release date.
class CDlgAbout : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 100, PictureId = 1028, LinkId = 1011 };

    explicit CDlgAbout(const QString &webSite, QWidget *parent = nullptr);
    ~CDlgAbout() override;

    CColorLabel m_link;
};
