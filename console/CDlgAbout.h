#pragma once

#include <QDialog>

// The console's About box: program icon, version and build date.
class CDlgAbout : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgAbout(QWidget *parent = nullptr);
};
