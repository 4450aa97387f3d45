#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CHalvexView;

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

    // Sends one e-mail through the workstation's mail system; one recipient
    // is the primary one, several are all blind copies. Returns the result
    // code of zshared::MailResult (0 handed to the mail system).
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
