/*
 * Names the grip by its control number in decimal, "59936".
 */
#include "shared/controls/CSizeGripBar.h"

CSizeGripBar::CSizeGripBar(QWidget *parent)
    : QSizeGrip(parent)
{
    setObjectName(QString::number(ControlId));
}
