#include "main/office/CFormMailAll.h"

#include "platform/db/Database.h"
#include "platform/db/RowReader.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "shared/controls/CComboRows.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientRecords.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/IsLeftClickPending.h"
#include "shared/suite/ReportFailure.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QScopeGuard>

using zui::ControlKind;

// Template 141: the addressees, the mail type, the subject, the body and
// the four commands below it.
static const zui::DialogResource MailAll141{
    CFormMailAll::IDD,
    QString(),
    386,
    261,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Mail"), 0, 0, 386, 13, zui::Hidden},
        {1081, ControlKind::Static, QStringLiteral("Select Addressee:  "), 6, 8, 80, 8},
        {1074, ControlKind::PvComboBox, QString(), 90, 6, 200, 12},
        {-1, ControlKind::Static, QStringLiteral("Select a mail type:"), 6, 24, 80, 8},
        {1073, ControlKind::PvComboBox, QString(), 90, 22, 170, 12},
        {-1, ControlKind::Static, QStringLiteral("Email Subject:  "), 6, 40, 80, 8},
        {1080, ControlKind::Edit, QString(), 90, 38, 290, 12},
        {-1, ControlKind::Static, QStringLiteral("Body of mail"), 6, 56, 80, 8},
        {1099, ControlKind::MultiEdit, QString(), 6, 66, 374, 162, zui::WantReturn | zui::VScroll,
         CMailForm::BodyLimit},
        {1032, ControlKind::PictureButton, QStringLiteral("Letters"), 6, 234, 88, 24},
        {1066, ControlKind::PictureButton, QStringLiteral("Email"), 100, 234, 88, 24},
        {1052, ControlKind::PictureButton, QStringLiteral("Save Type"), 194, 234, 88, 24},
        {1034, ControlKind::PictureButton, QStringLiteral("Close"), 292, 234, 88, 24},
        {1065, ControlKind::DataTable, QString(), 300, 6, 20, 12, zui::Hidden},
        {1067, ControlKind::DataTable, QString(), 330, 6, 20, 12, zui::Hidden},
        {1124, ControlKind::Edit, QString(), 360, 6, 20, 12, zui::Hidden},
    }};

using F = CFormMailAll;
const zui::EventTable<F> F::Events{
    {F::IDC_LETTER, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_EMAIL, &zui::PictureButton::mouseUp, &F::OnClickSendEmail},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_MAILTYPE, &zui::PvComboBox::selectionChanged, &F::OnSelectMailType},
    {F::IDC_MAILTYPE, &zui::PvComboBox::keyDown, &F::OnMailTypeKeyDown},
    {F::IDC_MAILTYPE, &zui::PvComboBox::focusLeft, &F::RestoreMailTypeSelection},
};

namespace {

const QString Patients = QStringLiteral("PatientInformation");
const QString FullListEntry = QStringLiteral("Full List");

QString countedEntry(const QString &name, int count)
{
    return name + QStringLiteral("      (count = %1 )").arg(count);
}

// The walks below hold the main database's read lock, which a save at
// another workstation waits for: each reads its rows with no window drawn
// and no click looked at, keeps what its list needs, and lets the lock go.
// The bar then goes over the rows read, one step a row, and a click stops
// the list there (a stopped list is not used). False when stopped.
bool BarOverRows(CDlgProgress &progress, int rows)
{
    for (int visited = 1; visited <= rows; ++visited) {
        if (zshared::IsLeftClickPending())
            return false;
        progress.DrawProgress(rows, visited);
    }
    return true;
}

// The lines a failed build of the addressee or e-mail list is known by.
zshared::RoutineTexts MailAllRoutine()
{
    return {QStringLiteral("Error in MailAll routine"), QStringLiteral("Unhandle exceptions - in MailAll routine -")};
}

} // namespace

CFormMailAll::CFormMailAll() = default;

CFormMailAll::~CFormMailAll() = default;

void CFormMailAll::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, MailAll141);
    BindMailControls();
    m_pLetter->setToolTip(QStringLiteral("Write the letters of the group (one PDF)"));
    m_pEmail->setToolTip(QStringLiteral("Send one e-mail to the group"));
    zui::bindControl(this, IDC_ADDRESSEE_LABEL, m_pAddresseeLabel);
    zui::bindControl(this, IDC_ADDRESSEE, m_pAddressee);
    // The addressees choose who gets the mail; they are no part of it.
    m_shown.leaveOut(m_pAddressee);
    zui::connectEvents(this, Events);
}

void CFormMailAll::OnScreenCommand(ScreenCommand command, int argument)
{
    if (command == ScreenCommand::SetMailCategory)
        SetMailCategory(argument);
}

QString CFormMailAll::GroupingColumn(int category)
{
    switch (category) {
    case ZipCodes:
        return QStringLiteral("HomeAddressZipCode");
    case Cities:
        return QStringLiteral("HomeAddressCity");
    case States:
        return QStringLiteral("HomeAddressState");
    case ReferralSources:
        return QStringLiteral("ReferralSource");
    default:
        return {};
    }
}

QString CFormMailAll::KeyOf(const QString &value)
{
    return value.trimmed().toUpper();
}

QString CFormMailAll::GroupKey(const QString &addressee) const
{
    // An entry of the list carries its key (a value may hold "(" itself);
    // a typed text names the group before its count.
    const int position = m_pAddressee->findItem(addressee, 0, 0, Qt::CaseSensitive);
    if (position >= 0 && position < m_groupKeys.size())
        return m_groupKeys.at(position);
    const int bracket = addressee.indexOf(QLatin1Char('('));
    return KeyOf(bracket >= 0 ? addressee.left(bracket) : addressee);
}

QString CFormMailAll::AddresseeText() const
{
    return m_pAddressee->text();
}

void CFormMailAll::SetMailCategory(int category)
{
    try {
        ReloadMailTypes();
        m_pAddresseeLabel->hide();
        m_pAddressee->hide();
        m_nCategory = category;
        BuildMailingList(category);
        m_pAddressee->show();
        m_pAddresseeLabel->setVisible(category != FullList);
        MarkLetterUnchanged();
    } catch (const std::exception &e) {
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
    }
}

bool CFormMailAll::BuildMailingList(int category)
{
    try {
        zdb::Database db = Host()->OpenDatabase();
        CDlgProgress progress;
        progress.Open(QStringLiteral("Creating mailing list...(press mouse to cancel)"));
        m_pAddressee->clear();
        m_groupKeys.clear();
        m_strGroupColumn = GroupingColumn(category);
        if (m_strGroupColumn.isEmpty()) {
            m_pAddressee->addItem(countedEntry(FullListEntry, zshared::PatientRecords::Count(db)));
            m_groupKeys << QString();
            m_pAddressee->setCurrentIndex(0);
            return true;
        }
        // One key per patient (blanks at both ends removed, capitals), so
        // that "boston", " Boston" and "BOSTON " are one group wherever the
        // sort put them, and the letters and e-mail find the same patients.
        // The grouping column alone is read, row after row.
        QMap<QString, int> groups;
        int read = 0;
        {
            zdb::RowReader rows(db, QStringLiteral("SELECT %1 FROM %2")
                                        .arg(zdb::Database::quote(m_strGroupColumn), zdb::Database::quote(Patients)));
            while (rows.next()) {
                ++read;
                const QString key = KeyOf(rows.text(0));
                if (!rows.isNull(0) && !key.isEmpty())
                    ++groups[key];
            }
        }
        if (!BarOverRows(progress, read))
            return false;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            m_pAddressee->addItem(countedEntry(it.key(), it.value()));
            m_groupKeys << it.key();
        }
        if (m_pAddressee->count() > 0)
            m_pAddressee->setCurrentIndex(0);
        return true;
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, MailAllRoutine(), QStringLiteral("The mailing list"),
                                   zshared::OpenTheWindowAgain(), window());
        throw;
    }
}

bool CFormMailAll::BuildEmailList(const QString &addressee)
{
    m_emailList.clear();
    m_emailPatients.clear();
    try {
        zdb::Database db = Host()->OpenDatabase();
        CDlgProgress progress;
        progress.Open(QStringLiteral("Creating Email list...(press mouse to cancel)"));
        const QString key = GroupKey(addressee);
        // The patients in table order, the columns the list needs alone.
        const bool grouped = !m_strGroupColumn.isEmpty();
        int read = 0;
        {
            zdb::RowReader rows(
                db, QStringLiteral("SELECT ID, Email%1 FROM %2 ORDER BY _rowid_")
                        .arg(grouped ? QStringLiteral(", ") + zdb::Database::quote(m_strGroupColumn) : QString(),
                             zdb::Database::quote(Patients)));
            while (rows.next()) {
                ++read;
                const bool qualifies = !grouped || (!rows.isNull(2) && KeyOf(rows.text(2)) == key);
                const QString email = rows.text(1).trimmed();
                if (qualifies && email.indexOf(QLatin1Char('@'), 1) > 0) {
                    m_emailList << email;
                    m_emailPatients << rows.text(0);
                }
            }
        }
        if (!BarOverRows(progress, read)) {
            // A cancelled list sends nothing.
            m_emailList.clear();
            m_emailPatients.clear();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, MailAllRoutine(), QStringLiteral("The patients' e-mail addresses"),
                                   QStringLiteral("Nothing was sent. Please press Email again in a moment."), window());
        throw;
    }
}

void CFormMailAll::OnClickSendEmail()
{
    TakeTexts();
    const QString addressee = AddresseeText();
    if (m_nCategory != FullList && addressee.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a category of addressee. "));
        return;
    }
    if (m_strBody.isEmpty()) {
        zui::messageBox(QStringLiteral("Please type in a mail body. "));
        return;
    }
    try {
        if (!BuildEmailList(addressee))
            return;
    } catch (const std::exception &) {
        return; // told already
    }
    if (m_emailList.isEmpty()) {
        zui::messageBox(QStringLiteral(
            "The selected list has no Email entries. Please correct the Email addresses and start again."));
        return;
    }
    try {
        zdb::Database db = Host()->OpenDatabase();
        m_strSender = ReadSender(db);
        // No mail to a patient deleted at another workstation since the list
        // was made: looked at right before the mail goes, told once after.
        QStringList gone;
        try {
            gone = zshared::GonePatients(Host()->DataFolder(), m_emailPatients);
        } catch (const std::exception &) {
            // Unreadable now, the patients were there a moment ago.
        }
        const auto tellGone = qScopeGuard([&gone, this] { zshared::PatientWatch::PatientsGone(gone, window()); });
        if (!gone.isEmpty()) {
            QStringList addresses;
            QStringList patients;
            for (qsizetype i = 0; i < m_emailList.size(); ++i) {
                if (!gone.contains(m_emailPatients.at(i))) {
                    addresses << m_emailList.at(i);
                    patients << m_emailPatients.at(i);
                }
            }
            m_emailList = addresses;
            m_emailPatients = patients;
            if (m_emailList.isEmpty())
                return;
        }
        SendWithProgress(m_emailList);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
    }
}

QString CFormMailAll::WriteLettersPdf(const QString &addressee)
{
    const QStringList lines = BodyLines(1000);
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yy"));
    // Each letter's patient: its identifier and the nine texts the letter
    // prints, kept as compactly as the database keeps them (a letter to
    // every patient of a large office holds about what their text is).
    static const char *const Printed[] = {"LastName",           "MI",
                                          "FirstName",          "HomeAddress",
                                          "HomeAddressCity",    "HomeAddressState",
                                          "HomeAddressZipCode", "HomeAddressZipCodeExtension",
                                          "HomeAddressCountry"};
    constexpr int Texts = int(std::size(Printed)) + 1;
    CComboRows letters;
    CDlgProgress progress;
    {
        zdb::Database db = Host()->OpenDatabase();
        const QString key = GroupKey(addressee);
        // Nothing is set aside for the office's patients: the letters kept
        // grow as they are taken (without copies of themselves), so the
        // letters of one city of a large office hold that city alone.
        const bool grouped = !m_strGroupColumn.isEmpty();
        QStringList columns{QStringLiteral("ID")};
        for (const char *column : Printed)
            columns << zdb::Database::quote(QLatin1String(column));
        columns << zdb::Database::quote(grouped ? m_strGroupColumn : QStringLiteral("LastName"));
        const int qualifying = Texts;
        // The patients in the list's order: by the group's column (by last
        // name for the full list), rows of equal values in table order.
        progress.Open(QStringLiteral("Creating mailing list...(press mouse to cancel)"));
        int read = 0;
        {
            zdb::RowReader rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC, _rowid_")
                                        .arg(columns.join(QStringLiteral(", ")), zdb::Database::quote(Patients),
                                             columns.at(qualifying)));
            QByteArrayView cells[Texts];
            while (rows.next()) {
                ++read;
                const bool qualifies = !rows.isNull(qualifying) && (!grouped || KeyOf(rows.text(qualifying)) == key);
                if (qualifies) {
                    for (int c = 0; c < Texts; ++c)
                        cells[c] = rows.utf8(c);
                    letters.appendRow(cells, Texts);
                }
            }
        }
        if (!BarOverRows(progress, read))
            return {};
    }
    progress.ClearProgress();
    progress.SetMessage(QStringLiteral("Creating PDF mail...\nThis may take a few minutes...\nPlease wait"));
    progress.UpdateWindow();

    // The report folder is the program's, made at its start: a folder gone
    // since is told by the writer, never made again here (a data folder
    // moved away would have it made in its empty place).
    const QString path = QDir(Host()->DataFolder()).filePath(QStringLiteral("PDFReport/_MaillAll.pdf"));
    // Not to a patient deleted at another workstation before the letters
    // are written.
    zshared::WritePatientsDocument(
        Host()->DataFolder(), path, letters.rowCount(), [&](int i) { return letters.text(i, 0); },
        [&](const QList<int> &kept) {
            // Each letter's texts as the writer comes to it.
            const zpdf::PdfRecords records(int(kept.size()), [&](int k) {
                QStringList record{today};
                for (int c = 1; c < Texts; ++c)
                    record << letters.text(kept.at(k), c);
                return record << m_strBody;
            });
            // Told with the run's other failures (OnClickPrint).
            CPdfReport(Host()->DataFolder(), CPdfReport::OnFailure::PassOn).WriteLetters(path, records, lines);
        },
        window());
    return path;
}

void CFormMailAll::OnClickPrint()
{
    TakeTexts();
    const QString addressee = AddresseeText();
    if (m_nCategory != FullList && addressee.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a category of addressee "));
        return;
    }
    if (m_strBody.isEmpty()) {
        zui::messageBox(QStringLiteral("Please type in a mail body "));
        return;
    }
    try {
        const QString path = WriteLettersPdf(addressee);
        if (path.isEmpty())
            return;
        // Written: the letters have gone where they were meant to go.
        m_shown.markUnchanged();
        zui::openDocument(path, Host()->DataFolder(), QStringLiteral("PDF Reader was not found to open the report."),
                          this);
    } catch (const std::exception &e) {
        // Every failure of the run in one box, wherever it came: reading the
        // patients (the database's error, or memory run out while the
        // letters' patients were kept) or writing the file.
        CPdfReport::TellFailure(e, QString(), window());
    }
}
