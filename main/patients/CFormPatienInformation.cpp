#include "main/patients/CFormPatienInformation.h"

#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexView.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/patients/PatientIdentifier.h"
#include "shared/profile/ProfileFile.h"
#include "shared/suite/PhotoFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <optional>

using zui::ControlKind;

// Template 131. The labels stand left of their fields; the two required
// names are labelled in red. The lists' heights include their dropped part.
static const zui::DialogResource Patient131{
    131, QString(), 346, 271,
    {
        {-1, ControlKind::Static, QStringLiteral("Last Name"), 2, 26, 41, 8},
        {1043, ControlKind::MaskEdit, QString(), 44, 24, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("MI"), 2, 39, 41, 8},
        {1044, ControlKind::MaskEdit, QString(), 44, 37, 19, 11},
        {-1, ControlKind::Static, QStringLiteral("First Name"), 2, 51, 41, 8},
        {1045, ControlKind::MaskEdit, QString(), 44, 49, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Home\nAddress"), 2, 63, 41, 17},
        {1016, ControlKind::MultiEdit, QString(), 44, 61, 120, 31, zui::WantReturn | zui::VScroll, 250},
        {-1, ControlKind::Static, QStringLiteral("City"), 2, 95, 41, 8},
        {1048, ControlKind::MaskEdit, QString(), 44, 93, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("State"), 2, 108, 41, 8},
        {1047, ControlKind::MaskEdit, QString(), 44, 106, 74, 11, zui::Uppercase, 2},
        {-1, ControlKind::Static, QStringLiteral("Zip Code"), 2, 121, 41, 8},
        {1046, ControlKind::MaskEdit, QString(), 44, 119, 74, 12, zui::StyleNone, 5},
        {1066, ControlKind::MaskEdit, QString(), 123, 119, 41, 11, zui::StyleNone, 4},
        {-1, ControlKind::Static, QStringLiteral("Phone"), 2, 134, 41, 8},
        {1035, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 44, 132, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Pager"), 2, 147, 41, 8},
        {1039, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 44, 145, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Cell Phone"), 2, 159, 41, 8},
        {1041, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 44, 157, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("D.O.B."), 2, 172, 41, 8},
        {1333, ControlKind::DateEdit, QString(), 44, 170, 120, 11},
        {1038, ControlKind::MaskEdit, QStringLiteral("##/##/####"), 165, 169, 15, 12, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("SSN #"), 2, 185, 41, 8},
        {1034, ControlKind::MaskEdit, QStringLiteral("###-##-####"), 44, 183, 120, 12},
        {-1, ControlKind::Static, QStringLiteral("DL #"), 2, 198, 41, 8},
        {1040, ControlKind::MaskEdit, QString(), 44, 196, 120, 11, zui::StyleNone, 9},
        {-1, ControlKind::Static, QStringLiteral("Doctor"), 2, 213, 41, 8},
        {1101, ControlKind::PvComboBox, QString(), 44, 211, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Referral"), 2, 226, 41, 8},
        {1068, ControlKind::PvComboBox, QString(), 44, 224, 120, 12},
        {-1, ControlKind::Static, QStringLiteral("Occupation"), 170, 26, 48, 8},
        {1049, ControlKind::MaskEdit, QString(), 219, 24, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Employer"), 170, 39, 48, 8},
        {1050, ControlKind::MaskEdit, QString(), 219, 37, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Employer\nAddress"), 170, 52, 48, 17},
        {1024, ControlKind::MultiEdit, QString(), 219, 50, 120, 41, zui::WantReturn | zui::VScroll, 250},
        {-1, ControlKind::Static, QStringLiteral("Work Phone"), 170, 95, 48, 8},
        {1036, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 219, 93, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Work Ext."), 170, 108, 48, 8},
        {1037, ControlKind::MaskEdit, QString(), 219, 106, 48, 11, zui::StyleNone, 5},
        {-1, ControlKind::Static, QStringLiteral("Email"), 170, 121, 48, 8},
        {1065, ControlKind::MaskEdit, QString(), 219, 119, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Age"), 170, 134, 48, 8},
        {1042, ControlKind::MaskEdit, QStringLiteral("###"), 219, 132, 22, 11, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Sex"), 170, 147, 48, 8},
        {1072, ControlKind::ComboBox, QString(), 219, 145, 73, 79},
        {-1, ControlKind::Static, QStringLiteral("Marital Status"), 170, 161, 48, 8},
        {1071, ControlKind::ComboBox, QString(), 219, 159, 74, 103},
        {-1, ControlKind::Static, QStringLiteral("Emergency Contact"), 169, 177, 100, 8},
        {1067, ControlKind::MultiEdit, QString(), 169, 186, 163, 48, zui::WantReturn | zui::VScroll, 49},
        {1124, ControlKind::Edit, QString(), 321, 135, 18, 12, zui::Hidden},
        {1073, ControlKind::MultiEdit, QString(), 302, 151, 40, 22, zui::Hidden},
        {1017, ControlKind::Text3D, QStringLiteral("All the highlighted fields are mandatory"), 96, 12, 153, 11,
         zui::AlignCenter},
        {1029, ControlKind::Text3D, QStringLiteral("Patient Information"), 1, 0, 338, 12, zui::AlignCenter},
        {1053, ControlKind::PictureButton, QStringLiteral("Close"), 0, 238, 72, 26},
        {1026, ControlKind::PictureButton, QStringLiteral("New"), 91, 238, 72, 26},
        {1054, ControlKind::PictureButton, QStringLiteral("Delete"), 182, 238, 72, 26},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 273, 238, 72, 26},
    }};

// What the form listens to: control, event, handler.
enum class CFormPatienInformation::Event {
    ButtonUp,       // a picture button or a masked field: mouse button released over it
    KeyDown,        // a list: key down (key code, shift)
    SelChange,      // a list: the chosen entry changed
    FocusLeft,      // a list: the keyboard focus left it
    TextChange,     // a masked field: the user changed its text
    DatePicked,     // the date picker: the user changed the date
    DateChange,     // the date picker: any change of its date
    EditChange,     // a plain edit: its text changed
};

struct CFormPatienInformation::EventEntry
{
    int id;
    Event event;
    void (CFormPatienInformation::*handler)();
    void (CFormPatienInformation::*keyHandler)(int &, int &) = nullptr;
};

using F = CFormPatienInformation;
const CFormPatienInformation::EventEntry CFormPatienInformation::s_events[] = {
    {1026, Event::ButtonUp, &F::OnNew},
    {1053, Event::ButtonUp, &F::OnClose},
    {1052, Event::ButtonUp, &F::OnSave},
    {1054, Event::ButtonUp, &F::OnDelete},
    {1068, Event::KeyDown, nullptr, &F::OnReferralKeyDown},
    {1068, Event::SelChange, &F::OnReferralSelected},
    {1068, Event::FocusLeft, &F::OnReferralLeft},
    {1101, Event::SelChange, &F::OnDoctorSelected},
    {1101, Event::KeyDown, nullptr, &F::OnDoctorKeyDown},
    {1101, Event::FocusLeft, &F::OnDoctorLeft},
    {1038, Event::TextChange, &F::OnBirthDateText},
    {1333, Event::DatePicked, &F::OnBirthDatePicked},
    {1333, Event::DateChange, &F::OnModified},
    {1034, Event::ButtonUp, &F::OnModified},
    {1035, Event::ButtonUp, &F::OnModified},
    {1036, Event::ButtonUp, &F::OnModified},
    {1037, Event::ButtonUp, &F::OnModified},
    {1038, Event::ButtonUp, &F::OnModified},
    {1039, Event::ButtonUp, &F::OnModified},
    {1040, Event::ButtonUp, &F::OnModified},
    {1041, Event::ButtonUp, &F::OnModified},
    {1042, Event::ButtonUp, &F::OnModified},
    {1043, Event::ButtonUp, &F::OnModified},
    {1044, Event::ButtonUp, &F::OnModified},
    {1045, Event::ButtonUp, &F::OnModified},
    {1046, Event::ButtonUp, &F::OnModified},
    {1047, Event::ButtonUp, &F::OnModified},
    {1048, Event::ButtonUp, &F::OnModified},
    {1049, Event::ButtonUp, &F::OnModified},
    {1050, Event::ButtonUp, &F::OnModified},
    {1065, Event::ButtonUp, &F::OnModified},
    {1066, Event::ButtonUp, &F::OnModified},
    {1016, Event::EditChange, &F::OnModified},
    {1024, Event::EditChange, &F::OnModified},
    {1067, Event::EditChange, &F::OnModified},
    {1073, Event::EditChange, &F::OnModified},
    {1071, Event::SelChange, &F::OnModified},
    {1072, Event::SelChange, &F::OnModified},
};

// The form setting its own controls: their change notifications are no
// change of the user's.
class CFormPatienInformation::ProgramChange
{
public:
    explicit ProgramChange(CFormPatienInformation *form) : m_form(form) { ++m_form->m_nProgramChange; }
    ~ProgramChange() { --m_form->m_nProgramChange; }
    ProgramChange(const ProgramChange &) = delete;
    ProgramChange &operator=(const ProgramChange &) = delete;

private:
    CFormPatienInformation *m_form;
};

namespace {

const QString PatientTable = QStringLiteral("PatientInformation");
const QString BlankSSN = QStringLiteral("   -  -    ");

const QStringList SexEntries = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknown")};
const QStringList MaritalEntries = {QStringLiteral("Single"),   QStringLiteral("Married"),
                                    QStringLiteral("Divorced"), QStringLiteral("Legally Seperated"),
                                    QStringLiteral("Widowed"),  QStringLiteral("Other")};

// The fields shown in a text control of their own, by column.
struct TextField
{
    int column;
    int id;
};
const TextField TextFields[] = {
    {CFormPatienInformation::ColLastName, 1043},        {CFormPatienInformation::ColMI, 1044},
    {CFormPatienInformation::ColFirstName, 1045},       {CFormPatienInformation::ColHomeAddress, 1016},
    {CFormPatienInformation::ColCity, 1048},            {CFormPatienInformation::ColState, 1047},
    {CFormPatienInformation::ColZipCode, 1046},         {CFormPatienInformation::ColZipExt, 1066},
    {CFormPatienInformation::ColHomePhone, 1035},       {CFormPatienInformation::ColSSN, 1034},
    {CFormPatienInformation::ColDriverLicense, 1040},   {CFormPatienInformation::ColEmail, 1065},
    {CFormPatienInformation::ColAge, 1042},             {CFormPatienInformation::ColOccupation, 1049},
    {CFormPatienInformation::ColEmployer, 1050},        {CFormPatienInformation::ColEmployerAddress, 1024},
    {CFormPatienInformation::ColWorkPhone, 1036},       {CFormPatienInformation::ColWorkExt, 1037},
    {CFormPatienInformation::ColEmergencyContact, 1067}, {CFormPatienInformation::ColPager, 1039},
    {CFormPatienInformation::ColCellPhone, 1041},       {CFormPatienInformation::ColEntryDate, 1124},
    {CFormPatienInformation::ColNote, 1073},
};

// The entry whose text, upper-cased, is the value upper-cased; -1 for none.
int entryOf(const QComboBox *list, const QString &value)
{
    const QString wanted = value.toUpper();
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).toUpper() == wanted)
            return i;
    return -1;
}

void selectListEntry(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    if (index < 0 && list->isEditable())
        list->setEditText(QString());
}

// The pictures of the four buttons, drawn at 24 x 24.
QPixmap buttonPicture(int id)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case CFormPatienInformation::IDC_CLOSE: {
        // A door with an arrow leading out.
        p.setPen(QPen(QColor(90, 70, 50), 1.5));
        p.setBrush(QColor(196, 160, 110));
        p.drawRect(QRectF(3.5, 2.5, 11, 19));
        p.setPen(QPen(QColor(30, 90, 160), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(10, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
        break;
    }
    case CFormPatienInformation::IDC_NEW: {
        // A blank sheet with a green plus.
        QPainterPath sheet;
        sheet.moveTo(4.5, 2.5);
        sheet.lineTo(14.5, 2.5);
        sheet.lineTo(19.5, 7.5);
        sheet.lineTo(19.5, 21.5);
        sheet.lineTo(4.5, 21.5);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(110, 110, 120), 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.setPen(QPen(QColor(30, 150, 60), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 10), QPointF(12, 18));
        p.drawLine(QPointF(8, 14), QPointF(16, 14));
        break;
    }
    case CFormPatienInformation::IDC_DELETE:
        // A red cross.
        p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
        break;
    case CFormPatienInformation::IDC_SAVE:
        // A disk.
        p.setPen(QPen(QColor(20, 50, 100), 1));
        p.setBrush(QColor(40, 90, 170));
        p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 2.5, 11, 7));
        p.setBrush(QColor(200, 200, 205));
        p.drawRect(QRectF(6.5, 13.5, 11, 8));
        break;
    default:
        break;
    }
    return pm;
}

} // namespace

const QStringList &CFormPatienInformation::columnNames()
{
    // The profile carries the first 28 columns in the same order.
    static const QStringList names = zshared::ProfileFile::patientColumns()
                                     + QStringList{QStringLiteral("EntryDate"), QStringLiteral("Note")};
    return names;
}

CFormPatienInformation::CFormPatienInformation()
{
    for (int c = 0; c < ColumnCount; ++c)
        m_values << QString();
}

CFormPatienInformation::~CFormPatienInformation() = default;

// ---- set-up

void CFormPatienInformation::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Patient131);

    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Last Name") || label->text() == QLatin1String("First Name")) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            QPalette red = label->palette();
            red.setColor(QPalette::WindowText, QColor(200, 0, 0));
            label->setPalette(red);
        }
    }
    auto *mandatory = zui::control<zui::Text3DLabel>(this, IDC_MANDATORY);
    mandatory->setTextColor(QColor(200, 0, 0));
    mandatory->setBold(true);
    auto *title = zui::control<zui::Text3DLabel>(this, IDC_TITLE);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    arial.setBold(true);
    title->setFont(arial);
    title->hide();

    // The age follows from the date of birth: shown on grey, not typed.
    QLineEdit *age = zui::control<zui::MaskEdit>(this, IDC_AGE)->lineEdit();
    QPalette grey = age->palette();
    grey.setColor(QPalette::Base, QColor(212, 212, 212));
    age->setPalette(grey);

    // A list is as high as its field; the template's height held its dropped part.
    for (int id : {IDC_SEX, IDC_MARITAL}) {
        QWidget *list = Control(id);
        list->resize(list->width(), zui::DialogBuilder::toPixels(0, 0, 0, 12).height());
    }
    for (int id : {IDC_CLOSE, IDC_NEW, IDC_DELETE, IDC_SAVE})
        zui::control<zui::PictureButton>(this, id)->setPicture(buttonPicture(id));

    SexList()->setInsertPolicy(QComboBox::NoInsert);
    MaritalList()->setInsertPolicy(QComboBox::NoInsert);
    {
        ProgramChange change(this);
        SexList()->clear();
        SexList()->addItems(SexEntries);
        selectListEntry(SexList(), -1);
    }
    ConnectEvents();
}

void CFormPatienInformation::ConnectEvents()
{
    for (const EventEntry &e : s_events) {
        QWidget *w = Control(e.id);
        const auto handler = [this, h = e.handler] { (this->*h)(); };
        switch (e.event) {
        case Event::ButtonUp:
            if (auto *button = qobject_cast<zui::PictureButton *>(w))
                connect(button, &zui::PictureButton::mouseUp, this, handler);
            else if (auto *mask = qobject_cast<zui::MaskEdit *>(w))
                connect(mask, &zui::MaskEdit::mouseUp, this, handler);
            break;
        case Event::KeyDown:
            connect(qobject_cast<zui::PvComboBox *>(w), &zui::PvComboBox::keyDown, this,
                    [this, h = e.keyHandler](int &keyCode, int &shift) { (this->*h)(keyCode, shift); });
            break;
        case Event::SelChange:
            if (auto *list = qobject_cast<zui::PvComboBox *>(w))
                connect(list, &zui::PvComboBox::selectionChanged, this, handler);
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                connect(combo, &QComboBox::activated, this, handler);
            break;
        case Event::FocusLeft:
            connect(qobject_cast<zui::PvComboBox *>(w), &zui::PvComboBox::focusLeft, this, handler);
            break;
        case Event::TextChange:
            connect(qobject_cast<zui::MaskEdit *>(w), &zui::MaskEdit::changed, this, handler);
            break;
        case Event::DatePicked:
            connect(qobject_cast<zui::DateEdit *>(w), &zui::DateEdit::dateChanged, this, handler);
            break;
        case Event::DateChange:
            connect(qobject_cast<zui::DateEdit *>(w), &zui::DateEdit::changed, this, handler);
            break;
        case Event::EditChange:
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                connect(plain, &QPlainTextEdit::textChanged, this, handler);
            break;
        }
    }
}

void CFormPatienInformation::Initialize(CHalvexDoc *document)
{
    CHostedForm::Initialize(document);
    ProgramChange change(this);

    // Doctors: the staff titled Doctor, as "Last, First MI".
    Doctors()->clear();
    m_nDoctorIndex = -5;
    if (const CHalvexView *view = GetMainView())
        for (const QString &name : view->EmployeeList.NamesWithTitle(QStringLiteral("doctor")))
            Doctors()->addItem(name);

    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        FillReferralList(db);
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("error in setting up the doctor list"));
        throw;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions - setting up the doctor list -"));
        return;
    }

    MaritalList()->clear();
    MaritalList()->addItems(MaritalEntries);
    selectListEntry(MaritalList(), -1);
}

void CFormPatienInformation::FillReferralList(zdb::Database &db)
{
    ProgramChange change(this);
    zui::PvComboBox *list = Referrals();
    list->clear();
    zdb::Recordset rows = db.openTable(QStringLiteral("Referrals"));
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        const QString source = rows.text(QStringLiteral("Source"));
        if (!source.isEmpty())
            list->addItem(source);
    }
    m_nReferralIndex = -5;
    m_values[ColReferralSource].clear();
}

// ---- controls and fields

QWidget *CFormPatienInformation::Control(int id) const
{
    return zui::control<QWidget>(this, id);
}

zui::PvComboBox *CFormPatienInformation::Doctors() const
{
    return zui::control<zui::PvComboBox>(this, IDC_DOCTOR);
}

zui::PvComboBox *CFormPatienInformation::Referrals() const
{
    return zui::control<zui::PvComboBox>(this, IDC_REFERRAL);
}

zui::DateEdit *CFormPatienInformation::BirthDate() const
{
    return zui::control<zui::DateEdit>(this, IDC_DOB);
}

QComboBox *CFormPatienInformation::SexList() const
{
    return zui::control<QComboBox>(this, IDC_SEX);
}

QComboBox *CFormPatienInformation::MaritalList() const
{
    return zui::control<QComboBox>(this, IDC_MARITAL);
}

void CFormPatienInformation::TakeFields()
{
    for (const TextField &f : TextFields)
        m_values[f.column] = zui::controlText(Control(f.id));
    m_values[ColState] = m_values.at(ColState).toUpper();
    m_values[ColDateOfBirth] = BirthDate()->text();
    m_values[ColSex] = SexList()->currentText();
    m_values[ColMaritalStatus] = MaritalList()->currentText();
    // The lists give their chosen entry; a typed text that is no entry is
    // not taken (leaving the field puts the chosen entry back).
    const auto chosen = [](const zui::PvComboBox *list) {
        const int i = list->currentIndex();
        return i >= 0 ? list->itemText(i) : QString();
    };
    m_values[ColDoctor] = chosen(Doctors());
    m_values[ColReferralSource] = chosen(Referrals());
    m_values[ColCountry].clear();
}

void CFormPatienInformation::ShowFields()
{
    ProgramChange change(this);
    for (const TextField &f : TextFields)
        zui::setControlText(Control(f.id), m_values.at(f.column));
    BirthDate()->setText(m_values.at(ColDateOfBirth));
    zui::control<zui::MaskEdit>(this, IDC_DOBTEXT)->setText(m_values.at(ColDateOfBirth));
}

void CFormPatienInformation::EmptyFields()
{
    for (QString &value : m_values)
        value.clear();
    ProgramChange change(this);
    BirthDate()->clear();
    TakeLoadedValues();
}

void CFormPatienInformation::TakeLoadedValues()
{
    m_strLoadedLast = m_values.at(ColLastName);
    m_strLoadedFirst = m_values.at(ColFirstName);
    m_strLoadedMI = m_values.at(ColMI);
    m_strLoadedDOB = m_values.at(ColDateOfBirth);
    m_strLoadedSSN = m_values.at(ColSSN);
}

void CFormPatienInformation::SelectLists(bool doctorSexMarital)
{
    ProgramChange change(this);
    if (doctorSexMarital) {
        selectListEntry(SexList(), entryOf(SexList(), m_values.at(ColSex)));
        selectListEntry(MaritalList(), entryOf(MaritalList(), m_values.at(ColMaritalStatus)));
        SelectEntry(Doctors(), Doctors()->findItem(m_values.at(ColDoctor), 0, 0, Qt::CaseSensitive));
    }
    SelectEntry(Referrals(), Referrals()->findItem(m_values.at(ColReferralSource), 0, 0, Qt::CaseSensitive));
}

void CFormPatienInformation::SelectEntry(zui::PvComboBox *list, int index)
{
    if (index < 0 || index >= list->count())
        index = -1;
    list->setCurrentIndex(index);
    // The same entry again leaves a typed text in the field: put the entry's back.
    list->setText(index >= 0 ? list->itemText(index) : QString());
    const int remembered = index >= 0 ? index : -5;
    const QString text = index >= 0 ? list->itemText(index) : QString();
    if (list == Doctors()) {
        m_nDoctorIndex = remembered;
        m_values[ColDoctor] = text;
    } else {
        m_nReferralIndex = remembered;
        m_values[ColReferralSource] = text;
    }
}

// ---- the form contract

void CFormPatienInformation::SetupID(const QString &patientId)
{
    ProgramChange change(this);
    EmptyFields();
    m_bNewPatient = true;

    if (patientId.isEmpty() || patientId == QLatin1String(" ")) {
        // A new record; the doctor, sex and marital lists keep what they show.
        SelectLists(false);
        ShowFields();
        m_bModified = false;
        return;
    }

    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        zdb::Recordset row = db.findRows(PatientTable, QStringLiteral("ID"), patientId);
        if (!row.isEOF()) {
            for (int c = 0; c < ColumnCount; ++c)
                if (c != ColCountry)
                    m_values[c] = row.text(columnNames().at(c));
            m_values[ColState] = m_values.at(ColState).toUpper();
            m_values[ColDoctor] = ztext::withoutTrailingBlanks(m_values.at(ColDoctor));
        }
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("exceptions - SetupID -"));
        return;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions - SetupID -"));
        return;
    }

    if (m_values.at(ColSSN) == BlankSSN)
        m_values[ColSSN].clear();
    SelectLists(true);
    ShowFields();
    // A save takes the date of birth as the picker shows it ("03/05/1980"
    // for a stored "3/5/1980"): compare with that, not with the stored text.
    if (!BirthDate()->text().isEmpty())
        m_values[ColDateOfBirth] = BirthDate()->text();
    TakeLoadedValues();
    m_bNewPatient = false;
    m_bModified = false;
    update();
}

void CFormPatienInformation::SaveChangesPrompt()
{
    if (m_bModified
        && zui::messageBox(QStringLiteral("Save changes to patient information ?"), zui::MbYesNo | zui::MbIconQuestion)
               == zui::IdYes)
        OnSave();
    m_bModified = false;
}

// ---- commands

void CFormPatienInformation::OnNew()
{
    ProgramChange change(this);
    EmptyFields();
    zui::control<zui::MaskEdit>(this, IDC_DOBTEXT)->clear();
    selectListEntry(SexList(), -1);
    selectListEntry(MaritalList(), -1);
    SelectEntry(Doctors(), -1);
    SelectEntry(Referrals(), -1);
    if (CHalvexView *view = GetMainView())
        view->SelectNoPatient();
    ShowFields();
    m_bNewPatient = true;
}

void CFormPatienInformation::OnSave()
{
    try {
        TakeFields();
        if (m_values.at(ColLastName).isEmpty() || m_values.at(ColFirstName).isEmpty()) {
            zui::messageBox(QStringLiteral("Please fill out all the highlighted fields."));
            return;
        }
        if (Add() != AddGoOn)
            return;
        if (!Save(m_bNewPatient))
            return;
        TakeLoadedValues();
        if (CHalvexApp *app = GetApp())
            app->WriteNetworkFlag(QStringLiteral("1"));
        update();
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions - Save -"));
    }
}

void CFormPatienInformation::OnClose()
{
    SaveChangesPrompt();
    m_bNewPatient = false;
    hide();
}

void CFormPatienInformation::OnDelete()
{
    TakeFields();
    const CHalvexView *view = GetMainView();
    if (m_values.at(ColLastName).isEmpty() || m_values.at(ColFirstName).isEmpty() || !view
        || !view->IsPatientSelected()) {
        zui::messageBox(QStringLiteral("Must have a proper record with first and last name to delete"));
        return;
    }
    QApplication::beep();
    CDlgPassword password(this);
    password.m_strMessage = QStringLiteral("This command will permanently remove a patient record from the "
                                           "database.\n\n Need to have Administrative access level to proceed.");
    password.m_strPassword.clear();
    if (password.DoModal() != zui::IdOk)
        return;
    CHalvexApp *app = GetApp();
    if (!app || !app->CheckErasePassword(password.m_strPassword)) {
        zui::messageBox(QStringLiteral("Need a proper password to proceed."));
        return;
    }
    try {
        Delete();
        OnNew();
        app->WriteNetworkFlag(QStringLiteral("1"));
        zui::messageBox(QStringLiteral("Record deleted."));
    } catch (const std::exception &) {
        // Delete has told the user.
    }
}

// ---- table operations

QString CFormPatienInformation::MakePatientID(zdb::Database &db, QString *problem)
{
    if (m_values.at(ColLastName).isEmpty()) {
        *problem = QStringLiteral("Please enter a Last name");
        return {};
    }
    if (m_values.at(ColFirstName).isEmpty()) {
        *problem = QStringLiteral("Please enter a First name");
        return {};
    }
    const QString id = zshared::PatientIdentifier::takeNew(db, m_values.at(ColLastName), m_values.at(ColFirstName));
    if (id.isEmpty())
        *problem = QStringLiteral("Erro in creating new ID");
    return id;
}

int CFormPatienInformation::Add()
{
    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        const QString ssn = m_values.at(ColSSN);
        if (!ssn.isEmpty() && ssn != m_strLoadedSSN) {
            // A new number decides alone.
            if (!db.findRows(PatientTable, QStringLiteral("SocialSecurityNumber"), ssn).isEmpty()) {
                zui::messageBox(QStringLiteral("A record with the same social security number already exists"));
                return AddDuplicate;
            }
            return AddGoOn;
        }
        const QString last = m_values.at(ColLastName);
        const QString first = m_values.at(ColFirstName);
        const QString mi = m_values.at(ColMI);
        const QString dob = m_values.at(ColDateOfBirth);
        if (last == m_strLoadedLast && mi == m_strLoadedMI && first == m_strLoadedFirst && dob == m_strLoadedDOB)
            return AddGoOn;

        zdb::Recordset rows = db.findRows(PatientTable, QStringLiteral("LastName"), last, QStringLiteral("LastName"));
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            if (rows.isNull(QStringLiteral("FirstName")) || rows.isNull(QStringLiteral("DateofBirth"))
                || rows.text(QStringLiteral("FirstName")) != first || rows.text(QStringLiteral("DateofBirth")) != dob)
                continue;
            if (rows.text(QStringLiteral("MI")) == mi) {
                zui::messageBox(QStringLiteral("A record with the same Last, first, MI and DOB already exists"));
                return AddDuplicate;
            }
            QApplication::beep();
            if (zui::messageBox(QStringLiteral("A record with the same Last, first,and DOB already exists.\nThe new "
                                               "record is only different in MI.\nDo you wish to Add in as a new "
                                               "patient ?"),
                                zui::MbYesNo | zui::MbIconQuestion)
                != zui::IdYes)
                return AddDeclined;
            m_bNewPatient = true;
            return AddGoOn;
        }
        return AddGoOn;
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("Error in Add "));
        throw;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions - Add "));
        throw;
    }
}

bool CFormPatienInformation::Save(bool newPatient)
{
    CHalvexView *view = GetMainView();
    try {
        TakeFields();
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        QVariantList values;
        // Empty fields are stored as empty text, never as NULL.
        for (const QString &value : std::as_const(m_values))
            values << (value.isNull() ? QStringLiteral("") : value);

        if (newPatient) {
            // The raised counter and the row are stored together or not at
            // all: no other workstation can take the same number meanwhile.
            QString problem;
            QString id;
            const QDateTime entered(Today(), QTime(0, 0));
            {
                zdb::Transaction transaction(db);
                id = MakePatientID(db, &problem);
                if (!id.isEmpty()) {
                    values[ColID] = id;
                    values[ColEntryDate] = entered;
                    db.addRow(PatientTable, columnNames(), values);
                    transaction.commit();
                }
            }
            if (id.isEmpty()) {
                zui::messageBox(problem);
                return false;
            }
            m_values[ColID] = id;
            m_values[ColEntryDate] = zdb::dateToText(entered);
            ProgramChange change(this);
            zui::setControlText(Control(IDC_ENTRYDATE), m_values.at(ColEntryDate));
        } else {
            if (m_values.at(ColEntryDate).isEmpty())
                values[ColEntryDate] = QDateTime::currentDateTime();
            zdb::Transaction transaction(db);
            zdb::Recordset row = db.findRows(PatientTable, QStringLiteral("ID"), m_values.at(ColID));
            if (row.isEOF())
                throw zdb::DbError(zdb::DbError::RowGone, QStringLiteral("The patient's row was not found."));
            row.setValues(columnNames(), values);
            row.update();
            transaction.commit();
        }

        m_bModified = false;
        m_bNewPatient = false;
        if (view)
            view->FillPatientList(m_values.at(ColID));
        return true;
    } catch (const zdb::DbError &e) {
        if (e.code() == zdb::DbError::RowGone) {
            // Another workstation deleted the patient: nothing is written, and
            // the user must know the changes went nowhere.
            zui::messageBox(QStringLiteral("This patient's record is no longer in the database; it may have been "
                                           "deleted at another workstation.\nThe changes were not saved."));
            return false;
        }
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("Error in Save routine"));
        throw;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions - in Save routine -"));
        throw;
    }
}

namespace {

// The patient's photo folder: its pictures go, then the folder
// when nothing else is left in it. An identifier that would name a folder
// anywhere else is left alone.
void removePhotoFolder(const QString &folder, const QString &patientId)
{
    if (patientId.isEmpty() || patientId.contains(QLatin1Char('/')) || patientId.contains(QLatin1Char('\\'))
        || patientId == QLatin1String(".") || patientId == QLatin1String(".."))
        return;
    QDir images(zshared::photoFolder(folder));
    QDir photos(images.filePath(patientId));
    if (!photos.exists())
        return;
    const QFileInfoList pictures =
        photos.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &picture : pictures) {
        QFile::setPermissions(picture.filePath(), QFile::permissions(picture.filePath()) | QFileDevice::ReadOwner
                                                      | QFileDevice::WriteOwner);
        QFile::remove(picture.filePath());
    }
    images.rmdir(patientId);
}

} // namespace

void CFormPatienInformation::Delete()
{
    CHalvexView *view = GetMainView();
    if (!view || !view->IsPatientSelected())
        return;
    const QString id = view->currentPatientId;
    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        {
            // Every row of the patient goes, or none does.
            zdb::Transaction transaction(db);
            db.deleteRows(QStringLiteral("ChargesHistory"), QStringLiteral("ID"), id);
            db.deleteRows(QStringLiteral("PatientFinancial"), QStringLiteral("Patient ID"), id);
            db.deleteRows(QStringLiteral("FinancialCompanies"), QStringLiteral("Patient ID"), id);
            db.deleteRows(QStringLiteral("VisitHistory"), QStringLiteral("ID"), id);
            db.deleteRows(QStringLiteral("VisitInformation"), QStringLiteral("ID"), id);
            db.exec(QStringLiteral("DELETE FROM \"PatientInformation\" WHERE _rowid_ = (SELECT _rowid_ FROM "
                                   "\"PatientInformation\" WHERE \"ID\" = ? ORDER BY _rowid_ LIMIT 1)"),
                    {id});
            transaction.commit();
        }
        // The pictures only once the rows are gone for good.
        removePhotoFolder(CHalvexApp::CurrentDataFolder(), id);
        zdb::Recordset count = db.query(QStringLiteral("SELECT COUNT(*) FROM \"PatientInformation\""));
        view->patientCount = count.value(0).toInt();
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("Error in Delete --Form Patient Info-- routine"));
        throw;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions in Delete --Form Patient Info-- routine"));
        throw;
    }
    view->RemovePatient(id);
}

// ---- events

void CFormPatienInformation::OnModified()
{
    if (m_nProgramChange == 0)
        m_bModified = true;
}

void CFormPatienInformation::OnReferralKeyDown(int &keyCode, int &)
{
    zui::PvComboBox *list = Referrals();
    const QString text = list->text();
    const int entry = list->findItem(text, 0, 0, Qt::CaseSensitive);
    m_bNewReferral = entry < 0;
    if (keyCode != zui::VirtualKey::Return)
        return;
    keyCode = 0;
    if (entry >= 0) {
        SelectEntry(list, entry);
        OnModified();
        return;
    }
    // An empty text is no source.
    if (text.isEmpty())
        return;
    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        db.addRow(QStringLiteral("Referrals"), {QStringLiteral("Source")}, {text});
        FillReferralList(db);
        SelectEntry(list, list->findItem(text, 0, 0, Qt::CaseSensitive));
        m_bNewReferral = false;
        OnModified();
    } catch (const zdb::DbError &e) {
        zui::messageBox(zdb::ComErrorText(e));
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions - referral source keydown-"));
    }
}

void CFormPatienInformation::OnReferralSelected()
{
    const int i = Referrals()->currentIndex();
    m_nReferralIndex = i >= 0 ? i : -5;
    m_values[ColReferralSource] = i >= 0 ? Referrals()->itemText(i) : QString();
    OnModified();
}

void CFormPatienInformation::OnReferralLeft()
{
    zui::PvComboBox *list = Referrals();
    const QString text = list->text();
    m_bNewReferral = list->findItem(text, 0, 0, Qt::CaseSensitive) < 0;
    if (m_bNewReferral && !text.isEmpty())
        zui::messageBox(QStringLiteral("This is a new referral source entry.  \nPlease retype the information and "
                                       "press ENTER to add it to the list."));
    ProgramChange change(this);
    SelectEntry(list, m_nReferralIndex);
}

void CFormPatienInformation::OnDoctorSelected()
{
    const int i = Doctors()->currentIndex();
    m_nDoctorIndex = i >= 0 ? i : -5;
    m_values[ColDoctor] = i >= 0 ? Doctors()->itemText(i) : QString();
    OnModified();
}

void CFormPatienInformation::OnDoctorKeyDown(int &keyCode, int &)
{
    if (keyCode != zui::VirtualKey::Return)
        return;
    keyCode = 0;
    const int entry = Doctors()->findItem(Doctors()->text(), 0, 0, Qt::CaseSensitive);
    if (entry < 0)
        return;
    SelectEntry(Doctors(), entry);
    OnModified();
}

void CFormPatienInformation::OnDoctorLeft()
{
    ProgramChange change(this);
    SelectEntry(Doctors(), m_nDoctorIndex);
}

// ---- date of birth and age

QDate CFormPatienInformation::Today() const
{
    return QDate::currentDate();
}

int CFormPatienInformation::AgeOn(const QDate &birth, const QDate &today)
{
    int age = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    return age;
}

void CFormPatienInformation::ShowAge(const QDate &birth)
{
    m_values[ColAge] = QString::number(AgeOn(birth, Today()));
    ProgramChange change(this);
    zui::setControlText(Control(IDC_AGE), m_values.at(ColAge));
}

void CFormPatienInformation::InvalidBirthDate(bool clearPicker)
{
    m_values[ColAge].clear();
    m_values[ColDateOfBirth].clear();
    {
        ProgramChange change(this);
        zui::setControlText(Control(IDC_AGE), QString());
        zui::setControlText(Control(IDC_DOBTEXT), QString());
        if (clearPicker)
            BirthDate()->clear();
    }
    zui::messageBox(QStringLiteral(" Invalid date entered. Please reenter a proper date "));
}

void CFormPatienInformation::OnBirthDatePicked()
{
    TakeFields();
    const QDate birth = BirthDate()->value();
    if (!birth.isValid()) {
        // Emptied by the user (to type another): no age, and nothing to complain of.
        m_values[ColAge].clear();
        ProgramChange change(this);
        zui::setControlText(Control(IDC_AGE), QString());
        zui::setControlText(Control(IDC_DOBTEXT), QString());
        return;
    }
    if (birth.year() <= 0 || birth.year() >= Today().year()) {
        InvalidBirthDate(true);
        return;
    }
    {
        ProgramChange change(this);
        zui::setControlText(Control(IDC_DOBTEXT), BirthDate()->text());
    }
    ShowAge(birth);
}

void CFormPatienInformation::OnBirthDateText()
{
    TakeFields();
    const QDate birth = QDate::fromString(zui::controlText(Control(IDC_DOBTEXT)), QStringLiteral("MM/dd/yyyy"));
    if (!birth.isValid() || birth.year() <= 0 || birth.year() >= Today().year()) {
        InvalidBirthDate(false);
        return;
    }
    ShowAge(birth);
}
