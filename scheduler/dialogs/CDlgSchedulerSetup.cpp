#include "scheduler/dialogs/CDlgSchedulerSetup.h"

#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

using zui::ControlKind;

// Template 131.
static const zui::DialogResource Setup131{
    131, QStringLiteral("Scheduler Setup"), 250, 150,
    {
        {-1, ControlKind::GroupBox, QStringLiteral("Schedule"), 7, 5, 236, 50},
        {-1, ControlKind::Static, QStringLiteral("Start"), 15, 20, 30, 8},
        {1001, ControlKind::DropList, QString(), 50, 18, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("End"), 125, 20, 30, 8},
        {1002, ControlKind::DropList, QString(), 160, 18, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Interval"), 15, 37, 30, 8},
        {1003, ControlKind::DropList, QString(), 50, 35, 60, 12},
        {-1, ControlKind::GroupBox, QStringLiteral("Add a staff member"), 7, 60, 236, 62},
        {-1, ControlKind::Static, QStringLiteral("Title"), 15, 75, 40, 8},
        {1004, ControlKind::Edit, QString(), 60, 73, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Last Name"), 15, 90, 40, 8},
        {1005, ControlKind::Edit, QString(), 60, 88, 100, 12},
        {-1, ControlKind::Static, QStringLiteral("MI"), 170, 90, 15, 8},
        {1007, ControlKind::Edit, QString(), 187, 88, 20, 12},
        {-1, ControlKind::Static, QStringLiteral("First Name"), 15, 105, 40, 8},
        {1006, ControlKind::Edit, QString(), 60, 103, 100, 12},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 193, 128, 50, 15},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 128, 50, 15},
    }};

using D = CDlgSchedulerSetup;
const zui::EventTable<D> D::Events{
    {D::IDC_OK, &QPushButton::clicked, &D::OnOk},
    {D::IDC_CANCEL, &QPushButton::clicked, &D::reject},
};

namespace {

QString hourText(int hour)
{
    return QTime(hour, 0).toString(QStringLiteral("h AP"));
}

} // namespace

CDlgSchedulerSetup::CDlgSchedulerSetup()
    : CDlgModalBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Setup131);
    setFixedSize(size());
    zui::bindControls<QComboBox>(this, {{IDC_START, &m_pStart}, {IDC_END, &m_pEnd}, {IDC_INTERVAL, &m_pInterval}});
    zui::bindControls<QLineEdit>(
        this, {{IDC_TITLE, &m_pTitle}, {IDC_LASTNAME, &m_pLastName}, {IDC_FIRSTNAME, &m_pFirstName}, {IDC_MI, &m_pMI}});
    for (int h = 0; h < 24; ++h) {
        m_pStart->addItem(hourText(h), h);
        m_pEnd->addItem(hourText(h), h);
    }
    m_pEnd->addItem(QStringLiteral("12 AM (midnight)"), 24);
    for (int minutes : {15, 30, 60})
        m_pInterval->addItem(QStringLiteral("%1 minutes").arg(minutes), minutes);
    m_pTitle->setText(QStringLiteral("Doctor"));
    zui::connectEvents(this, Events);
}

CDlgSchedulerSetup::~CDlgSchedulerSetup() = default;

QString CDlgSchedulerSetup::dataFolder() const
{
    return m_pView ? m_pView->DataFolder() : COrvoAppointmentApp::CurrentDataFolder();
}

int CDlgSchedulerSetup::DoModal()
{
    int start = 6, end = 18, interval = 15;
    try {
        zdb::Database db = zdb::Database::open(dataFolder(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset rs = db.openTable(QStringLiteral("Configuration"));
        if (!rs.isEOF()) {
            const QString s = rs.text(QStringLiteral("Scheduler Start Time"));
            const QString e = rs.text(QStringLiteral("Scheduler End Time"));
            const QString i = rs.text(QStringLiteral("Scheduler Interval"));
            start = s.isEmpty() ? 6 : s.toInt() / 100;
            end = e.isEmpty() ? 18 : e.toInt() / 100;
            interval = i == QLatin1String("30") ? 30 : i == QLatin1String("60") ? 60 : 15;
        }
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in reading the scheduler setup"));
        return IDCANCEL;
    }
    m_pStart->setCurrentIndex(m_pStart->findData(start));
    m_pEnd->setCurrentIndex(m_pEnd->findData(end));
    m_pInterval->setCurrentIndex(m_pInterval->findData(interval));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgSchedulerSetup::OnOk()
{
    const int start = m_pStart->currentData().toInt();
    const int end = m_pEnd->currentData().toInt();
    if (end <= start) {
        zui::messageBox(QStringLiteral("The end of the day must be after its start."));
        return;
    }
    const QString last = m_pLastName->text().trimmed();
    const QString first = m_pFirstName->text().trimmed();
    if (last.isEmpty() != first.isEmpty()) {
        zui::messageBox(QStringLiteral("Please enter the staff member's last and first name."));
        return;
    }
    try {
        zdb::Database db = zdb::Database::open(dataFolder(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Transaction transaction(db);
        db.exec(QStringLiteral("UPDATE Configuration SET \"Scheduler Start Time\" = ?, \"Scheduler End Time\" = ?, "
                               "\"Scheduler Interval\" = ?"),
                {start * 100, end * 100, m_pInterval->currentData().toInt()});
        if (!last.isEmpty()) {
            // A new identifier: the initials and a number no row has yet.
            const QString initials = (last.left(1) + first.left(1)).toUpper();
            int n = 1;
            while (!db.query(QStringLiteral("SELECT 1 FROM Employees WHERE ID = ?"),
                             {initials + QString::number(n)})
                        .isEmpty())
                ++n;
            db.addRow(QStringLiteral("Employees"),
                      {QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("MI"),
                       QStringLiteral("First Name")},
                      {initials + QString::number(n), m_pTitle->text().trimmed(), last, m_pMI->text().trimmed(), first});
        }
        transaction.commit();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in saving the scheduler setup"));
        return;
    }
    accept();
}
