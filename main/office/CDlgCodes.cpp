/*
 * Shows three code tables in editable grids and three identifiers in edit fields, and writes them
 * back when the user confirms. One static list pairs each table with its grid; construction,
 * loading and saving all walk it, so they treat the tables alike. Opening the dialog loads the
 * data, and OK saves it in one transaction, but only if the loading ran to its end. Grid contents
 * are read straight from the grids, while the identifiers pass through string members that the
 * data exchange moves to and from the fields.
 */
#include "main/office/CDlgCodes.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

using namespace zui;

// Template 175.
static const DialogResource Codes175{
    175, QStringLiteral("Add / Modify Codes"), 300, 338,
    {
        {1006, ControlKind::DataTable, QString(), 7, 7, 286, 84},
        {1007, ControlKind::DataTable, QString(), 7, 96, 286, 84},
        {1095, ControlKind::DataTable, QString(), 7, 185, 286, 62},
        {-1, ControlKind::Static,
         QStringLiteral("Use down arrow, insert and delete key to add and delete entries. Double click to modify "
                        "and press ENTER..."),
         7, 251, 286, 17},
        {-1, ControlKind::GroupBox, QStringLiteral("MIRCal"), 7, 270, 286, 45},
        {-1, ControlKind::Static, QStringLiteral("A. Facility ID"), 15, 283, 70, 8},
        {1331, ControlKind::MaskEdit, QString(), 88, 281, 50, 12, StyleNone, 6},
        {-1, ControlKind::Static, QStringLiteral("B Abstract Record"), 148, 283, 64, 8},
        {1332, ControlKind::MaskEdit, QString(), 212, 281, 74, 12, StyleNone, 12},
        {-1, ControlKind::Static, QStringLiteral("National Provider ID"), 15, 299, 72, 8},
        {1339, ControlKind::MaskEdit, QString(), 88, 297, 64, 12, StyleNone, 10},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 236, 319, 57, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 172, 319, 57, 14},
    }};

namespace {

// The three lists: table, the order it is read in, grid and column headings.
struct CodeList
{
    const char *table;
    const char *orderBy;
    int grid;
    const char *codeHeading;
    const char *descriptionHeading;
};
// A new entry here also needs a case in grid(), which hands back the E-code grid for any id it
// does not test for.
const CodeList CodeLists[] = {
    {"Diagnosis", "Code", CDlgCodes::IDC_DIAGNOSIS, "Diagnosis Code", "Description (ICD-9)"},
    {"Procedures", "Code", CDlgCodes::IDC_PROCEDURES, "Procedure Code", "Description (CPT Code )"},
    {"ECodes", "", CDlgCodes::IDC_ECODES, "E-Code", "Description"},
};

// Loading picks the first two names by position, and saving passes seven values in this same
// order, so the order here must not change alone.
const QStringList CodeColumns = {QStringLiteral("Code"),  QStringLiteral("Description"), QStringLiteral("Code1"),
                                 QStringLiteral("Code2"), QStringLiteral("Code3"),       QStringLiteral("Code4"),
                                 QStringLiteral("Code5")};

const QString FacilityColumn = QStringLiteral("FacilityID");
const QString AbstractColumn = QStringLiteral("AbstractRecordNumber");
const QString NationalColumn = QStringLiteral("NationalID");

// A value of a row that is neither NULL nor missing; empty otherwise.
QVariant presentValue(const zdb::Recordset &rows, const QString &column)
{
    // The column test comes first, so isNull is not asked about a column the table lacks. The
    // invalid QVariant returned turns into an empty string where the identifiers call toString.
    if (!rows.hasColumn(column) || rows.isNull(column))
        return {};
    return rows.text(column);
}

} // namespace

CDlgCodes::CDlgCodes(const QString &dataFolder, QWidget *parent)
    : CDataExchangeDialog(parent)
    , m_strDataFolder(dataFolder)
{
    // The controls have to exist before they can be bound, and the loop below already works
    // through the bound grid pointers.
    BuildResource(Codes175);
    zui::askBeforeDroppingChanges(this);
    bindControls<DataTable>(
        this, {{IDC_DIAGNOSIS, &m_pDiagnosis}, {IDC_PROCEDURES, &m_pProcedures}, {IDC_ECODES, &m_pECodes}});
    for (const CodeList &list : CodeLists) {
        DataTable *table = grid(list.grid);
        table->setColumnCount(2);
        table->setColumnHeading(0, QLatin1String(list.codeHeading));
        table->setColumnHeading(1, QLatin1String(list.descriptionHeading));
        table->setColumnWidth(0, 110);
        table->setRowHeadingsVisible(false);
        // Rows are added with Insert or Down past the last row and removed with Delete.
        table->setUserRowEditing(true);
    }
}

CDlgCodes::~CDlgCodes() = default;

DataTable *CDlgCodes::grid(int id) const
{
    // Callers must pass one of the three grid ids, and only after the constructor has bound the
    // pointers.
    return id == IDC_DIAGNOSIS ? m_pDiagnosis : id == IDC_PROCEDURES ? m_pProcedures : m_pECodes;
}

bool CDlgCodes::OnInitDialog()
{
    // LoadCodeLists throws again after telling the user. Stopping the exception here lets the
    // dialog open, with m_bLoaded still false so that accept refuses to save.
    try {
        LoadCodeLists();
    } catch (...) {
        // Told already; the dialog opens with what was read.
    }
    return CDataExchangeDialog::OnInitDialog();
}

void CDlgCodes::DoDataExchange(bool save)
{
    DDX_Text(save, IDC_ABSTRACT_RECORD, m_strAbstractRecord);
    DDX_Text(save, IDC_FACILITY_ID, m_strFacilityId);
    DDX_Text(save, IDC_NATIONAL_ID, m_strNationalId);
}

void CDlgCodes::LoadCodeLists()
{
    // Cleared before anything is touched and set only after the last read, so a failure at any
    // point leaves it false. Emptying the grids first also keeps a second call from adding the
    // same rows twice.
    m_bLoaded = false;
    for (const CodeList &list : CodeLists)
        grid(list.grid)->removeAllRows();
    try {
        zdb::Database db = zdb::Database::open(m_strDataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        for (const CodeList &list : CodeLists) {
            DataTable *table = grid(list.grid);
            zdb::Recordset rows = db.openTable(QLatin1String(list.table), QLatin1String(list.orderBy));
            // A throw while rows are being added skips the matching setRedraw(true), which is why
            // the catch block turns drawing on again for all three grids.
            table->setRedraw(false);
            for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
                table->addRow({presentValue(rows, CodeColumns[0]), presentValue(rows, CodeColumns[1])});
            table->setRedraw(true);
        }
        zdb::Recordset mircal = db.openTable(QStringLiteral("MIRCal"));
        // With no row in MIRCal the identifier members keep what they held; with a row, a null or
        // missing column makes its member empty.
        if (!mircal.isEOF()) {
            m_strFacilityId = presentValue(mircal, FacilityColumn).toString();
            m_strAbstractRecord = presentValue(mircal, AbstractColumn).toString();
            m_strNationalId = presentValue(mircal, NationalColumn).toString();
        }
        m_bLoaded = true;
    } catch (const std::exception &e) {
        for (const CodeList &list : CodeLists)
            grid(list.grid)->setRedraw(true);
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Unhandle exceptions - building the code list (AddProcedureNew)")),
            QStringLiteral("The code lists"), zshared::OpenTheWindowAgain(), this);
        throw;
    }
}

void CDlgCodes::SaveCodeLists()
{
    // Brings the typed identifiers into the members that are written further down; the grids need
    // no such step.
    UpdateData(true);
    {
        zdb::Database db = zdb::Database::open(m_strDataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        // One transaction: a failure part-way leaves every list as it was
        // instead of a list emptied and only partly written again.
        zdb::Transaction transaction(db);
        for (const CodeList &list : CodeLists) {
            const QString table = QLatin1String(list.table);
            // Emptying and refilling spares any tracking of single edits. If a table holds three
            // codes and the user removed one in the grid, three rows are deleted and two added.
            db.exec(QStringLiteral("DELETE FROM %1").arg(zdb::Database::quote(table)));
            DataTable *codes = grid(list.grid);
            // accept has already ended the edits; doing it again covers a direct call to this
            // public method.
            codes->commitEdit();
            // Every grid row becomes a row, in grid order; a row added and
            // left blank is no code.
            for (int r = 0; r < codes->rowCount(); ++r)
                if (!codes->isRowBlank(r))
                    db.addRow(table, CodeColumns,
                              {codes->value(r, 0), codes->value(r, 1), QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant()});
        }
        zdb::Recordset mircal = db.openTable(QStringLiteral("MIRCal"));
        // Names and values are matched by position, so both lists must keep the same order for the
        // new row and for the update.
        const QStringList idColumns{FacilityColumn, AbstractColumn, NationalColumn};
        const QVariantList ids{m_strFacilityId, m_strAbstractRecord, m_strNationalId};
        if (mircal.isEOF()) {
            // The one row of the identifiers is missing: it is made, so
            // that what was typed is kept.
            mircal.addNew(idColumns, ids);
        } else {
            mircal.setValues(idColumns, ids);
            mircal.update();
        }
        // Committed once, after the identifiers, so they and the three lists take effect together.
        transaction.commit();
    }
}

void CDlgCodes::accept()
{
    // Done ahead of the loaded check, so a half-typed cell is kept in its grid even when the save
    // is refused.
    for (const CodeList &list : CodeLists)
        grid(list.grid)->commitEdit();
    if (!m_bLoaded) {
        zshared::ReportNotRead(QStringLiteral("The code lists"), this);
        return;
    }
    try {
        SaveCodeLists();
    } catch (const std::exception &e) {
        // Nothing was written: the dialog stays open with what the user
        // typed, to try again or to cancel.
        zshared::ReportNotSaved(e,
                                {QStringLiteral("Unhandle exceptions - saving the code list"),
                                 QStringLiteral("Unhandle exceptions - saving the procedure list")},
                                QStringLiteral("The code lists"), this, QStringLiteral("OK"));
        return;
    }
    // Reached only once the save has been committed; both earlier returns leave the dialog open.
    CDataExchangeDialog::accept();
}
