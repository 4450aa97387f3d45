#pragma once

#include "platform/ui/EventTable.h"

#include <QDialog>

// The console's About box: program icon, version and build date.
class CDlgAbout : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgAbout(QWidget *parent = nullptr);

private:
    static const zui::EventTable<CDlgAbout> Events;
};
