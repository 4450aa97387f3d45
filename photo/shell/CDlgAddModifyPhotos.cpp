#include "photo/shell/CDlgAddModifyPhotos.h"

#include "photo/shell/CDlgProcedures.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/shell/SelectorTyping.h"
#include "photo/store/PatientRows.h"
#include "photo/store/ReferenceLists.h"
#include "platform/db/Database.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowOwner.h"
#include "shared/controls/CComboRows.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ErasePassword.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

using zshared::PatientRecords;
using zui::ControlKind;

// Template 130.
static const zui::DialogResource AddModify130{
    130, QString(), 291, 265,
    {
        {1011, ControlKind::Static, QStringLiteral("Patient Select: "), 7, 9, 52, 8},
        {1039, ControlKind::ComboBox, QString(), 62, 7, 160, 12},
        {-1, ControlKind::Static, QStringLiteral("First Name : "), 7, 29, 52, 8},
        {1002, ControlKind::Edit, QString(), 62, 27, 100, 12},
        {-1, ControlKind::Static, QStringLiteral("MI :"), 170, 29, 16, 8},
        {1004, ControlKind::Edit, QString(), 188, 27, 16, 12, zui::StyleNone, 1},
        {-1, ControlKind::Static, QStringLiteral("Last Name : "), 7, 45, 52, 8},
        {1003, ControlKind::Edit, QString(), 62, 43, 142, 12},
        {-1, ControlKind::Static, QStringLiteral("DOB:"), 7, 61, 52, 8},
        {1014, ControlKind::DateEdit, QString(), 62, 59, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Sex:"), 142, 61, 20, 8},
        {1012, ControlKind::ComboBox, QString(), 164, 59, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("SSN:"), 7, 77, 52, 8},
        {1035, ControlKind::MaskEdit, QStringLiteral("###-##-####"), 62, 75, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Doctor:"), 7, 93, 52, 8},
        {1034, ControlKind::ComboBox, QString(), 62, 91, 160, 12},
        {-1, ControlKind::Frame, QString(), 7, 110, 277, 1},
        {-1, ControlKind::Static, QStringLiteral("Date: "), 7, 120, 52, 8},
        {1015, ControlKind::DateEdit, QString(), 62, 118, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Procedure : "), 7, 136, 52, 8},
        {1033, ControlKind::ComboBox, QString(), 62, 134, 160, 12},
        {1032, ControlKind::PushButton, QStringLiteral("Add New/Modify Procedures..."), 62, 150, 120, 14},
        {-1, ControlKind::Static, QStringLiteral("Note: "), 7, 172, 52, 8},
        {1016, ControlKind::MultiEdit, QString(), 62, 170, 222, 62, zui::WantReturn | zui::VScroll},
        {1001, ControlKind::PushButton, QStringLiteral("Get Photos..."), 7, 244, 60, 14},
        {1017, ControlKind::PushButton, QStringLiteral("Delete Patient"), 72, 244, 60, 14},
        {1041, ControlKind::DefPushButton, QStringLiteral("Save"), 178, 244, 50, 14},
        {1042, ControlKind::PushButton, QStringLiteral("Cancel"), 234, 244, 50, 14},
    }};

using D = CDlgAddModifyPhotos;
static const zui::EventTable<D> Events{
    {D::IDC_GETPHOTOS, &QPushButton::clicked, &D::OnGetPhotos},
    {D::IDC_DELETEPATIENT, &QPushButton::clicked, &D::OnDeletePatient},
    {D::IDC_PROCEDURES, &QPushButton::clicked, &D::OnAddModifyProcedures},
    {D::IDC_SAVE, &QPushButton::clicked, &D::OnSave},
    {D::IDC_CANCEL, &QPushButton::clicked, &D::OnCancelButton},
};

namespace {

QString trimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace

// The dialog setting its own controls: their notifications are no change of the user's.
struct ProgramChange
{
    explicit ProgramChange(int &count) : m_count(count) { ++m_count; }
    ~ProgramChange() { --m_count; }
    int &m_count;
};

CDlgAddModifyPhotos::CDlgAddModifyPhotos(COrvoPhotoView *view)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_pView(view)
{
    zui::DialogBuilder::build(this, AddModify130);
    // Made without a parent (the main window is disabled while it is open,
    // and a parent would take it with it): it stays above that window all
    // the same.
    zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    setFixedSize(size());
    zui::bindControls<QLineEdit>(this, {{IDC_FIRSTNAME, &m_pFirstName}, {IDC_LASTNAME, &m_pLastName}, {IDC_MI, &m_pMI}});
    zui::bindControls<zui::DateEdit>(this, {{IDC_DOB, &m_pDOB}, {IDC_PHOTODATE, &m_pPhotoDate}});
    zui::bindControls<QComboBox>(this, {{IDC_SEX, &m_pSex}, {IDC_PROCEDURE, &m_pProcedure}});
    zui::bindControl(this, IDC_SSN, m_pSSN);
    zui::bindControl(this, IDC_NOTE, m_pNote);
    zui::bindControl(this, IDC_PATIENTLABEL, m_pPatientLabel);
    zui::bindControl(this, IDC_DELETEPATIENT, m_pDeletePatient);

    const auto makeCombo = [this](int id) {
        auto *combo = new CMultiColumnCombo;
        combo->m_nColumns = 1;
        combo->m_colWidths[0] = 250;
        combo->Init(id, this, true, 200);
        return combo;
    };
    m_pPatients = makeCombo(IDC_PATIENT);
    m_pPatients->SetKeyColumn(PatientRows::Id);
    m_pDoctors = makeCombo(IDC_DOCTOR);
    // A list left holding a text typed that it does not take is settled at
    // once, unless the dialog goes or waits behind another window: then
    // Save or Get Photos settles it.
    connect(m_pPatients, &CMultiColumnCombo::command, this, [this](int code) {
        if (code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk)
            OnSelectPatient();
        else if (code == CMultiColumnCombo::CbnSetFocus)
            ShowNoUnchosenPatient();
        else if (code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(m_pPatients))
            SettlePatient();
    });
    connect(m_pDoctors, &CMultiColumnCombo::command, this, [this](int code) {
        if (code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk)
            OnSelectDoctor();
        else if (code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(m_pDoctors))
            SettleDoctor();
    });

    m_pSex->setEditable(true);
    m_pSex->setInsertPolicy(QComboBox::NoInsert);
    m_pSex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknown")});
    m_pSex->setCurrentIndex(-1);
    m_pProcedure->setEditable(true);
    m_pProcedure->setInsertPolicy(QComboBox::NoInsert);

    connect(m_pSex->lineEdit(), &QLineEdit::textEdited, this, &D::OnEditSex);
    connect(m_pProcedure, &QComboBox::activated, this, &D::OnSelectProcedure);
    connect(m_pProcedure->lineEdit(), &QLineEdit::textEdited, this, &D::OnEditProcedure);
    zui::connectEvents(this, Events);
    for (zui::ShownState *shown : {&m_shown, &m_patientShown}) {
        shown->leaveOut(m_pPatients);
        shown->leaveOut(m_pPhotoDate);
    }
    m_patientShown.leaveOut(m_pProcedure);
    m_patientShown.leaveOut(m_pNote);
    // Enter and Escape do nothing: only Save, Cancel and a confirmed
    // deletion end the dialog. The close box the desktop adds is Cancel,
    // asking first when something was typed or photos were chosen.
    zui::enterPressesNoButton(this);
    zui::askBeforeDroppingChanges(
        this, [this] { return isVisible() && (m_shown.isChanged() || !m_strPhotoFiles.isEmpty()); });
    // After the question's watch, so that Escape is dropped before it asks.
    zui::keysNeverEndMainWindow(this, false);
    zui::saveChangesWith(this, [this] { OnSave(); });

    // Photos are dated today unless the user says otherwise.
    m_pPhotoDate->setValue(QDate::currentDate());
    LoadProcedureCombo();
    LoadDoctorCombo();
    MarkUnchanged();
}

CDlgAddModifyPhotos::~CDlgAddModifyPhotos()
{
    // The lists and fields tell of focus loss and changed texts while the
    // window goes: none of it may reach this object's members by then.
    zui::disconnectControls(this);
}

void CDlgAddModifyPhotos::LoadProcedureCombo()
{
    ProgramChange change(m_nProgramChange);
    try {
        const QList<ReferenceLists::Procedure> procedures = ReferenceLists::ReadProcedures(
            m_pView->dataFolder(),
            zshared::RoutineTexts(QStringLiteral("Unhandle exceptions - building the procedure list (AddNew)")));
        m_pProcedure->clear();
        for (const ReferenceLists::Procedure &p : procedures)
            if (!p.description.isEmpty() && m_pProcedure->findText(p.description, Qt::MatchExactly) < 0)
                m_pProcedure->addItem(p.description);
        m_pProcedure->setCurrentIndex(-1);
    } catch (const std::exception &) {
        // Told already; the dialog opens with what the list holds.
    }
}

void CDlgAddModifyPhotos::LoadDoctorCombo()
{
    // The doctors as the table has them now: one added at another
    // workstation can be chosen without a restart. Should the table not be
    // read, the search list's doctors serve.
    QStringList rows;
    try {
        rows = ReferenceLists::LoadDoctors(m_pView->dataFolder()).rows;
    } catch (const std::exception &) {
        rows = m_pView->doctorRows();
    }
    m_pDoctors->RemoveAllRows();
    for (int i = 1; i < rows.size(); ++i)
        m_pDoctors->AddRow(QStringList{rows.at(i)}, -1);
    zshared::ShowStaffListHint(m_pDoctors, m_pDoctors->GetRowCount() == 0, ReferenceLists::Doctors());
}

void CDlgAddModifyPhotos::BuildPatientList()
{
    // Read again while the dialog is open (another workstation changed
    // patients): the patient chosen stays chosen, shown as the list now has
    // them, and what is typed in the box stays as the person left it, with
    // the patient pointed at in its list: the chosen one is shown again only
    // in a box that holds nothing of the person's, or Return in the list
    // would choose it under another name typed.
    const int before = m_strPatientId.isEmpty() ? -1 : m_pPatients->FindExactRow(PatientRows::Id, m_strPatientId);
    const SelectorTyping typing(m_pPatients, before >= 0 ? m_pPatients->GetCellText(before, 0) : QString());
    const auto showChosen = [&] {
        if (!typing.keptByBox())
            m_pPatients->ShowRow(m_strPatientId.isEmpty() ? -1
                                                          : m_pPatients->FindExactRow(PatientRows::Id, m_strPatientId));
        typing.restore();
    };
    // The search list just read every patient: the same rows after its two
    // of its own, their text shared, and no second read.
    if (std::shared_ptr<const CComboRows> all = m_pView->TakeAllPatientRows()) {
        m_pPatients->SetRows(CComboRows::tail(std::move(all), 2));
        showChosen();
        return;
    }
    m_pView->pauseRefresh();
    auto progress = std::make_unique<CDlgProgress>();
    progress->Create();
    progress->Open(QStringLiteral("Building Patient List..."));
    try {
        m_pPatients->SetRows(PatientRows::Load(
            m_pView->dataFolder(), QStringLiteral("all doctors"),
            QStringLiteral("Error in building the patient list (AddNewDialog)"),
            QStringLiteral("Unhandle exceptions - building the patient list (AddNewDialog)"),
            [&](int added, int total) { progress->DrawProgress(std::max(total, 1), added); }));
    } catch (const std::exception &) {
        progress.reset();
        m_pView->resumeRefresh();
        throw;
    }
    progress.reset();
    m_pView->resumeRefresh();
    showChosen();
}

void CDlgAddModifyPhotos::DropPatient()
{
    // Nothing typed for the removed patient can be stored: no question.
    m_strPhotoFiles.clear();
    MarkUnchanged();
    // The list first: its choice of none would otherwise take a row again.
    m_pPatients->SetCurRow(-1);
    ProgramChange change(m_nProgramChange);
    m_strDeleteConfirmedFor.clear();
    m_strPhotoFiles.clear();
    for (QString *s : {&m_strProcedure, &m_strDoctor, &m_strPatientId, &m_strFirstName, &m_strLastName, &m_strMI,
                       &m_strDOB, &m_strSSN, &m_strSex, &m_strNote, &m_strOrigLastName, &m_strOrigMI,
                       &m_strOrigFirstName, &m_strOrigDOB, &m_strOrigSSN})
        s->clear();
    m_pDoctors->SetCurRow(-1);
    m_pSex->setCurrentIndex(-1);
    m_pSex->setEditText(QString());
    m_pDOB->clear();
    ShowMembers();
    MarkUnchanged();
}

void CDlgAddModifyPhotos::MarkUnchanged()
{
    m_shown.markUnchanged();
    m_patientShown.markUnchanged();
    m_loadedPatientFields = ShownPatientFields();
    m_bPatientChanged = false;
    m_patientAsRead = zshared::RowAsRead();
}

const QStringList &CDlgAddModifyPhotos::PatientColumns()
{
    // In the order of the dialog's fields.
    static const QStringList columns{QStringLiteral("LastName"),
                                     QStringLiteral("MI"),
                                     QStringLiteral("FirstName"),
                                     QStringLiteral("DateofBirth"),
                                     QStringLiteral("SocialSecurityNumber"),
                                     QStringLiteral("Sex"),
                                     QStringLiteral("Doctor")};
    return columns;
}

namespace {

// An untouched number mask is no number.
QString storedSsn(const QString &shown)
{
    return shown == PatientRecords::BlankSsn || shown.trimmed() == QLatin1String("-  -") ? QString() : shown;
}

} // namespace

QStringList CDlgAddModifyPhotos::ShownPatientFields() const
{
    return {m_pLastName->text(),       m_pMI->text(),         m_pFirstName->text(), m_pDOB->text(),
            storedSsn(m_pSSN->text()), m_pSex->currentText(), m_strDoctor};
}

QVariantList CDlgAddModifyPhotos::PatientValues() const
{
    return {m_strLastName, m_strMI, m_strFirstName, m_strDOB, m_strSSN, m_strSex, m_strDoctor};
}

void CDlgAddModifyPhotos::SetMode(bool addNew)
{
    ProgramChange change(m_nProgramChange);
    m_strDeleteConfirmedFor.clear();
    m_bNewPatient = addNew;
    setWindowTitle(addNew ? QStringLiteral("Add New Information and Photos")
                          : QStringLiteral("Add/Modify existing Information and Photos"));
    m_pPatients->setVisible(!addNew);
    m_pDeletePatient->setVisible(!addNew);
    m_pPatientLabel->setVisible(!addNew);
    // The dialog is made once and kept: its lists are read again at every
    // opening, so procedures and doctors added at another workstation are
    // there to be chosen.
    LoadProcedureCombo();
    LoadDoctorCombo();
    m_pPatients->FillList();
    m_pPatients->SetCurRow(-1);
    m_pDoctors->FillList();
    m_pDoctors->SetCurRow(-1);
    m_pSex->setCurrentIndex(-1);
    m_pSex->setEditText(QString());
    m_pProcedure->setCurrentIndex(-1);
    m_pProcedure->setEditText(QString());

    m_strPhotoFiles.clear();
    for (QString *s : {&m_strProcedure, &m_strDoctor, &m_strPatientId, &m_strFirstName, &m_strLastName, &m_strMI,
                       &m_strDOB, &m_strSSN, &m_strSex, &m_strNote, &m_strOrigLastName, &m_strOrigMI,
                       &m_strOrigFirstName, &m_strOrigDOB, &m_strOrigSSN})
        s->clear();
    m_pDOB->clear();
    ShowMembers();
    MarkUnchanged();
}

void CDlgAddModifyPhotos::KeepForAnotherSave(const QString &newPatientId, bool patientStored, const QStringList &files)
{
    m_strPhotoFiles = files;
    if (!patientStored)
        return;
    ProgramChange change(m_nProgramChange);
    if (!newPatientId.isEmpty()) {
        m_bNewPatient = false;
        m_strPatientId = newPatientId;
        setWindowTitle(QStringLiteral("Add/Modify existing Information and Photos"));
        m_pPatients->setVisible(true);
        m_pDeletePatient->setVisible(true);
        m_pPatientLabel->setVisible(true);
        const QSignalBlocker quiet(m_pPatients);
        m_pPatients->FillList();
        m_pPatients->SetCurRow(m_pPatients->FindRow(PatientRows::Id, newPatientId));
    }
    // The patient's fields as they were stored are where the patient now
    // starts from; the pictures still chosen are not.
    m_strOrigLastName = m_strLastName;
    m_strOrigMI = m_strMI;
    m_strOrigFirstName = m_strFirstName;
    m_strOrigDOB = m_strDOB;
    m_strOrigSSN = m_strSSN;
    m_patientShown.markUnchanged();
    m_loadedPatientFields = ShownPatientFields();
    m_bPatientChanged = false;
    // What the save stored is where the next one starts from; a field it
    // left as another workstation had stored it reads as changed there, and
    // stays so unless typed again.
    QStringList stored;
    for (const QVariant &value : PatientValues())
        stored << value.toString();
    m_patientAsRead = zshared::RowAsRead(PatientColumns(), stored,
                                         QVariantList(m_loadedPatientFields.cbegin(), m_loadedPatientFields.cend()));
}

void CDlgAddModifyPhotos::ShowMembers()
{
    ProgramChange change(m_nProgramChange);
    m_pFirstName->setText(m_strFirstName);
    m_pLastName->setText(m_strLastName);
    m_pMI->setText(m_strMI);
    m_pNote->setPlainText(m_strNote);
    m_pSSN->setText(m_strSSN);
}

bool CDlgAddModifyPhotos::TakeControls()
{
    // The cursor may still be in a list (Save pressed with Enter): a text
    // typed there that it does not take is told first.
    if ((!m_bNewPatient && !SettlePatient()) || !SettleDoctor())
        return false;
    m_strFirstName = m_pFirstName->text();
    m_strLastName = m_pLastName->text();
    m_strMI = m_pMI->text();
    m_strNote = m_pNote->toPlainText();
    m_strSSN = storedSsn(m_pSSN->text());
    m_bPatientChanged = m_patientShown.isChanged();
    return true;
}

bool CDlgAddModifyPhotos::SettleDoctor()
{
    // The doctor is the one the box shows: one chosen in the list (with the
    // mouse or the keys), or the patient's stored doctor as it is shown. An
    // emptied box is no doctor: Save asks for one rather than store the
    // doctor chosen before, which the box no longer shows.
    const QString shown = trimmedRight(m_pDoctors->GetWindowText());
    if (shown == m_strDoctor)
        return true;
    // A name typed as listed, in any letter case, is that doctor, stored as
    // the list spells it.
    QString listed;
    for (int row = 0; row < m_pDoctors->GetRowCount() && listed.isEmpty(); ++row) {
        const QString name = trimmedRight(m_pDoctors->GetCellText(row, 0));
        if (!shown.isEmpty() && name.compare(shown, Qt::CaseInsensitive) == 0)
            listed = name;
    }
    // A name that is no doctor's is told, never stored as no doctor: the
    // box shows the doctor kept, and the cursor goes back to it.
    if (!shown.isEmpty() && listed.isEmpty()) {
        m_pDoctors->ShowRowText(m_strDoctor);
        zui::tellRefusedText(m_pDoctors, zshared::WithStaffListHint(PatientRecords::NoSuchDoctorText(shown),
                                                                    m_pDoctors->GetRowCount() == 0,
                                                                    ReferenceLists::Doctors()));
        return false;
    }
    m_strDoctor = listed;
    return true;
}

bool CDlgAddModifyPhotos::SettlePatient()
{
    // The dialog's boxes are the patient chosen in the list, never one only
    // typed: a box left holding another name (typed, or completed by the
    // list and not chosen) is told, and shows the patient chosen again.
    const int chosen =
        m_strPatientId.isEmpty() ? -1 : m_pPatients->FindExactRow(PatientRows::Id, m_strPatientId);
    return m_pPatients->KeepChosenRow(chosen, [](const QString &typed) {
        return QStringLiteral("\"%1\" is none of the patients of the list.\n").arg(typed) + ChooseOrAddThePatient();
    });
}

void CDlgAddModifyPhotos::ShowNoUnchosenPatient()
{
    // Focus coming back to the list shows the row it last stood on, and with
    // none chosen that is the first patient: a name that Save would then say
    // is not chosen. With no patient chosen the box stays empty instead.
    if (m_bNewPatient || !m_strPatientId.isEmpty())
        return;
    const QSignalBlocker quiet(m_pPatients);
    m_pPatients->SetCurRow(-1);
}

void CDlgAddModifyPhotos::OnSelectPatient()
{
    // What was typed for the patient shown is not replaced unasked: No
    // keeps that patient chosen, with everything typed.
    if (!zui::mayDropChanges(this, PatientRecords::OtherPatientQuestion())) {
        const QSignalBlocker quiet(m_pPatients);
        m_pPatients->SetCurRow(m_strPatientId.isEmpty() ? -1 : m_pPatients->FindRow(PatientRows::Id, m_strPatientId));
        return;
    }
    ProgramChange change(m_nProgramChange);
    for (QString *s : {&m_strPatientId, &m_strFirstName, &m_strLastName, &m_strMI, &m_strDOB, &m_strSSN, &m_strSex,
                       &m_strDoctor, &m_strProcedure, &m_strNote, &m_strOrigLastName, &m_strOrigMI,
                       &m_strOrigFirstName, &m_strOrigDOB, &m_strOrigSSN})
        s->clear();
    // A confirmed deletion belongs to the patient it was given for.
    m_strDeleteConfirmedFor.clear();
    m_pDoctors->FillList();
    QStringList loadedTexts;
    if (m_pPatients->GetRowCount() > 0) {
        QStringList cells(CMultiColumnCombo::kColumnCapacity());
        m_pPatients->GetRow(m_pPatients->GetCurSelData(), cells.data());
        for (const int cell : {PatientRows::LastName, PatientRows::MI, PatientRows::FirstName, PatientRows::DateOfBirth,
                               PatientRows::SSN, PatientRows::Sex, PatientRows::Doctor})
            loadedTexts << cells.at(cell);
        m_strPatientId = cells.at(PatientRows::Id);
        m_strLastName = m_strOrigLastName = cells.at(PatientRows::LastName);
        m_strMI = m_strOrigMI = cells.at(PatientRows::MI);
        m_strFirstName = m_strOrigFirstName = cells.at(PatientRows::FirstName);
        m_strDOB = m_strOrigDOB = cells.at(PatientRows::DateOfBirth);
        m_pDOB->setText(m_strDOB);
        m_strSex = cells.at(PatientRows::Sex).toLower();
        m_pSex->setCurrentIndex(m_strSex == QLatin1String("male")       ? 0
                                : m_strSex == QLatin1String("female")   ? 1
                                : m_strSex == QLatin1String("unknown") ? 2
                                                                        : -1);
        if (m_pSex->currentIndex() < 0)
            m_pSex->setEditText(QString());
        m_strSSN = m_strOrigSSN = cells.at(PatientRows::SSN);
        m_strDoctor = trimmedRight(cells.at(PatientRows::Doctor));
        const QString doctor = m_strDoctor;
        m_pDoctors->SetCurRow(m_pDoctors->FindRow(0, doctor));
        m_strDoctor = doctor;
        // A stored doctor no longer in the list shows as stored, and is
        // kept until another is chosen.
        if (m_pDoctors->GetWindowText().isEmpty())
            m_pDoctors->SetWindowText(doctor);
    } else {
        m_pSex->setCurrentIndex(-1);
        m_pDoctors->SetCurRow(-1);
        m_pDOB->clear();
    }
    m_pProcedure->setCurrentIndex(-1);
    m_pProcedure->setEditText(QString());
    ShowMembers();
    MarkUnchanged();
    // The patient's row as the list read it.
    if (!m_strPatientId.isEmpty())
        m_patientAsRead = zshared::RowAsRead(
            PatientColumns(), loadedTexts, QVariantList(m_loadedPatientFields.cbegin(), m_loadedPatientFields.cend()));
}

void CDlgAddModifyPhotos::OnSelectDoctor()
{
    m_strDoctor = m_pDoctors->GetRowCount() > 0 ? trimmedRight(m_pDoctors->GetCellText(m_pDoctors->GetCurSelData(), 0))
                                                : QString();
}

void CDlgAddModifyPhotos::OnEditSex()
{
    const QString typed = m_pSex->currentText();
    if (typed.isEmpty())
        return;
    // From the second entry on, then the first.
    for (int i : {1, 2, 0}) {
        if (m_pSex->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            ProgramChange change(m_nProgramChange);
            m_pSex->setCurrentIndex(i);
            m_strSex = m_pSex->itemText(i);
            return;
        }
    }
}

void CDlgAddModifyPhotos::OnSelectProcedure()
{
    m_strProcedure = m_pProcedure->currentText();
}

void CDlgAddModifyPhotos::OnEditProcedure()
{
    if (m_nProgramChange)
        return;
    {
        ProgramChange change(m_nProgramChange);
        m_pProcedure->setCurrentIndex(-1);
        m_pProcedure->setEditText(QString());
    }
    zui::messageBox(
        QStringLiteral("No editing is allowed here. To change or modify any of the procedures, use the button."));
    // The selection is gone; a procedure chosen before stays the one saved.
}

void CDlgAddModifyPhotos::OnGetPhotos()
{
    m_strPhotoFiles.clear();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Add pictures"), m_strLastFolder,
        QStringLiteral("Picture files (*.jpg *.gif *.bmp);;All files (*)"));
    if (files.isEmpty())
        return;
    if (files.size() > MaxPhotoFiles) {
        zui::messageBox(QStringLiteral("At most %1 pictures can be added at a time; please choose fewer.")
                            .arg(MaxPhotoFiles));
        return;
    }
    m_strLastFolder = files.size() == 1 ? files.constFirst() : QFileInfo(files.constFirst()).absolutePath();
    m_strPhotoFiles = files;
}

void CDlgAddModifyPhotos::OnDeletePatient()
{
    if (m_strPatientId.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a patient first"));
        return;
    }
    m_strDeleteConfirmedFor.clear();
    zshared::ErasePassword password;
    try {
        password = zshared::ErasePassword::Read(m_pView->dataFolder());
    } catch (const std::exception &) {
        return;
    }
    const zshared::EraseAnswer answer = zshared::AskErasePassword(
        this,
        QStringLiteral("This command will permanently remove a patient record from the database.\n You MUST have "
                       "Administrative access level to proceed."),
        password, zshared::WrongErasePassword::AsksAgain);
    if (answer == zshared::EraseAnswer::Confirmed)
        m_strDeleteConfirmedFor = m_strPatientId;
}

void CDlgAddModifyPhotos::OnAddModifyProcedures()
{
    CDlgProcedures procedures(m_pView->dataFolder(), this);
    if (procedures.exec() != QDialog::Accepted)
        return;
    // OK reads the table again even when nothing was changed here: another
    // workstation may have changed it meanwhile. The procedure chosen stays.
    const QString chosen = m_pProcedure->currentText();
    LoadProcedureCombo();
    const int row = m_pProcedure->findText(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && row >= 0)
        m_pProcedure->setCurrentIndex(row);
    m_pView->LoadProcedureList();
}

int CDlgAddModifyPhotos::CheckDuplicates()
{
    try {
        zdb::Database db = zdb::Database::open(m_pView->dataFolder(), QStringLiteral("ORVO_DataBase.mdb"));
        return PatientRecords::CheckDuplicates(
            db, {m_strLastName, m_strMI, m_strFirstName, m_strDOB, m_strSSN},
            {m_strOrigLastName, m_strOrigMI, m_strOrigFirstName, m_strOrigDOB, m_strOrigSSN},
            PatientRecords::ContinueQuestion(), nullptr,
            // The patient's own row is no duplicate of it, and a new number
            // does not spare the names their test.
            PatientRecords::CheckScope{m_bNewPatient ? QString() : m_strPatientId, true, true});
    } catch (const std::exception &e) {
        // Nothing is stored: the dialog stays as it is, told once.
        zshared::ReportNotSaved(e, {QStringLiteral("Error in Add "), QStringLiteral("Unhandle exceptions - Add ")},
                                QStringLiteral("The patient and the photos"), this);
        return PatientRecords::Duplicate;
    }
}

void CDlgAddModifyPhotos::EndDialog(int action)
{
    hide();
    m_pView->OnAddModifyDialogEnded();
    m_pView->SavePhotos(action, action == ActionSave && m_bNewPatient);
}

void CDlgAddModifyPhotos::OnSave()
{
    if (!TakeControls())
        return;
    if (!m_strDeleteConfirmedFor.isEmpty()) {
        if (m_strDeleteConfirmedFor == m_strPatientId) {
            EndDialog(ActionDelete);
            return;
        }
        // Given for another patient than the one selected now: void.
        m_strDeleteConfirmedFor.clear();
    }
    // Changes and photos go to the patient chosen here: without one there is
    // no row to store them in, however often Save is pressed.
    if (!m_bNewPatient && m_strPatientId.isEmpty()) {
        zui::messageBox(ChooseOrAddThePatient(), zui::MbOk | zui::MbIconExclamation, QString(), this);
        m_pPatients->setFocus();
        return;
    }
    if (m_strFirstName.isEmpty()) {
        zui::messageBox(QStringLiteral("You must have a valid first name"));
        return;
    }
    if (m_strLastName.isEmpty()) {
        zui::messageBox(QStringLiteral("You must have a valid last name"));
        return;
    }
    // A number is all nine digits or none, as the main program stores it;
    // a stored one left as it was passes.
    const QString ssnDigits = m_pSSN->clipText();
    if (!ssnDigits.isEmpty() && ssnDigits.size() != 9 && ssnDigits != PatientRecords::SsnDigits(m_strOrigSSN).left(9)) {
        zui::messageBox(PatientRecords::IncompleteSsnText());
        return;
    }
    m_strSex = m_pSex->currentText();
    if (m_strDoctor.isEmpty()) {
        zui::messageBox(zshared::WithStaffListHint(QStringLiteral("You must have a valid doctor"),
                                                   m_pDoctors->GetRowCount() == 0, ReferenceLists::Doctors()));
        return;
    }
    if (!m_strPhotoFiles.isEmpty() && m_strProcedure.isEmpty()) {
        zui::messageBox(QStringLiteral("You must have a valid procedure"));
        return;
    }
    // The search finds photos by their date: a photo stored without a real
    // one could never be shown, nor deleted, again.
    if (!m_strPhotoFiles.isEmpty()) {
        if (!m_pPhotoDate->settle())
            return;
        if (m_pPhotoDate->isEmpty()) {
            zui::messageBox(QStringLiteral("You must have a valid photo date"));
            m_pPhotoDate->lineEdit()->setFocus();
            return;
        }
    }
    // A date of birth typed in part is refused with a word, never stored
    // as the date the field held before.
    if (!m_pDOB->settle())
        return;
    m_strPhotoDate = m_pPhotoDate->text();
    m_strDOB = m_pDOB->text();
    const int check = CheckDuplicates();
    if (check == PatientRecords::Declined || check == PatientRecords::Duplicate)
        return;
    EndDialog(ActionSave);
}

QString CDlgAddModifyPhotos::ChooseOrAddThePatient()
{
    return QStringLiteral("Please choose the patient in \"Patient Select\" first.\nFor a patient who is not in "
                          "the list, press Cancel and use \"New...\" in the \"Photo List\" menu.");
}

void CDlgAddModifyPhotos::OnCancelButton()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgAddModifyPhotos::reject()
{
    EndDialog(ActionCancel);
}
