/*
 * Sends the monthly statistics to an FTP server from a background thread. CreateThread sets up a
 * worker and starts the thread; PostThreadMessage then queues jobs for it. An upload job connects,
 * enters the directory and, if an upload is due, refills two tables of a local copy with last
 * month's rows, sends that file and stores the date. Results travel back as queued calls, so
 * message boxes and signals come from the thread this object lives in. The worker reads the object
 * through a plain pointer, so the object must outlast it.
 */
#include "main/shell/CFTPthread.h"

#include "main/shell/CHalvexApp.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/net/FtpClient.h"
#include "platform/os/FolderFile.h"
#include "platform/net/WorkerThread.h"
#include "platform/ui/MessageBox.h"
#include "shared/FtpSettings.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace {

// Connected means the server and its directory were reached but no upload was due.
enum Result { Connected, Uploaded, Failed };

// Lives in the upload thread.
class UploadWorker : public QObject
{
public:
    const CFTPthread *owner = nullptr;   // read only: its texts never change
    QString dataFolder, host, user, password, directory, fileName;
    const std::atomic_bool *stop = nullptr;
    std::function<void()> connected;
    std::function<void(const QStringList &, Result, const QDateTime &)> report;

    // Runs in the upload thread and reports once per job, whatever the result. The time in noted
    // stays null when the job fails before the directory is entered.
    void upload(int uploadDue)
    {
        QStringList messages;
        QDateTime noted;
        const Result result = run(uploadDue, &messages, &noted);
        report(messages, result, noted);
    }

private:
    // The order of steps matters: both tables are filled before the transfer, so a failed fill
    // sends nothing, and the date is stored only after the file has gone, so a failed transfer
    // leaves the earlier date in place.
    Result run(int uploadDue, QStringList *messages, QDateTime *noted)
    {
        znet::FtpClient ftp(host, user, password, zshared::FtpSettings::clientOptions());
        ftp.setAbortFlag(stop);
        // A due upload that fails because the server's TLS is refused fails
        // every month until the administrator acts: it is told, and why. A
        // server out of reach is tried again later without a word.
        const auto refused = [&ftp, uploadDue, messages] {
            if (uploadDue == 1 && znet::FtpClient::isTlsFailure(ftp.failure()))
                *messages = QStringList{
                    zshared::FtpSettings::failureText(QStringLiteral("The monthly statistics could not be sent"), ftp)};
            return Failed;
        };
        if (!ftp.connectToServer())
            return refused();
        // Told as soon as the connection stands, so a failure can still follow it, for instance
        // when the directory cannot be entered.
        connected();
        if (!ftp.setCurrentDirectory(directory))
            return refused();
        *noted = QDateTime::currentDateTime();
        // Only the value 1 asks for an upload; with any other the job ends here as a mere test of
        // connection and directory.
        if (uploadDue != 1)
            return Connected;
        try {
            owner->FillMainData(fileName);
        } catch (const std::exception &e) {
            *messages = zshared::FailureTexts(
                e, QStringLiteral("Error in setting up the FTP report table FTPthreah "),
                QStringLiteral("Unhandled Error in setting up the FTP report table FTPthreah "));
            return Failed;
        }
        try {
            owner->FillSurgicalData(fileName);
        } catch (const std::exception &e) {
            *messages = zshared::FailureTexts(
                e, QStringLiteral("Error in setting up the FTP report table FTPthread "),
                QStringLiteral("Unhandled Error in setting up the FTP report table FTPthread "));
            return Failed;
        }
        if (!ftp.putFile(QDir(dataFolder).filePath(fileName), fileName))
            return refused();
        try {
            // Stores the moment the directory was entered, not the end of the transfer; the
            // uploaded signal carries the same value.
            zshared::FtpSettings::writeUploadDate(dataFolder, *noted);
        } catch (const std::exception &e) {
            *messages = zshared::FtpSettings::errorMessages(e);
            return Failed;
        }
        return Uploaded;
    }
};

// Empties a table of the statistics copy and fills it again, all in one
// transaction, with the rows read from the main database (columns: the
// copy's columns of each row).
void refill(const QString &dataFolder, const QString &copyName, const QString &table, const QStringList &columns,
            const std::function<QList<QVariantList>(zdb::Database &orvo)> &read)
{
    // The copy is written only where it is the program's own file: a link
    // put in its place would have the rows land in whatever it points to.
    const QString copyPath = QDir(dataFolder).filePath(copyName);
    struct stat there
    {};
    if (zos::folderEntry(dataFolder, copyPath, &there) && S_ISLNK(there.st_mode))
        throw zdb::DbError(zdb::DbError::Unspecified,
                           QStringLiteral("'%1' is a link, not the statistics copy.").arg(copyPath));
    // Read before the copy's transaction begins: it waits for no other
    // database, so a main database held at another workstation holds up no
    // other workstation's copy.
    QList<QVariantList> rows;
    {
        // The inner block closes the main database before the copy is opened; only the values read
        // are carried over.
        zdb::Database orvo = zdb::Database::open(dataFolder, QLatin1String(CHalvexApp::MainDatabaseFile));
        rows = read(orvo);
    }
    zdb::Database copy = zdb::Database::open(copyPath);
    zdb::Transaction tx(copy);
    // Old rows go first, so a repeated run replaces the month's rows instead of doubling them. The
    // delete and the inserts take effect together at the commit.
    copy.exec(QStringLiteral("DELETE FROM %1").arg(zdb::Database::quote(table)));
    for (const QVariantList &values : std::as_const(rows))
        copy.addRow(table, columns, values);
    tx.commit();
}

} // namespace

// Starts nothing yet. The data folder is made absolute so that a later change of the working
// directory cannot point the upload thread elsewhere.
CFTPthread::CFTPthread(const QString &dataFolder, const QString &host, const QString &user,
                       const QString &password, const QString &directory, const QString &fileName,
                       const QString &home, QObject *parent)
    : QObject(parent),
      m_strHost(host),
      m_strUser(user),
      m_strPassword(password),
      m_strDirectory(directory),
      m_strFileName(fileName),
      m_strHome(home),
      m_dataFolder(QDir(dataFolder).absolutePath())
{
}

// The thread is let go here, ahead of the other members, because its worker reads m_dataFolder
// through its owner pointer.
CFTPthread::~CFTPthread()
{
    m_thread.reset();
}

// Creates the thread once. A further call only tells whether it is still running; one that has
// ended is not started again.
bool CFTPthread::CreateThread()
{
    if (m_thread)
        return m_thread->isRunning();
    // On this, the program's main thread, before the worker's thread starts
    // (see znet::FtpClient::initializeLibrary).
    znet::FtpClient::initializeLibrary();
    auto worker = std::make_unique<UploadWorker>();
    worker->owner = this;
    worker->dataFolder = m_dataFolder;
    worker->host = m_strHost;
    worker->user = m_strUser;
    worker->password = m_strPassword;
    worker->directory = m_strDirectory;
    worker->fileName = m_strFileName;
    // Called in the upload thread; the queued call makes the signal come from this object's own
    // thread.
    worker->connected = [this] { QMetaObject::invokeMethod(this, &CFTPthread::connected, Qt::QueuedConnection); };
    // The upload runs in the background: what it tells comes in the middle
    // of whatever the clerk types, unasked.
    worker->report = [this](const QStringList &messages, Result result, const QDateTime &noted) {
        // The values are captured by copy, since the call runs later, when the locals of the job
        // that reported them may be gone.
        QMetaObject::invokeMethod(
            this,
            [this, messages, result, noted] {
                const zui::UnaskedBoxes unasked;
                report(messages, result, noted);
            },
            Qt::QueuedConnection);
    };
    m_thread = std::make_unique<znet::WorkerThread>(std::move(worker), QStringLiteral("statistics upload"));
    // The stop flag belongs to the thread object, so it can be handed over only now that the
    // thread exists, and it must be set before start() lets jobs run. The worker has been moved
    // into the thread, hence the way back through worker().
    static_cast<UploadWorker *>(m_thread->worker())->stop = m_thread->stopFlag();
    return m_thread->start();
}

// Gives false for an unknown message or when CreateThread has not been called. The uploadDue value
// counts for WM_FTP_UPLOAD alone; WM_FTP_NOTHING queues an empty job that reports nothing back.
bool CFTPthread::PostThreadMessage(int message, int uploadDue)
{
    if (!m_thread)
        return false;
    auto *worker = static_cast<UploadWorker *>(m_thread->worker());
    switch (message) {
    case WM_FTP_UPLOAD:
        return m_thread->post([worker, uploadDue] { worker->upload(uploadDue); });
    case WM_FTP_NOTHING:
        return m_thread->post([] {});
    case WM_FTP_QUIT:
        return m_thread->quit();
    default:
        return false;
    }
}

// Runs in this object's thread. The messages are shown before any signal goes out, and
// uploadHandled comes last for every result; after Connected it is the only signal sent from here.
void CFTPthread::report(const QStringList &messages, int result, const QDateTime &noted)
{
    // The thread's messages have no owner window.
    for (const QString &text : messages)
        zui::messageBox(text);
    if (result == Uploaded) {
        QApplication::beep();
        emit uploaded(noted);
    } else if (result == Failed) {
        emit failed();
    }
    emit uploadHandled();
}

// Compares calendar months, not elapsed days: after an upload on 28 February the next is due on 1
// March. From December 2025 to January 2026 the month number falls from 12 to 1, and the year
// makes it due. A null lastUpload has year 0 and so counts as due, while an empty copyName never
// does.
bool CFTPthread::IsUploadDue(const QString &copyName, const QDateTime &lastUpload, const QDateTime &now)
{
    if (copyName.isEmpty())
        return false;
    const QDate last = lastUpload.date();
    return now.date().year() > last.year() || now.date().month() > last.month();
}

// The range takes in its start but not its end. With now on 15 January 2026 it runs from 1
// December 2025 00:00 up to, but not including, 1 January 2026 00:00. An invalid date is in no
// month.
bool CFTPthread::InPreviousMonth(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid())
        return false;
    const QDateTime start(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    const QDateTime previous = start.addMonths(-1);
    return previous <= date && date < start;
}

// Called in the upload thread. The lists columns and sources are paired by position, so City is
// filled from HomeAddressCity; a change to one needs the same change in the other.
void CFTPthread::FillMainData(const QString &copyName) const
{
    const QDateTime now = QDateTime::currentDateTime();
    static const QStringList columns = {
        QStringLiteral("ID"),    QStringLiteral("Age"),     QStringLiteral("Sex"),        QStringLiteral("City"),
        QStringLiteral("State"), QStringLiteral("ZipCode"), QStringLiteral("Occupation"), QStringLiteral("Referral")};
    refill(m_dataFolder, copyName, QStringLiteral("MainData"), columns, [&now](zdb::Database &orvo) {
        zdb::Recordset patients = orvo.openTable(QStringLiteral("PatientInformation"));
        static const QStringList sources = {
            QStringLiteral("ID"), QStringLiteral("Age"), QStringLiteral("Sex"), QStringLiteral("HomeAddressCity"),
            QStringLiteral("HomeAddressState"), QStringLiteral("HomeAddressZipCode"), QStringLiteral("Occupation"),
            QStringLiteral("ReferralSource")};
        QList<QVariantList> rows;
        for (patients.moveFirst(); !patients.isEOF(); patients.moveNext()) {
            // The time is taken once before the loop, so all rows are measured against the same
            // month even if the run passes midnight.
            if (!InPreviousMonth(zdb::parseDateText(patients.text(QStringLiteral("EntryDate"))), now))
                continue;
            QVariantList values;
            for (const QString &source : sources)
                values << patients.value(source);
            rows << values;
        }
        return rows;
    });
}

// Writes one row per visit whose initial consultation fell in the previous month. Its 11 values
// are the consultation date, four from the visit and six from the patient, in exactly the order of
// columns.
void CFTPthread::FillSurgicalData(const QString &copyName) const
{
    const QDateTime now = QDateTime::currentDateTime();
    static const QStringList columns = {QStringLiteral("Initial Consultation Date"),
                                        QStringLiteral("Reason For Consultation"),
                                        QStringLiteral("Procedure Booking Date"),
                                        QStringLiteral("Procedure Date"),
                                        QStringLiteral("Procedure Performed"),
                                        QStringLiteral("Age"),
                                        QStringLiteral("Sex"),
                                        QStringLiteral("City"),
                                        QStringLiteral("State"),
                                        QStringLiteral("Occupation"),
                                        QStringLiteral("Referral")};
    refill(m_dataFolder, copyName, QStringLiteral("Data"), columns, [&now](zdb::Database &orvo) {
        zdb::Recordset patients = orvo.openTable(QStringLiteral("PatientInformation"));
        zdb::Recordset visits = orvo.openTable(QStringLiteral("VisitInformation"));

        // The first patient row of each identifier, letter case ignored, as a
        // search from the first row would find it.
        QHash<QString, int> rowOfPatient;
        for (patients.moveFirst(); !patients.isEOF(); patients.moveNext()) {
            const QString id = patients.text(QStringLiteral("ID"));
            // Empty identifiers are left out, so a visit without one finds no patient rather than
            // a patient row that also lacks one.
            if (!id.isEmpty() && !rowOfPatient.contains(id.toCaseFolded()))
                rowOfPatient.insert(id.toCaseFolded(), patients.position());
        }

        static const QStringList visitSources = {
            QStringLiteral("Reason For Consultation"), QStringLiteral("Date of Procedure Booked"),
            QStringLiteral("Date of Procedure Services Performed"), QStringLiteral("Procedure# 1")};
        static const QStringList patientSources = {
            QStringLiteral("Age"), QStringLiteral("Sex"), QStringLiteral("HomeAddressCity"),
            QStringLiteral("HomeAddressState"), QStringLiteral("Occupation"), QStringLiteral("ReferralSource")};

        QList<QVariantList> rows;
        for (visits.moveFirst(); !visits.isEOF(); visits.moveNext()) {
            const QDateTime consultation = zdb::parseDateText(visits.text(QStringLiteral("Date of Initial Consultation")));
            if (!InPreviousMonth(consultation, now))
                continue;
            QVariantList values{consultation};
            for (const QString &source : visitSources)
                values << visits.value(source);
            // A visit whose patient row is gone gets empty patient values, never
            // those of another patient.
            const int row = rowOfPatient.value(visits.text(QStringLiteral("ID")).toCaseFolded(), -1);
            if (row >= 0)
                patients.moveTo(row);
            // The test of row is needed again here: without a match the patients recordset still
            // stands where an earlier step left it.
            for (const QString &source : patientSources)
                values << (row >= 0 ? patients.value(source) : QVariant(QString()));
            rows << values;
        }
        return rows;
    });
}
