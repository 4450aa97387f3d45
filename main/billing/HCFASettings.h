#pragma once

#include <QString>
#include <QStringList>

namespace zdb {
class Database;
}

// The office's fixed entries of the HCFA 1500 claim, the one row of the
// table HCFA: the signature texts of boxes 12, 13 and 31, the federal tax
// number of box 25 with its kind, the facility of box 32, the billing
// physician of box 33 with PIN and group number, and the two offsets of the
// text-only claim PDF (in its page units, one pixel of the form picture;
// positive moves right and up). The fields are named like the columns.
//
// The table holds one row; nothing here adds or removes one.
struct HCFASettings
{
    QString m_str12PatientSignature;
    QString m_str13InsuredSignature;
    QString m_str25FederalTaxID;
    QString m_str31Signature;
    QString m_str32FacultyNameAddress;   // lines separated by CR LF
    QString m_str33PhysicianNameAddress; // lines separated by CR LF
    QString m_str33PIN;
    QString m_str33GBP; // the group (GRP) number
    int m_n25FedTaxID_SSN = 0;
    int m_n25FedTaxID_EIN = 0;
    double m_dXMargin = 0.0;
    double m_dYMargin = 0.0;

    static QString table() { return QStringLiteral("HCFA"); }
    // The twelve columns in the order above.
    static const QStringList &columnNames();

    // Reads the first row of the table: a value that is neither null nor
    // empty replaces its field, any other leaves the field as it was. False
    // when the table has no row (nothing changed). Throws zdb::DbError.
    bool Load(zdb::Database &db);
    // Writes the twelve fields into the first row in one update, so a
    // failure leaves the row as it was. A table without its row is an
    // error (zdb::DbError NoCurrentRecord). Throws zdb::DbError.
    void Save(zdb::Database &db) const;

    friend bool operator==(const HCFASettings &, const HCFASettings &) = default;
};
