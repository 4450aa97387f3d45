#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

namespace zdb {
class Database;
}
namespace zui {
class DataTable;
}

// "Add / Modify Codes": the office's three code lists (diagnosis codes,
// procedure codes and E-codes), each a grid of codes with their
// descriptions, and the identifiers every state abstract record carries
// (facility identifier, abstract record number, national provider
// identifier). It reads the tables when it opens; OK rewrites the three
// lists whole and updates the identifiers, Cancel writes nothing. The
// screens that offer diagnoses and procedures read them again after OK.
class CDlgCodes : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 175,
        IDC_DIAGNOSIS = 1006,
        IDC_PROCEDURES = 1007,
        IDC_ECODES = 1095,
        IDC_FACILITY_ID = 1331,
        IDC_ABSTRACT_RECORD = 1332,
        IDC_NATIONAL_ID = 1339,
    };

    // dataFolder: where the main database lies.
    explicit CDlgCodes(const QString &dataFolder, QWidget *parent = nullptr);
    ~CDlgCodes() override;

    // Fills the three grids and the three fields from the tables. A database
    // failure is told and thrown on; what was read so far stays.
    void LoadCodeLists();
    // False when the tables could not be read: OK then writes nothing.
    bool isLoaded() const { return m_bLoaded; }
    // Rewrites Diagnosis, Procedures and ECodes from the grids, every row
    // in grid order, and the identifiers of the MIRCal row (made when
    // missing): all of it or, after a failure (thrown on untold; OK tells
    // it), none of it.
    void SaveCodeLists();

    // OK: ends the edits in progress, saves and closes with OK; after a
    // failed save (told) the dialog stays open with what was typed. When the
    // tables could not be read it saves nothing (told): empty grids would
    // otherwise empty the tables.
    void accept() override;

    QString m_strAbstractRecord;
    QString m_strFacilityId;
    QString m_strNationalId;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    zui::DataTable *grid(int id) const;

    QString m_strDataFolder;
    bool m_bLoaded = false;
    zui::DataTable *m_pDiagnosis = nullptr;
    zui::DataTable *m_pProcedures = nullptr;
    zui::DataTable *m_pECodes = nullptr;
};
