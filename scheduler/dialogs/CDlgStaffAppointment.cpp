#include "scheduler/dialogs/CDlgStaffAppointment.h"

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/PatientReports.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "platform/ui/WindowOwner.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using zui::ControlKind;
using AppointmentLists::PatientListRow;

// Template 144.
static const zui::DialogResource Staff144{
    144, QString(), 310, 244,
    {
        {1118, ControlKind::Text3D, QString(), 7, 5, 296, 14},
        {-1, ControlKind::Static, QStringLiteral("Patient :"), 7, 27, 50, 8},
        {1001, ControlKind::PvComboBox, QString(), 62, 25, 146, 12, zui::ReadOnly},
        {1055, ControlKind::PushButton, QStringLiteral("New/Add/Modify Patients"), 212, 24, 91, 14},
        {-1, ControlKind::Static, QStringLiteral("Patient Phone :  "), 7, 44, 55, 8},
        {1048, ControlKind::Edit, QString(), 62, 42, 80, 12},
        {-1, ControlKind::Static, QStringLiteral("Appointment: Type"), 150, 44, 66, 8},
        {1113, ControlKind::DropList, QString(), 218, 42, 85, 12},
        {-1, ControlKind::Static, QStringLiteral("Date  :"), 7, 61, 50, 8},
        {1010, ControlKind::DateEdit, QString(), 62, 59, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Start Time  :"), 140, 61, 45, 8},
        {1117, ControlKind::DropList, QString(), 187, 59, 58, 12},
        {-1, ControlKind::Static, QStringLiteral("Duration :"), 7, 78, 50, 8},
        {1116, ControlKind::DropList, QString(), 62, 76, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Reason for Appointment :"), 7, 95, 120, 8},
        {1122, ControlKind::MultiEdit, QString(), 7, 105, 296, 38, zui::WantReturn | zui::VScroll, 254},
        {-1, ControlKind::Static, QStringLiteral("Comments: "), 7, 148, 120, 8},
        {1108, ControlKind::MultiEdit, QString(), 7, 158, 296, 38, zui::WantReturn | zui::VScroll, 254},
        {1012, ControlKind::CheckBox, QStringLiteral("Checked In"), 7, 202, 60, 10},
        {1013, ControlKind::CheckBox, QStringLiteral("Confirmed"), 75, 202, 60, 10},
        {1014, ControlKind::CheckBox, QStringLiteral("Canceled"), 143, 202, 60, 10},
        {1047, ControlKind::MultiEdit, QString(), 7, 200, 109, 21, zui::Hidden | zui::WantReturn},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 7, 200, 10, 10, zui::Hidden | zui::Disabled},
        {1052, ControlKind::PushButton, QStringLiteral("Save"), 7, 222, 50, 15},
        {1066, ControlKind::PushButton, QStringLiteral("Delete"), 63, 222, 50, 15},
        {1053, ControlKind::PushButton, QStringLiteral("Print/Email"), 119, 222, 55, 15},
        {1054, ControlKind::PushButton, QStringLiteral("View Profile"), 180, 222, 55, 15},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 253, 222, 50, 15},
    }};

using D = CDlgStaffAppointment;
const zui::EventTable<D> D::Events{
    {D::IDC_PATIENT, &zui::PvComboBox::selectionChanged, &D::OnSelChangePatient},
    {D::IDC_TYPE, &QComboBox::currentIndexChanged, &D::OnSelChangeType},
    {D::IDC_DATE, &zui::DateEdit::dateChanged, &D::OnChangeDate},
    {D::IDC_START, &QComboBox::currentIndexChanged, &D::OnChangeStartTime},
    {D::IDC_DURATION, &QComboBox::currentIndexChanged, &D::OnChangeDuration},
    {D::IDC_CHECKEDIN, &QCheckBox::clicked, &D::OnStateClicked},
    {D::IDC_CONFIRMED, &QCheckBox::clicked, &D::OnStateClicked},
    {D::IDC_CANCELED, &QCheckBox::clicked, &D::OnCanceledClicked},
    {D::IDC_SAVE, &QPushButton::clicked, &D::OnSave},
    {D::IDC_DELETE, &QPushButton::clicked, &D::OnDelete},
    {D::IDC_NEWPATIENT, &QPushButton::clicked, &D::OnNewPatient},
    {D::IDC_PROFILE, &QPushButton::clicked, &D::OnPatientProfile},
    {D::IDC_CARD, &QPushButton::clicked, &D::OnAppointmentCard},
    {D::IDC_CLOSE, &QPushButton::clicked, &D::OnCancel},
};

CDlgStaffAppointment::CDlgStaffAppointment()
    : CDlgStaffAppointmentBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Staff144);
    // Made without a parent (the view disables its window while a booking
    // is open, and a parent would take this window with it): it stays above
    // the scheduler's window all the same.
    zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Appointment"));
    zui::bindControl(this, IDC_PATIENT, m_pPatient);
    zui::bindControl(this, IDC_DATE, m_pDate);
    zui::bindControls<QComboBox>(this, {{IDC_START, &m_pStart}, {IDC_DURATION, &m_pDuration}, {IDC_TYPE, &m_pType}});
    zui::bindControl(this, IDC_PHONE, m_pPhone);
    // The patient's phone changed elsewhere while the user stood in the box
    // shows once the user has left it (another window taking the keyboard
    // for a moment is no leaving).
    m_pPhone->installEventFilter(this);
    zui::bindControls<QPlainTextEdit>(
        this, {{IDC_REASON, &m_pReason}, {IDC_COMMENTS, &m_pComments}, {IDC_WRAP, &m_pWrap}});
    zui::bindControls<QCheckBox>(
        this, {{IDC_CHECKEDIN, &m_pCheckedIn}, {IDC_CONFIRMED, &m_pConfirmed}, {IDC_CANCELED, &m_pCanceled}});
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::connectEvents(this, Events);
    // The text lent to the profile writer is none of the booking's.
    m_shown.leaveOut(m_pWrap);
    zui::askBeforeDroppingChanges(this, [this] { return isVisible() && m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { OnSave(); });
    m_pTitle->setBold(true);
    // The booking's patient deleted at another workstation: the dialog
    // shows no patient, and Save asks for one.
    zshared::PatientWatch::Watch(
        this, [this] { return m_strPatientId; },
        [this] {
            ClearPatient();
            const QSignalBlocker quiet(m_pPatient);
            m_pPatient->setCurrentIndex(-1);
        });
    runPatientDialog = [this](QWidget *parent, QString &patientId) {
        CDlgPatient dialog(m_pView->DataFolder(), parent);
        dialog.m_strPatientId = patientId;
        if (dialog.DoModal() != IDOK)
            return false;
        patientId = dialog.m_strPatientId;
        return true;
    };
}

CDlgStaffAppointment::~CDlgStaffAppointment() = default;

void CDlgStaffAppointment::Initialize()
{
    const zshared::OneReadFailureMessage once;
    try {
        // The operating-room dialog may have read the patients already.
        if (m_pView->PatientRows())
            ShowPatientRows();
        else
            BuildPatientList();
    } catch (const std::exception &e) {
        // A read that failed told it itself; the lists are filled on.
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportFailure(e, QStringLiteral("Error Appointment dialog intilize -e"),
                                   QStringLiteral("Error Appointment dialog intilize"));
    }
    m_bBuilding = true;
    m_pType->clear();
    for (const auto &[name, colour] : std::as_const(m_pView->m_VisitTypes))
        m_pType->addItem(name, qlonglong(colour));
    m_pType->setCurrentIndex(-1);
    const long slot = AppointmentLists::intervalMinutes(m_pView->m_nIntervalCode);
    m_pStart->clear();
    m_pStart->addItems(AppointmentLists::startTimes(m_dtDayStart, m_nHours, slot));
    m_pDuration->clear();
    m_pDuration->addItems(AppointmentLists::durations(m_nHours, slot));
    m_bBuilding = false;
}

void CDlgStaffAppointment::BuildPatientList()
{
    const bool unchanged = m_shown.isMarked() && !m_shown.isChanged();
    AppointmentLists::buildPatientList(m_pView, m_pPatient, QStringLiteral("Setup patient list for personel..."),
                                       m_bBuilding, m_nPatientCount);
    ShowPatientAgain(unchanged);
}

void CDlgStaffAppointment::ShowPatientRows()
{
    const bool unchanged = m_shown.isMarked() && !m_shown.isChanged();
    m_bBuilding = true;
    AppointmentLists::showPatientRows(m_pPatient, m_pView->PatientRows());
    m_nPatientCount = m_pView->PatientRecords();
    m_bBuilding = false;
    ShowPatientAgain(unchanged);
}

void CDlgStaffAppointment::ShowPatientAgain(bool unchanged)
{
    // The list shows the appointment's patient again (the members kept it).
    {
        const QSignalBlocker quiet(m_pPatient);
        m_nPatientRow = AppointmentLists::findPatientRow(m_pPatient, m_strPatientId);
        m_pPatient->setCurrentIndex(m_nPatientRow);
    }
    // Changed at another workstation meanwhile: the booking stores the
    // patient as the list shows them now, never the name it no longer
    // shows. One gone from the list keeps the members until the reload has
    // told the user and emptied the dialog.
    if (m_nPatientRow >= 0)
        TakePatientRow(true);
    // What another workstation stored of the patient (a name, a phone) is
    // no change of the user's: a booking unchanged before stays unchanged,
    // with no question on Cancel about what the user never typed.
    if (unchanged)
        m_shown.markUnchanged();
}

void CDlgStaffAppointment::TakePatientRow(bool keepTypedPhone)
{
    const PatientListRow p = AppointmentLists::patientRow(m_pPatient, m_nPatientRow);
    // The box no longer shows the phone taken with the patient: the user
    // typed the booking's own. Nor does the box the user stands in (the
    // dialog's focus, also while another window has the keyboard) change
    // under the caret: it shows the patient's phone once the user has left.
    const bool phoneTyped = keepTypedPhone && m_pPhone->text() != m_strPhone;
    const bool inPhone = keepTypedPhone && !phoneTyped && focusWidget() == m_pPhone;
    m_strPatientId = p.id;
    m_strPatientName = p.name;
    m_pendingPhone.reset();
    if (inPhone && p.phone != m_strPhone)
        m_pendingPhone = p.phone;
    if (!inPhone)
        m_strPhone = p.phone;
    if (!phoneTyped && !inPhone && m_pPhone->text() != p.phone)
        m_pPhone->setText(p.phone);
    m_strSex = p.sex;
    m_strAge = p.age;
    m_strEmail = p.email;
}

bool CDlgStaffAppointment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pPhone && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            TakePendingPhone();
    }
    return CDlgStaffAppointmentBase::eventFilter(watched, event);
}

void CDlgStaffAppointment::TakePendingPhone()
{
    if (!m_pendingPhone)
        return;
    const QString phone = *m_pendingPhone;
    m_pendingPhone.reset();
    // Typed into meanwhile: the booking's own phone stays.
    if (m_pPhone->text() != m_strPhone)
        return;
    // The patient's new phone is no change of the user's.
    const bool unchanged = m_shown.isMarked() && !m_shown.isChanged();
    m_strPhone = phone;
    m_pPhone->setText(phone);
    if (unchanged)
        m_shown.markUnchanged();
}

void CDlgStaffAppointment::ClearPatient()
{
    m_nPatientRow = -1;
    m_strPatientName.clear();
    m_strPatientId.clear();
    m_strPhone.clear();
    m_pendingPhone.reset();
    m_strSex.clear();
    m_strAge.clear();
    m_strType.clear();
    // The previous patient's card address goes with the other fields, so
    // that no card of this appointment reaches another patient.
    m_strEmail.clear();
    m_pPhone->clear();
    // The type goes with the patient, in its list too: a type left showing
    // would look chosen while Save asks for one.
    const QSignalBlocker quiet(m_pType);
    m_pType->setCurrentIndex(-1);
}

void CDlgStaffAppointment::SetupAppointment()
{
    try {
        // The row this edit began from, so that the database conflict test
        // does not count the appointment against itself.
        m_bStored = m_pView && !m_pView->m_bNewItem;
        m_ownDate = m_dtDate;
        m_ownStart = m_dtStart;
        m_ownDuration = m_nDuration;
        m_ownPatientName = m_strPatientName;
        if (!m_strPatientId.isEmpty()) {
            m_nPatientRow = AppointmentLists::findPatientRow(m_pPatient, m_strPatientId);
            if (m_nPatientRow < 0 && !m_strPatientName.isEmpty())
                zui::messageBox(QStringLiteral("This patient has been removed from the database."), zui::MbOk,
                                QString(), this);
            m_pPatient->setCurrentIndex(m_nPatientRow);
            OnSelChangePatient();
            if (m_nPatientRow < 0)
                ClearPatient();
        } else {
            m_pPatient->setCurrentIndex(-1);
            ClearPatient();
        }
        m_pDate->setValue(m_dtDate);
        const QTime start = m_dtStart;
        const long duration = m_nDuration;
        AppointmentLists::selectText(m_pStart, zui::ScheduleItem::formatStart(start));
        AppointmentLists::selectText(m_pDuration, AppointmentLists::durationText(duration));
        // A time off the list's grid selects nothing but stays the member's.
        m_dtStart = start;
        m_nDuration = duration;
        const QString type = m_strType;
        const long typeColour = m_crBackColor;
        AppointmentLists::selectText(m_pType, type);
        if (type.isEmpty() || m_pType->currentIndex() < 0)
            m_crBackColor = typeColour;
        m_strType = m_pType->currentIndex() >= 0 ? type : QString();
        m_pTitle->setCaption(m_strTitle);
        setWindowTitle(m_strTitle);
        m_pPhone->setText(m_strPhone);
        m_pReason->setPlainText(ztext::withLineFeeds(m_strReason));
        m_pComments->setPlainText(ztext::withLineFeeds(m_strComments));
        m_pCheckedIn->setChecked(m_bCheckIn && !m_bCanceled);
        m_pConfirmed->setChecked(m_bConfirmed && !m_bCanceled);
        m_pCanceled->setChecked(m_bCanceled);
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error Appointment dialog Setup"), zui::MbOk, QString(), this);
    }
    // The booking as opened is where the user starts from.
    m_shown.markUnchanged();
}

void CDlgStaffAppointment::OnSelChangePatient()
{
    if (m_bBuilding)
        return;
    m_nPatientRow = m_pPatient->count() > 0 ? m_pPatient->currentIndex() : -1;
    if (m_nPatientRow < 0) {
        ClearPatient();
        return;
    }
    TakePatientRow(false);
}

void CDlgStaffAppointment::OnSelChangeType()
{
    if (m_bBuilding)
        return;
    const int i = m_pType->currentIndex();
    if (i < 0) {
        m_strType.clear();
        return;
    }
    m_strType = m_pType->currentText();
    const QVariant colour = m_pType->itemData(i);
    m_crBackColor = colour.isValid() ? long(colour.toLongLong()) : StatusColors::White;
}

void CDlgStaffAppointment::OnChangeDate()
{
    m_dtDate = m_pDate->value();
}

void CDlgStaffAppointment::OnChangeStartTime()
{
    if (m_pStart->currentIndex() >= 0)
        m_dtStart = zui::ScheduleItem::parseTime(m_pStart->currentText());
}

void CDlgStaffAppointment::OnChangeDuration()
{
    const long minutes = AppointmentLists::durationMinutes(m_pDuration->currentText());
    if (m_pDuration->currentIndex() >= 0 && minutes >= 0)
        m_nDuration = minutes;
}

void CDlgStaffAppointment::OnCanceledClicked()
{
    AppointmentLists::clearMarksOfCancelled(m_pCanceled, m_pConfirmed, m_pCheckedIn);
}

void CDlgStaffAppointment::OnStateClicked()
{
    AppointmentLists::clearMarksOfCancelled(m_pCanceled, m_pConfirmed, m_pCheckedIn, this);
}

void CDlgStaffAppointment::ReadControls()
{
    OnChangeDate();
    OnChangeStartTime();
    OnChangeDuration();
    // The tables keep a text's lines separated by CR LF.
    m_strReason = m_pReason->toPlainText().left(254).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_strComments = m_pComments->toPlainText().left(254).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_bCheckIn = m_pCheckedIn->isChecked();
    m_bConfirmed = m_pConfirmed->isChecked();
    m_bCanceled = m_pCanceled->isChecked();
}

void CDlgStaffAppointment::OnSave()
{
    ReadControls();
    const QString owner = ztext::withoutTrailingBlanks(m_pView->m_strSelectedName);
    const zui::ScheduleControl *schedule = m_pView->Schedule();
    bool conflict = schedule->ConflictChecker().HasConflict(m_dtDate, owner, m_dtStart, m_nDuration,
                                                            qlonglong(m_nItemIndex));
    // The schedule knows only the days it shows; later days are read. A
    // table that cannot be read (another workstation holding it) cannot be
    // written either: told once, and the dialog stays for Save again.
    if (schedule->LastDate().isValid() && m_dtDate > schedule->LastDate()) {
        try {
            conflict = CheckConflict();
        } catch (const std::exception &e) {
            zshared::ReportNotSaved(e, zshared::RoutineTexts(QStringLiteral("Error in check conflict ")),
                                    COrvoAppointmentView::BookingName(AppointmentStore::Entry::Staff), this);
            return;
        }
    }
    if (conflict) {
        QApplication::beep();
        if (zui::messageBox(QStringLiteral("There is conflict in the selected time slot.\nDo you wish to continue ?"),
                            zui::MbYesNo | zui::MbIconQuestion, QString(), this)
            != zui::IdYes)
            return;
    }
    // The view asks again only about a booking it finds stored meanwhile.
    m_bConflictAccepted = conflict;
    if (m_strPatientName.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a patient"), zui::MbOk, QString(), this);
        return;
    }
    if (m_strType.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select an appointment type"), zui::MbOk, QString(), this);
        return;
    }
    // No booking for a patient deleted at another workstation meanwhile.
    try {
        zshared::RequirePatient(m_pView->DataFolder(), m_strPatientId);
    } catch (const std::exception &e) {
        zshared::ReportNotSaved(e, COrvoAppointmentView::BookingName(AppointmentStore::Entry::Staff), this);
        return;
    }
    TakePendingPhone();
    m_strPhone = m_pPhone->text();
    Finish(IDOK);
}

bool CDlgStaffAppointment::CheckConflict()
{
    namespace C = AppointmentTables::Column;
    bool conflict = false;
    {
        zdb::Database db = zdb::Database::open(m_pView->DataFolder(), AppointmentTables::FileName);
        zdb::Recordset rs = db.query(QStringLiteral("SELECT * FROM Personal"));
        const QString person = AppointmentTables::ownerKey(m_pView->m_strSelectedName);
        const int nS = m_dtStart.msecsSinceStartOfDay() / 60000;
        const int nE = nS + int(m_nDuration);
        bool ownSkipped = !m_bStored;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            if (AppointmentTables::ownerKey(rs.text(C::PersonalName)) != person)
                continue;
            const QVariant day = rs.value(C::Date);
            if (day.isNull() || day.toDateTime().date() != m_dtDate)
                continue;
            const QTime start = rs.value(C::StartTime).toDateTime().time();
            // A row without a length takes no time: it collides only with an
            // appointment around its start.
            const long minutes = qMax(0LL, rs.value(C::Duration).toLongLong());
            if (!ownSkipped && start == m_ownStart && minutes == m_ownDuration && day.toDateTime().date() == m_ownDate
                && rs.text(C::AppointmentName) == m_ownPatientName) {
                ownSkipped = true;
                continue;
            }
            const int eS = start.msecsSinceStartOfDay() / 60000;
            const int eE = eS + int(minutes);
            if ((nS > eS && nS < eE) || (nE > eS && nE <= eE) || (nS <= eS && nE >= eE))
                conflict = true;
        }
    }
    return conflict;
}

void CDlgStaffAppointment::OnDelete()
{
    QApplication::beep();
    if (zui::messageBox(QStringLiteral("Are you sure you want to delete this appoinment ?"),
                        zui::MbYesNo | zui::MbIconQuestion, QString(), this)
        != zui::IdYes)
        return;
    Finish(IDDELETE);
}

void CDlgStaffAppointment::OnNewPatient()
{
    if (!runPatientDialog)
        return;
    try {
        QString id = m_strPatientId;
        if (!runPatientDialog(nullptr, id))
            return;
        // The build hands its rows to the operating-room dialog too.
        try {
            BuildPatientList();
        } catch (const std::exception &) {
        }
        m_strPatientId = id;
        if (!id.isEmpty()) {
            m_pPatient->setCurrentIndex(AppointmentLists::findPatientRow(m_pPatient, id));
            OnSelChangePatient();
        } else {
            m_pPatient->setCurrentIndex(-1);
            ClearPatient();
        }
        m_pView->RaisePatientChange();
    } catch (const std::exception &) {
    }
}

zshared::ReportRequestBlock *CDlgStaffAppointment::RequestBlock() const
{
    if (m_pRequestBlock)
        return m_pRequestBlock;
    COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
    return app ? app->RequestBlock() : nullptr;
}

QString CDlgStaffAppointment::WritePatientProfilePdf()
{
    // The sheet's date is today's; a staff appointment has no procedure.
    return PatientReports::writeProfile(m_pView->DataFolder(), m_strPatientId,
                                        {m_strStaffName, QString(), QString(), m_strComments}, RequestBlock(),
                                        m_pWrap->font());
}

void CDlgStaffAppointment::OnPatientProfile()
{
    try {
        const QString pdf = WritePatientProfilePdf();
        // Nothing to hand on after a failed export (the user was told).
        if (!pdf.isEmpty())
            PatientReports::startReportProgram(m_pView->DataFolder(), pdf);
    } catch (const std::exception &) {
    }
}

QString CDlgStaffAppointment::WriteAppointmentCardPdf()
{
    ReadControls();
    return PatientReports::writeCard(
        m_pView->DataFolder(), m_strPatientId,
        PatientReports::cardValues(m_pView->m_strSelectedName, m_dtDate.toString(QStringLiteral("MM/dd/yyyy")),
                                   m_pStart->currentText(), m_strType, m_strReason, m_strPatientName));
}

void CDlgStaffAppointment::OnAppointmentCard()
{
    try {
        const QString card = WriteAppointmentCardPdf();
        if (zshared::ReportRequestBlock *block = RequestBlock()) {
            block->setProfilePath(QString());
            block->clearReportParameters();
            block->setReportParameter(0, m_strEmail);
        }
        PatientReports::startReportProgram(m_pView->DataFolder(), card);
    } catch (const std::exception &) {
        // The card writer told its failure.
    }
}

void CDlgStaffAppointment::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgStaffAppointment::reject()
{
    Finish(IDCANCEL);
}

void CDlgStaffAppointment::Finish(int code)
{
    AppointmentLists::enableMainWindow(m_pView);
    hide();
    m_pView->SaveStaffAppointment(code, m_nItemIndex);
}
