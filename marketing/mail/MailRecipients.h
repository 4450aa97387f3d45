#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QHash>
#include <QStringList>
#include <QVariant>

class ReportProgress;
namespace zui {
class DataTable;
}

// One patient row as the mail dialog's runs read it.
struct MailPatient
{
    enum Field {
        Id, LastName, MI, FirstName, HomeAddress, City, State, ZipCode, ZipCodeExtension, Country, Email,
        DateofBirth, Age, Sex, ReferralSource, FieldCount
    };
    static const QStringList &columnNames();

    QVariantList values;   // NULL as an invalid QVariant; an empty text stays an empty text

    bool isNull(int field) const { return !values.value(field).isValid(); }
    QString text(int field) const { return values.value(field).toString(); }
};

// The patients a report of the main dialog stands for, in the three ways
// the mail dialog turns a report into patients: by sort category (report
// types 3 to 6), by procedure (7), or the report's own rows (10 and 12).
// The e-mail, letters, labels and the mail-merge file each take them with
// small differences of their own (Purpose).
class MailRecipients
{
public:
    enum class Purpose { Email, Letters, Labels, NamesFile };

    struct Request
    {
        QString dataFolder;
        int reportType = 0;
        QString category;                                 // the text of the category box
        const zui::DataTable *report = nullptr;            // the main dialog's report table
        const zui::DataTable *procedureList = nullptr;     // its procedure list (the procedure report's invoices)
        QDate startDate;
        QDate endDate;
        ReportProgress *progress = nullptr;
    };

    enum class Outcome {
        Selected,        // patients() holds the selection (possibly none)
        NoCategory,      // the category box is empty: its message was shown
        Cancelled,       // the user clicked during the run
    };

    // Runs the selection of the request's report type for purpose. Database
    // errors go on to the caller (zdb::DbError).
    Outcome select(Purpose purpose, const Request &request);
    const QList<MailPatient> &patients() const { return m_patients; }

    // An address that can be sent to: not empty, with at least one
    // character before its first "@".
    static bool isUsableAddress(const QString &address);

private:
    void loadPatients(const QString &dataFolder);
    QList<int> rowsOf(const QString &id) const;
    void byCategory(Purpose purpose, const Request &request, const QString &chosen);
    void byProcedure(Purpose purpose, const Request &request, const QString &chosen);
    void fromReport(Purpose purpose, const Request &request);

    QList<MailPatient> m_all;
    QHash<QString, QList<int>> m_byId;   // lower-cased identifier -> rows of m_all
    QList<MailPatient> m_patients;
};
