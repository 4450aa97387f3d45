/*
 * Edits one patient's main details and stores, adds or deletes the patient in the database.
 * DoModal reads the patients into the selector, whose unseen columns carry each row's values;
 * ShowPatient copies the chosen row into the boxes and keeps what it read in the m_orig fields and
 * m_asRead. On Save, accept checks the boxes and the duplicates, then inserts a whole row for a
 * new patient or updates only the columns typed in. An empty m_strPatientId means a new patient
 * throughout, and m_nRow is the row on show, -1 for none. Whatever loads or empties the boxes must
 * finish with m_shown.markUnchanged, or the user is asked about changes nobody made.
 */
#include "scheduler/dialogs/CDlgPatient.h"

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/AppointmentLists.h"
#include "scheduler/dialogs/CDlgErasePassword.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientRecords.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

using zshared::PatientRecords;
using zui::ControlKind;

// Template 149.
static const zui::DialogResource Patient149{
    149,
    QStringLiteral("New/Add/Modify Patient"),
    290,
    214,
    {
        {1011, ControlKind::Static, QStringLiteral("Patient Select: "), 7, 9, 55, 8},
        {1039, ControlKind::PvComboBox, QString(), 64, 7, 150, 12, zui::ReadOnly},
        {1037, ControlKind::PushButton, QStringLiteral("New"), 222, 6, 30, 14},
        {1038, ControlKind::PushButton, QStringLiteral("Delete"), 254, 6, 30, 14},
        {1040, ControlKind::Static, QStringLiteral("First Name:"), 7, 32, 55, 8},
        {1002, ControlKind::Edit, QString(), 64, 30, 90, 12},
        {-1, ControlKind::Static, QStringLiteral("MI:"), 162, 32, 15, 8},
        {1004, ControlKind::Edit, QString(), 178, 30, 20, 12},
        {1041, ControlKind::Static, QStringLiteral("Last Name : "), 7, 49, 55, 8},
        {1124, ControlKind::Edit, QString(), 64, 47, 134, 12},
        {-1, ControlKind::Static, QStringLiteral("DOB:"), 7, 66, 55, 8},
        {1014, ControlKind::DateEdit, QString(), 64, 64, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Sex:"), 152, 66, 30, 8},
        {1020, ControlKind::ComboBox, QString(), 184, 64, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("SSN:"), 7, 83, 55, 8},
        {1035, ControlKind::MaskEdit, QStringLiteral("###-##-####"), 64, 81, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Phone: "), 152, 83, 30, 8},
        {1048, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 184, 81, 99, 12},
        {-1, ControlKind::Static, QStringLiteral("Email:"), 7, 100, 55, 8},
        {1033, ControlKind::Edit, QString(), 64, 98, 134, 12},
        {-1, ControlKind::Static, QStringLiteral("Cell Phone"), 7, 117, 55, 8},
        {1042, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 64, 115, 99, 12},
        {-1, ControlKind::Static, QStringLiteral("Address"), 7, 134, 55, 8},
        {1016, ControlKind::MultiEdit, QString(), 64, 132, 219, 24, zui::WantReturn | zui::VScroll},
        {-1, ControlKind::Static, QStringLiteral("City:"), 7, 163, 55, 8},
        {1043, ControlKind::Edit, QString(), 64, 161, 90, 12},
        {-1, ControlKind::Static, QStringLiteral("State:"), 160, 163, 22, 8},
        {1044, ControlKind::Edit, QString(), 184, 161, 25, 12},
        {-1, ControlKind::Static, QStringLiteral("Zip:"), 214, 163, 15, 8},
        {1045, ControlKind::Edit, QString(), 231, 161, 52, 12},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 192, 50, 15},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 233, 192, 50, 15},
    }};

namespace {

// The places of the two masks: a number that fills them is stored in the
// main program's form.
constexpr int SsnPlaces = 9;
constexpr int PhonePlaces = 10;

// Strips the punctuation of a number, so that stored texts and masks can be compared whatever
// their form: "(555)555-0101 x12" gives "555555010112". A text without digits gives an empty
// string.
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// A stored number shown in its mask: its digits fill the places in order
// (a stored "(555) 555-0101" or "5555550101" both show "(555)555-0101").
void showNumber(zui::MaskEdit *edit, const QString &stored)
{
    edit->setText(digitsOf(stored));
}

// What a masked number stores: the mask's text, the form the main program
// stores. A loaded number the mask cannot show whole (a phone of seven
// digits, one with an extension) and the user left as it was keeps its
// stored text, so that nothing of it is lost.
QString storedNumber(const zui::MaskEdit *edit, const QString &loaded, int places)
{
    // For a phone of 10 places, a stored "555-0101" has 7 digits; while the mask still holds those
    // 7, the stored text goes back unchanged. With "(555)555-0101 x12" the mask is compared with
    // the first 10 of the 12 digits. A stored "5555550101" fills the mask exactly, so it falls
    // through and takes the mask's form.
    const QString was = digitsOf(loaded);
    if (!loaded.isEmpty() && was.size() != places && edit->clipText() == was.left(places))
        return loaded;
    return edit->text();
}

} // namespace

using D = CDlgPatient;
// Save and Cancel are bound to the dialog's own methods, so that Save runs the checks in accept
// and Cancel asks about changes before it closes.
const zui::EventTable<D> D::Events{
    {D::IDC_SELECTOR, &zui::PvComboBox::selectionChanged, &D::OnSelchangePatient},
    {D::IDC_NEW, &QPushButton::clicked, &D::OnNew},
    {D::IDC_DELETE, &QPushButton::clicked, &D::OnDelete},
    {1, &QPushButton::clicked, &D::accept},
    {2, &QPushButton::clicked, &D::OnCancel},
};

CDlgPatient::CDlgPatient(const QString &dataFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_dataFolder(dataFolder)
{
    // The controls must exist before they can be bound, and the member pointers must be bound
    // before anything below uses them.
    zui::DialogBuilder::build(this, Patient149);
    setFixedSize(size());
    zui::bindControl(this, IDC_SELECTOR, m_pSelector);
    zui::bindControls<QLineEdit>(this, {{IDC_FIRSTNAME, &m_pFirst},
                                        {IDC_MI, &m_pMI},
                                        {IDC_LASTNAME, &m_pLast},
                                        {IDC_EMAIL, &m_pEmail},
                                        {IDC_CITY, &m_pCity},
                                        {IDC_STATE, &m_pState},
                                        {IDC_ZIP, &m_pZip}});
    zui::bindControls<zui::MaskEdit>(this, {{IDC_SSN, &m_pSSN}, {IDC_PHONE, &m_pPhone}, {IDC_CELL, &m_pCell}});
    zui::bindControl(this, IDC_DOB, m_pDOB);
    zui::bindControl(this, IDC_SEX, m_pSex);
    zui::bindControl(this, IDC_ADDRESS, m_pAddress);
    zui::connectEvents(this, Events);
    // Choosing a patient is not an edit; left in, the selector's own choice would count as a
    // change to the patient.
    m_shown.leaveOut(m_pSelector);
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    // This accept may return with the dialog still open, when a name is missing, the SSN is
    // incomplete, a duplicate is not accepted or the write fails.
    zui::saveChangesWith(this, [this] { accept(); });
    // The patient on show deleted at another workstation: the dialog starts
    // a new patient instead, without the deleted one's fields (they have no
    // row left to be stored in).
    zshared::PatientWatch::Watch(
        this, [this] { return m_strPatientId; }, [this] { StartNewPatient(); });
    m_firstLabel.Attach(IDC_FIRST_LABEL, this);
    m_lastLabel.Attach(IDC_LAST_LABEL, this);
    // The two names in bold red are the ones accept insists on.
    for (CColorLabel *label : {&m_firstLabel, &m_lastLabel})
        label->SetFontSize(12).SetBold(true).SetTextColor(QColor(255, 0, 0));
    // ShowPatient applies an index into PatientRecords::sexEntries() to this box, so the entries
    // here must stand in the same order as there.
    m_pSex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknown")});
}

CDlgPatient::~CDlgPatient() = default;

// Opens on the patient in m_strPatientId, or on empty boxes when it is empty. ClearFields leaves
// the identifier alone, which is why it can run first and the row still be looked up afterwards.
// The caller reads the outcome from m_strPatientId when this returns IDOK.
int CDlgPatient::DoModal()
{
    ClearFields();
    if (!m_strPatientId.isEmpty()) {
        try {
            BuildPatientList();
        } catch (const std::exception &) {
            // Told by the build; the dialog opens with what it has.
        }
        {
            // The choice is made silently because ShowPatient is called directly below; a signal
            // would load the patient through OnSelchangePatient as well.
            const QSignalBlocker quiet(m_pSelector);
            m_pSelector->setCurrentIndex(AppointmentLists::findPatientRow(m_pSelector, m_strPatientId));
        }
        ShowPatient();
        ShowSelector(true);
    } else {
        ShowSelector(false);
        m_pSelector->setCurrentIndex(-1);
    }
    // What was read is where the user starts from.
    m_shown.markUnchanged();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The label and buttons have no member pointers and are found by object name, which is the
// control's number as text. The results are used unchecked, so the template must contain these
// controls.
void CDlgPatient::ShowSelector(bool shown)
{
    m_pSelector->setVisible(shown);
    findChild<QWidget *>(QString::number(IDC_SELECTOR_LABEL))->setVisible(shown);
    findChild<QWidget *>(QString::number(IDC_DELETE))->setVisible(shown);
    findChild<QWidget *>(QString::number(IDC_NEW))->setVisible(shown);
}

// Fills the selector with one row per patient, sorted by last name. Column 0 is the visible name
// and columns 1 to 15 are given no width and serve as storage, so that ShowPatient needs no
// further query. A failure is reported here and thrown on, leaving DoModal to decide that the
// dialog opens anyway.
void CDlgPatient::BuildPatientList()
{
    // The list of the appointment dialogs, with the columns this dialog
    // loads a patient from (6 on: SSN, names, DOB, address, cell phone).
    const QSignalBlocker quiet(m_pSelector);
    m_pSelector->clear();
    try {
        CDlgProgress progress;
        progress.Open(QStringLiteral("Building Patient List..."));
        zdb::Database db = zdb::Database::open(m_dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset rs = db.query(QStringLiteral("SELECT * FROM PatientInformation ORDER BY LastName ASC"));
        // Columns are added only up to 16, so a selector that already has them keeps them as they
        // are.
        if (m_pSelector->columnCount() < 16) {
            m_pSelector->addColumn(200);
            while (m_pSelector->columnCount() < 16)
                m_pSelector->addColumn(0);
        }
        // The position in this array is the selector column: "ID" at 2 and "LastName" at 9 are
        // what ShowPatient reads as cell(2) and cell(9). A change of order here must be made in
        // ShowPatient and its cellOf table too. Entry 0 has no database column, as it holds the
        // name put together below.
        static const char *const columns[] = {nullptr, "HomePhoneNumber", "ID", "Sex", "Age", "Email",
                                              "SocialSecurityNumber", "FirstName", "MI", "LastName", "DateofBirth",
                                              "HomeAddress", "HomeAddressCity", "HomeAddressState",
                                              "HomeAddressZipCode", "CellPhone"};
        const int total = rs.count();
        int added = 0;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            const QString id = rs.text(QStringLiteral("ID"));
            const QString last = rs.text(QStringLiteral("LastName"));
            const QString first = rs.text(QStringLiteral("FirstName"));
            const QString mi = rs.text(QStringLiteral("MI"));
            // Rows lacking an identifier or either name are left out of the list and so cannot be
            // chosen here.
            if (!id.isEmpty() && !last.isEmpty() && !first.isEmpty()) {
                // Last name "Doe", first name "Jane" and MI "A" give "Doe, Jane A"; without an MI
                // no blank is added for it.
                const int row = m_pSelector->addItem(
                    ztext::withoutTrailingBlanks(last + QStringLiteral(", ") + first
                                                 + (mi.isEmpty() ? QString() : QLatin1Char(' ') + mi)));
                for (int c = 1; c < 16; ++c)
                    m_pSelector->setItemText(row, c, rs.text(QLatin1String(columns[c])));
                ++added;
            }
            progress.DrawProgress(total, added);
        }
        // No patient is chosen by the build itself; DoModal looks up the row afterwards.
        m_pSelector->setCurrentIndex(-1);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in building the patient list (New/Modify)"),
                                    QStringLiteral("Unhandle exceptions - building the patient list (New/Modify)")},
                                   QStringLiteral("The patient list"), zshared::OpenTheWindowAgain(), this);
        throw;
    }
}

// Empties the boxes and everything remembered of the patient last loaded, so that a new patient's
// duplicate check and numbers are not measured against the former one. m_strPatientId is not
// touched: callers that start a new patient clear it themselves.
void CDlgPatient::ClearFields()
{
    for (QLineEdit *e : {m_pFirst, m_pMI, m_pLast, m_pEmail, m_pCity, m_pState, m_pZip})
        e->clear();
    m_pSSN->clear();
    m_pPhone->clear();
    m_pCell->clear();
    m_pAddress->clear();
    m_pDOB->clear();
    m_pSex->setCurrentIndex(-1);
    // The box also takes text outside its entries, which ShowPatient uses for unlisted values, so
    // the text is emptied as well as the choice.
    m_pSex->setEditText(QString());
    m_nRow = -1;
    m_origLast.clear();
    m_origMI.clear();
    m_origFirst.clear();
    m_origDOB.clear();
    m_origSSN.clear();
    m_origPhone.clear();
    m_origCell.clear();
    m_asRead = zshared::RowAsRead();
}

// Runs after the selector has already moved, so m_nRow still names the patient in the boxes. That
// is what allows the choice to be put back when the user keeps the changes.
void CDlgPatient::OnSelchangePatient()
{
    // Choosing the patient already on show must not reload the row, as that would overwrite what
    // was typed.
    if (m_pSelector->currentIndex() == m_nRow)
        return;
    if (!zui::mayDropChanges(this, PatientRecords::OtherPatientQuestion())) {
        // The patient with the changes stays chosen and shown.
        const QSignalBlocker quiet(m_pSelector);
        // Put back silently, since only the selector moved and the boxes still hold this patient.
        m_pSelector->setCurrentIndex(m_nRow);
        return;
    }
    ShowPatient();
}

// Loads the boxes from the selector's current row without asking about changes; OnSelchangePatient
// has asked before it calls this. With no row chosen, the boxes and the identifier are emptied
// together, so that no identifier stays behind with empty boxes.
void CDlgPatient::ShowPatient()
{
    const int row = m_pSelector->currentIndex();
    if (row < 0) {
        ClearFields();
        m_strPatientId.clear();
        m_shown.markUnchanged();
        return;
    }
    const auto cell = [&](int c) { return m_pSelector->itemText(row, c); };
    m_nRow = row;
    m_strPatientId = cell(2);
    // The m_orig values take the stored text itself, before any box can reshape it; the duplicate
    // check and storedNumber compare against them.
    m_pFirst->setText(m_origFirst = cell(7));
    m_pMI->setText(m_origMI = cell(8));
    m_pLast->setText(m_origLast = cell(9));
    showNumber(m_pPhone, m_origPhone = cell(1));
    // A stored value that is none of the entries leaves the index at -1 and is shown as free text,
    // so that saving the patient does not lose it.
    m_pSex->setCurrentIndex(PatientRecords::EntryOf(PatientRecords::sexEntries(), cell(3)));
    if (m_pSex->currentIndex() < 0)
        m_pSex->setEditText(cell(3));
    m_pEmail->setText(cell(5));
    // The blank mask stands for no number.
    m_origSSN = cell(6) == PatientRecords::BlankSsn ? QString() : cell(6);
    showNumber(m_pSSN, m_origSSN);
    m_pDOB->setText(cell(10));
    // Taken from the box and not from the row, because accept also takes the new date from the
    // box: an untouched date then compares equal even if the box shows it in another form than the
    // stored one.
    m_origDOB = m_pDOB->text();
    // The edit box works with plain line feeds, while StoredValues and accept turn them back into
    // CR LF for the database.
    m_pAddress->setPlainText(ztext::withLineFeeds(cell(11)));
    m_pCity->setText(cell(12));
    m_pState->setText(cell(13));
    m_pZip->setText(cell(14));
    showNumber(m_pCell, m_origCell = cell(15));
    // The patient chosen is shown as stored: no change of the user's yet.
    m_shown.markUnchanged();
    // The row as the list read it, column by column as StoredValues names
    // them, and what a Save would write of it now.
    static const QHash<QString, int> cellOf{{QStringLiteral("LastName"), 9},
                                            {QStringLiteral("MI"), 8},
                                            {QStringLiteral("FirstName"), 7},
                                            {QStringLiteral("HomeAddress"), 11},
                                            {QStringLiteral("HomeAddressCity"), 12},
                                            {QStringLiteral("HomeAddressState"), 13},
                                            {QStringLiteral("HomeAddressZipCode"), 14},
                                            {QStringLiteral("DateofBirth"), 10},
                                            {QStringLiteral("SocialSecurityNumber"), 6},
                                            {QStringLiteral("Sex"), 3},
                                            {QStringLiteral("Age"), 4},
                                            {QStringLiteral("HomePhoneNumber"), 1},
                                            {QStringLiteral("Email"), 5},
                                            {QStringLiteral("CellPhone"), 15}};
    QStringList columns;
    QStringList read;
    QVariantList taken;
    // StoredValues reads the boxes and the m_orig numbers, so this has to follow all the loading
    // above. Taking its result now means that a mere change of form, such as "5555550101" becoming
    // "(555)555-0101", does not count as typing. Each column it names needs an entry in cellOf: a
    // missing one would yield 0 and compare the column with the visible name.
    for (const auto &[column, value] : StoredValues()) {
        columns << column;
        read << cell(cellOf.value(column));
        taken << value;
    }
    m_asRead = zshared::RowAsRead(columns, read, taken);
}

// Used twice for a stored patient: ShowPatient takes the values as the starting point and accept
// takes them again to find what was typed. Both must come through the same conversions, or
// untouched fields would look changed. A new patient's row is put together separately in accept,
// so a column added here has to be added there too.
QList<QPair<QString, QString>> CDlgPatient::StoredValues() const
{
    QString dob = m_pDOB->text();
    // The age is worked out afresh from the date in the box, and the date is handed on only when
    // it yields an age.
    const QString age = CalculateAge(dob);
    if (age.isEmpty())
        dob.clear();
    return {
        {QStringLiteral("LastName"), m_pLast->text().trimmed()},
        {QStringLiteral("MI"), m_pMI->text().trimmed()},
        {QStringLiteral("FirstName"), m_pFirst->text().trimmed()},
        {QStringLiteral("HomeAddress"), m_pAddress->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"))},
        {QStringLiteral("HomeAddressCity"), m_pCity->text()},
        {QStringLiteral("HomeAddressState"), m_pState->text()},
        {QStringLiteral("HomeAddressZipCode"), m_pZip->text()},
        {QStringLiteral("DateofBirth"), dob},
        {QStringLiteral("SocialSecurityNumber"), storedNumber(m_pSSN, m_origSSN, SsnPlaces)},
        {QStringLiteral("Sex"), m_pSex->currentText()},
        {QStringLiteral("Age"), age},
        {QStringLiteral("HomePhoneNumber"), storedNumber(m_pPhone, m_origPhone, PhonePlaces)},
        {QStringLiteral("Email"), m_pEmail->text()},
        {QStringLiteral("CellPhone"), storedNumber(m_pCell, m_origCell, PhonePlaces)}};
}

void CDlgPatient::OnNew()
{
    if (zui::mayDropChanges(this, PatientRecords::NewPatientQuestion()))
        StartNewPatient();
}

// Turns the dialog into one for a new patient, without asking: OnNew has asked already, and the
// watch calls it when the patient's row is gone. From here on the empty identifier makes Save
// insert a row.
void CDlgPatient::StartNewPatient()
{
    ClearFields();
    m_strPatientId.clear();
    {
        const QSignalBlocker quiet(m_pSelector);
        m_pSelector->setCurrentIndex(-1);
    }
    // The New button is left as it was, so a dialog opened on a patient can empty the boxes again,
    // while the selector and Delete have no patient to act on.
    m_pSelector->hide();
    findChild<QWidget *>(QString::number(IDC_SELECTOR_LABEL))->hide();
    findChild<QWidget *>(QString::number(IDC_DELETE))->hide();
    m_shown.markUnchanged();
}

void CDlgPatient::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

QString CDlgPatient::CalculateAge(const QString &dateOfBirth)
{
    // The workstation's short date format is tried first, then month/day/year with a four-digit
    // year.
    QDate born = QLocale().toDate(dateOfBirth.trimmed(), QLocale::ShortFormat);
    if (!born.isValid())
        born = QDate::fromString(dateOfBirth.trimmed(), QStringLiteral("MM/dd/yyyy"));
    const QDate today = QDate::currentDate();
    if (!born.isValid() || born.year() >= today.year())
        return QString();
    // The difference in years counts a birthday still to come, which is taken off again: born in
    // May 1990 and asked in April 2020 gives 30, then 29. Born in December 2019 and asked in
    // January 2020 gives 1, then 0; "0" is not empty, so it counts as an age.
    int age = today.year() - born.year();
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --age;
    return QString::number(age);
}

// Checks the boxes, then the duplicates, then writes, and closes the dialog only after the write.
// Each early return leaves it open with the typing intact.
void CDlgPatient::accept()
{
    const QString first = m_pFirst->text().trimmed();
    const QString last = m_pLast->text().trimmed();
    if (first.isEmpty()) {
        zui::messageBox(QStringLiteral("You must have a valid first name"), zui::MbOk, QString(), this);
        return;
    }
    if (last.isEmpty()) {
        zui::messageBox(QStringLiteral("You must have a valid last name"), zui::MbOk, QString(), this);
        return;
    }
    // A number is all nine digits or none, as in the main program; a
    // stored one left as it was stays as it is.
    const QString ssnDigits = m_pSSN->clipText();
    // An empty number and one of nine digits pass. A stored "12-345" left alone also passes, as
    // its 5 digits equal those of m_origSSN; typing a sixth digit brings the message.
    if (!ssnDigits.isEmpty() && ssnDigits.size() != SsnPlaces && ssnDigits != digitsOf(m_origSSN).left(SsnPlaces)) {
        zui::messageBox(PatientRecords::IncompleteSsnText(), zui::MbOk | zui::MbIconExclamation, QString(), this);
        m_pSSN->setFocus();
        return;
    }
    QString dob = m_pDOB->text();
    const QString age = CalculateAge(dob);
    if (age.isEmpty())
        dob.clear();
    const QString ssn = storedNumber(m_pSSN, m_origSSN, SsnPlaces);
    const QString phone = storedNumber(m_pPhone, m_origPhone, PhonePlaces);
    const QString cellPhone = storedNumber(m_pCell, m_origCell, PhonePlaces);
    // Settled before the insert fills m_strPatientId, because the handler below still has to know
    // which case it was.
    const bool isNew = m_strPatientId.isEmpty();
    // Fields typed here that another workstation changed meanwhile: told
    // once the save is done, with what it had stored.
    QList<zshared::FieldChangedElsewhere> elsewhere;
    // The step that failed names the failure: the duplicate check or the write.
    zshared::RoutineTexts routine{QStringLiteral("Error in Add "), QStringLiteral("Unhandle exceptions - Add ")};
    try {
        zdb::Database db = zdb::Database::open(m_dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        // Both lists run last name, MI, first name, date of birth, SSN; the second is the patient
        // as loaded and is empty throughout for a new one.
        const int check = PatientRecords::CheckDuplicates(db, {last, m_pMI->text().trimmed(), first, dob, ssn},
                                                          {m_origLast, m_origMI, m_origFirst, m_origDOB, m_origSSN},
                                                          PatientRecords::ContinueQuestion(), nullptr,
                                                          // The patient's own row is no duplicate of it.
                                                          PatientRecords::CheckScope{m_strPatientId, false, true});
        if (check != PatientRecords::GoOn)
            return;
        routine = {QStringLiteral("Error in Save routine"), QStringLiteral("Unhandle exceptions - in Save routine -")};
        const QString address = m_pAddress->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (isNew) {
            // Every column starts as an empty string, so those not set below are passed on as
            // empty text.
            QVariantList values(PatientRecords::ColumnCount, QString());
            values[PatientRecords::ColLastName] = last;
            values[PatientRecords::ColMI] = m_pMI->text().trimmed();
            values[PatientRecords::ColFirstName] = first;
            values[PatientRecords::ColHomeAddress] = address;
            values[PatientRecords::ColCity] = m_pCity->text();
            values[PatientRecords::ColState] = m_pState->text();
            values[PatientRecords::ColZipCode] = m_pZip->text();
            values[PatientRecords::ColHomePhone] = phone;
            values[PatientRecords::ColDateOfBirth] = dob;
            values[PatientRecords::ColSSN] = ssn;
            values[PatientRecords::ColEmail] = m_pEmail->text();
            values[PatientRecords::ColSex] = m_pSex->currentText();
            values[PatientRecords::ColAge] = age;
            values[PatientRecords::ColCellPhone] = cellPhone;
            values[PatientRecords::ColEntryDate] = QDateTime(QDate::currentDate(), QTime(0, 0));
            QString problem;
            const QString id = PatientRecords::Insert(db, values, &problem);
            // An empty identifier means that no patient was added; the reason is in problem, and
            // m_strPatientId stays empty so that the next Save tries an insert again.
            if (id.isEmpty()) {
                zui::messageBox(problem, zui::MbOk, QString(), this);
                return;
            }
            m_strPatientId = id;
        } else {
            // What was typed here, over the row as it is stored now: another
            // workstation may have stored the patient since the dialog showed
            // them. Nothing typed: nothing written.
            QStringList columns;
            QVariantList values;
            for (const auto &[column, value] : StoredValues()) {
                columns << column;
                values << value;
            }
            QStringList typedColumns;
            QVariantList typedValues;
            // Reduces the columns to those whose value differs from what ShowPatient took. If only
            // the city was edited, only HomeAddressCity is handed to Update, and the other fields
            // keep what is stored now.
            const zshared::RowAsRead typed = m_asRead.typedOnly(columns, values, &typedColumns, &typedValues);
            if (!typedColumns.isEmpty())
                PatientRecords::Update(db, m_strPatientId, typedColumns, typedValues, typed, &elsewhere);
        }
    } catch (const std::exception &e) {
        // Nothing is handed back as saved: the dialog stays open.
        zshared::ReportNotSaved(e, routine, QStringLiteral("The patient"), this);
        // Back to a new patient, so that another Save inserts and does not try to update.
        if (isNew)
            m_strPatientId.clear();
        return;
    }
    QDialog::accept();
    // Told once this dialog has closed, hence the parent as the message's owner. The list stays
    // empty for a new patient, as only Update fills it.
    zshared::TellChangedElsewhere(elsewhere, parentWidget());
}

// Deletes the patient on show once the erase password is confirmed. Unsaved typing is not asked
// about, since it goes with the patient.
void CDlgPatient::OnDelete()
{
    if (m_strPatientId.isEmpty()) {
        zui::messageBox(QStringLiteral("Please select a patient."), zui::MbOk, QString(), this);
        return;
    }
    CDlgErasePassword ask(m_dataFolder, this);
    ask.m_strMessage = QStringLiteral("This command will permanently remove a patient record from the database.\n You "
                                      "MUST have Administrative access level to proceed.");
    if (ask.DoModal() != IDOK)
        return;
    // Declared outside the try block because its outcome is still needed after the deletion.
    PatientRecords::Deleted deleted;
    try {
        // A failure here came before anything was deleted: the dialog stays.
        zdb::Database db = zdb::Database::open(m_dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        deleted = PatientRecords::Delete(db, m_dataFolder, m_strPatientId);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Delete routine"), QStringLiteral("Unhandle exceptions - in Delete routine -"));
        return;
    }
    // The patient is deleted: the dialog ends as after any deletion, and
    // what is left for the next start is told.
    if (!deleted.complete())
        zui::messageBox(PatientRecords::DeletedText(deleted), zui::MbOk, QString(), this);
    // Cleared before closing, as the caller takes an empty identifier with IDOK for a deletion.
    // The base class's accept is called directly: the dialog's own would run the Save and, with no
    // identifier, add the patient again.
    m_strPatientId.clear();
    QDialog::accept();
}
