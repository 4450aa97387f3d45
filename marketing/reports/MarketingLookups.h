#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The drop-down lists of the search options and the office header that
// every report of the marketing program shares, read once when the main
// dialog opens. Each list is a tab-separated item text for a table cell:
// "All" first (no filter), then one item per stored value, in the order
// the table gives them.
struct MarketingLookups
{
    QString doctors;               // doctors, surgeons and anesthesiologists
    QString consultants;
    QString offices;
    QString consultationReasons;
    QString referrals;
    QString statuses;
    QString visitTypes;
    // Office name, and on a new line (CR LF) its address.
    QString officeHeader;

    // GetDataBaseSetup: reads the lists from the main database of
    // dataFolder. A database error shows its text and "Error in
    // GetDataBaseSetup" and goes on to the caller; the lists read so far
    // stay.
    void GetDataBaseSetup(const QString &dataFolder);

    // The staff name the lists show: "Last, First MI" without trailing
    // blanks.
    static QString staffName(const QString &last, const QString &first, const QString &mi);
};

// The number of patients, read once when the main dialog opens; the reports
// by category give their shares of it. A failure shows its text and "Error
// in Getting count" and counts 0.
int CountPatients(const QString &dataFolder);

// The name the report tables show for a patient identifier:
// "LastName, FirstName MI" without trailing blanks; empty for a NULL or
// unknown identifier. Identifiers match by the data layer's look-up rule
// (letter case ignored, beyond ASCII too).
// The names are read once, at the first look-up of a report run, so a
// report over many rows reads the patient table once instead of once a row.
class PatientNames
{
public:
    explicit PatientNames(const QString &dataFolder) : m_dataFolder(dataFolder) {}
    // Only these identifiers will be asked for: only their patients are read.
    PatientNames(const QString &dataFolder, const QStringList &identifiers)
        : m_dataFolder(dataFolder), m_wanted(identifiers), m_onlyWanted(true) {}

    QString GetPatientName(const QVariant &identifier);
    static QString patientName(const QString &last, const QString &first, const QString &mi);

private:
    void load();

    QString m_dataFolder;
    QHash<QString, QString> m_names;   // case-folded identifier -> name
    QStringList m_wanted;
    bool m_onlyWanted = false;
    bool m_loaded = false;
};
