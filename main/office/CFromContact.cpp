/*
 * Describes the Contacts grid to the shared record-grid form: which controls the screen has, which
 * table columns it shows, and which signal runs which handler. The handlers are not defined here
 * but come from CRecordGridForm, which is given the layout and the grid's id when the form is
 * constructed. The controls are created later, in OnInitialUpdate. The grid's id 1151 is written
 * in the template and again as IDC_GRID, and both must stay equal.
 */
#include "main/office/CFromContact.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PictureButton.h"

#include <QPushButton>

using zui::ControlKind;

// Template 153: the contact grid over the whole screen, the commands below.
static const zui::DialogResource Contact153{
    CFromContact::IDD,
    QString(),
    430,
    300,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Contact Information"), 0, 0, 430, 13, zui::Hidden},
        {-1, ControlKind::Static,
         QStringLiteral("New adds a row; double click a cell to change it. Remove takes the selected rows out; Save "
                        "writes the list."),
         4, 4, 420, 9},
        {1151, ControlKind::DataTable, QString(), 4, 16, 422, 246},
        {1065, ControlKind::DataTable, QString(), 4, 16, 20, 20, zui::Hidden},
        {1026, ControlKind::PictureButton, QStringLiteral("New"), 4, 268, 80, 24},
        {1066, ControlKind::PictureButton, QStringLiteral("Remove"), 90, 268, 80, 24},
        {1032, ControlKind::PushButton, QStringLiteral("Print all recods"), 176, 272, 80, 16, zui::Hidden},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 262, 268, 80, 24},
        {1034, ControlKind::PictureButton, QStringLiteral("Close"), 346, 268, 80, 24},
    }};

using F = CFromContact;
// The grid has two entries, one for changed cells and one for key presses. An entry works only if
// the template builds its control as the class whose signal is named: PictureButton for mouseUp,
// QPushButton for clicked.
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

// Each heading stands over the column it names, and every column is stored.
using C = CRecordGridForm::Column;
// Zip Code and Phone Number carry no input pattern here, unlike the staff layout, and Title has no
// list of choices. Counted from 0, Last Name is column 1 and First Name column 3, the two numbers
// after the list, so moving or inserting columns ahead of them calls for checking those numbers
// too.
const CRecordGridForm::GridLayout Contacts{
    QStringLiteral("Contacts"),
    {
        C{"ID", "ID", 60},
        C{"Last Name", "Last Name", 90},
        C{"MI", "MI", 24},
        C{"First Name", "First Name", 80},
        C{"Address", "Address", 120, nullptr, nullptr, false, true},
        C{"City", "City", 80},
        C{"State", "State", 36},
        C{"Zip Code", "Zip Code", 50},
        C{"Phone Number", "Phone", 90},
        C{"Email", "Email", 120},
        C{"Company", "Company", 100},
        C{"Title", "Title", 70},
        C{"Position", "Position", 70},
        C{"Note", "Note", 160, nullptr, nullptr, false, true},
    },
    1,
    3,
    -1,
    QStringLiteral("Error in Delete record data ***Contact*** routine"),
    QStringLiteral("Contact Records"),
    QStringLiteral("Save changes to contact information ?"),
    QStringLiteral("The contact list"),
    {QStringLiteral("Error in GetDB Contact routine"), QStringLiteral("Error in setting up the contact table")},
};

} // namespace

CFromContact::CFromContact()
    : CRecordGridForm(Contacts, IDC_GRID)
{
}

CFromContact::~CFromContact() = default;

void CFromContact::OnInitialUpdate()
{
    // Must come first: the set-up and the event table both work on controls that this call creates
    // from the template.
    zui::DialogBuilder::build(this, Contact153);
    SetUpControls();
    // Comes after the set-up, so that cell changes made there do not run OnGridChange through this
    // table.
    zui::connectEvents(this, Events);
}
