/*
 * Supplies what is particular to the Employees grid: the dialog template, the column layout and
 * the table of events. The handlers named in that table are inherited from CRecordGridForm, which
 * receives the layout and the grid's control id at construction. On the initial update the
 * controls are built, the base class sets them up, the Title choices go in, and the signals are
 * connected last. The grid's id 1064 stands both in the template and in IDC_GRID, so the two must
 * change together.
 */
#include "main/office/CFormPersonal.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PictureButton.h"
#include "shared/suite/StaffTitles.h"

#include <QPushButton>

using zui::ControlKind;

// Template 139: the staff grid over the whole screen, the commands below.
static const zui::DialogResource Personal139{
    CFormPersonal::IDD,
    QString(),
    430,
    300,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Employee Information"), 0, 0, 430, 13, zui::Hidden},
        {-1, ControlKind::Static,
         QStringLiteral("New adds a row; double click a cell to change it. Remove takes the selected rows out; Save "
                        "writes the list."),
         4, 4, 420, 9},
        {1064, ControlKind::DataTable, QString(), 4, 16, 422, 246},
        {1065, ControlKind::DataTable, QString(), 4, 16, 20, 20, zui::Hidden},
        {1026, ControlKind::PictureButton, QStringLiteral("New"), 4, 268, 80, 24},
        {1066, ControlKind::PictureButton, QStringLiteral("Remove"), 90, 268, 80, 24},
        {1032, ControlKind::PushButton, QStringLiteral("Print all recods"), 176, 272, 80, 16, zui::Hidden},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 262, 268, 80, 24},
        {1034, ControlKind::PictureButton, QStringLiteral("Close"), 346, 268, 80, 24},
    }};

using F = CFormPersonal;
// The signal's class must fit the control kind in the template: picture buttons report mouseUp,
// while print is the one QPushButton and reports clicked. Its template entry, 1032, is built
// hidden.
const zui::EventTable<F> F::Events{
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnClickDeleteRow},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickCancel},
    {F::IDC_NEWROW, &zui::PictureButton::mouseUp, &F::OnClickNewRow},
    {F::IDC_PRINT, &QPushButton::clicked, &F::OnClickPrint},
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridChange},
    {F::IDC_GRID, &zui::DataTable::keyDown, &F::OnGridKeyDown},
};

namespace {

using C = CRecordGridForm::Column;
// Each column names the table's column first and its heading second, so "Phone Number" is shown as
// "Phone". Choices are parted by tabs: "Male\tFemale" holds two. The order matters: counted from
// 0, Title stands at 1, the value of TitleColumn, and Last Name and First Name stand at 2 and 4,
// the numbers that follow the list. A column inserted before them shifts these positions.
const CRecordGridForm::GridLayout Staff{
    QStringLiteral("Employees"),
    {
        C{"ID", "ID", 60},
        // The list of titles is the suite's (below).
        C{"Title", "Title", 90},
        C{"Last Name", "Last Name", 90},
        C{"MI", "MI", 24},
        C{"First Name", "First Name", 80},
        C{"Address", "Address", 120, nullptr, nullptr, false, true},
        C{"City", "City", 80},
        C{"State", "State", 36},
        C{"Zip Code", "Zip Code", 50, "nnnnn"},
        C{"Zip Code Ext", "Zip Code Ext.", 50, "nnnnn"},
        C{"Phone Number", "Phone", 90, "\\(nnn\\)nnn-nnnn"},
        C{"Email", "Email", 120},
        C{"Date of Birth", "Date of Birth", 70, nullptr, nullptr, true},
        C{"Social Security Number", "SSN", 76, "nnn-nn-nnnn"},
        C{"Driver License", "DL", 70},
        C{"Sex", "Sex", 50, nullptr, "Male\tFemale"},
        C{"Marital Status", "Marital Status", 70, nullptr, "Single\tMarried\tDivorced\tSeperated"},
        C{"Age", "Age", 30, "nnn"},
        C{"Status", "Status", 70, nullptr, "Active\tOn leave\tSuspended\tTerminated\tOn Vacation"},
        C{"Starting Date", "Starting Date", 70, nullptr, nullptr, true},
        C{"Ending Date", "Ending Date", 70, nullptr, nullptr, true},
        C{"Emergency Contact", "Emergency Contact", 120, nullptr, nullptr, false, true},
    },
    2,
    4,
    1,
    QStringLiteral("Error in Delete record data ***Personal*** routine"),
    QStringLiteral("Personal Records"),
    QStringLiteral("Save changes to employee information ?"),
    QStringLiteral("The employee list"),
    zshared::RoutineTexts(QStringLiteral("Error in setting up the employee table")),
};

} // namespace

// No control exists yet at this point: the grid behind IDC_GRID is created only in
// OnInitialUpdate.
CFormPersonal::CFormPersonal()
    : CRecordGridForm(Staff, IDC_GRID)
{
}

CFormPersonal::~CFormPersonal() = default;

void CFormPersonal::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Personal139);
    SetUpControls();
    // The Title cell offers the titles the programs' doctor, surgeon,
    // anesthesiologist and consultant lists look for: a typed "Dr." would
    // put the staff member in none of them.
    grid()->setColumnList(TitleColumn, zshared::StaffTitleChoices());
    // Connected last, so a cell change raised during the set-up above does not reach OnGridChange
    // through this table.
    zui::connectEvents(this, Events);
}
