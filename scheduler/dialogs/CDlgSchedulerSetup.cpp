#include "scheduler/dialogs/CDlgSchedulerSetup.h"

#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/core/SchedulerReference.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/schedule/ScheduleItem.h"
#include "platform/ui/WindowOwner.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPushButton>
#include <QTime>

#include <tuple>

using zui::ControlKind;
using zui::DataTable;

namespace {

using D = CDlgSchedulerSetup;

const zui::DialogResource Setup131{
    131, QStringLiteral("Setup"), 520, 345,
    {
        {D::IDC_STAGING, ControlKind::DataTable, QString(), 7, 150, 20, 20, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("Personnel Table:\nMust contain at least one."), 7, 130, 200, 18},
        {D::IDC_EMPLOYEES, ControlKind::DataTable, QString(), 7, 150, 506, 165},
        {D::IDC_ANESTHESIA, ControlKind::DataTable, QString(), 410, 7, 103, 96},
        {D::IDC_VISITTYPES, ControlKind::DataTable, QString(), 165, 7, 135, 96},
        {-1, ControlKind::GroupBox, QStringLiteral("Schedule Settings"), 7, 3, 150, 64},
        {-1, ControlKind::Static, QStringLiteral("Start Time"), 14, 19, 42, 8},
        {D::IDC_START, ControlKind::DropList, QString(), 60, 17, 90, 12},
        {-1, ControlKind::Static, QStringLiteral("End Time"), 14, 35, 42, 8},
        {D::IDC_END, ControlKind::DropList, QString(), 60, 33, 90, 12},
        {-1, ControlKind::Static, QStringLiteral("Interval"), 14, 51, 42, 8},
        {D::IDC_INTERVAL, ControlKind::DropList, QString(), 60, 49, 90, 12},
        {D::IDC_ROOMS, ControlKind::DataTable, QString(), 305, 7, 100, 96},
        {D::IDC_REFERRALS, ControlKind::DataTable, QString(), 165, 7, 20, 20, zui::Hidden},
        {-1, ControlKind::Static,
         QStringLiteral("Use Insert/Delete/up Down arrow keys to modify the tabel entries."), 165, 107, 348, 8},
        {-1, ControlKind::Static,
         QStringLiteral("Assign color to each entry by scolling all the way to rigth and click in the color cell"), 165,
         117, 348, 8},
        {-1, ControlKind::GroupBox, QStringLiteral("Email information"), 7, 70, 150, 58},
        {-1, ControlKind::Static,
         QStringLiteral("Email is using your existing mail services setup such as Outlook or Outlook Express. Please "
                        "contact your system administrator to setup these accounts before you can use email function "
                        "through this application."),
         12, 83, 140, 43},
        {D::IDC_OK, ControlKind::DefPushButton, QStringLiteral("Save"), 463, 322, 50, 15},
        {D::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 322, 50, 15},
    }};

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// The columns Save writes of the schedule settings, the visit types and
// the other lists.
const QStringList SettingsColumns{QStringLiteral("Scheduler Start Time"), QStringLiteral("Scheduler End Time"),
                                  QStringLiteral("Scheduler Interval")};
// A visit type's three other fields are written empty, as they always were.
const QStringList VisitTypeColumns{QStringLiteral("Type"), QStringLiteral("Color"), QStringLiteral("Field0"),
                                   QStringLiteral("Field1"), QStringLiteral("Field2")};
const QStringList ListColumns{QStringLiteral("Type"), QStringLiteral("Color")};
const QStringList ReferralColumns{QStringLiteral("Source")};
const QString DateFormat = QStringLiteral("MM/DD/YYYY");
const QString ClickText = QStringLiteral("Click...");
constexpr long White = 16777215;

// The staff grid's captions, in the order of EmployeeColumns().
const QStringList StaffCaptions{
    QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("MI"),
    QStringLiteral("First Name"), QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
    QStringLiteral("Zip Code"), QStringLiteral("Zip Code Ext."), QStringLiteral("Phone"), QStringLiteral("Email"),
    QStringLiteral("Date of Birth"), QStringLiteral("SSN"), QStringLiteral("DL"), QStringLiteral("Sex"),
    QStringLiteral("Marital Status"), QStringLiteral("Age"), QStringLiteral("Status"), QStringLiteral("Starting Date"),
    QStringLiteral("Ending Date"), QStringLiteral("Emergency Contact"), QStringLiteral("Color")};
const QList<int> DateColumns{12, 19, 20};

D::ColorChooser &colorChooser()
{
    static D::ColorChooser chooser;
    return chooser;
}

// The Windows colour value of a row (red in the low byte).
long colorRef(const QColor &color)
{
    if (!color.isValid())
        return White;
    return long(color.red()) | (long(color.green()) << 8) | (long(color.blue()) << 16);
}

QColor rowColor(const QVariant &stored)
{
    return zui::ScheduleItem::colorFromRef(SchedulerReference::colourOf(stored));
}

// What a staff cell holds in the form its column stores.
QVariant storedCell(const QVariant &value, int column)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (DateColumns.contains(column)) {
        QDate date = value.toDate();
        if (!date.isValid())
            date = QDate::fromString(value.toString().trimmed(), QStringLiteral("MM/dd/yyyy"));
        return date.isValid() ? zdb::Database::toStored(zdb::ColumnType::DateTime, date) : QVariant();
    }
    const QString text = value.toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void setupListGrid(DataTable *grid, const QString &caption, int width)
{
    grid->reset();
    grid->addColumn(caption, width);
    grid->setUserRowEditing(true);
}

} // namespace

const zui::EventTable<D> D::Events{
    {D::IDC_OK, &QPushButton::clicked, &D::OnOK},
    {D::IDC_CANCEL, &QPushButton::clicked, &D::OnCancel},
    {D::IDC_START, &QComboBox::activated, &D::OnSelectStartTime},
    {D::IDC_END, &QComboBox::activated, &D::OnSelectEndTime},
    {D::IDC_INTERVAL, &QComboBox::activated, &D::OnSelectInterval},
    {D::IDC_VISITTYPES, &DataTable::cellClicked, &D::OnVisitTypeColorCell},
    {D::IDC_VISITTYPES, &DataTable::rowInserted, &D::OnVisitTypeRowInserted},
    {D::IDC_EMPLOYEES, &DataTable::cellClicked, &D::OnEmployeeColorCell},
    {D::IDC_EMPLOYEES, &DataTable::cellChanged, &D::OnEmployeeCellChanged},
    {D::IDC_EMPLOYEES, &DataTable::rowInserted, &D::OnEmployeeRowInserted},
};

const QStringList &CDlgSchedulerSetup::EmployeeColumns()
{
    static const QStringList names{
        QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("MI"),
        QStringLiteral("First Name"), QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
        QStringLiteral("Zip Code"), QStringLiteral("Zip Code Ext"), QStringLiteral("Phone Number"),
        QStringLiteral("Email"), QStringLiteral("Date of Birth"), QStringLiteral("Social Security Number"),
        QStringLiteral("Driver License"), QStringLiteral("Sex"), QStringLiteral("Marital Status"),
        QStringLiteral("Age"), QStringLiteral("Status"), QStringLiteral("Starting Date"),
        QStringLiteral("Ending Date"), QStringLiteral("Emergency Contact"), QStringLiteral("Color")};
    return names;
}

QString CDlgSchedulerSetup::HourText(int hour)
{
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:00  %2").arg(twelve, 2, 10, QLatin1Char('0')).arg(hour < 12 ? "AM" : "PM");
}

void CDlgSchedulerSetup::SetColorChooser(ColorChooser chooser)
{
    colorChooser() = std::move(chooser);
}

CDlgSchedulerSetup::CDlgSchedulerSetup(QWidget *parent)
    : CDlgModalBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Setup131);
    // The program makes it without a parent: it stays above the
    // scheduler's window all the same.
    if (!parent)
        zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    setFixedSize(size());
    zui::bindControls<QComboBox>(this, {{IDC_START, &m_pStart}, {IDC_END, &m_pEnd}, {IDC_INTERVAL, &m_pInterval}});
    zui::bindControls<DataTable>(this, {{IDC_STAGING, &m_pStaging},
                                        {IDC_EMPLOYEES, &m_pEmployees},
                                        {IDC_ANESTHESIA, &m_pAnesthesia},
                                        {IDC_VISITTYPES, &m_pVisitTypes},
                                        {IDC_ROOMS, &m_pRooms},
                                        {IDC_REFERRALS, &m_pReferrals}});

    m_pVisitTypes->reset();
    m_pVisitTypes->addColumn(QStringLiteral("Visit Type"), 130);
    m_pVisitTypes->addColumn(QStringLiteral("Color"), 60);
    m_pVisitTypes->setColumnReadOnly(1, true);
    m_pVisitTypes->setUserRowEditing(true);
    setupListGrid(m_pRooms, QStringLiteral("Rooms"), 130);
    setupListGrid(m_pAnesthesia, QStringLiteral("Anesthesia Type"), 140);
    setupListGrid(m_pReferrals, QStringLiteral("Referral Source"), 100);

    m_pEmployees->reset();
    for (int c = 0; c < StaffColumns; ++c)
        m_pEmployees->addColumn(StaffCaptions.at(c), c == ColId ? 70 : c == 5 || c == 21 ? 140 : 95);
    for (int c : DateColumns)
        m_pEmployees->setColumnFormat(c, DateFormat);
    m_pEmployees->setColumnList(15, QStringLiteral("Male\tFemale"));
    m_pEmployees->setColumnList(16, QStringLiteral("Single\tMarried\tDivorced\tSeperated"));
    m_pEmployees->setColumnList(18, QStringLiteral("Active\tOn leave\tSuspended\tTerminated\tOn Vacation"));
    m_pEmployees->setColumnReadOnly(ColColor, true);
    // A stored person's identifier stays (the load makes its cell read-only):
    // one typed over would make another person of the row and drop the
    // stored one, whom the bookings name.
    m_pEmployees->setColumnReadOnlyReason(ColId, zui::givenBySaveText());
    m_pEmployees->setUserRowEditing(true);
    // Tab goes the way the dialog reads: the schedule settings, the three
    // lists from left to right, the staff below them, then the buttons; so
    // what is typed after Tab leaves a list lands in the list beside it.
    QWidget *order[] = {m_pStart,
                        m_pEnd,
                        m_pInterval,
                        m_pVisitTypes->view(),
                        m_pRooms->view(),
                        m_pAnesthesia->view(),
                        m_pEmployees->view(),
                        zui::control<QWidget>(this, IDC_OK),
                        zui::control<QWidget>(this, IDC_CANCEL)};
    for (size_t i = 1; i < std::size(order); ++i)
        if (order[i - 1] && order[i])
            setTabOrder(order[i - 1], order[i]);
    zui::connectEvents(this, Events);
    // The colours chosen for the rows are part of what is shown; the hidden
    // grids are the program's.
    const auto rowColours = [](const DataTable *grid) {
        return [grid] {
            QVariantList colours;
            for (int r = 0; r < grid->rowCount(); ++r)
                colours << grid->cellBackColor(r, 0);
            return QVariant(colours);
        };
    };
    for (QWidget *hidden : {static_cast<QWidget *>(m_pStaging), static_cast<QWidget *>(m_pReferrals)}) {
        m_shown.leaveOut(hidden);
        m_staffShown.leaveOut(hidden);
    }
    m_shown.alsoRead(rowColours(m_pVisitTypes));
    m_shown.alsoRead(rowColours(m_pEmployees));
    for (QWidget *other : {static_cast<QWidget *>(m_pStart), static_cast<QWidget *>(m_pEnd),
                           static_cast<QWidget *>(m_pInterval), static_cast<QWidget *>(m_pVisitTypes),
                           static_cast<QWidget *>(m_pRooms), static_cast<QWidget *>(m_pAnesthesia)})
        m_staffShown.leaveOut(other);
    // A visit type's colour counts as a staff change too: the staff is then
    // written again, as the office's set-up has always done.
    m_staffShown.alsoRead(rowColours(m_pVisitTypes));
    m_staffShown.alsoRead(rowColours(m_pEmployees));
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { OnOK(); });
}

CDlgSchedulerSetup::~CDlgSchedulerSetup() = default;

QString CDlgSchedulerSetup::dataFolder() const
{
    return m_pView ? m_pView->DataFolder() : COrvoAppointmentApp::CurrentDataFolder();
}

zdb::Database CDlgSchedulerSetup::openDatabase() const
{
    return zdb::Database::open(dataFolder(), MainDatabase);
}

int CDlgSchedulerSetup::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgSchedulerSetup::OnInitDialog()
{
    // The dialog opens with what was read; a database that cannot be read
    // is told once, whichever part fails first.
    const zshared::OneReadFailureMessage once;
    try {
        LoadSettings();
    } catch (const std::exception &) {
    }
    try {
        LoadEmployees();
        LoadReferralSources();
    } catch (const std::exception &) {
    }
    // What was read is where the user starts from.
    m_shown.markUnchanged();
    m_staffShown.markUnchanged();
}

void CDlgSchedulerSetup::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgSchedulerSetup::LoadSettings()
{
    m_bSettingsLoaded = false;
    m_pStart->clear();
    m_pEnd->clear();
    m_pInterval->clear();
    for (int h = 0; h < 24; ++h) {
        m_pStart->addItem(HourText(h), h);
        m_pEnd->addItem(HourText(h), h);
    }
    for (const char *slot : {"15 minutes", "30 minutes", "60 minutes"})
        m_pInterval->addItem(QLatin1String(slot));
    m_nStartTime = 6;
    m_nEndTime = 18;
    m_nInterval = 0;
    m_pVisitTypes->removeAllRows();
    m_pRooms->removeAllRows();
    m_pAnesthesia->removeAllRows();
    m_settingsAsRead = zshared::RowAsRead();
    m_visitTypesAsRead = zshared::TableAsRead(VisitTypeColumns);
    m_roomsAsRead = zshared::TableAsRead(ListColumns);
    m_anesthesiaAsRead = zshared::TableAsRead(ListColumns);
    QStringList settingsRead;
    QList<QStringList> visitTypesRead;
    QList<QStringList> roomsRead;
    QList<QStringList> anesthesiaRead;
    try {
        zdb::Database db = openDatabase();
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        if (!config.isEOF())
            settingsRead = zshared::RowAsRead::textsOf(config, SettingsColumns);
        if (!config.isEOF()) {
            const QVariant start = config.value(QStringLiteral("Scheduler Start Time"));
            const QVariant end = config.value(QStringLiteral("Scheduler End Time"));
            const QVariant interval = config.value(QStringLiteral("Scheduler Interval"));
            // A stored hour out of the day's range falls back to the default.
            const int s = start.isNull() ? 6 : start.toInt() / 100;
            const int e = end.isNull() ? 18 : end.toInt() / 100;
            m_nStartTime = s >= 0 && s < 24 ? s : 6;
            m_nEndTime = e >= 0 && e < 24 ? e : 18;
            const int minutes = interval.toInt();
            m_nInterval = minutes == 30 ? 1 : minutes == 60 ? 2 : 0;
        }
        for (zdb::Recordset rs = db.openTable(QStringLiteral("VisitType")); !rs.isEOF(); rs.moveNext()) {
            const int row = m_pVisitTypes->addRow({rs.value(QStringLiteral("Type")), ClickText});
            m_pVisitTypes->setRowBackColor(row, rowColor(rs.value(QStringLiteral("Color"))));
            visitTypesRead << zshared::RowAsRead::textsOf(rs, VisitTypeColumns);
        }
        for (zdb::Recordset rs = db.openTable(QStringLiteral("Rooms")); !rs.isEOF(); rs.moveNext()) {
            m_pRooms->addRow({rs.value(QStringLiteral("Type"))});
            roomsRead << zshared::RowAsRead::textsOf(rs, ListColumns);
        }
        for (zdb::Recordset rs = db.openTable(QStringLiteral("AnesthesiaType")); !rs.isEOF(); rs.moveNext()) {
            m_pAnesthesia->addRow({rs.value(QStringLiteral("Type"))});
            anesthesiaRead << zshared::RowAsRead::textsOf(rs, ListColumns);
        }
        m_bSettingsLoaded = true;
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, {QString(), QStringLiteral("Unhandle exceptions")},
                                   QStringLiteral("The scheduler setup"), zshared::OpenTheWindowAgain(), this);
    }
    m_pStart->setCurrentIndex(m_nStartTime);
    m_pEnd->setCurrentIndex(m_nEndTime);
    m_pInterval->setCurrentIndex(m_nInterval);
    if (!m_bSettingsLoaded)
        return;
    // What a Save would write of each as read (every row of a list is shown,
    // in table order).
    if (!settingsRead.isEmpty())
        m_settingsAsRead = zshared::RowAsRead(SettingsColumns, settingsRead, SettingsValues());
    const QList<QVariantList> visitTypes = ShownRows(m_pVisitTypes, true);
    for (int r = 0; r < int(visitTypesRead.size()) && r < int(visitTypes.size()); ++r)
        m_visitTypesAsRead.addRead(visitTypesRead.at(r), visitTypes.at(r));
    const std::tuple<const QList<QStringList> *, DataTable *, zshared::TableAsRead *> lists[] = {
        {&roomsRead, m_pRooms, &m_roomsAsRead}, {&anesthesiaRead, m_pAnesthesia, &m_anesthesiaAsRead}};
    for (const auto &[read, grid, asRead] : lists) {
        const QList<QVariantList> shown = ShownRows(grid, false);
        for (int r = 0; r < int(read->size()) && r < int(shown.size()); ++r)
            asRead->addRead(read->at(r), shown.at(r));
    }
}

QVariantList CDlgSchedulerSetup::SettingsValues() const
{
    const int minutes = m_nInterval == 1 ? 30 : m_nInterval == 2 ? 60 : 15;
    return {m_nStartTime * 100, m_nEndTime * 100, minutes};
}

QList<QVariantList> CDlgSchedulerSetup::ShownRows(const DataTable *grid, bool visitTypes)
{
    // A visit type in its row's colour, its other fields empty; a room or
    // an anesthesia type white. Rows added and left blank are no entries.
    QList<QVariantList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->isRowBlank(r))
            continue;
        if (visitTypes)
            rows.append({grid->value(r, 0), qlonglong(colorRef(grid->cellBackColor(r, 0))), QVariant(), QVariant(),
                         QVariant()});
        else
            rows.append({grid->value(r, 0), qlonglong(White)});
    }
    return rows;
}

void CDlgSchedulerSetup::LoadEmployees()
{
    m_bEmployeesLoaded = false;
    m_nStaffCount = 0;
    m_pStaging->reset();
    for (int c = 0; c < StaffColumns; ++c)
        m_pStaging->addColumn(QString(), 40);
    m_pEmployees->removeAllRows();
    m_employeesAsRead = zshared::TableAsRead(EmployeeColumns());
    QList<QStringList> read;
    try {
        zdb::Database db = openDatabase();
        for (zdb::Recordset rs = db.openTable(QStringLiteral("Employees")); !rs.isEOF(); rs.moveNext()) {
            read << zshared::RowAsRead::textsOf(rs, EmployeeColumns());
            const int row = m_pStaging->addRow();
            for (int c = 0; c < StaffColumns; ++c)
                if (rs.hasColumn(EmployeeColumns().at(c)) && !rs.isNull(EmployeeColumns().at(c)))
                    m_pStaging->setValue(row, c, rs.value(EmployeeColumns().at(c)));
        }
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, {QStringLiteral("Error in Save routine"), QString()},
                                   QStringLiteral("The scheduler setup"), zshared::OpenTheWindowAgain(), this);
        throw;
    }
    const QSignalBlocker quiet(m_pEmployees);
    for (int r = 0; r < m_pStaging->rowCount(); ++r) {
        const int row = m_pEmployees->addRow();
        for (int c = 0; c < ColColor; ++c) {
            QVariant value = m_pStaging->value(r, c);
            if (DateColumns.contains(c) && value.isValid())
                value = value.toDate();
            m_pEmployees->setValue(row, c, value);
        }
        m_pEmployees->setRowBackColor(row, rowColor(m_pStaging->value(r, ColColor)));
        if (!m_pEmployees->text(row, ColId).trimmed().isEmpty())
            m_pEmployees->setCellReadOnly(row, ColId, true);
        ++m_nStaffCount;
    }
    m_pEmployees->setColumnMask(8, QStringLiteral("nnnnn"));
    m_pEmployees->setColumnMask(9, QStringLiteral("nnnnn"));
    m_pEmployees->setColumnMask(10, QStringLiteral("\\(nnn\\)nnn-nnnn"));
    m_pEmployees->setColumnMask(13, QStringLiteral("nnn-nn-nnnn"));
    m_pEmployees->setColumnMask(17, QStringLiteral("nnn"));
    SetTitleChoices();
    m_pEmployees->refresh();
    // Each person as read, and what a Save would write of them now.
    for (int r = 0; r < int(read.size()) && r < m_pEmployees->rowCount(); ++r)
        m_employeesAsRead.addRead(read.at(r), EmployeeValues(r));
    m_bEmployeesLoaded = true;
}

void CDlgSchedulerSetup::LoadReferralSources()
{
    m_bReferralsLoaded = false;
    m_pReferrals->removeAllRows();
    m_referralsAsRead = zshared::TableAsRead(ReferralColumns);
    try {
        zdb::Database db = openDatabase();
        for (zdb::Recordset rs = db.openTable(QStringLiteral("Referrals")); !rs.isEOF(); rs.moveNext()) {
            const QString source = rs.text(QStringLiteral("Source"));
            // An empty source is read but not shown: the next Save drops it.
            m_referralsAsRead.addRead({source}, {source});
            if (!source.isEmpty())
                m_pReferrals->addRow({source});
        }
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, {QStringLiteral("Error in Getting procedure Info. ***Charges*** routine"), QString()},
            QStringLiteral("The scheduler setup"), zshared::OpenTheWindowAgain(), this);
        throw;
    }
    m_bReferralsLoaded = true;
}

void CDlgSchedulerSetup::SetTitleChoices()
{
    // The titles the programs' staff lists look for.
    m_pEmployees->setColumnList(ColTitle, zshared::StaffTitleChoices());
}

void CDlgSchedulerSetup::OnSelectStartTime(int index)
{
    m_nStartTime = index;
}

void CDlgSchedulerSetup::OnSelectEndTime(int index)
{
    m_nEndTime = index;
}

void CDlgSchedulerSetup::OnSelectInterval(int index)
{
    m_nInterval = index;
}

QColor CDlgSchedulerSetup::chooseColor()
{
    if (colorChooser())
        return colorChooser()(this);
    return QColorDialog::getColor(Qt::white, this, QString(), QColorDialog::DontUseNativeDialog);
}

void CDlgSchedulerSetup::OnVisitTypeColorCell(int row, int column)
{
    if (column != 1 || row < 0 || row >= m_pVisitTypes->rowCount())
        return;
    const QColor chosen = chooseColor();
    if (!chosen.isValid())
        return;
    m_pVisitTypes->setRowBackColor(row, chosen);
    m_pVisitTypes->refresh();
}

void CDlgSchedulerSetup::OnVisitTypeRowInserted(int row)
{
    // A new type is white until a colour is chosen.
    m_pVisitTypes->setRowBackColor(row, QColor(Qt::white));
    m_pVisitTypes->setValue(row, 1, ClickText);
}

void CDlgSchedulerSetup::OnEmployeeColorCell(int row, int column)
{
    if (column != ColColor || row < 0 || row >= m_pEmployees->rowCount())
        return;
    const QColor chosen = chooseColor();
    if (!chosen.isValid())
        return;
    m_pEmployees->setRowBackColor(row, chosen);
    m_pEmployees->refresh();
}

void CDlgSchedulerSetup::OnEmployeeCellChanged(int row, int column)
{
    // A date cell keeps dates only: a text that is none would be shown here
    // and stored as nothing.
    if (DateColumns.contains(column))
        m_pEmployees->refuseTextThatIsNoDate(row, column);
}

void CDlgSchedulerSetup::OnEmployeeRowInserted(int row)
{
    m_pEmployees->setRowBackColor(row, QColor(Qt::white));
    SetTitleChoices();
}

bool CDlgSchedulerSetup::CheckBeforeSave()
{
    if (m_pVisitTypes->rowCount() == 0) {
        zui::messageBox(QStringLiteral("You must have at least one visit type"));
        return false;
    }
    if (m_pRooms->rowCount() == 0) {
        zui::messageBox(QStringLiteral("You must have at least one OR name"));
        return false;
    }
    if (m_pAnesthesia->rowCount() == 0) {
        zui::messageBox(QStringLiteral("You must have at least one Anesthesia type"));
        return false;
    }
    if (m_pEmployees->rowCount() == 0) {
        zui::messageBox(QStringLiteral("You must have at least one Personal entered."));
        return false;
    }
    if (m_nEndTime <= m_nStartTime) {
        zui::messageBox(QStringLiteral("The end time must be later than the start time."));
        return false;
    }
    if (!m_staffShown.isChanged())
        return true;
    // The staff rows are checked whole before anything is written, so a
    // refused row never leaves half a save behind.
    QHash<QString, int> shownIds;
    int named = 0;
    for (int r = 0; r < m_pEmployees->rowCount(); ++r) {
        const QString id = m_pEmployees->text(r, ColId).trimmed();
        const QString title = m_pEmployees->text(r, ColTitle).trimmed();
        const QString last = m_pEmployees->text(r, ColLastName).trimmed();
        const QString first = m_pEmployees->text(r, ColFirstName).trimmed();
        // A row left wholly blank is dropped by the save; one that holds
        // anything is a person, whose names are asked for.
        if (m_pEmployees->isRowBlank(r))
            continue;
        QString problem;
        if (title.isEmpty())
            problem = QStringLiteral("Please enter a Title");
        else if (last.isEmpty())
            problem = QStringLiteral("Please enter a Last name");
        else if (first.isEmpty())
            problem = QStringLiteral("Please enter a First name");
        else if (!id.isEmpty() && shownIds.contains(id))
            problem = QStringLiteral("The staff ID %1 is used by two rows. Please give each person an ID of their "
                                     "own or leave it empty for a new one.")
                          .arg(id);
        if (!problem.isEmpty()) {
            m_pEmployees->setCurrentCell(r, title.isEmpty() ? ColTitle : last.isEmpty() ? ColLastName
                                                                      : first.isEmpty() ? ColFirstName : ColId);
            zui::messageBox(problem);
            // What is missing is typed next, in the cell shown current.
            m_pEmployees->setFocus(Qt::OtherFocusReason);
            return false;
        }
        ++named;
        if (!id.isEmpty())
            shownIds.insert(id, r);
    }
    // Rows without names are dropped by the save: one person must remain.
    if (named == 0) {
        zui::messageBox(QStringLiteral("You must have at least one Personal entered."));
        return false;
    }
    return true;
}

void CDlgSchedulerSetup::OnOK()
{
    // A cell still in its editor is saved as typed.
    for (DataTable *grid : {m_pVisitTypes, m_pRooms, m_pAnesthesia, m_pEmployees})
        if (grid->isEditing())
            grid->commitEdit();
    // The lists as they stand, however their choice was made.
    m_nStartTime = m_pStart->currentIndex();
    m_nEndTime = m_pEnd->currentIndex();
    m_nInterval = m_pInterval->currentIndex();
    // What the user sees and could not be read is never written over from
    // its empty or partial grids: nothing is saved. (The hidden referral
    // sources are rewritten only when they were read.)
    if (!m_bSettingsLoaded || !m_bEmployeesLoaded) {
        zshared::ReportNotRead(QStringLiteral("The scheduler setup"), this);
        return;
    }
    if (!CheckBeforeSave())
        return;
    // The identifiers the save gives to new staff rows reach the grid only
    // once everything is stored.
    StaffSave staff;
    staff.count = m_nStaffCount;
    const bool staffChanged = m_staffShown.isChanged();
    // What was typed here over what another workstation changed meanwhile:
    // told once it is stored.
    QList<zshared::FieldChangedElsewhere> elsewhere;
    // The step that failed names the failure.
    zshared::RoutineTexts routine{QString(), QStringLiteral("Unhandle exceptions")};
    try {
        zdb::Database db = openDatabase();
        zdb::Transaction transaction(db);
        SaveSettings(db, elsewhere);
        if (m_bReferralsLoaded) {
            routine = {QStringLiteral("error in FormGeneral-Procedures-save"),
                       QStringLiteral("Unhandle exceptions - visitinfo-Procedures-save")};
            SaveReferralSources(db, elsewhere);
        }
        if (staffChanged) {
            routine = {};
            SaveEmployees(db, staff, elsewhere);
        }
        routine = {};
        transaction.commit();
    } catch (const std::exception &e) {
        // One transaction: nothing was stored, the dialog stays as it is.
        zshared::ReportNotSaved(e, routine, QStringLiteral("The scheduler setup"), this);
        return;
    }
    for (auto it = staff.newIds.cbegin(); it != staff.newIds.cend(); ++it)
        m_pEmployees->setValue(it.key(), ColId, it.value());
    {
        const QSignalBlocker quiet(m_pEmployees);
        for (int i = int(staff.dropped.size()) - 1; i >= 0; --i)
            m_pEmployees->removeRow(staff.dropped.at(i));
    }
    m_nStaffCount = staff.count;
    m_shown.markUnchanged();
    m_staffShown.markUnchanged();
    accept();
    zshared::TellChangedElsewhere(elsewhere, m_pView ? static_cast<QWidget *>(m_pView) : parentWidget());
}

void CDlgSchedulerSetup::SaveSettings(zdb::Database &db, QList<zshared::FieldChangedElsewhere> &elsewhere)
{
    // The first row of Configuration holds the settings: what was changed
    // here, over the row as it is stored now.
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    if (!config.isEOF()) {
        m_settingsAsRead.write(config, SettingsColumns, SettingsValues(), &elsewhere);
    }
    // The lists, in the order shown: the entries added and removed here;
    // an entry another workstation added meanwhile stays, after them.
    using Order = zshared::TableAsRead::Order;
    m_visitTypesAsRead.write(db, QStringLiteral("VisitType"), ShownRows(m_pVisitTypes, true), &elsewhere, {}, {},
                             Order::Shown);
    const std::tuple<QString, const zshared::TableAsRead *, const DataTable *> whiteLists[] = {
        {QStringLiteral("Rooms"), &m_roomsAsRead, m_pRooms},
        {QStringLiteral("AnesthesiaType"), &m_anesthesiaAsRead, m_pAnesthesia}};
    for (const auto &[table, asRead, grid] : whiteLists)
        asRead->write(db, table, ShownRows(grid, false), &elsewhere, {}, {}, Order::Shown);
}

void CDlgSchedulerSetup::SaveReferralSources(zdb::Database &db, QList<zshared::FieldChangedElsewhere> &elsewhere)
{
    QList<QVariantList> rows;
    for (int r = 0; r < m_pReferrals->rowCount(); ++r)
        if (!m_pReferrals->isRowBlank(r))
            rows.append({m_pReferrals->value(r, 0)});
    m_referralsAsRead.write(db, QStringLiteral("Referrals"), rows, &elsewhere, {}, {},
                            zshared::TableAsRead::Order::Shown);
}

QVariantList CDlgSchedulerSetup::EmployeeValues(int row) const
{
    QVariantList values;
    for (int c = 0; c < ColColor; ++c)
        values.append(storedCell(m_pEmployees->value(row, c), c));
    values.append(qlonglong(colorRef(m_pEmployees->cellBackColor(row, 0))));
    return values;
}

QString CDlgSchedulerSetup::MakeEmployeeID(int row, int &count, const QSet<QString> &taken) const
{
    const QString initials = (m_pEmployees->text(row, ColLastName).trimmed().left(1)
                              + m_pEmployees->text(row, ColFirstName).trimmed().left(1))
                                 .toUpper();
    // Numbered by the staff count; after deletions that number may be worn
    // by someone still listed, so the next free one is taken.
    for (;; ++count) {
        const QString id = initials + QStringLiteral("%1").arg(count, 6, 10, QLatin1Char('0'));
        if (!taken.contains(id))
            return id;
    }
}

void CDlgSchedulerSetup::SaveEmployees(zdb::Database &db, StaffSave &save,
                                       QList<zshared::FieldChangedElsewhere> &elsewhere)
{
    // Every identifier stored or shown is taken for the new people.
    QSet<QString> taken;
    for (zdb::Recordset rs = db.query(QStringLiteral("SELECT ID FROM Employees")); !rs.isEOF(); rs.moveNext())
        taken.insert(rs.text(0));
    QStringList gridIds;
    for (int r = 0; r < m_pEmployees->rowCount(); ++r) {
        gridIds.append(m_pEmployees->text(r, ColId).trimmed());
        taken.insert(gridIds.last());
    }

    // The people shown: those read with their identifiers; new rows without
    // names are dropped; one without an identifier gets a new one; an
    // identifier typed in that nobody carries yet is the new person's.
    QList<QVariantList> rows;
    for (int r = 0; r < m_pEmployees->rowCount(); ++r) {
        QVariantList values = EmployeeValues(r);
        if (!gridIds.at(r).isEmpty() && m_employeesAsRead.wasRead(zshared::TableAsRead::keyText(values.value(ColId)))) {
            rows << values;
            continue;
        }
        if (m_pEmployees->isRowBlank(r)) {
            save.dropped.append(r);
            continue;
        }
        QString id = gridIds.at(r);
        if (id.isEmpty()) {
            id = MakeEmployeeID(r, save.count, taken);
            taken.insert(id);
            save.newIds.insert(r, id);
        }
        values[ColId] = id;
        rows << values;
        ++save.count;
    }
    // Over the table as stored now: the people another workstation added
    // meanwhile stay; those removed here go.
    const zshared::TableAsRead::Written written = m_employeesAsRead.write(db, QStringLiteral("Employees"), rows,
                                                                          &elsewhere);
    save.count = std::max(0, save.count - written.deleted);
}
