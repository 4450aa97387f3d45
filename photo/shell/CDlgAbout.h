#pragma once

#include "shared/controls/CColorLabel.h"

#include <QDialog>

// "About ZentaPhoto": the program's picture, version and release, and the
// maker's web address as a link.
class CDlgAbout : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 100, PictureId = 1028, LinkId = 1026 };

    CDlgAbout(const QString &dataFolder, QWidget *parent = nullptr);

private:
    CColorLabel m_link;
};
