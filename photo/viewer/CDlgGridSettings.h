#pragma once

#include "platform/ui/ShownState.h"

#include <QColor>
#include <QDialog>

class QComboBox;

// "Grid Settings": the photo viewer's grid step (0 to 10 tenths of a scene
// unit, 0 hides the grid) and colour.
class CDlgGridSettings : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 138, IDC_STEP = 1035, IDC_COLOR = 1036 };

    CDlgGridSettings(const QColor &colour, int stepIndex, QWidget *parent = nullptr);

    QColor m_gridColor;
    int m_nGridStep = 0;

    void OnStepChanged(int index);
    void OnGridColor();
    // Cancel: asks first when the step or the colour was changed, as Escape
    // does.
    void OnCancel();

private:
    zui::ShownState m_shown{this};
    QComboBox *m_pStep = nullptr;
};
