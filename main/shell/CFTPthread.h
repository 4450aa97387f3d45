#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace znet {
class WorkerThread;
}

// The monthly statistics upload. A background thread connects to the FTP
// server of "NET_DataBase.mdb" at every program start; when the upload is
// due it fills the statistics copy (patients entered and first
// consultations held in the previous calendar month, without names,
// addresses or telephone numbers), sends it to the server's folder and
// stores the date of the upload.
//
// The thread works on copies of what it is given and on full paths in the
// data folder; it reports back through queued signals, so the main view's
// state is only ever touched on the user-interface thread.
class CFTPthread : public QObject
{
    Q_OBJECT

public:
    static constexpr int WM_FTP_UPLOAD = 1524;
    static constexpr int WM_FTP_NOTHING = 1525;
    static constexpr int WM_FTP_QUIT = 1526;
    // After a failure the main view starts its timer 1 with this period.
    static constexpr int RetryTimerId = 1;
    static constexpr int RetryPeriodMs = 900000;

    // host, user, password and directory of the FTP server; fileName: the
    // statistics copy's file name in dataFolder; home: the web page (kept).
    CFTPthread(const QString &dataFolder, const QString &host, const QString &user,
               const QString &password, const QString &directory, const QString &fileName,
               const QString &home, QObject *parent = nullptr);
    // Stops the thread (a transfer in progress is abandoned) and waits for it.
    ~CFTPthread() override;

    bool CreateThread();
    // WM_FTP_UPLOAD (with the view's uploadDue as it stands now),
    // WM_FTP_NOTHING or WM_FTP_QUIT, handled in the order posted.
    bool PostThreadMessage(int message, int uploadDue = 0);

    // Whether the monthly upload is due: a statistics copy exists and the
    // current year is later than the last upload's, or the current month's
    // number is greater.
    static bool IsUploadDue(const QString &copyName, const QDateTime &lastUpload, const QDateTime &now);
    // Whether date lies in the calendar month before now's.
    static bool InPreviousMonth(const QDateTime &date, const QDateTime &now);

    // Fill the copy's tables MainData and Data afresh. They run on the
    // calling thread and throw zdb::DbError or std::exception.
    void FillMainData(const QString &copyName) const;
    void FillSurgicalData(const QString &copyName) const;

    QString m_strHost;
    QString m_strUser;
    QString m_strPassword;
    QString m_strDirectory;
    QString m_strFileName;
    QString m_strHome;

signals:
    // The FTP connection stands (the view's progress flag becomes 1).
    void connected();
    // The statistics went out and LastDownLoadDate holds noted: the view's
    // uploadDue becomes 0.
    void uploaded(const QDateTime &noted);
    // Connection, folder, filling or transfer failed: the view starts its
    // timer RetryTimerId with RetryPeriodMs.
    void failed();
    // One WM_FTP_UPLOAD has been handled, successfully or not.
    void uploadHandled();

private:
    void report(const QStringList &messages, int result, const QDateTime &noted);

    QString m_dataFolder;
    std::unique_ptr<znet::WorkerThread> m_thread;
};
