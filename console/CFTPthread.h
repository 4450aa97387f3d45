#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace znet {
class WorkerThread;
}

// The console's upgrade check: once per start a background thread asks the
// suite's FTP server (folder "Zenta-Updates") for "update.ini"; when the
// version it names differs from the console's, the setup program is
// fetched with its signature, checked, and offered to the user. Yes copies
// it into a folder only this user can write, checks the copy again and
// starts that copy, asks every module to close and ends the console. The
// data folder, which every office user may write, is only where the files
// arrive: what runs is the copy whose bytes were checked, against the key
// of the installation (never one from the data folder).
//
// Work is posted to the thread as thread messages; everything the user sees
// (messages, the question) happens on the user-interface thread.
class CFTPthread : public QObject
{
    Q_OBJECT

public:
    static constexpr int WM_FTP_NOTHING = 1525;
    static constexpr int WM_FTP_QUIT = 1526;
    static constexpr int WM_FTP_UPGRADE = 1527;

    // How one check ended.
    enum Outcome {
        NoConnection,          // no connection or log-in: nothing shown, but a refused TLS and why
        NoUpdateFolder,        // the server has no "Zenta-Updates": nothing shown, but a refused TLS and why
        DescriptionNotFetched, // "could not ftp file" and why
        DescriptionUnreadable, // nothing shown
        UpToDate,              // same version: nothing more fetched
        SetupNotFetched,       // "could not get the upgrade file." and why
        SignatureRefused,      // the setup program (or the copy to run) is not signed by the key: not run
        Declined,              // the user answered No
        SetupNotStarted,       // Yes, but the setup program would not start
        Accepted,              // Yes: setup started, close request set, console ends
    };
    Q_ENUM(Outcome)

    // What the check needs of the rest of the console.
    struct Hooks
    {
        // Sets CloseRequest of the shared block to 1.
        std::function<void()> setCloseRequest;
        // Starts the program (a full path) without waiting; false when it
        // could not be started.
        std::function<bool(const QString &program)> launchSetup;
        // The publisher's public key; when not given, the one installed
        // beside the programs (zsec::installedUpgradeKey).
        std::function<QByteArray()> trustedKey;
    };

    static constexpr const char *UpdateFolder = "Zenta-Updates";
    static constexpr const char *DescriptionFile = "update.ini";
    static constexpr const char *SetupProgram = "ZentaSetup.exe";
    static constexpr const char *SignatureSuffix = ".sig";

    // The FTP host, user name, password, directory, file name and home page
    // (the last three are kept, not used); dataFolder: where the files are
    // fetched to.
    CFTPthread(const QString &host, const QString &user, const QString &password,
               const QString &directory, const QString &fileName, const QString &home,
               const QString &dataFolder, Hooks hooks, QObject *parent = nullptr);
    // Stops the thread (a transfer in progress is abandoned) and waits for it.
    ~CFTPthread() override;

    bool CreateThread();
    // WM_FTP_UPGRADE, WM_FTP_NOTHING or WM_FTP_QUIT, handled in the order
    // posted. False when the thread does not run.
    bool PostThreadMessage(int message);

    QString m_strHost;
    QString m_strUser;
    QString m_strPassword;
    QString m_strDirectory;
    QString m_strFileName;
    QString m_strHome;

signals:
    // The user accepted the upgrade: the main dialog ends, and the console.
    void quitRequested();
    // A check ended (after any message was answered).
    void checkFinished(CFTPthread::Outcome outcome);

private:
    void finish(Outcome outcome, const QString &message);
    void offerUpgrade(const QString &setupPath, const QByteArray &signature);

    QString m_dataFolder;
    QByteArray m_publicKey;
    Hooks m_hooks;
    std::unique_ptr<znet::WorkerThread> m_thread;
};
