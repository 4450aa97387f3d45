#include "main/shell/CDlgRemotePatient.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/PatientFieldRules.h"

#include <QColor>
#include <QDate>
#include <QPlainTextEdit>
#include <QStyle>

using zshared::ProfileFile;
using namespace zui;

namespace {

const DialogResource Remote176{
    176, QStringLiteral("Remote Patient Record"), 285, 311,
    {
        {CDlgRemotePatient::IDC_TITLE, ControlKind::Static, QString(), 7, 7, 271, 10},
        {CDlgRemotePatient::IDC_GRID, ControlKind::DataTable, QString(), 7, 22, 271, 210},
        {-1, ControlKind::Static, QStringLiteral("Note:"), 7, 236, 18, 8},
        {CDlgRemotePatient::IDC_NOTE, ControlKind::MultiEdit, QString(), 7, 245, 271, 41,
         VScroll | HScroll | WantReturn},
        {IdOk, ControlKind::DefPushButton, QStringLiteral("Add to database"), 175, 290, 103, 14},
        {IdCancel, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 290, 50, 14},
    }};

const QString DateMask = QStringLiteral("MM/DD/YYYY");

// The record's date of birth when its text is a day of the calendar (as
// every profile writer stores it); invalid otherwise.
QDate dateOfBirth(const QString &text)
{
    for (const char *form : {"MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(form));
        if (date.isValid())
            return date;
    }
    return {};
}

// Nothing but the blank mask ("  /  /    "): no date was given at all.
bool isBlankDate(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/'))
            return false;
    return true;
}

// How a value from the file that its field would not take (a date of birth
// that is no date among them) is marked in its row.
const QColor NoDateColor(255, 204, 204);

// The rule a row's field holds what is typed to (row r shows slot r + 1):
// the patient's fields, then the two insurance blocks by their column names.
zshared::TypedFieldRule rowRule(int row)
{
    if (row < CDlgRemotePatient::PatientRows)
        return zshared::patientFieldRule(row + 1);
    return zshared::insuranceFieldRule(CDlgRemotePatient::rowHeadings().at(row));
}

// A cell's value as the text of its slot; an empty or NULL cell gives "".
QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

} // namespace

CDlgRemotePatient::CDlgRemotePatient(QWidget *parent)
    : CDataExchangeDialog(parent)
{
    BuildResource(Remote176);
    m_title.Attach(IDC_TITLE, this);
    bindControl(this, IDC_GRID, m_pGrid);
    bindControl(this, IDC_NOTE, m_pNote);
    m_pGrid->setColumnHeadingsVisible(false);
    // A note is written line by line: Enter starts a new line, long lines
    // scroll sideways rather than wrap.
    m_pNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The note is no value of the record: the grid alone is read back.
    m_gridShown.leaveOut(m_pNote);
    // Cancel, Escape and the close box ask before what was typed (grid or
    // note) goes.
    zui::askBeforeDroppingChanges(this);
}

CDlgRemotePatient::~CDlgRemotePatient() = default;

bool CDlgRemotePatient::GridChanged() const
{
    return m_gridShown.isChanged();
}

const QStringList &CDlgRemotePatient::rowHeadings()
{
    static const QStringList headings = [] {
        QStringList rows = {
            QStringLiteral("LastName"), QStringLiteral("MI"), QStringLiteral("FirstName"),
            QStringLiteral("HomeAddress"), QStringLiteral("HomeAddressCity"), QStringLiteral("HomeAddressState"),
            QStringLiteral("HomeAddressZipCode"), QStringLiteral("HomeAddressZipCodeExtension"),
            QStringLiteral("HomeAddressCountry"), QStringLiteral("HomePhoneNumber"), QStringLiteral("DateofBirth"),
            QStringLiteral("Social Security"), QStringLiteral("DriverLicense"), QStringLiteral("Email"),
            QStringLiteral("Sex"), QStringLiteral("MaritalStatus"), QStringLiteral("Age"),
            QStringLiteral("Occupation"), QStringLiteral("Employer"), QStringLiteral("EmployerAddress"),
            QStringLiteral("WorkPhoneNumber"), QStringLiteral("WorkPhoneExtNumber"),
            QStringLiteral("EmergencyContact"), QStringLiteral("ReferralSource"), QStringLiteral("Doctor"),
            QStringLiteral("Pager"), QStringLiteral("CellPhone"),
        };
        const QStringList insurance = {
            QStringLiteral("Insurance Type"), QStringLiteral("Company Name"), QStringLiteral("Company Address"),
            QStringLiteral("Company Phone"), QStringLiteral("Company Fax"), QStringLiteral("Company Email"),
            QStringLiteral("Pre-Cert Phone"), QStringLiteral("Pre-Cert Fax"), QStringLiteral("Account Rep"),
            QStringLiteral("Insured Name"), QStringLiteral("Insured Address"), QStringLiteral("Insured City"),
            QStringLiteral("Insured State"), QStringLiteral("Insured ZipCode"), QStringLiteral("Insured Phone"),
            QStringLiteral("Insured Fax"), QStringLiteral("Insured SSN"), QStringLiteral("Insured DOB"),
            QStringLiteral("Insured Sex"), QStringLiteral("Relationship to Patient"),
            QStringLiteral("Insured Policy#"), QStringLiteral("Insured Group#"), QStringLiteral("Insured Plan#"),
            QStringLiteral("Insured ID#"), QStringLiteral("Insurance Plan Name"),
            QStringLiteral("Another Health Plan"), QStringLiteral("Insured Employer"),
            QStringLiteral("Insured Employer Address"), QStringLiteral("Insured Employer Phone"),
        };
        return rows + insurance + insurance;
    }();
    return headings;
}

void CDlgRemotePatient::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_NOTE, m_strNote);
}

bool CDlgRemotePatient::OnInitDialog()
{
    CDataExchangeDialog::OnInitDialog();
    FillGrid();
    m_gridShown.markUnchanged();
    m_pGrid->setFocus();
    return true;
}

void CDlgRemotePatient::FillGrid()
{
    // Which rows the record carries. A record that names a profile in other
    // words is added as a full one, so the user sees all of it here; a web
    // form and a text or e-mail profile (no type text) carry the patient
    // alone. Every value the patient is added with is thus shown and checked
    // here, whatever the file it came from.
    const ProfileFile::Kind kind = m_record.kind();
    const int rows = kind == ProfileFile::Kind::Full || kind == ProfileFile::Kind::Other ? FullRows : PatientRows;

    m_pGrid->setRedraw(false);
    m_pGrid->reset();
    m_pGrid->setColumnCount(1);
    m_pGrid->setRowCount(rows);
    const QStringList &headings = rowHeadings();
    // The record as its fields take it, which goes back on OK unless a cell
    // is changed; the caller's record itself stays as it came until then.
    m_checked = m_record;
    // The date of birth is checked as if it had been typed: one the file
    // gives that is no day of the calendar (02/30/2026, 13/01/2026, a date
    // cut short) is shown empty, marked, and never goes back into the
    // record, whatever its kind.
    const QString fileDateOfBirth = m_record.slot(ProfileFile::DateOfBirthSlot);
    const QDate date = dateOfBirth(fileDateOfBirth);
    const bool noDate = !date.isValid() && !isBlankDate(fileDateOfBirth);
    // A date goes back as the date field holds it ("7/4/1965" as
    // 07/04/1965), as every other value goes back in its field's form.
    m_checked.setSlot(ProfileFile::DateOfBirthSlot,
                      date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    for (int r = 0; r < rows; ++r) {
        m_pGrid->setRowHeading(r, headings.at(r));
        m_pGrid->setValue(r, 0, r == DateOfBirthRow ? QVariant(date) : QVariant(m_checked.slot(r + 1)));
    }
    // Every other value is checked as if it had been typed into the
    // patient's or the insurance form. One its field takes is shown, and
    // goes back, as the field holds it (a phone with its mask's brackets
    // and dash, a state in capitals, a list's entry as the list spells it).
    // One its field would not take (a letter in a phone number, more digits
    // than its places, a state of more than two letters, a sex that is no
    // entry of the list) is shown empty, marked, and never goes back into
    // the record.
    for (int r = 0; r < rows; ++r) {
        if (r == DateOfBirthRow)
            continue;
        const QString given = m_checked.slot(r + 1);
        QString taken;
        if (zshared::takeAsTyped(rowRule(r), given, &taken)) {
            if (taken != given) {
                m_checked.setSlot(r + 1, taken);
                m_pGrid->setValue(r, 0, taken);
            }
            continue;
        }
        m_checked.setSlot(r + 1, QString());
        m_pGrid->setValue(r, 0, QVariant());
        m_pGrid->setCellBackColor(r, 0, NoDateColor);
        m_pGrid->setCellHint(r, 0, QString(),
                             QStringLiteral("The file gives \"%1\", which the %2 field does not take.")
                                 .arg(given.trimmed(), headings.at(r)));
    }
    // A value typed here meets what typing into the form meets: the phone,
    // social security and age rows take the digits of their masks, the rows
    // chosen from a list offer its entries.
    for (int r = 0; r < rows; ++r) {
        if (r == DateOfBirthRow)
            continue;
        const zshared::TypedFieldRule rule = rowRule(r);
        if (!rule.mask.isEmpty())
            m_pGrid->setCellMask(r, 0, rule.mask);
        if (!rule.entries.isEmpty())
            m_pGrid->setCellList(r, 0, rule.entries.join(QLatin1Char('\t')));
    }
    if (rows > DateOfBirthRow) {
        m_pGrid->setCellMask(DateOfBirthRow, 0, DateMask);
        if (!date.isValid())
            m_pGrid->setValue(DateOfBirthRow, 0, QVariant());
        if (noDate) {
            m_pGrid->setCellBackColor(DateOfBirthRow, 0, NoDateColor);
            m_pGrid->setCellHint(
                DateOfBirthRow, 0, DateMask,
                QStringLiteral("The file gives \"%1\", which is no date of birth.").arg(fileDateOfBirth.trimmed()));
        }
    }
    if (kind == ProfileFile::Kind::WebForm)
        m_pNote->setPlainText(m_strNote = m_record.slot(29));
    if (rows == FullRows) {
        // The blocks are named by their place, whatever their Type slots
        // say, and are not typed in: a block stored under another name is
        // one no screen or claim reads.
        m_pGrid->setValue(PrimaryRow, 0, ProfileFile::primaryInsuranceType());
        m_pGrid->setValue(SecondaryRow, 0, ProfileFile::secondaryInsuranceType());
        m_pGrid->setCellReadOnly(PrimaryRow, 0, true);
        m_pGrid->setCellReadOnly(SecondaryRow, 0, true);
    }
    FitColumns();
    m_pGrid->setRedraw(true);
    if (rows > 0)
        m_pGrid->setCurrentCell(0, 0);
}

void CDlgRemotePatient::FitColumns()
{
    // The headings in full, the values in the rest of the grid's width.
    const double unitsPerPixel = 1000.0 / DataTable::toPixels(1000);
    const QStringList &headings = rowHeadings();
    int widest = 0;
    for (const QString &heading : headings)
        widest = qMax(widest, m_pGrid->fontMetrics().horizontalAdvance(heading));
    const int headingPixels = widest + 16;
    const int scrollBar = m_pGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int valuePixels = m_pGrid->width() - headingPixels - scrollBar - 6;
    m_pGrid->setRowHeadingWidth(int(headingPixels * unitsPerPixel + 0.5));
    m_pGrid->setColumnWidth(0, int(qMax(valuePixels, 40) * unitsPerPixel));
}

QStringList CDlgRemotePatient::ReadGrid()
{
    // Every slot the rows stand for, whatever the kind: rows the grid does
    // not have give empty texts.
    QStringList refused;
    const QStringList &headings = rowHeadings();
    const int rows = m_pGrid->rowCount();
    for (int r = 0; r < FullRows; ++r) {
        const QVariant value = r < rows ? m_pGrid->value(r, 0) : QVariant();
        QString text;
        if (r == DateOfBirthRow) {
            // Only a date goes back; anything else in the row is no date of birth.
            if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
                text = value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        } else if (!zshared::takeAsTyped(rowRule(r), cellText(value), &text)) {
            // What the fields would not take never goes in; typed here, the
            // user is told and the row marked. What they take goes in as
            // they hold it.
            const QString typed = cellText(value).trimmed();
            refused << QStringLiteral("The %1 field does not take \"%2\".").arg(headings.at(r), typed);
            m_pGrid->setCellBackColor(r, 0, NoDateColor);
            m_pGrid->setCellHint(r, 0, QString(), refused.constLast());
            if (refused.size() == 1)
                m_pGrid->setCurrentCell(r, 0);
            text.clear();
        }
        m_record.setSlot(r + 1, text);
    }
    return refused;
}

void CDlgRemotePatient::accept()
{
    m_pGrid->commitEdit();
    if (GridChanged()) {
        // A value typed here that its field would not take is told, and the
        // dialog stays for it to be put right: nothing typed is dropped
        // unseen.
        const QStringList refused = ReadGrid();
        if (!refused.isEmpty()) {
            zui::messageBox(refused.join(QLatin1Char('\n')), MbOk | MbIconExclamation, QString(), this);
            m_pGrid->setFocus();
            return;
        }
    } else {
        m_record = m_checked;
    }
    if (m_record.slot(ProfileFile::LastNameSlot).isEmpty()) {
        zui::messageBox(QStringLiteral("Please enter a proper last name"), MbOk | MbIconExclamation, QString(), this);
        return;
    }
    if (m_record.slot(ProfileFile::FirstNameSlot).isEmpty()) {
        zui::messageBox(QStringLiteral("Please enter a proper first name"), MbOk | MbIconExclamation, QString(),
                        this);
        return;
    }
    CDataExchangeDialog::accept();
}
