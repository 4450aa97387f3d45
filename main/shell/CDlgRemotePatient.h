#pragma once

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"
#include "shared/controls/CColorLabel.h"
#include "shared/dialogs/CDataExchangeDialog.h"
#include "shared/profile/ProfileFile.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace zui {
class DataTable;
}

// "Remote Patient Record": before a patient from a profile record joins the
// database the user sees the record, one value per row, corrects what needs
// correcting, adds a note and presses "Add to database" (or cancels). The
// caller fills m_record before DoModal() and, on OK, takes m_record and
// m_strNote back; the dialog itself never touches the database.
//
// A full profile shows 85 rows (the patient, then the primary and the
// secondary insurance), a web-form profile the 27 patient rows with its note
// in the note box, and a text or e-mail profile (empty type text) the 27
// patient rows. Each value is held to what its field in the patient's or the
// insurance form would take had it been typed: one the field takes is shown
// and goes back as the field holds it, one it would not take is shown empty
// and marked and never goes back. Apart from that, a record the user did not
// touch goes back as it came; once any cell was changed every slot is
// rebuilt from the rows.
class CDlgRemotePatient : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 176, IDC_TITLE = 1316, IDC_GRID = 1315, IDC_NOTE = 1073 };
    static constexpr int PatientRows = 27;      // rows 0 to 26: slots 1 to 27
    static constexpr int InsuranceRows = 29;    // one insurance block
    static constexpr int FullRows = PatientRows + 2 * InsuranceRows;
    static constexpr int DateOfBirthRow = 10;   // slot 11
    static constexpr int PrimaryRow = 27;       // the primary block's Type row
    static constexpr int SecondaryRow = 56;     // the secondary block's Type row

    explicit CDlgRemotePatient(QWidget *parent = nullptr);
    ~CDlgRemotePatient() override;

    // The headings of the 85 rows; row r shows slot r + 1.
    static const QStringList &rowHeadings();

    zui::DataTable *grid() const { return m_pGrid; }

    // The profile record: filled by the caller; on OK the values as their
    // fields take them, rebuilt from the rows when a cell was changed.
    zshared::ProfileFile m_record;
    // The note for the new patient.
    QString m_strNote;
    // The rows show other values than they were filled with.
    bool GridChanged() const;

    // "Add to database".
    void accept() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    void FillGrid();
    // Rebuilds every slot from the rows; the messages for values typed into
    // them that their fields would not take (those rows are marked and left
    // empty in the record).
    QStringList ReadGrid();
    void FitColumns();

    // The record as the fields take its values (FillGrid): what goes back
    // on OK when no cell was changed.
    zshared::ProfileFile m_checked;
    zui::DataTable *m_pGrid = nullptr;
    QPlainTextEdit *m_pNote = nullptr;
    // The rows as the dialog filled them (the note left out).
    zui::ShownState m_gridShown{this};
    CColorLabel m_title;
};
