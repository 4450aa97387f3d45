/*
 * Looks on an FTP server for another version, fetches its setup program and signature and, after
 * the user's Yes, starts a checked copy. CreateThread must come before PostThreadMessage, which
 * queues the work for the worker. The worker does the transfers and the first signature check on
 * copies of the settings. Its result returns as a queued call, to finish when the check has ended
 * or to offerUpgrade when a setup program passed. offerUpgrade ends in finish as well, so
 * checkFinished is the last step of either path.
 */
#include "console/CFTPthread.h"

#include "console/CIniReader.h"

#include "platform/net/FtpClient.h"
#include "platform/net/WorkerThread.h"
#include "platform/os/FolderFile.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/security/Signature.h"
#include "platform/security/UpgradeKey.h"
#include "platform/ui/MessageBox.h"
#include "shared/FtpSettings.h"
#include "shared/SuiteInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString RefusedMessage = QStringLiteral(
    "The upgrade file is not signed by the publisher of Zenta and was not installed.\n"
    "Please contact your administrator.");
const QString NotStartedMessage = QStringLiteral(
    "The upgrade could not be started.\nZenta goes on with the version installed.");

// Lives in the upgrade thread; all it knows it got as copies.
class UpgradeWorker : public QObject
{
public:
    QString host, user, password, dataFolder;
    QByteArray publicKey;
    // Points to the thread's own stop flag, which exists only once the thread object does;
    // CreateThread sets it before the start.
    const std::atomic_bool *stop = nullptr;
    std::function<void(CFTPthread::Outcome, const QString &)> finish;
    std::function<void(const QString &, const QByteArray &)> offer;

    void upgrade();

private:
    void upgradeWith(znet::FtpClient &ftp);
};

void UpgradeWorker::upgrade()
{
    znet::FtpClient ftp(host, user, password, zshared::FtpSettings::clientOptions());
    ftp.setAbortFlag(stop);
    upgradeWith(ftp);
    ftp.close();
}

// Each way through calls either finish or offer, once. A return from here leaves closing the
// connection to upgrade().
void UpgradeWorker::upgradeWith(znet::FtpClient &ftp)
{
    // A server out of reach (the office off the network) is no news; one
    // whose TLS is refused stays so until the administrator acts, so it is
    // told, and why.
    const auto refused = [&ftp] {
        // Empty text makes finish show no box, so an ordinary connection failure passes silently
        // and only a TLS failure is told.
        return znet::FtpClient::isTlsFailure(ftp.failure())
                   ? zshared::FtpSettings::failureText(QStringLiteral("The upgrade check could not log in"), ftp)
                   : QString();
    };
    if (!ftp.connectToServer())
        return finish(CFTPthread::NoConnection, refused());
    if (!ftp.setCurrentDirectory(QLatin1String(CFTPthread::UpdateFolder)))
        return finish(CFTPthread::NoUpdateFolder, refused());

    const QDir folder(dataFolder);
    const QString descriptionPath = folder.filePath(QLatin1String(CFTPthread::DescriptionFile));
    if (!ftp.getFile(QLatin1String(CFTPthread::DescriptionFile), descriptionPath, true))
        return finish(
            CFTPthread::DescriptionNotFetched,
            QStringLiteral("could not ftp file\n")
                + zshared::FtpSettings::failureText(
                    QStringLiteral("%1 could not be fetched").arg(QLatin1String(CFTPthread::DescriptionFile)), ftp));
    CIniReader description;
    description.SetFilePath(descriptionPath);
    if (!description.Load())
        return finish(CFTPthread::DescriptionUnreadable, {});
    // Tests for a difference, not for a higher number: a console of version 5 goes on to fetch
    // version 4 as well as 6. A description without this value gives empty text, which also counts
    // as different.
    if (description.GetValue(QStringLiteral("version"), QStringLiteral("count")) == zshared::consoleVersionText())
        return finish(CFTPthread::UpToDate, {});

    const QString setupName = QLatin1String(CFTPthread::SetupProgram);
    const QString setupPath = folder.filePath(setupName);
    if (!ftp.getFile(setupName, setupPath, true))
        return finish(
            CFTPthread::SetupNotFetched,
            QStringLiteral("could not get the upgrade file.\n")
                + zshared::FtpSettings::failureText(QStringLiteral("%1 could not be fetched").arg(setupName), ftp));

    // Nothing downloaded is offered unless the publisher's key signed it.
    const QString signatureName = setupName + QLatin1String(CFTPthread::SignatureSuffix);
    const QString signaturePath = folder.filePath(signatureName);
    // Stays empty when the signature cannot be fetched or opened. That is no outcome of its own:
    // the empty signature goes through the same check as a wrong one.
    QByteArray signature;
    if (ftp.getFile(signatureName, signaturePath, false)) {
        QFile file(signaturePath);
        if (zos::openFolderFile(file, QString()))
            signature = zsec::decodeSignature(file.read(4096));
    }
    // The server is not needed for the check or for the question to the user, which may stay open
    // for long.
    ftp.close();
    if (!zsec::verifyFileSignature(setupPath, signature, publicKey)) {
        zos::removeFolderEntry(QString(), setupPath);
        zos::removeFolderEntry(QString(), signaturePath);
        return finish(CFTPthread::SignatureRefused, RefusedMessage);
    }
    offer(setupPath, signature);
}

} // namespace

CFTPthread::CFTPthread(const QString &host, const QString &user, const QString &password,
                       const QString &directory, const QString &fileName, const QString &home,
                       const QString &dataFolder, Hooks hooks, QObject *parent)
    : QObject(parent),
      m_strHost(host),
      m_strUser(user),
      m_strPassword(password),
      m_strDirectory(directory),
      m_strFileName(fileName),
      m_strHome(home),
      m_dataFolder(QDir(dataFolder).absolutePath()),
      m_hooks(std::move(hooks))
{
    // Read once, so the check after the download and the check of the private copy use the same
    // key. It asks m_hooks, since the hooks parameter has already been moved from.
    m_publicKey = m_hooks.trustedKey ? m_hooks.trustedKey()
                                     : zsec::installedUpgradeKey(QCoreApplication::applicationDirPath());
}

CFTPthread::~CFTPthread()
{
    // The worker's callbacks hold a pointer to this object, so the thread must end while all
    // members still stand.
    m_thread.reset();
}

bool CFTPthread::CreateThread()
{
    // A second call makes no second thread. After WM_FTP_QUIT has ended the thread it returns
    // false and does not start it again.
    if (m_thread)
        return m_thread->isRunning();
    // On this, the program's main thread, before the worker's thread starts
    // (see znet::FtpClient::initializeLibrary).
    znet::FtpClient::initializeLibrary();
    auto worker = std::make_unique<UpgradeWorker>();
    worker->host = m_strHost;
    worker->user = m_strUser;
    worker->password = m_strPassword;
    worker->dataFolder = m_dataFolder;
    worker->publicKey = m_publicKey;
    // Results come back as queued calls on this object, so they run on the
    // user-interface thread (and are dropped if this object is gone).
    // What the check finds comes in the middle of whatever the user types,
    // in this program or another: unasked.
    worker->finish = [this](Outcome outcome, const QString &message) {
        QMetaObject::invokeMethod(
            this,
            [this, outcome, message] {
                const zui::UnaskedBoxes unasked;
                finish(outcome, message);
            },
            Qt::QueuedConnection);
    };
    worker->offer = [this](const QString &setupPath, const QByteArray &signature) {
        // No UnaskedBoxes here: offerUpgrade holds one for its question only, so boxes after the
        // user's answer come as ordinary ones.
        QMetaObject::invokeMethod(this, [this, setupPath, signature] { offerUpgrade(setupPath, signature); },
                                  Qt::QueuedConnection);
    };
    m_thread = std::make_unique<znet::WorkerThread>(std::move(worker), QStringLiteral("upgrade check"));
    // Must stand between making the thread and starting it: the flag belongs to the thread object,
    // and the worker must not run without it.
    static_cast<UpgradeWorker *>(m_thread->worker())->stop = m_thread->stopFlag();
    return m_thread->start();
}

bool CFTPthread::PostThreadMessage(int message)
{
    if (!m_thread)
        return false;
    // The thread object owns the worker, so the posted call below can hold the plain pointer.
    auto *worker = static_cast<UpgradeWorker *>(m_thread->worker());
    switch (message) {
    case WM_FTP_UPGRADE:
        return m_thread->post([worker] { worker->upgrade(); });
    case WM_FTP_NOTHING:
        return m_thread->post([] {});
    case WM_FTP_QUIT:
        return m_thread->quit();
    default:
        return false;
    }
}

void CFTPthread::finish(Outcome outcome, const QString &message)
{
    // The box is answered before the signal goes out, so whoever listens to checkFinished acts
    // after the user has read the message.
    if (!message.isEmpty())
        zui::messageBox(message);
    emit checkFinished(outcome);
}

void CFTPthread::offerUpgrade(const QString &setupPath, const QByteArray &signature)
{
    QApplication::beep();
    int answer = zui::IdNo;
    {
        // Offered unasked: a key typed just before (Enter, Space) must not
        // end every program of the workstation.
        const zui::UnaskedBoxes unasked;
        answer = zui::messageBox(
            QStringLiteral("There is an upgrade available for Zenta.\nIf you like to upgrade now, save your work and "
                           "press YES.\nThe system automatically turns off the program and installs the latest "
                           "version."),
            zui::MbYesNo | zui::MbIconQuestion);
    }
    // The downloaded files stay in the data folder after a No; the console's next start removes
    // them.
    if (answer != zui::IdYes)
        return finish(Declined, {});
    // The file in the data folder may have been changed while the question
    // was open: what runs is a private copy, checked again.
    const QString privateFolder = zos::privateRuntimeFolder(QStringLiteral("upgrade"));
    if (privateFolder.isEmpty())
        return finish(SetupNotStarted, NotStartedMessage);
    // The signature is the one the worker read into memory, not the file in the data folder, so a
    // change to that file since then has no effect. An empty path means there is no verified copy
    // to run.
    const QString program = zsec::takeVerifiedCopy(setupPath, privateFolder, signature, m_publicKey);
    if (program.isEmpty()) {
        zos::removeFolderEntry(QString(), setupPath);
        zos::removeFolderEntry(QString(), setupPath + QLatin1String(SignatureSuffix));
        return finish(SignatureRefused, RefusedMessage);
    }
    // The setup program must have started before anything is asked to close; if it fails, or no
    // hook is given, the modules and the console go on running.
    if (!m_hooks.launchSetup || !m_hooks.launchSetup(program))
        return finish(SetupNotStarted, NotStartedMessage);
    if (m_hooks.setCloseRequest)
        m_hooks.setCloseRequest();
    emit quitRequested();
    finish(Accepted, {});
}
