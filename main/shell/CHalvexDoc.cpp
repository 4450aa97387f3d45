/*
 * Reads and stores the patient and invoice counters, and passes mail and profile files on to the
 * code that handles them. Nothing is cached: a counter call opens the main database, works on the
 * current Configuration row and reports its own errors, so callers see no exception from a failed
 * query. Profile import needs the view attached first, since the view is what receives the record.
 */
#include "main/shell/CHalvexDoc.h"

#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"
#include "main/shell/ProfileImport.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "shared/SendMail.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/ReportFailure.h"

CHalvexDoc::CHalvexDoc() = default;
CHalvexDoc::~CHalvexDoc() = default;

long CHalvexDoc::ReadCounter(const char *column)
{
    long result = -1;
    try {
        // This connection is separate from one the caller may hold, so the read takes no part in
        // the caller's transaction; RaiseInvoiceCount works on the caller's db instead.
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        if (!config.isEOF())
            result = long(config.value(QLatin1String(column)).toLongLong());
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("** Unhandled Exception in GetCount ***"));
        result = -1;
    }
    return result;
}

// A failure is reported but not returned: the caller cannot tell from the call whether the value
// was stored.
void CHalvexDoc::WriteCounter(const char *column, long value)
{
    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        if (config.isEOF())
            return;
        config.setValue(QLatin1String(column), qint64(value));
        config.update();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("** Unhandled Exception in SetCount ***"));
    }
}

long CHalvexDoc::GetPatientCount()
{
    return ReadCounter("nNumber of Patients");
}

void CHalvexDoc::SetPatientCount(long value)
{
    WriteCounter("nNumber of Patients", value);
}

long CHalvexDoc::GetInvoiceCount()
{
    return ReadCounter("nNumber of Invoices");
}

void CHalvexDoc::SetInvoiceCount(long value)
{
    WriteCounter("nNumber of Invoices", value);
}

std::optional<qint64> CHalvexDoc::RaiseInvoiceCount(zdb::Database &db)
{
    return zshared::RaiseInvoiceCount(db);
}

// Null recipients become an empty list, and the popup has no parent window until the main window
// exists.
int CHalvexDoc::SendMail(const QStringList *recipients, const QString &subject, const QString &body,
                         const QString &senderAddress, const QString &senderName)
{
    CHalvexApp *app = CHalvexApp::instance();
    return zshared::SendMail(CHalvexApp::CurrentDataFolder(), recipients ? *recipients : QStringList(), subject, body, senderAddress,
                             senderName, {}, app ? app->mainWindow() : nullptr);
}

bool CHalvexDoc::OnNewDocument()
{
    return true;
}

bool CHalvexDoc::OnOpenDocument(const QString &path)
{
    // The record goes to the view, which shows it for checking and adds the
    // patient. The import never replaces the document: it always reports
    // that nothing was opened.
    CHalvexApp *app = CHalvexApp::instance();
    QWidget *parent = m_pView ? static_cast<QWidget *>(m_pView) : (app ? app->mainWindow() : nullptr);
    if (const std::optional<zshared::ProfileFile> record = ProfileImport::readDocument(path, parent)) {
        // No source path is passed, unlike in CHalvexView::ReadRemoteFile, where it lets the view
        // remove the file once the patient is stored. Without a view the record is dropped.
        if (m_pView)
            m_pView->AddRemoteRecord(*record, true);
    }
    return false;
}

void CHalvexDoc::OnCloseDocument()
{
    // The document holds nothing to write or release.
}
