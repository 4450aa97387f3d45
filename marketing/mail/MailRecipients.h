#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ReportProgress;
namespace zdb {
class RowReader;
}
namespace zui {
class DataTable;
}

struct MailPatientRows;

// One patient row as the mail dialog's runs read it: a look at a patient
// its selection keeps (MailSelection), valid while the selection lives.
class MailPatient
{
public:
    enum Field {
        Id, LastName, MI, FirstName, HomeAddress, City, State, ZipCode, ZipCodeExtension, Country, Email,
        DateofBirth, Age, Sex, ReferralSource, FieldCount
    };
    static const QStringList &columnNames();

    // NULL is told apart from an empty text, which stays an empty text.
    bool isNull(int field) const;
    // The stored text; NULL reads as empty.
    QString text(int field) const;

private:
    friend class MailSelection;
    MailPatient(const MailPatientRows *rows, int row)
        : m_rows(rows)
        , m_row(row)
    {
    }

    const MailPatientRows *m_rows;
    int m_row;
};

// The patients of a selection in its order, a patient met twice listed
// twice. Each patient taken is kept once, as compactly as the database
// keeps it (its fields' UTF-8 bytes one after the other, with which of them
// are NULL), and the order is a list of places: a mailing to every patient
// of a large office holds about what their text is, not a string object per
// field. Copies share the patients.
class MailSelection
{
public:
    MailSelection();

    int size() const;
    bool isEmpty() const { return size() == 0; }
    MailPatient at(int i) const;

    class const_iterator
    {
    public:
        MailPatient operator*() const { return m_selection->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_i != other.m_i; }

    private:
        friend class MailSelection;
        const_iterator(const MailSelection *selection, int i)
            : m_selection(selection)
            , m_i(i)
        {
        }
        const MailSelection *m_selection;
        int m_i;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    friend class MailRecipients;
    struct Data;
    std::shared_ptr<Data> m_data;
};

// The patients a report of the main dialog stands for, in the three ways
// the mail dialog turns a report into patients: by sort category (report
// types 3 to 6), by procedure (7), or the report's own rows (10 and 12).
// The e-mail, letters, labels and the mail-merge file each take them with
// small differences of their own (Purpose).
//
// The patients are read once, in table order, and only those the selection
// can take are kept: the patients of the category (every patient with one,
// for all categories), or those the invoices or the report rows name.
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
    const MailSelection &patients() const { return m_patients; }

    // An address that can be sent to: not empty, with at least one
    // character before its first "@".
    static bool isUsableAddress(const QString &address);

private:
    // Reads every patient row in table order and keeps those keep takes
    // (the reader stands on the row, its columns MailPatient's fields);
    // returns the rows read. A run the user may stop (clicks given) looks
    // for the click as it reads (ReportCancelled).
    int readPatients(const QString &dataFolder, const std::function<bool(const zdb::RowReader &)> &keep,
                     ReportProgress *clicks = nullptr);
    // Keeps the patients whose identifiers (letter case aside) are among
    // ids; returns the places of each identifier's patients (lower-cased
    // identifier -> places, in table order).
    QHash<QString, QList<int>> readPatientsOf(const QString &dataFolder, const QStringList &ids,
                                              ReportProgress *clicks = nullptr);
    void byCategory(Purpose purpose, const Request &request, const QString &chosen);
    void byProcedure(Purpose purpose, const Request &request, const QString &chosen);
    void fromReport(Purpose purpose, const Request &request);

    MailSelection m_patients;
};
