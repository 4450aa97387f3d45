#pragma once

#include <QSizeGrip>

// The size grip in the bottom-right corner of a scrolling dialog: dragging
// it resizes the dialog from its bottom-right corner.
class CSizeGripBar : public QSizeGrip
{
    Q_OBJECT

public:
    static constexpr int ControlId = 59936;

    explicit CSizeGripBar(QWidget *parent);
};
