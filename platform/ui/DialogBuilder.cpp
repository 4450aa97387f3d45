/*
 * Turns the records of a dialog resource into placed Qt widgets. build() prepares the host and
 * passes each record to create(), which asks a registered factory first, then makeStandard(), and
 * falls back to an empty frame, so a record always yields a widget. create() then applies what is
 * common to all kinds: name, font, geometry and the disabled, tab and hidden styles. Sizes and
 * font share scale(), so boxes and text grow together. Factories sit in one table for the whole
 * program and must be registered before the dialogs that need them are built.
 */
#include "platform/ui/DialogBuilder.h"

#include "platform/ui/KeyRefusal.h"

#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Dial.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/Line3D.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/PvPicture.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/schedule/ScheduleControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>

#include <cmath>

namespace zui {

namespace {
QHash<int, DialogBuilder::Factory> &factories()
{
    // Made at the first call, so a factory can be registered even while other static objects are
    // still being set up.
    static QHash<int, DialogBuilder::Factory> f;
    return f;
}
} // namespace

double DialogBuilder::scale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // 96 dpi gives 1.0 and 144 dpi gives 1.5. Without a screen, or with a dpi of zero, the layout
    // keeps its 96 dpi size.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

QFont DialogBuilder::dialogFont()
{
    // Liberation Sans has the metrics of the sans-serif faces the layouts
    // were drawn with; 11 pixels is their 8-point size at 96 dpi.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(std::lround(11 * scale())));
    return font;
}

// The edges are rounded, not the width and height, so controls that touch in dialog units touch in
// pixels. At scale 1, x 3 and cx 3 give left 5 (from 4.5) and right 9, exactly where a neighbour
// at x 6 begins; a width rounded by itself would be 5 and overlap it by a pixel.
QRect DialogBuilder::toPixels(int x, int y, int cx, int cy)
{
    const double s = scale();
    const int left = int(std::lround(x * 1.5 * s));
    const int top = int(std::lround(y * 1.625 * s));
    const int right = int(std::lround((x + cx) * 1.5 * s));
    const int bottom = int(std::lround((y + cy) * 1.625 * s));
    return QRect(left, top, right - left, bottom - top);
}

QRect DialogBuilder::toPixels(const ControlResource &c)
{
    return toPixels(c.x, c.y, c.cx, c.cy);
}

QSize DialogBuilder::toPixels(int cx, int cy)
{
    return toPixels(0, 0, cx, cy).size();
}

void DialogBuilder::registerFactory(ControlKind kind, Factory factory)
{
    // A second factory for the same kind replaces the first.
    factories().insert(int(kind), std::move(factory));
}

static Qt::Alignment alignmentOf(unsigned style)
{
    // Centring wins when both style bits are set. The text stays at the top, where a wrapped label
    // starts its first line.
    if (style & AlignCenter)
        return Qt::AlignHCenter | Qt::AlignTop;
    if (style & AlignRight)
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

void DialogBuilder::limitPlainText(QPlainTextEdit *edit, int limit, std::function<bool()> keepWhole)
{
    // The zui:: is needed: the bare name would find this member and call it again without end.
    zui::limitPlainText(edit, limit, std::move(keepWhole));
}

// Makes the built-in widget of a kind and applies the styles that belong to that kind alone;
// returns nullptr for a kind it does not know, which create() handles.
static QWidget *makeStandard(const ControlResource &c, QWidget *parent)
{
    switch (c.kind) {
    case ControlKind::Static: {
        auto *label = new QLabel(c.caption, parent);
        label->setAlignment(alignmentOf(c.style));
        label->setWordWrap(true);
        if (c.style & Sunken)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case ControlKind::Edit: {
        auto *edit = new QLineEdit(c.caption, parent);
        if (c.style & Password)
            edit->setEchoMode(QLineEdit::Password);
        if (c.style & ReadOnly) {
            // A box that only shows a value looks so, and Tab passes it by.
            edit->setReadOnly(true);
            // A click can still put the cursor in, to select and copy the text.
            edit->setFocusPolicy(Qt::ClickFocus);
            QPalette shown = edit->palette();
            shown.setColor(QPalette::Base, shown.color(QPalette::Window));
            edit->setPalette(shown);
        }
        if (c.limit > 0)
            limitLineEdit(edit, c.limit);
        tellRefusedTyping(edit);
        if (c.style & AlignRight)
            edit->setAlignment(Qt::AlignRight);
        else if (c.style & AlignCenter)
            edit->setAlignment(Qt::AlignHCenter);
        return edit;
    }
    case ControlKind::MultiEdit: {
        auto *edit = new MultiLineEdit(c.caption, parent);
        edit->setReadOnly(c.style & ReadOnly);
        // Tab goes on to the next control instead of putting a tab character into the text.
        edit->setTabChangesFocus(true);
        if (c.limit > 0)
            zui::limitPlainText(edit, c.limit);
        return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto *button = new QPushButton(c.caption, parent);
        button->setDefault(c.kind == ControlKind::DefPushButton);
        // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus
        // would then take Enter away from the dialog's default button.
        button->setAutoDefault(c.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(c.caption, parent);
    case ControlKind::RadioButton:
        return new QRadioButton(c.caption, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(c.caption, parent);
    case ControlKind::ComboBox:
    case ControlKind::DropList: {
        auto *combo = new QComboBox(parent);
        // The two kinds differ just in this: a ComboBox takes typed text, a DropList offers its
        // entries alone.
        combo->setEditable(c.kind == ControlKind::ComboBox);
        return combo;
    }
    case ControlKind::ListBox: {
        auto *list = new QListWidget(parent);
        list->setSortingEnabled(c.style & Sorted);
        return list;
    }
    case ControlKind::Picture: {
        auto *label = new QLabel(parent);
        label->setAlignment((c.style & CenterImage) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::Frame: {
        auto *frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return frame;
    }
    case ControlKind::Text3D: {
        auto *label = new Text3DLabel(parent);
        label->setCaption(c.caption);
        // A centred caption sets nothing here and keeps the alignment the label starts with.
        if (c.style & AlignRight)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (!(c.style & AlignCenter))
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case ControlKind::DataTable: {
        auto *table = new DataTable(parent);
        table->setReadOnly(c.style & ReadOnly);
        return table;
    }
    case ControlKind::MaskEdit: {
        auto *edit = new MaskEdit(parent);
        // For this kind the caption carries the input mask, not a text to show.
        edit->setMask(c.caption);
        edit->setMaxLength(c.limit);
        edit->setReadOnly(c.style & ReadOnly);
        edit->setUppercase(c.style & Uppercase);
        if (c.style & AlignRight)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c.style & AlignCenter)
            edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return edit;
    }
    case ControlKind::DateEdit: {
        auto *date = new DateEdit(parent);
        date->setReadOnly(c.style & ReadOnly);
        // The caption is read as a date; one that cannot be read leaves the field empty.
        if (!c.caption.isEmpty())
            date->setText(c.caption);
        return date;
    }
    case ControlKind::CurrencyEdit: {
        auto *money = new CurrencyEdit(parent);
        money->setReadOnly(c.style & ReadOnly);
        return money;
    }
    case ControlKind::PvComboBox: {
        auto *combo = new PvComboBox(parent);
        combo->setEditable(!(c.style & ReadOnly));
        return combo;
    }
    case ControlKind::PictureButton:
        return new PictureButton(c.caption, parent);
    case ControlKind::Line3D:
        return new Line3D(parent);
    case ControlKind::Dial:
        return new Dial(parent);
    case ControlKind::PvPicture: {
        auto *picture = new PvPicture(parent);
        picture->setStretch(!(c.style & CenterImage));
        return picture;
    }
    case ControlKind::Schedule:
        return new ScheduleControl(parent);
    case ControlKind::SpinButton: {
        // A horizontal up-down (arrows left and right) pages through records.
        if (c.style & HScroll)
            return new HorizontalUpDown(parent);
        auto *spin = new QSpinBox(parent);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        return spin;
    }
    default:
        return nullptr;
    }
}

// The order matters: a registered factory can replace a built-in kind, and one that returns
// nullptr hands the control back to makeStandard().
QWidget *DialogBuilder::create(const ControlResource &c, QWidget *parent)
{
    QWidget *w = nullptr;
    auto it = factories().constFind(int(c.kind));
    if (it != factories().constEnd())
        w = (*it)(c, parent);
    if (!w)
        w = makeStandard(c, parent);
    if (!w) {
        // A control kind no factory makes: an empty frame keeps its place,
        // so the layout of the dialog stays visible.
        auto *frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        w = frame;
    }
    // A control with a negative id gets no name, so control() cannot find it.
    if (c.id >= 0)
        w->setObjectName(QString::number(c.id));
    w->setFont(dialogFont());
    w->setGeometry(toPixels(c));
    if (c.style & Disabled)
        w->setEnabled(false);
    // This shuts out clicks as well as Tab, and it overrides the ClickFocus that makeStandard()
    // gives a read-only edit.
    if (c.style & NoTabStop)
        w->setFocusPolicy(Qt::NoFocus);
    // A child added to a host already on screen stays invisible until it is shown; under a hidden
    // host, show() lets it appear together with the host.
    if (c.style & Hidden)
        w->hide();
    else
        w->show();
    return w;
}

// The control must not be null. The last line serves widgets such as DateEdit and Dial through
// their "text" property; a control without one gives an empty string.
QString controlText(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->toPlainText();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    return control->property("text").toString();
}

// Through the property a DateEdit runs its own setText(), with the signals that brings. Dial's
// "text" can only be read, so setting it changes nothing.
void setControlText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else
        control->setProperty("text", text);
}

void DialogBuilder::build(QWidget *host, const DialogResource &resource)
{
    host->setFont(dialogFont());
    if (!resource.caption.isEmpty())
        host->setWindowTitle(resource.caption);
    // A resource without a full size leaves the host as large as it was.
    if (resource.cx > 0 && resource.cy > 0)
        host->resize(toPixels(resource.cx, resource.cy));
    // The order of the records counts: Qt's tab order follows the order of creation, and a later
    // control lies above an earlier one where they overlap.
    for (const ControlResource &c : resource.controls)
        create(c, host);
}

} // namespace zui
