#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class CHalvexView;

namespace zdb {
class Database;
}

// The main program's one document. It holds no patient data (every screen
// reads and writes the database itself); it is what the main view hands to
// every screen it hosts, so the services the screens share hang on it: the
// patient and invoice counters of the Configuration table, the report title
// texts, e-mail and the import of profile files.
class CHalvexDoc : public QObject
{
    Q_OBJECT

public:
    CHalvexDoc();
    ~CHalvexDoc() override;

    // The counters of the one Configuration row. A read gives -1 when the
    // table has no row or the read failed (the user was told); a NULL
    // counter reads as 0. A write stores nothing without a row. Reading
    // never raises a counter: the caller reads, adds one and stores.
    long GetPatientCount();
    void SetPatientCount(long value);
    long GetInvoiceCount();
    void SetInvoiceCount(long value);
    // Raises "nNumber of Invoices" by one and returns the new value, which
    // numbers the document being written. Run it inside the transaction on db
    // that writes the document's row, so the number and the row are stored
    // together or not at all and two workstations never take one number. A
    // NULL counter counts as 0; without a Configuration row nothing is stored
    // and the result is empty. Throws zdb::DbError.
    static std::optional<qint64> RaiseInvoiceCount(zdb::Database &db);

    // Sends one e-mail through the workstation's mail system; one recipient
    // is the primary one, several are all blind copies. The sending popup
    // offers Cancel meanwhile. Returns the result code of zshared::MailResult
    // (0 handed to the mail system, 1 cancelled by the user: not sent).
    int SendMail(const QStringList *recipients, const QString &subject, const QString &body,
                 const QString &senderAddress, const QString &senderName);

    // A new document clears nothing.
    bool OnNewDocument();
    // The profile import of a file (a ".zta" profile or a text or e-mail
    // profile); always false, so the document is never replaced.
    bool OnOpenDocument(const QString &path);
    // The end of the document, when the main window closes.
    void OnCloseDocument();

    // The main view (set by the main window when it makes it).
    CHalvexView *GetFirstView() const { return m_pView; }
    void AddView(CHalvexView *view) { m_pView = view; }

    // Ten report title texts, empty: the direct printouts pass the first two
    // as title lines, the mail screens the first as the sender's address.
    QString m_strReportTitle[10];

private:
    long ReadCounter(const char *column);
    void WriteCounter(const char *column, long value);

    CHalvexView *m_pView = nullptr;
};
