/*
 * Edits six lookup lists and the office's contact data on one screen, and stores them together. A
 * static list of tables drives grid set-up, loading and saving, with a shape per table that
 * decides which columns a saved row fills. LoadSettings fills the grids and fields and then marks
 * the screen unchanged; OnClickSave rewrites the tables in one transaction and marks it unchanged
 * again only on success. That mark decides whether a new showing reads the database again and
 * whether leaving asks a question. The loaded flag bars saving after a failed reading, and the
 * loading flag keeps the colour handler quiet while grids are filled.
 */
#include "main/office/CFormGeneral.h"

#include "main/office/CDlgCodes.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/suite/ReportFailure.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using zui::ControlKind;

// Template 140: the six lists in two rows of grids, the office's data and
// the e-mail note below them, the commands at the bottom.
static const zui::DialogResource General140{
    CFormGeneral::IDD,
    QString(),
    430,
    272,
    {
        {1029, ControlKind::Text3D, QStringLiteral("General Information"), 0, 0, 430, 13, zui::Hidden},
        {1126, ControlKind::DataTable, QString(), 4, 4, 138, 70},
        {1127, ControlKind::DataTable, QString(), 146, 4, 138, 70},
        {1128, ControlKind::DataTable, QString(), 288, 4, 138, 70},
        {1129, ControlKind::DataTable, QString(), 4, 78, 138, 70},
        {1122, ControlKind::DataTable, QString(), 146, 78, 138, 70},
        {1130, ControlKind::DataTable, QString(), 288, 78, 138, 70},
        {-1, ControlKind::Static,
         QStringLiteral("Use the arrow up/down, insert and delete keys to manipulate the tables."), 4, 151, 420, 9},
        {-1, ControlKind::GroupBox, QStringLiteral("Office Information"), 4, 162, 240, 80},
        {-1, ControlKind::Static, QStringLiteral("Office Name:"), 10, 174, 50, 8},
        {1347, ControlKind::Edit, QString(), 62, 172, 176, 12},
        {-1, ControlKind::Static, QStringLiteral("Address:"), 10, 188, 50, 8},
        {1348, ControlKind::MultiEdit, QString(), 62, 186, 176, 22, zui::WantReturn | zui::VScroll, 500},
        {-1, ControlKind::Static, QStringLiteral("Phone:"), 10, 212, 50, 8},
        {1349, ControlKind::Edit, QString(), 62, 210, 70, 12},
        {-1, ControlKind::Static, QStringLiteral("Fax:"), 138, 212, 20, 8},
        {1350, ControlKind::Edit, QString(), 160, 210, 78, 12},
        {-1, ControlKind::Static, QStringLiteral("email:"), 10, 227, 50, 8},
        {1351, ControlKind::Edit, QString(), 62, 225, 176, 12},
        {-1, ControlKind::GroupBox, QStringLiteral("Email information"), 250, 162, 176, 80},
        {-1, ControlKind::Static,
         QStringLiteral("Email is using your existing mail services setup such as Outlook or Outlook Express. Please "
                        "contact your system administrator to setup these accounts before you can use email function "
                        "through this application."),
         256, 174, 164, 64},
        {1053, ControlKind::PictureButton, QStringLiteral("Codes"), 4, 246, 90, 24},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 244, 246, 90, 24},
        {1034, ControlKind::PictureButton, QStringLiteral("Close"), 338, 246, 88, 24},
    }};

using F = CFormGeneral;
// Pairs a control id with a signal and its handler. Nothing is connected until OnInitialUpdate has
// built the controls and passes this table to connectEvents.
const zui::EventTable<F> F::Events = [] {
    zui::EventTable<F> e{
        {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
        {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
        {F::IDC_CODES, &zui::PictureButton::mouseUp, &F::OnClickCodes},
    };
    e.emplace_back(F::IDC_VISITTYPES, &zui::DataTable::cellChanged, &F::OnVisitTypeChanged);
    return e;
}();

namespace {

// The lists: table, the column the grid shows, grid, heading, the order
// it is read in, and how its rows are written.
enum class Shape { SevenColumns, OneColumn, VisitType };
// The column is what loading reads, and what saving writes for OneColumn. The other two shapes
// write by position into a fixed column list, so for them the name must agree with the place the
// text takes there: Description for SevenColumns, Type for VisitType.
struct LookupList
{
    const char *table;
    const char *column;
    int grid;
    const char *heading;
    const char *orderBy;
    Shape shape;
};
// In the order they are read and written.
const LookupList Lists[] = {
    {"ConsultationReason", "Description", CFormGeneral::IDC_REASONS, "Consultation Reasons", "Description",
     Shape::SevenColumns},
    {"Office", "Types", CFormGeneral::IDC_OFFICES, "Offices", "", Shape::OneColumn},
    {"Referrals", "Source", CFormGeneral::IDC_REFERRALS, "Referral Source", "", Shape::OneColumn},
    {"Status", "Description", CFormGeneral::IDC_STATUS, "Status", "", Shape::SevenColumns},
    {"VisitType", "Type", CFormGeneral::IDC_VISITTYPES, "Visit Type", "", Shape::VisitType},
    {"PaymentType", "Description", CFormGeneral::IDC_PAYMENTS, "Payment Type", "", Shape::SevenColumns},
};

// OnClickSave passes its values in this order, with the grid's text in second place.
const QStringList SevenColumns{QStringLiteral("Code"),  QStringLiteral("Description"), QStringLiteral("Code1"),
                               QStringLiteral("Code2"), QStringLiteral("Code3"),       QStringLiteral("Code4"),
                               QStringLiteral("Code5")};
const QStringList VisitTypeColumns{QStringLiteral("Type"), QStringLiteral("Color"), QStringLiteral("Field0"),
                                   QStringLiteral("Field1"), QStringLiteral("Field2")};
// LoadSettings pairs these by index with an array of member pointers, and OnClickSave with a list
// of values. A name moved here has to move in both.
const char *const OfficeColumns[] = {"OfficeName", "OfficeAddress", "OfficePhone", "OfficeFAX", "OfficeEmail"};

// Gives null and empty cells one form, a QVariant that holds a QString, so an untyped variant does
// not reach addRow for a text column.
QVariant cellValue(const zui::DataTable *grid, int row, int column)
{
    const QVariant v = grid->value(row, column);
    return v.isNull() || v.toString().isEmpty() ? QVariant(QString()) : v;
}

} // namespace

CFormGeneral::CFormGeneral() = default;

CFormGeneral::~CFormGeneral() = default;

// Looks the grid up by id, so it works only after OnInitialUpdate has built the controls. The cast
// is there because the lookup takes a non-const parent while this method is const.
zui::DataTable *CFormGeneral::grid(int id) const
{
    return zui::control<zui::DataTable>(const_cast<CFormGeneral *>(this), id);
}

void CFormGeneral::OnInitialUpdate()
{
    // Everything below depends on this step: the bindings find controls by id, and the pictures
    // and grid settings go through the bound pointers or grid().
    zui::DialogBuilder::build(this, General140);
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControls<zui::DataTable>(this, {{IDC_REASONS, &m_pReasons},
                                             {IDC_OFFICES, &m_pOffices},
                                             {IDC_REFERRALS, &m_pReferrals},
                                             {IDC_STATUS, &m_pStatus},
                                             {IDC_VISITTYPES, &m_pVisitTypes},
                                             {IDC_PAYMENTS, &m_pPayments}});
    zui::bindControls<QLineEdit>(this, {{IDC_OFFICE_NAME, &m_pName},
                                        {IDC_OFFICE_PHONE, &m_pPhone},
                                        {IDC_OFFICE_FAX, &m_pFax},
                                        {IDC_OFFICE_EMAIL, &m_pEmail}});
    // Bound apart from the other office fields because it is a multi-line QPlainTextEdit, not a
    // QLineEdit.
    zui::bindControl(this, IDC_OFFICE_ADDRESS, m_pAddress);
    zui::bindControls<zui::PictureButton>(this, {{IDC_SAVE, &m_pSave}, {IDC_CLOSE, &m_pClose}, {IDC_CODES, &m_pCodes}});
    m_pTitle->hide();
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pCodes->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Codes));
    for (const LookupList &list : Lists) {
        zui::DataTable *g = grid(list.grid);
        const bool visitType = list.shape == Shape::VisitType;
        g->setColumnCount(visitType ? 2 : 1);
        g->setColumnHeading(0, QLatin1String(list.heading));
        // The type column gives up 40 to make room for the colour column: 140 + 50 = 190 in all,
        // against 180 for a single-column grid.
        g->setColumnWidth(0, visitType ? 140 : 180);
        if (visitType) {
            // The scheduler's colour number, kept as it is.
            g->setColumnWidth(1, 50);
            g->setColumnMask(1, QStringLiteral("nnnnnnnn"));
        }
        g->setRowHeadingsVisible(false);
        // Rows are added with Insert or Down past the last row and removed with Delete.
        g->setUserRowEditing(true);
    }
    // Connected last, so none of the set-up above can reach the handlers.
    zui::connectEvents(this, Events);
}

void CFormGeneral::OnScreenCommand(ScreenCommand command, int argument)
{
    Q_UNUSED(argument);
    // Shown again (its button, or another screen and back), the screen
    // keeps what was typed in it: only a screen that holds no unsaved
    // changes is read again.
    if (command == ScreenCommand::LoadSettings && !HasUnsavedChanges())
        LoadSettings();
}

bool CFormGeneral::KeepsChangesOver(WayOut way) const
{
    // The office's lists are nobody's patient: what was typed waits, hidden,
    // for the next showing; the program's end asks.
    return way != WayOut::ProgramEnd && way != WayOut::OwnCommand;
}

// Brings a typed colour into plain decimal form: "007" becomes "7" and "0" becomes blank. Text
// that is no number, or too large for 64 bits, is left as typed.
void CFormGeneral::OnVisitTypeChanged(int row, int column)
{
    // Column 0 holds free text and needs no such treatment. While LoadSettings fills the grid, the
    // stored values must stay as they were read.
    if (column != 1 || m_bLoading)
        return;
    const QString typed = m_pVisitTypes->text(row, column).trimmed();
    bool number = false;
    const qlonglong color = typed.toLongLong(&number);
    const QVariant shown = !number || color == 0 ? QVariant() : QVariant(QString::number(color));
    // The comparison also ends any repeat, should setValue bring this handler in again. A
    // rewritten "7" equals its own text, and a blanked cell no longer parses as a number.
    if (number && shown.toString() != typed)
        m_pVisitTypes->setValue(row, column, shown);
}

void CFormGeneral::SaveChangesPrompt()
{
    // A showing whose reading failed cannot be saved: no question whose
    // Yes would be refused. A cell still being typed in counts as typed.
    if (!m_bLoaded || !HasUnsavedChanges())
        return;
    // The edits end before the question is put, so the grids hold the last typed text whatever the
    // answer.
    for (const LookupList &list : Lists)
        grid(list.grid)->commitEdit();
    // OnClickSave returns nothing, so success is read from its effect: it marks the screen
    // unchanged only after the commit. Changes still pending therefore mean that the save failed,
    // and the callback's false reports this.
    if (!AskToSaveChanges(QStringLiteral("Save changes to general setup ?"), [this] {
            OnClickSave();
            return !HasUnsavedChanges();
        }))
        KeepScreen();
}

void CFormGeneral::LoadSettings()
{
    // Every list is emptied first: a reading that fails part-way never
    // leaves a grid showing the rows of an earlier showing.
    m_bLoaded = false;
    // Lives until the method returns by either way out, so it covers the emptying of the grids as
    // well as the filling.
    const LoadingGuard loading(m_bLoading);
    for (const LookupList &list : Lists)
        grid(list.grid)->removeAllRows();
    try {
        zdb::Database db = Host()->OpenDatabase();
        for (const LookupList &list : Lists) {
            zui::DataTable *g = grid(list.grid);
            zdb::Recordset rows = db.openTable(QLatin1String(list.table), QLatin1String(list.orderBy));
            const QString column = QLatin1String(list.column);
            if (list.shape == Shape::VisitType) {
                // Typed rows first, in table order; a row without a type
                // stays an empty row at the bottom.
                int n = 0;
                // No colour (0, as a blank colour is stored) shows blank.
                const auto shownColor = [](const QVariant &color) {
                    // Comparing as text covers a colour that arrives as a number and one that
                    // arrives as a string.
                    return color.isNull() || color.toString().isEmpty() || color.toString() == QLatin1String("0")
                               ? QVariant()
                               : color;
                };
                // Colours of rows without a type wait here until the typed rows are placed. With
                // table rows A/5, blank/7 and B/9, the first loop writes A/5 to row 0 and B/9 to
                // row 1 and sets 7 aside; the second loop then puts 7 in row 2.
                QList<QVariant> untypedColors;
                for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
                    // A grid row is added for each table row, typed or not, so the second loop
                    // finds its rows already there.
                    g->addRow();
                    const QString type = rows.text(column);
                    const QVariant color = shownColor(rows.value(QStringLiteral("Color")));
                    if (type.isEmpty()) {
                        untypedColors << color;
                        continue;
                    }
                    g->setValue(n, 0, type);
                    g->setValue(n, 1, color);
                    ++n;
                }
                // n goes on from the number of typed rows, so these land directly below them in
                // the order they were read.
                for (const QVariant &color : std::as_const(untypedColors))
                    g->setValue(n++, 1, color);
                // The recordset has been read to its end by now; the loop below is for the
                // one-column grids.
                continue;
            }
            for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
                const QString text = rows.text(column);
                // Entries without text get no grid row. As saving rebuilds the table from the
                // grid, they are not written back either.
                if (!text.isEmpty())
                    g->addRow({text});
            }
        }
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        if (!config.isEOF()) {
            QString *texts[] = {&m_strOfficeName, &m_strOfficeAddress, &m_strOfficePhone, &m_strOfficeFax,
                                &m_strOfficeEmail};
            // An empty column leaves its member as it is instead of clearing it.
            for (int i = 0; i < 5; ++i) {
                const QString value = config.text(QLatin1String(OfficeColumns[i]));
                if (!value.isEmpty())
                    *texts[i] = value;
            }
        }
        // Set only when the lists and the office's data have both been read. A Configuration table
        // without a row still counts as read.
        m_bLoaded = true;
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, {QString(), QStringLiteral("Unhandle exceptions")},
                                   QStringLiteral("The general setup"), zshared::OpenTheWindowAgain(), window());
        // What a failed reading leaves behind must not pass for the user's changes, or
        // OnScreenCommand would hold back the next attempt to read. The text fields were not
        // touched, as they are filled only after a full reading.
        m_shown.markUnchanged();
        return;
    }
    m_pName->setText(m_strOfficeName);
    m_pAddress->setPlainText(m_strOfficeAddress);
    m_pPhone->setText(m_strOfficePhone);
    m_pFax->setText(m_strOfficeFax);
    m_pEmail->setText(m_strOfficeEmail);
    // Comes after the last field is set, so that the loaded values themselves do not count as
    // changes.
    m_shown.markUnchanged();
}

void CFormGeneral::OnClickSave()
{
    // Saving deletes a table's rows before it writes the grid back, so a grid cut short by a
    // failed reading must not get that far. Open cell edits are still ended, which keeps the typed
    // text in the grid.
    if (!m_bLoaded) {
        for (const LookupList &list : Lists)
            grid(list.grid)->commitEdit();
        zshared::ReportNotRead(QStringLiteral("The general setup"), window());
        return;
    }
    m_strOfficeName = m_pName->text();
    // The same 500 stands with the address control in the template; longer text is cut here before
    // it is stored.
    m_strOfficeAddress = m_pAddress->toPlainText().left(500);
    m_strOfficePhone = m_pPhone->text();
    m_strOfficeFax = m_pFax->text();
    m_strOfficeEmail = m_pEmail->text();
    try {
        zdb::Database db = Host()->OpenDatabase();
        // All lists and the office's data, or nothing: a failure part-way
        // never leaves a list emptied.
        zdb::Transaction transaction(db);
        for (const LookupList &list : Lists) {
            const QString table = QLatin1String(list.table);
            zui::DataTable *g = grid(list.grid);
            g->commitEdit();
            // Rows are not matched with stored ones: the table is emptied and refilled from the
            // top of the grid down. Untyped visit types, shown at the bottom, are thus also stored
            // last.
            db.exec(QStringLiteral("DELETE FROM %1").arg(zdb::Database::quote(table)));
            for (int r = 0; r < g->rowCount(); ++r) {
                // A row added and left blank is no entry.
                if (g->isRowBlank(r))
                    continue;
                switch (list.shape) {
                case Shape::SevenColumns:
                    // The only grid column goes to Description; the other six columns are passed a
                    // plain QString().
                    db.addRow(table, SevenColumns,
                              {QString(), cellValue(g, r, 0), QString(), QString(), QString(), QString(), QString()});
                    break;
                case Shape::OneColumn:
                    db.addRow(table, {QLatin1String(list.column)}, {cellValue(g, r, 0)});
                    break;
                case Shape::VisitType: {
                    // The reverse of shownColor in LoadSettings: a stored 0 shows blank, and a
                    // blank is stored as 0, so loading and saving without an edit keeps the value.
                    const QVariant color = g->value(r, 1);
                    db.addRow(table, VisitTypeColumns,
                              {cellValue(g, r, 0), color.isNull() || color.toString().isEmpty() ? QVariant(0) : color,
                               QString(), QString(), QString()});
                    break;
                }
                }
            }
        }
        // Unlike the lists, this row is updated in place, so columns not named here keep their
        // values.
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        if (!config.isEOF()) {
            config.setValues({QLatin1String(OfficeColumns[0]), QLatin1String(OfficeColumns[1]),
                              QLatin1String(OfficeColumns[2]), QLatin1String(OfficeColumns[3]),
                              QLatin1String(OfficeColumns[4])},
                             {m_strOfficeName, m_strOfficeAddress, m_strOfficePhone, m_strOfficeFax, m_strOfficeEmail});
            config.update();
        }
        transaction.commit();
    } catch (const std::exception &e) {
        // Nothing was written (one transaction); what was typed stays.
        zshared::ReportNotSaved(e, {QString(), QStringLiteral("Unhandle exceptions")},
                                QStringLiteral("The general setup"), window());
        // Leaving before markUnchanged keeps the changes pending, which is how SaveChangesPrompt
        // learns that the save failed.
        return;
    }
    m_shown.markUnchanged();
    zui::messageBox(QStringLiteral(" Changes will not take effect until the program is closed and restarted again "));
}

void CFormGeneral::OnClickClose()
{
    // What was typed is not left behind unasked: Close asks as the
    // program's end does (a save that fails keeps the screen).
    if (!PromptToLeave())
        return;
    // The screen is hidden and not destroyed, so its grids and members last until the next
    // showing.
    hide();
}

void CFormGeneral::OnClickCodes()
{
    // The dialog gets only the data folder and opens the database by itself. It saves on its own
    // OK, apart from this screen's Save, so its result is not needed here and the unsaved changes
    // on this screen stay as they are.
    CDlgCodes codes(Host()->DataFolder(), window());
    codes.DoModal();
}
