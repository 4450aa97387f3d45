#include "photo/shell/COrvoPhotoView.h"

#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/SelectorTyping.h"
#include "photo/viewer/CDlgPhotoProfile.h"
#include "photo/shell/CDlgSetup.h"
#include "photo/store/PatientRows.h"
#include "shared/controls/CComboRows.h"
#include "photo/store/PhotoPaths.h"
#include "photo/store/PhotoSave.h"
#include "photo/store/ReferenceLists.h"
#include "photo/viewer/CPhotoViewer.h"
#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/controls/CImageButton.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientRecords.h"
#include "platform/ui/DialogClosing.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/Logins.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

#include <exception>
#include <utility>

using zshared::CImageButton;
using zshared::PatientRecords;

namespace {

const QString BackgroundFile = QStringLiteral("zenta_bkg_photos.bmp");
// The band the selectors stand in when the background picture is missing.
constexpr int FallbackBand = 130;

struct ButtonResource
{
    int id;
    QRect rect;    // left, top, right, bottom
    const char *tip;
};
const ButtonResource MainButtons[] = {
    {COrvoPhotoView::ID_ADMIN, QRect(QPoint(550, 9), QPoint(655, 42)), "Administration and setup for Zenta..."},
    {COrvoPhotoView::ID_WEB, QRect(QPoint(550, 47), QPoint(655, 80)),
     "Connect to web and recieve the latest upgrades..."},
    {COrvoPhotoView::ID_HELP, QRect(QPoint(530, 90), QPoint(590, 120)), "Help"},
    {COrvoPhotoView::ID_CLOSE, QRect(QPoint(596, 90), QPoint(661, 120)), "Close"},
};

QString trimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// The first entry of a selector that begins with the text (letter case
// ignored); -1 when none does.
int firstStartingWith(const CMultiColumnCombo *combo, const QString &text)
{
    for (int r = 0; r < combo->GetRowCount(); ++r)
        if (CMultiColumnCombo::StartsWithNoCase(combo->GetCellText(r, 0), text))
            return r;
    return -1;
}

} // namespace

COrvoPhotoView::COrvoPhotoView(const PhotoProgramContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QString::number(IDD));
    QPixmap picture;
    if (zshared::LoadBitmapFile(QDir(m_context.dataFolder).filePath(BackgroundFile), &picture, nullptr, QString(),
                                &m_bBackgroundTold))
        m_background = picture;
    m_pPoller = new zshared::ChangePoller(this);
    m_pPoller->setCloseRequest([this] { return m_context.closeRequested && m_context.closeRequested(); });
    m_pPoller->setPoll([this] { PollChanges(); });
    connect(m_pPoller, &zshared::ChangePoller::closeRequested, this, &COrvoPhotoView::closeRequested);
    // The patient whose photos are on view deleted at another workstation:
    // the thumbnails and the viewer go with it.
    zshared::PatientWatch::Watch(
        this, [this] { return ShownPatient(); }, [this] { DropPatient(); });
    // Every patient's photos on view ("All Patients"): only the photos of
    // the patient deleted go.
    zshared::PatientWatch::WatchSeveral(
        this, [this] { return PatientsOnView(); }, [this](const QString &id) { DropPhotosOf(id); });
}

QString COrvoPhotoView::ShownPatient() const
{
    return m_strPatientId == QLatin1String("All Patients") ? QString() : m_strPatientId;
}

void COrvoPhotoView::DropPatient()
{
    m_strPatientId.clear();
    if (m_pPatients) {
        const bool updating = m_bUpdating;
        m_bUpdating = true;
        m_pPatients->SetCurRow(0);
        m_bUpdating = updating;
    }
    try {
        BuildThumbnailList(QString(), m_strProcedure, m_strDoctor);
    } catch (const std::exception &) {
    }
}

COrvoPhotoView::~COrvoPhotoView()
{
    // The lists and fields tell of focus loss and changed texts while the
    // window goes: none of it may reach this object's members by then.
    zui::disconnectControls(this);
}

int COrvoPhotoView::bandHeight() const
{
    return m_background.isNull() ? FallbackBand : m_background.height();
}

CMultiColumnCombo *COrvoPhotoView::MakeSelector(int id, int width, const QRect &place)
{
    auto *placeholder = new QComboBox(this);
    placeholder->setObjectName(QString::number(id));
    placeholder->setGeometry(place);
    auto *combo = new CMultiColumnCombo;
    combo->m_nColumns = 1;
    combo->m_colWidths[0] = width;
    combo->Init(id, this, true, 200);
    combo->setGeometry(place);
    combo->show();
    return combo;
}

void COrvoPhotoView::OnInitialUpdate()
{
    // The lists read at start tell a failure once: the routine that met it
    // says so, and the start adds nothing.
    const zshared::OneReadFailureMessage once;
    try {
        m_pPatients = MakeSelector(IDC_PATIENTS, 250, QRect(245, 25, 140, 20));
        // A patient pointed at while the list is read again stays so by the
        // identifier, however the name changed.
        m_pPatients->SetKeyColumn(PatientRows::Id);
        m_pProcedures = MakeSelector(IDC_PROCEDURES, 300, QRect(245, 50, 140, 20));
        m_pDoctors = MakeSelector(IDC_DOCTORS, 250, QRect(245, 75, 140, 20));
        connect(m_pPatients, &CMultiColumnCombo::command, this, [this](int code) {
            if (code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk)
                OnSelectPatient();
            else if (code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(m_pPatients))
                SettlePatient();
        });
        connect(m_pProcedures, &CMultiColumnCombo::command, this, [this](int code) {
            if (code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk)
                OnSelectProcedure();
            else if (code == CMultiColumnCombo::CbnEditChange)
                OnEditProcedure();
        });
        connect(m_pDoctors, &CMultiColumnCombo::command, this, [this](int code) {
            if (code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk)
                OnSelectDoctor();
            else if (code == CMultiColumnCombo::CbnEditChange)
                OnEditDoctor();
        });

        m_pThumbnails = new QListWidget(this);
        m_pThumbnails->setObjectName(QString::number(IDC_THUMBNAILS));
        m_pThumbnails->setViewMode(QListView::IconMode);
        m_pThumbnails->setFlow(QListView::LeftToRight);
        m_pThumbnails->setWrapping(false);
        m_pThumbnails->setMovement(QListView::Static);
        m_pThumbnails->setIconSize(QSize(ThumbnailWidth, ThumbnailHeight));
        m_pThumbnails->setGridSize(QSize(ItemSpacing, ListHeight - 24));
        m_pThumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pThumbnails->setWordWrap(true);
        m_pThumbnails->viewport()->installEventFilter(this);

        m_pViewer = new CPhotoViewer(this);
        m_pViewer->setObjectName(QString::number(IDC_VIEWER));
        m_pViewer->m_strDataFolder = m_context.dataFolder;
        connect(m_pViewer, &CPhotoViewer::fullScreenToggleRequested, this, [this] {
            if (m_context.toggleFullScreen)
                m_context.toggleFullScreen();
        });

        PhotoPaths::makeFolders(m_context.dataFolder);
        // A save or deletion of photos cut by a crash or a power cut on any
        // workstation is finished (or taken back) before anything is shown.
        PhotoSave::FinishInterruptedSaves(m_context.dataFolder);

        m_pFrom = new zui::DateEdit(this);
        m_pFrom->setObjectName(QString::number(IDC_FROM));
        // Wide enough for a whole date in the desktop's font.
        m_pFrom->setGeometry(430, 40, 100, 20);
        m_pTo = new zui::DateEdit(this);
        m_pTo->setObjectName(QString::number(IDC_TO));
        m_pTo->setGeometry(430, 60, 100, 20);
        m_pTo->setValue(QDate::currentDate());
        for (zui::DateEdit *date : {m_pFrom, m_pTo})
            connect(date, &zui::DateEdit::changed, this, &COrvoPhotoView::OnDateChanged);

        for (const ButtonResource &r : MainButtons) {
            auto *b = new CImageButton(this);
            b->Create(QString(), CImageButton::BsCheckBox, r.rect, this, r.id);
            b->SetHoverCursor(130);
            b->SetTransparent(false);
            b->SetTipText(QLatin1String(r.tip));
            connect(b, &QAbstractButton::clicked, this, [this, id = r.id] { OnButton(id); });
            m_buttons << b;
        }
        for (int i = 0; i < 2; ++i) {
            auto *b = new CImageButton(this);
            b->Create(QString(), CImageButton::BsCheckBox, QRect(i == 0 ? 22 : 112, 90, 85, 30), this,
                      ID_SUB_LOGIN + i);
            b->SetHoverCursor(130);
            b->SetFontSize(12);
            b->SetBold(true);
            connect(b, &QAbstractButton::clicked, this, [this, id = ID_SUB_LOGIN + i] { OnButton(id); });
            m_buttons << b;
        }
        ResetButtons();
        PlaceControls();

        LoadDoctorList();
        if (!m_bHaveDoctors) {
            zui::messageBox(QStringLiteral("There are no doctors name in the database.\nIn the following setup "
                                           "table, please enter at least\none doctor name."));
            CDlgSetup setup(m_context.dataFolder, this);
            if (setup.exec() != QDialog::Accepted) {
                // Half set up: no lists, no dialog; the close request is
                // still heard.
                m_pPoller->start();
                return;
            }
            LoadDoctorList();
            TellIfNoDoctors();
        }

        m_pDoctors->FillList();
        m_pDoctors->SetCurRow(0);
        LoadProcedureList();
        m_pProcedures->FillList();
        m_pProcedures->SetCurRow(0);
        BuildSearchList();
        m_pPatients->FillList();
        m_pPatients->SetCurRow(0);
        for (CMultiColumnCombo *combo : {m_pPatients, m_pProcedures, m_pDoctors})
            combo->SetEditSel(0, 0);

        if (!m_pDialog) {
            m_pDialog = std::make_unique<CDlgAddModifyPhotos>(this);
            m_pDialog->BuildPatientList();
            CDlgAddModifyPhotos *dialog = m_pDialog.get();
            zshared::PatientWatch::Watch(
                dialog, [dialog] { return dialog->ShownPatient(); }, [dialog] { dialog->DropPatient(); });
        }

        // From: the same day and month one year before To.
        m_bDatesReady = false;
        const QDate to = m_pTo->value();
        m_pFrom->setValue(to.addYears(-1));
        m_bDatesReady = true;

        m_context.flags.Clear();
        m_bSetUp = true;
        m_pPoller->start();
        m_bUpdating = false;
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Error in intial update"));
        m_pPoller->start();
    }
}

void COrvoPhotoView::PlaceControls()
{
    if (!m_pThumbnails || !m_pViewer)
        return;
    const bool full = m_bFullScreen;
    for (QWidget *w : {static_cast<QWidget *>(m_pThumbnails), static_cast<QWidget *>(m_pPatients),
                       static_cast<QWidget *>(m_pProcedures), static_cast<QWidget *>(m_pDoctors),
                       static_cast<QWidget *>(m_pFrom), static_cast<QWidget *>(m_pTo)})
        if (w)
            w->setVisible(!full);
    // A tab without a caption stays hidden (ResetButtons).
    for (CImageButton *b : std::as_const(m_buttons))
        b->setVisible(!full && !(b->text().isEmpty() && !b->isEnabled()));
    m_pViewer->show();
    if (full) {
        m_pViewer->setGeometry(rect());
        return;
    }
    const int band = bandHeight();
    m_pThumbnails->setGeometry(0, band, width(), ListHeight);
    m_pViewer->setGeometry(0, band + ListHeight, width(), std::max(0, height() - band - ListHeight));
}

void COrvoPhotoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

void COrvoPhotoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_bFullScreen) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.fillRect(rect(), QColor(240, 240, 240));
    if (!m_background.isNull()) {
        painter.drawPixmap(0, 0, m_background);
        return;
    }
    // Without its picture the band names the selectors and buttons itself.
    const struct
    {
        QPoint at;
        const char *text;
    } words[] = {
        {{160, 40}, "By Patient: "}, {{160, 65}, "By Procedure: "}, {{160, 90}, "By Doctor"},
        {{395, 55}, "From:"},        {{395, 75}, "To: "},
        {{560, 30}, "Administration"}, {{560, 68}, "Web page"}, {{540, 110}, "Help"}, {{606, 110}, "Close"},
        {{150, 18}, "Search Criteria"},
    };
    painter.setPen(QColor(40, 40, 40));
    for (const auto &w : words)
        painter.drawText(w.at, QLatin1String(w.text));
}

void COrvoPhotoView::SetFullScreen(bool on)
{
    m_bFullScreen = on;
    PlaceControls();
    update();
}

// ---- buttons and commands

void COrvoPhotoView::ResetButtons()
{
    for (CImageButton *b : std::as_const(m_buttons)) {
        b->SetCheck(0, true);
        const int id = b->objectName().toInt();
        if (id == ID_SUB_LOGIN || id == ID_SUB_SETUP) {
            b->SetTipText(QString(), false);
            b->setText(QString());
            b->setEnabled(false);
            // A tab with no caption is no tab: not shown as an empty box.
            b->setVisible(false);
        }
    }
}

void COrvoPhotoView::OnButton(int id)
{
    ResetButtons();
    const auto press = [this](int which) {
        for (CImageButton *b : std::as_const(m_buttons))
            if (b->objectName().toInt() == which)
                b->SetCheck(1, true);
    };
    const auto offerSubButtons = [this] {
        for (CImageButton *b : std::as_const(m_buttons)) {
            const int which = b->objectName().toInt();
            if (which != ID_SUB_LOGIN && which != ID_SUB_SETUP)
                continue;
            const QString caption = which == ID_SUB_LOGIN ? QStringLiteral("LogIn") : QStringLiteral("Setup...");
            b->setEnabled(true);
            b->setText(caption);
            b->SetTipText(caption);
            b->setVisible(true);
        }
    };
    switch (id) {
    case ID_ADMIN:
        press(id);
        offerSubButtons();
        break;
    case ID_WEB:
        press(id);
        zui::openSettingsPage(m_context.dataFolder, zset::InstallSettings::KeyProductWebSite, QString(), this);
        break;
    case ID_HELP: {
        press(id);
        zui::openSettingsPage(m_context.dataFolder, zset::InstallSettings::KeyOnlineHelpPage,
                              QStringLiteral("Help files were not found"), this);
        break;
    }
    case ID_CLOSE:
        emit quitRequested();
        break;
    case ID_SUB_LOGIN:
    case ID_SUB_SETUP:
        press(id);
        offerSubButtons();
        if (id == ID_SUB_LOGIN)
            SaveLogin();
        else
            OnSetup();
        // The dialog is closed: its tab is not left highlighted.
        for (CImageButton *b : std::as_const(m_buttons))
            if (b->objectName().toInt() == id)
                b->SetCheck(0, true);
        break;
    }
}

bool COrvoPhotoView::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_PHOTO_MODIFY:
        return m_pPatients && m_pPatients->GetRowCount() > 2;
    case ID_PHOTO_DELETE:
        return m_pThumbnails && m_pThumbnails->count() > 0 && m_nSelectedEntry != -1;
    case ID_PHOTO_NEW:
    case ID_LOGIN:
    case ID_SETUP:
        return true;
    default:
        return false;
    }
}

bool COrvoPhotoView::OnCommand(int id)
{
    if (!IsCommandEnabled(id))
        return false;
    switch (id) {
    case ID_PHOTO_NEW:
        ShowAddModifyDialog(true);
        break;
    case ID_PHOTO_MODIFY:
        ShowAddModifyDialog(false);
        break;
    case ID_PHOTO_DELETE:
        OnDeletePhoto();
        break;
    case ID_LOGIN:
        SaveLogin();
        break;
    case ID_SETUP:
        OnSetup();
        break;
    }
    return true;
}

void COrvoPhotoView::ShowAddModifyDialog(bool addNew)
{
    if (!m_pDialog) {
        zui::messageBox(QStringLiteral("Error in setting up the Add/Modify dialog"));
        return;
    }
    emit dialogShown(true);
    m_pDialog->SetMode(addNew);
    m_pDialog->show();
    m_pDialog->raise();
    m_pDialog->activateWindow();
    m_pDialog->setEnabled(true);
}

void COrvoPhotoView::OnAddModifyDialogEnded()
{
    emit dialogShown(false);
}

void COrvoPhotoView::ShowAddModifyDialogAgain()
{
    // As the user left it: the mode and the fields are not set up again.
    emit dialogShown(true);
    m_pDialog->show();
    m_pDialog->raise();
    m_pDialog->activateWindow();
    m_pDialog->setEnabled(true);
}

void COrvoPhotoView::SaveLogin()
{
    if (m_context.logins)
        m_context.logins->SaveLogin(this);
}

void COrvoPhotoView::OnSetup()
{
    CDlgSetup setup(m_context.dataFolder, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    try {
        LoadDoctorList();
        TellIfNoDoctors();
    } catch (const std::exception &) {
    }
}

// ---- lists

QStringList COrvoPhotoView::doctorRows() const
{
    QStringList rows;
    if (m_pDoctors)
        for (int r = 0; r < m_pDoctors->GetRowCount(); ++r)
            rows << m_pDoctors->GetCellText(r, 0);
    return rows;
}

void COrvoPhotoView::LoadDoctorList()
{
    m_bHaveDoctors = false;
    const ReferenceLists::DoctorList list = ReferenceLists::LoadDoctors(m_context.dataFolder);
    m_pDoctors->RemoveAllRows();
    for (const QString &row : list.rows)
        m_pDoctors->AddRow(QStringList{row}, -1);
    m_bHaveDoctors = list.haveDoctors;
    // Staff titled otherwise ("Dr.", say) are no doctors here: the list
    // says which titles it takes.
    zshared::ShowStaffListHint(m_pDoctors, !m_bHaveDoctors, ReferenceLists::Doctors());
}

void COrvoPhotoView::TellIfNoDoctors() const
{
    if (!m_bHaveDoctors)
        zui::messageBox(ReferenceLists::Doctors().Text());
}

void COrvoPhotoView::LoadProcedureList()
{
    const QStringList rows = ReferenceLists::LoadProcedures(m_context.dataFolder);
    m_pProcedures->RemoveAllRows();
    for (const QString &row : rows)
        m_pProcedures->AddRow(QStringList{row}, -1);
}

void COrvoPhotoView::pauseRefresh()
{
    m_pPoller->hold();
}

void COrvoPhotoView::resumeRefresh()
{
    m_pPoller->release();
}

void COrvoPhotoView::BuildSearchList(bool tellNoDoctor)
{
    zshared::ChangePoller::Hold noRefresh(m_pPoller);
    m_allPatientRows.reset();
    const int doctorRow = m_pDoctors->GetCurSelData();
    if (doctorRow < 0) {
        if (tellNoDoctor)
            zui::messageBox(QStringLiteral("Please select a doctor."));
        return;
    }
    const QString doctor = trimmedRight(m_pDoctors->GetCellText(doctorRow, 0));
    auto progress = std::make_unique<CDlgProgress>();
    progress->Create();
    progress->Open(QStringLiteral("Building Search List..."));
    // An empty row and "All Patients" before the patients.
    QStringList all(PatientRows::CellCount);
    all[0] = all[1] = QStringLiteral("All Patients");
    std::shared_ptr<const CComboRows> rows = PatientRows::Load(
        m_context.dataFolder, doctor, QStringLiteral("Error in building the patient list (MainView)"),
        QStringLiteral("Unhandle exceptions - building the patient list (MainView)"),
        [&](int done, int total) { progress->DrawProgress(std::max(total, 1), done); },
        {QStringList(PatientRows::CellCount), all});
    m_pPatients->SetRows(rows);
    // Every patient, as the Add/Modify dialog lists them after the two rows.
    if (zdb::equalIgnoringCase(doctor, u"All Doctors"))
        m_allPatientRows = std::move(rows);
}

QString COrvoPhotoView::GetPatientName(const QString &id) const
{
    return m_pPatients ? m_pPatients->LookupCell(1, id, 0) : QString();
}

// ---- selection handlers

void COrvoPhotoView::Search()
{
    try {
        BuildThumbnailList(m_strPatientId, m_strProcedure, m_strDoctor);
    } catch (const std::exception &) {
    }
}

void COrvoPhotoView::OnSelectPatient()
{
    if (m_bUpdating)
        return;
    m_strPatientId.clear();
    const int row = m_pPatients->GetCurSelData();
    if (m_pPatients->GetRowCount() > 0 && row >= 0)
        m_strPatientId = m_pPatients->GetCellText(row, 1);
    if (m_strProcedure.isEmpty())
        zui::messageBox(QStringLiteral("Please select a procedure."));
    else if (m_strDoctor.isEmpty())
        zui::messageBox(QStringLiteral("Please select a doctor."));
    else
        Search();
}

void COrvoPhotoView::SettlePatient()
{
    if (m_bUpdating)
        return;
    // The search goes by the patient chosen in the list (the empty first
    // row: none), never by a name only typed: a box left holding another
    // text is told, and shows the patient the search goes by.
    const int chosen = m_strPatientId.isEmpty() ? 0 : m_pPatients->FindExactRow(1, m_strPatientId);
    const bool kept = m_pPatients->KeepChosenRow(chosen, &zshared::PatientRecords::NoSuchPatientText);
    // Read again while the person typed here, the list remembers the row
    // the search goes by as it now stands.
    if (std::exchange(m_bPatientsRefilledUnderTyping, false) && kept && chosen >= 0)
        m_pPatients->ShowRow(chosen);
}

void COrvoPhotoView::OnSelectProcedure()
{
    if (m_bUpdating)
        return;
    m_strPatientId.clear();
    const int patientRow = m_pPatients->GetCurSelData();
    if (m_pPatients->GetRowCount() > 0 && patientRow >= 0)
        m_strPatientId = m_pPatients->GetCellText(patientRow, 1);
    const int row = m_pProcedures->GetCurSelData();
    if (row == -1) {
        zui::messageBox(QStringLiteral("Please select a Procedure."));
        return;
    }
    m_strProcedure = m_pProcedures->GetCellText(row, 0);
    if (!m_strDoctor.isEmpty())
        Search();
    else
        zui::messageBox(QStringLiteral("Please select a doctor."));
}

void COrvoPhotoView::OnSelectDoctor()
{
    if (m_bUpdating)
        return;
    m_strPatientId.clear();
    const int row = m_pDoctors->GetCurSelData();
    if (row == -1) {
        zui::messageBox(QStringLiteral("Please select a doctor."));
        return;
    }
    m_strDoctor = m_pDoctors->GetCellText(row, 0);
    if (m_strProcedure.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a Procedure."));
        return;
    }
    try {
        BuildSearchList();
    } catch (const std::exception &) {
        return;
    }
    m_pPatients->FillList();
    m_pPatients->SetCurRow(0);
    Search();
}

void COrvoPhotoView::OnEditProcedure()
{
    if (m_bUpdating)
        return;
    m_pProcedures->SetCurRow(-1);
    m_strProcedure.clear();
    zui::messageBox(QStringLiteral("No editing is allowed here.\nTo change or modify any of the procedures,\nUse "
                                   "PhotoList->Add/Delete/Modify menu and use the Procedure button."));
}

void COrvoPhotoView::OnEditDoctor()
{
    if (m_bUpdating)
        return;
    m_pDoctors->FillList();
    m_pDoctors->SetCurRow(-1);
    m_strDoctor.clear();
    zui::messageBox(
        QStringLiteral("No editing is allowed here.\nTo change or modify any of the doctors,\nUse Setting->Setup menu."));
}

void COrvoPhotoView::OnDateChanged()
{
    if (!m_bDatesReady || m_bUpdating)
        return;
    if (m_strProcedure.isEmpty())
        zui::messageBox(QStringLiteral("Please select a Procedure."));
    else if (m_strDoctor.isEmpty())
        zui::messageBox(QStringLiteral("Please select a doctor."));
    else
        Search();
}

// ---- thumbnails

bool COrvoPhotoView::AddThumbnailItem(const QString &label, const QString &thumbnailPath, QString *failure)
{
    // Told once for the list, with the first thumbnail's cause.
    QImage image;
    QString why;
    if (!zshared::LoadBitmapImage(thumbnailPath, &image, nullptr, &why, m_context.dataFolder)) {
        if (failure && failure->isEmpty())
            *failure = why;
        return false;
    }
    auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(std::move(image))), label);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pThumbnails->addItem(item);
    return true;
}

void COrvoPhotoView::BuildThumbnailList(const QString &patientId, const QString &procedure, const QString &doctor)
{
    m_pThumbnails->setUpdatesEnabled(false);
    m_pThumbnails->clear();
    m_entries.clear();
    m_nSelectedEntry = -1;
    if (m_pViewer)
        m_pViewer->RemoveAllPhotos();
    if (patientId.isEmpty() || procedure.isEmpty()) {
        m_pThumbnails->setUpdatesEnabled(true);
        return;
    }
    auto progress = std::make_unique<CDlgProgress>();
    progress->Create();
    progress->Open(QStringLiteral("Building Thumbnail List..."));
    QList<PhotoRow> rows;
    try {
        rows = PhotoRecords::Find(m_context.dataFolder,
                                  {patientId, procedure, doctor, m_pFrom->value(), m_pTo->value()});
    } catch (const std::exception &) {
        m_pThumbnails->setUpdatesEnabled(true);
        throw;
    }
    QString failedLabel;
    QString failedCause;
    bool failed = false;
    int done = 0;
    for (const PhotoRow &row : std::as_const(rows)) {
        progress->DrawProgress(int(rows.size()), ++done);
        const QString name = GetPatientName(row.id);
        if (name.isEmpty())
            continue;
        const QString label = name + QLatin1Char('\n') + row.date;
        // A row that names no file of the folder's "Images" (either of its
        // paths) is one whose pictures cannot be got.
        if (row.photo.isEmpty() || !AddThumbnailItem(label, row.thumbnail, &failedCause)) {
            failed = true;
            failedLabel = label;
            continue;
        }
        PhotoListEntry entry{row, {}};
        QStringList cells(CMultiColumnCombo::kColumnCapacity());
        if (m_pPatients->FindRowIndex(1, row.id, cells.data()) >= 0) {
            entry.description.lastName = cells.at(PatientRows::LastName);
            entry.description.mi = cells.at(PatientRows::MI);
            entry.description.firstName = cells.at(PatientRows::FirstName);
            entry.description.dob = cells.at(PatientRows::DateOfBirth);
            entry.description.doctor = cells.at(PatientRows::Doctor);
        }
        entry.description.procedure = row.procedure;
        entry.description.patientId = row.id;
        entry.description = entry.description.fitted();
        m_entries << entry;
    }
    progress.reset();
    m_pThumbnails->setUpdatesEnabled(true);
    if (failed)
        zui::messageBox(failedCause.isEmpty()
                            ? QStringLiteral(" Error in getting all or some of the images for: ") + failedLabel
                            : QStringLiteral(" Error in getting all or some of the images for: ") + failedLabel
                                  + QStringLiteral("\n\n") + failedCause);
}

bool COrvoPhotoView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pThumbnails && watched == m_pThumbnails->viewport() && m_pViewer) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QListWidgetItem *item = m_pThumbnails->itemAt(mouse->position().toPoint());
            const int row = item ? m_pThumbnails->row(item) : -1;
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
                OnThumbnailDoubleClick(row);
                return true;
            }
            if (mouse->button() == Qt::LeftButton)
                m_nSelectedEntry = row;
            else if (mouse->button() == Qt::RightButton && row >= 0) {
                OnThumbnailRightClick(row);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void COrvoPhotoView::OnThumbnailDoubleClick(int item)
{
    if (item < 0 || item >= m_entries.size())
        return;
    const PhotoListEntry entry = m_entries.at(item);
    const QString caption = m_pThumbnails->item(item)
                                ->text()
                                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                .replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Nothing of a patient deleted at another workstation is opened, also
    // before this workstation's reload has come.
    try {
        zshared::RequirePatient(m_context.dataFolder, entry.row.id);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("The photo cannot be shown."),
                               QStringLiteral("The photo cannot be shown."), 1000, window());
        return;
    }
    QString failure;
    if (!m_pViewer->AddPhoto(entry.row.photo, entry.description, &failure)) {
        zui::messageBox(QStringLiteral("The photo cannot be shown.\n") + failure);
        return;
    }
    m_pViewer->update();
    m_pViewer->m_strPrintCaption = caption;
    m_pViewer->m_strCaptionPatientId = entry.row.id;
}

void COrvoPhotoView::ShowProfile(const QString &photoPath, const PhotoDescription &description)
{
    // The profile looks its patient up, and goes with the patient.
    CDlgPhotoProfile profile(m_context.dataFolder, photoPath, description, this);
    profile.DoModal();
}

void COrvoPhotoView::OnThumbnailRightClick(int item)
{
    if (item < 0 || item >= m_entries.size())
        return;
    // A copy: the reload may take the entry out while the profile is open.
    const PhotoListEntry entry = m_entries.at(item);
    ShowProfile(entry.row.photo, entry.description);
}

void COrvoPhotoView::OnDeletePhoto()
{
    if (m_nSelectedEntry < 0 || m_nSelectedEntry >= m_entries.size())
        return;
    const PhotoListEntry entry = m_entries.at(m_nSelectedEntry);
    try {
        if (!PhotoSave::DeletePhoto(m_context.dataFolder, entry.row))
            return;
    } catch (const std::exception &) {
        return;
    }
    delete m_pThumbnails->takeItem(m_nSelectedEntry);
    m_entries.removeAt(m_nSelectedEntry);
    m_pViewer->RemovePhoto(entry.row.photo);
    m_nSelectedEntry = -1;
}

// ---- saving

void COrvoPhotoView::SavePhotos(int action, bool newPatient)
{
    if (action == CDlgAddModifyPhotos::ActionCancel)
        return;
    CDlgAddModifyPhotos *dialog = m_pDialog.get();
    if (!dialog) {
        zui::messageBox(QStringLiteral("Error in setting up the Save_Delete_Cancel"));
        return;
    }
    // The view's search (its patient, procedure and doctor) follows a save
    // only once something was stored: a save refused or failed leaves the
    // view showing what it showed, as any reload does.
    if (action == CDlgAddModifyPhotos::ActionDelete) {
        const QString patientId = dialog->m_strPatientId;
        PatientRecords::Deleted deleted;
        try {
            // The patient's rows, photo rows and files, as from every program.
            // A failure here came before anything was deleted.
            zdb::Database db = zdb::Database::open(m_context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
            deleted = PatientRecords::Delete(db, m_context.dataFolder, patientId);
        } catch (const std::exception &e) {
            zshared::ReportFailure(e, QStringLiteral("Error in Save routine"),
                                   QStringLiteral("Unhandle exceptions - in Save routine -"));
            return;
        }
        m_strPatientId.clear();
        m_context.flags.RaisePatientChange();
        // The patient is gone: a list that cannot be read again now tells
        // that in its own words, and nothing of the delete that was done.
        try {
            BuildSearchList();
            dialog->BuildPatientList();
        } catch (const std::exception &) {
        }
        m_pPatients->FillList();
        m_pPatients->SetCurRow(0);
        // What the next start is left to remove, over the view that no
        // longer shows the patient.
        if (!deleted.complete())
            zui::messageBox(PatientRecords::DeletedText(deleted));
        return;
    }

    const QString procedure = dialog->m_strProcedure.isEmpty() ? m_strProcedure : dialog->m_strProcedure;
    QString patientId = newPatient ? QString() : dialog->m_strPatientId;
    const bool changed = newPatient || dialog->m_bPatientChanged;

    // The pictures are read and written set aside first: a picture that
    // cannot be read, a full disk or a counter out of reach then stores
    // nothing at all, not even a new patient.
    std::unique_ptr<CDlgProgress> progress;
    std::unique_ptr<PhotoSave::Batch> batch;
    if (!dialog->m_strPhotoFiles.isEmpty()) {
        progress = std::make_unique<CDlgProgress>();
        progress->Create();
        progress->Open(QStringLiteral("Building Photo List..."));
        PhotoSaveRequest request;
        request.dataFolder = m_context.dataFolder;
        request.date = dialog->m_strPhotoDate;
        request.procedure = procedure;
        request.doctor = dialog->m_strDoctor;
        request.note = dialog->m_strNote;
        request.files = dialog->m_strPhotoFiles;
        CDlgProgress *popup = progress.get();
        request.progress = [popup](int total, int done) { popup->DrawProgress(total, done); };
        batch = std::make_unique<PhotoSave::Batch>(request);
        batch->Prepare();
        if (batch->prepared() == 0) {
            progress.reset();
            KeepAddModifyDialog(*batch, QString(), false, false);
            return;
        }
    }

    // Fields typed here that another workstation changed meanwhile: told
    // once the save is done, whatever came of the pictures.
    QList<zshared::FieldChangedElsewhere> changedElsewhere;
    const auto tellChangedElsewhere = qScopeGuard([&] {
        if (std::uncaught_exceptions() == 0)
            zshared::TellChangedElsewhere(changedElsewhere, this);
    });
    try {
        zdb::Database db = zdb::Database::open(m_context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        if (newPatient) {
            // The identifier is taken in the transaction that writes the row,
            // so the photos are stored under a patient that exists.
            QVariantList values;
            for (int c = 0; c < PatientRecords::ColumnCount; ++c)
                values << QString();
            values[PatientRecords::ColLastName] = dialog->m_strLastName;
            values[PatientRecords::ColMI] = dialog->m_strMI;
            values[PatientRecords::ColFirstName] = dialog->m_strFirstName;
            values[PatientRecords::ColDateOfBirth] = dialog->m_strDOB;
            values[PatientRecords::ColSSN] = dialog->m_strSSN;
            values[PatientRecords::ColSex] = dialog->m_strSex;
            values[PatientRecords::ColDoctor] = dialog->m_strDoctor;
            // A date, as every program enters a patient.
            values[PatientRecords::ColEntryDate] = QDateTime(QDate::currentDate(), QTime(0, 0));
            QString problem;
            patientId = PatientRecords::Insert(db, values, &problem, PatientRecords::Identity(),
                                               PatientRecords::CheckScope{QString(), true});
            if (patientId.isEmpty()) {
                // Nothing was stored: the dialog comes back with what was
                // typed, the reason over it.
                progress.reset();
                ShowAddModifyDialogAgain();
                zui::messageBox(problem.isEmpty() ? QStringLiteral("Error creating a new patient ID.") : problem,
                                zui::MbOk, QString(), dialog);
                return;
            }
        } else {
            // No photos and no changes for a patient deleted at another
            // workstation meanwhile.
            zshared::RequirePatient(db, patientId);
            // What was typed here, over the row as it is stored now: what
            // another workstation stored meanwhile in the patient's other
            // fields stays; a field both changed keeps the typing, and the
            // user is told once the save is done.
            QStringList columns;
            QVariantList values;
            zshared::RowAsRead typed;
            if (dialog->m_bPatientChanged)
                typed = dialog->PatientAsRead().typedOnly(CDlgAddModifyPhotos::PatientColumns(),
                                                          dialog->PatientValues(), &columns, &values);
            if (!columns.isEmpty())
                PatientRecords::Update(db, patientId, columns, values, typed, &changedElsewhere);
        }
    } catch (const std::exception &e) {
        // Nothing was stored (the patient's row and its identifier are one
        // transaction), no photo either: the dialog comes back with what was
        // typed and the photos chosen, and Save stores them.
        progress.reset();
        ShowAddModifyDialogAgain();
        zshared::ReportNotSaved(
            e, {QStringLiteral("Error in Save routine"), QStringLiteral("Unhandle exceptions - in Save routine -")},
            QStringLiteral("The patient and the photos"), dialog);
        return;
    }
    if (changed)
        m_context.flags.RaisePatientChange();

    QStringList stored;
    if (batch) {
        try {
            // A patient deleted at another workstation while the photos were
            // stored takes them along: their rows and files go again.
            stored = batch->StoreForPatient(patientId);
        } catch (const zshared::PatientRemovedError &e) {
            progress.reset();
            zshared::ReportFailure(e, QString());
            return;
        } catch (const std::exception &) {
            // Told already; what was stored stays, the lists show it.
        }
        progress.reset();
    }
    if (batch && stored.isEmpty()) {
        // No picture stored: the view's search stays as it was (the photos'
        // database may be out of reach for it too); a patient stored
        // meanwhile is listed.
        if (changed) {
            const bool updating = m_bUpdating;
            m_bUpdating = true;
            try {
                BuildSearchList();
                dialog->BuildPatientList();
            } catch (const std::exception &) {
            }
            m_pPatients->FillList();
            m_pPatients->SetCurRow(std::max(m_strPatientId.isEmpty() ? 0 : m_pPatients->FindRow(1, m_strPatientId), 0));
            m_bUpdating = updating;
        }
        KeepAddModifyDialog(*batch, newPatient ? patientId : QString(), changed, false);
        return;
    }

    // Stored: the view shows the photos of the patient saved.
    m_strPatientId = patientId;
    m_strFirstName = dialog->m_strFirstName;
    m_strLastName = dialog->m_strLastName;
    m_strMI = dialog->m_strMI;
    m_strDOB = dialog->m_strDOB;
    m_strSex = dialog->m_strSex;
    m_strSSN = dialog->m_strSSN;
    m_strDoctor = dialog->m_strDoctor;
    m_strPhotoDate = dialog->m_strPhotoDate;
    m_strNote = dialog->m_strNote;
    m_strProcedure = procedure;
    m_bUpdating = true;
    try {
        const int doctorRow = m_pDoctors->GetCurSelData();
        const QString shownDoctor = doctorRow >= 0 ? m_pDoctors->GetCellText(doctorRow, 0) : QString();
        if (shownDoctor != m_strDoctor) {
            // The dialog offers the doctors as the table has them now.
            LoadDoctorList();
            const int row = firstStartingWith(m_pDoctors, m_strDoctor);
            m_pDoctors->FillList();
            m_pDoctors->SetCurRow(row);
            BuildSearchList();
            dialog->BuildPatientList();
        } else if (changed) {
            BuildSearchList();
            dialog->BuildPatientList();
        }
        // Likewise the procedures: the one just stored is in the search list.
        LoadProcedureList();
        const int procedureRow = firstStartingWith(m_pProcedures, m_strProcedure);
        m_pProcedures->FillList();
        m_pProcedures->SetCurRow(procedureRow >= 0 ? procedureRow : 0);
        const int patientRow = m_pPatients->FindRow(1, m_strPatientId);
        m_pPatients->FillList();
        m_pPatients->SetCurRow(patientRow >= 0 ? patientRow : 0);
    } catch (const std::exception &) {
    }
    for (CMultiColumnCombo *combo : {m_pPatients, m_pProcedures, m_pDoctors})
        combo->SetEditSel(0, 0);
    m_bUpdating = false;
    Search();
    if (batch && !batch->notStored().isEmpty())
        KeepAddModifyDialog(*batch, newPatient ? patientId : QString(), changed, !stored.isEmpty());
}

void COrvoPhotoView::KeepAddModifyDialog(const PhotoSave::Batch &batch, const QString &newPatientId, bool patientStored,
                                         bool photosStored)
{
    // As in every program, a failed save keeps the dialog with what was
    // entered (a new patient stored meanwhile is the patient modified now,
    // the pictures stored are no longer chosen), told in one message, and
    // Save stores the rest.
    m_pDialog->KeepForAnotherSave(newPatientId, patientStored, batch.notStoredFiles());
    ShowAddModifyDialogAgain();
    QString text = batch.FailureText() + QStringLiteral("\n\n");
    if (photosStored)
        text += QStringLiteral("The other pictures were stored. ");
    else if (patientStored)
        text += QStringLiteral("The patient was stored, the pictures not. ");
    else
        text += QStringLiteral("Nothing was stored. ");
    text += QStringLiteral("The pictures not stored are still chosen, with their date, procedure and note: press Save "
                           "again to store them.");
    zui::messageBox(text, zui::MbOk | zui::MbIconExclamation, QString(), m_pDialog.get());
}

// ---- change flags

void COrvoPhotoView::PollChanges()
{
    if (!m_bSetUp)
        return;
    if (!m_context.flags.IsRaised())
        return;
    m_context.flags.Clear();
    // The lists follow what the other workstation stored; what is typed
    // here in the selector (a name begun, its caret and selection) stays,
    // and no row is chosen over it.
    const SelectorTyping typing(m_pPatients, m_strPatientId.isEmpty() ? QString() : GetPatientName(m_strPatientId));
    BuildSearchList(false);
    if (m_pDialog)
        m_pDialog->BuildPatientList();
    // With every patient's photos on view, only those of the patients
    // deleted there go (told below, over the view as it then stands); the
    // photos, the add/modify dialog and the profile of the patient chosen
    // are emptied, and the user told once.
    const QStringList photosGone = DropPhotosOfRemovedPatients();
    zshared::PatientWatch::CheckShownPatients(m_context.dataFolder, window());
    // The selector, read again, shows the search on view: "All Patients",
    // or its patient while still listed. Nothing is searched again, so the
    // photos on view and the viewer stay as they are. One being typed in
    // keeps the typing; the row it remembers is set when it is left.
    const int shown = m_strPatientId.isEmpty() ? -1 : m_pPatients->FindRow(1, m_strPatientId);
    if (typing.held()) {
        typing.restore();
        m_bPatientsRefilledUnderTyping = true;
    } else {
        m_pPatients->FillList();
        const bool updating = m_bUpdating;
        m_bUpdating = true;
        m_pPatients->SetCurRow(std::max(shown, 0));
        m_bUpdating = updating;
        typing.restore();
    }
    // A patient no longer in this doctor's list can no longer be searched
    // for here: the view forgets it, as a new choice of doctor does.
    if (shown < 0 && !m_strPatientId.isEmpty()) {
        m_strPatientId.clear();
        Search();
    }
    // Told over the view as it now stands.
    zshared::PatientWatch::PatientsGone(photosGone, window());
}

QStringList COrvoPhotoView::DropPhotosOfRemovedPatients()
{
    const QStringList onView = PatientsOnView();
    if (onView.isEmpty())
        return {};
    QStringList gone;
    try {
        gone = zshared::GonePatients(m_context.dataFolder, onView);
        // Photos of no patient belong to nobody on the list either.
        if (onView.contains(QString()))
            gone << QString();
    } catch (const std::exception &) {
        // Unreadable now: the photos stay until a look succeeds.
        return {};
    }
    for (const QString &id : std::as_const(gone))
        DropPhotosOf(id);
    return gone;
}

QStringList COrvoPhotoView::PatientsOnView() const
{
    QStringList onView;
    for (const PhotoListEntry &entry : m_entries)
        if (!onView.contains(entry.row.id))
            onView << entry.row.id;
    return onView;
}

void COrvoPhotoView::DropPhotosOf(const QString &patientId)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).row.id != patientId)
            continue;
        delete m_pThumbnails->takeItem(int(i));
        m_entries.removeAt(i);
        if (m_nSelectedEntry == i)
            m_nSelectedEntry = -1;
        else if (m_nSelectedEntry > i)
            --m_nSelectedEntry;
    }
    // The viewer's photos of the patient, its caption and a print of them.
    if (m_pViewer)
        m_pViewer->RemovePatient(patientId);
}
