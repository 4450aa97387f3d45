#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace zui {

// The kinds of control a dialog resource places. The first group are the
// system's own controls; the second the stand-ins for the controls the forms
// once hosted from an outside control library.
enum class ControlKind {
    Static,         // text label
    Edit,           // single-line edit
    MultiEdit,      // multi-line edit
    PushButton,
    DefPushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,       // editable drop-down
    DropList,       // drop-down list without edit
    ListBox,
    Picture,        // static picture / frame
    Frame,          // etched line or rectangle
    SpinButton,     // up-down control (HScroll: arrows left and right)
    DataTable,      // grid (ReadOnly: no editing)
    MaskEdit,       // caption: the mask ("##/##/####"); limit: places without a mask
    DateEdit,       // caption: a date to show at first
    CurrencyEdit,
    PvComboBox,     // the outside library's combo box (ReadOnly: a list without typing)
    Text3D,         // 3-D text label
    PictureButton,  // caption: the text on its face
    Line3D,         // etched line, horizontal or vertical by its shape
    Dial,
    PvPicture,      // CenterImage: shown whole and centred, else stretched
    OutlookBar,     // hidden, kept for its id
    Schedule,       // the appointment calendar (ScheduleControl)
    Custom,         // made by the form itself
};

// Window and control style bits that the builder honours.
enum ControlStyle : unsigned {
    StyleNone = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Password = 1u << 2,
    ReadOnly = 1u << 3,
    Number = 1u << 4,
    Uppercase = 1u << 5,
    AlignCenter = 1u << 6,
    AlignRight = 1u << 7,
    Border = 1u << 8,
    Sorted = 1u << 9,
    VScroll = 1u << 10,
    HScroll = 1u << 11,
    WantReturn = 1u << 12,
    NoTabStop = 1u << 13,
    Sunken = 1u << 14,
    CenterImage = 1u << 15,
};

struct ControlResource
{
    int id = -1;                 // -1 for static texts without an id
    ControlKind kind = ControlKind::Static;
    QString caption;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    unsigned style = StyleNone;
    int limit = 0;               // edit text limit (also multi-line), 0 none
};

struct DialogResource
{
    int id = 0;
    QString caption;
    int cx = 0, cy = 0;          // dialog units
    QList<ControlResource> controls;
};

} // namespace zui
