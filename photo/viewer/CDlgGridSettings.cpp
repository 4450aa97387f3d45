/*
 * Lets the user pick the grid's step and colour and keeps both in public members. The handlers
 * change those members at once, and Cancel does not put the old values back, so a caller should
 * take them only after the dialog was accepted. A snapshot taken at the end of construction is
 * what later changes are measured against.
 */
#include "photo/viewer/CDlgGridSettings.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>

using zui::ControlKind;

// Template 138.
static const zui::DialogResource Grid138{
    138, QStringLiteral("Grid Settings"), 180, 100,
    {
        {-1, ControlKind::Static,
         QStringLiteral("Grid steps range from 0 - 10. \n0 no grid is displayed. \n1 finest grid. \n10 coarsest grid."),
         7, 7, 110, 40},
        {1035, ControlKind::DropList, QString(), 7, 52, 50, 12},
        {1036, ControlKind::PushButton, QStringLiteral("Grid Color..."), 65, 51, 60, 14},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 67, 79, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 123, 79, 50, 14},
    }};

using D = CDlgGridSettings;
static const zui::EventTable<D> Events{
    {D::IDC_STEP, &QComboBox::currentIndexChanged, &D::OnStepChanged},
    {D::IDC_COLOR, &QPushButton::clicked, &D::OnGridColor},
    {1, &QPushButton::clicked, &D::accept},
    {2, &QPushButton::clicked, &D::OnCancel},
};

CDlgGridSettings::CDlgGridSettings(const QColor &colour, int stepIndex, QWidget *parent)
    : QDialog(parent)
    , m_gridColor(colour)
    , m_nGridStep(stepIndex)
{
    zui::DialogBuilder::build(this, Grid138);
    zui::bindControl(this, IDC_STEP, m_pStep);
    for (int i = 0; i <= 10; ++i)
        m_pStep->addItem(QString::number(i));
    // A step outside 0 to 10, such as 12, selects nothing; m_nGridStep keeps the 12 until the user
    // picks an entry.
    m_pStep->setCurrentIndex(stepIndex >= 0 && stepIndex <= 10 ? stepIndex : -1);
    // Connected only after the list is filled: the first item added becomes current, and
    // OnStepChanged would then overwrite m_nGridStep with 0.
    zui::connectEvents(this, Events);
    // The colour chosen is shown only by the grid it will draw.
    m_shown.alsoRead([this] { return QVariant(m_gridColor); });
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { accept(); });
    // Has to come last, or the filling above would count as a change by the user.
    m_shown.markUnchanged();
}

void CDlgGridSettings::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgGridSettings::OnStepChanged(int index)
{
    // Index -1 means that no entry is selected; the last step is kept.
    if (index >= 0)
        m_nGridStep = index;
}

void CDlgGridSettings::OnGridColor()
{
    const QColor chosen = QColorDialog::getColor(Qt::black, this, QStringLiteral("Grid Color"));
    // A cancelled colour dialog returns an invalid colour, which leaves the old one in place.
    if (chosen.isValid())
        m_gridColor = chosen;
}
