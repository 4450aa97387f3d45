#include "platform/os/ProgramLaunch.h"

#include "platform/os/DesktopApplications.h"
#include "platform/os/DesktopDocument.h"
#include "platform/os/FileWriteCause.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace zos {

namespace {

// What the started process tells this one through the pipe when it could
// not run the program: the step and the error number of the call that
// failed. The pipe closes unwritten when the program runs.
struct ChildReport
{
    int step;
    int error;
};

// Everything the new process needs, made before it is made: between its
// start and the program's only calls that allocate nothing may run.
struct Prepared
{
    QByteArray program;
    QList<QByteArray> words;
    std::vector<char *> argv;
    int folderFd = -1;
    bool nullInput = false;
    bool detached = false;

    Prepared(const QString &path, const QStringList &arguments)
        : program(QFile::encodeName(path))
    {
        words << program;
        for (const QString &argument : arguments)
            words << argument.toLocal8Bit();
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
    }
};

void report(int pipeFd, StartFailure::Step step, int error) noexcept
{
    const ChildReport told{int(step), error};
    while (::write(pipeFd, &told, sizeof told) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void runProgram(const Prepared &p, int pipeFd) noexcept
{
    // The program starts with every signal at its default and none blocked:
    // what this program ignores (a write past the file-size limit) or
    // blocks is its own affair.
    struct sigaction plain
    {};
    plain.sa_handler = SIG_DFL;
    ::sigemptyset(&plain.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &plain, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (p.folderFd >= 0 && ::fchdir(p.folderFd) != 0) {
        report(pipeFd, StartFailure::Step::Folder, errno);
        ::_exit(127);
    }
    if (p.nullInput) {
        ::close(STDIN_FILENO);
        // The system's empty device as the standard input: not a file of
        // the data folder.
        const int input = ::open("/dev/null", O_RDONLY);
        if (input > STDIN_FILENO) {
            ::dup2(input, STDIN_FILENO);
            ::close(input);
        }
    }
    ::execve(p.program.constData(), p.argv.data(), environ);
    report(pipeFd, StartFailure::Step::Program, errno);
    ::_exit(127);
}

// Starts the prepared program: a child of this process (*child) that this
// process reaps, or detached (its own session, the child of nobody here).
// False with *failure telling the call that failed and its error number.
bool spawn(const Prepared &p, pid_t *child, StartFailure *failure)
{
    const auto failed = [failure](StartFailure::Step step, int error) {
        failure->step = step;
        failure->error = error;
        return false;
    };
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return failed(StartFailure::Step::Process, errno);
    // No handler of this program's runs in the new process before the
    // program does (a SIGTERM there would be taken for this program's).
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        if (p.detached) {
            ::setsid();
            const pid_t program = ::fork();
            if (program < 0) {
                report(channel[1], StartFailure::Step::Process, errno);
                ::_exit(1);
            }
            if (program > 0)
                ::_exit(0);
        }
        runProgram(p, channel[1]);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(channel[1]);
    if (pid < 0) {
        ::close(channel[0]);
        return failed(StartFailure::Step::Process, forkError);
    }
    if (p.detached) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ChildReport told{0, 0};
    qsizetype got = 0;
    while (got < qsizetype(sizeof told)) {
        const ssize_t n = ::read(channel[0], reinterpret_cast<char *>(&told) + got, sizeof told - size_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(channel[0]);
    if (got == qsizetype(sizeof told)) {
        if (!p.detached) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        return failed(StartFailure::Step(told.step), told.error);
    }
    *child = pid;
    return true;
}

int openFolderToEnter(const QString &folder)
{
    // The working folder as the caller names it (the data folder as the
    // installation gives it), entered through the descriptor.
    int fd;
    do {
        fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool startIn(const QString &program, const QStringList &arguments, int folderFd, StartFailure *failure)
{
    // A relative program is taken from the current folder, never searched.
    Prepared p(QFileInfo(program).absoluteFilePath(), arguments);
    p.folderFd = folderFd;
    p.detached = true;
    failure->program = QString::fromLocal8Bit(p.program);
    pid_t pid = -1;
    return spawn(p, &pid, failure);
}

} // namespace

QString startFailureCause(const StartFailure &failure)
{
    const QString program = QDir::toNativeSeparators(failure.program);
    switch (failure.step) {
    case StartFailure::Step::None:
        return QString();
    case StartFailure::Step::Process:
        switch (failure.error) {
        case EAGAIN:
            return QStringLiteral("this account may start no more processes");
        case ENOMEM:
            return QStringLiteral("there is not enough memory to start \"%1\"").arg(program);
        default: {
            QString text = systemErrorText(failure.error);
            if (!text.isEmpty())
                text[0] = text.at(0).toLower();
            return text;
        }
        }
    case StartFailure::Step::Folder:
        return QStringLiteral("the folder \"%1\" cannot be entered (%2)")
            .arg(QDir::toNativeSeparators(failure.folder), systemErrorText(failure.error));
    case StartFailure::Step::Program:
        switch (failure.error) {
        case ENOENT:
            return QStringLiteral("there is no program \"%1\"").arg(program);
        case EACCES:
        case EPERM:
            return QStringLiteral("\"%1\" may not be run by this account").arg(program);
        case ENOEXEC:
            return QStringLiteral("\"%1\" is no program").arg(program);
        case ENOMEM:
            return QStringLiteral("there is not enough memory to start \"%1\"").arg(program);
        default:
            return QStringLiteral("\"%1\" could not be run (%2)").arg(program, systemErrorText(failure.error));
        }
    }
    return QString();
}

bool startProgram(const QString &program, const QString &workingFolder)
{
    return startProgram(program, {}, workingFolder);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    StartFailure failure;
    return startProgram(program, arguments, workingFolder, &failure);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, int *errorNumber)
{
    StartFailure failure;
    const bool started = startProgram(program, arguments, workingFolder, &failure);
    if (errorNumber)
        *errorNumber = failure.error;
    return started;
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
                  StartFailure *failure)
{
    StartFailure own;
    StartFailure &told = failure ? *failure : own;
    told = StartFailure{};
    told.folder = workingFolder;
    int folderFd = -1;
    if (!workingFolder.isEmpty()) {
        folderFd = openFolderToEnter(workingFolder);
        if (folderFd < 0) {
            told.step = errno == EMFILE || errno == ENFILE || errno == ENOMEM ? StartFailure::Step::Process
                                                                              : StartFailure::Step::Folder;
            told.error = errno;
            told.program = QFileInfo(program).absoluteFilePath();
            return false;
        }
    }
    const bool started = startIn(program, arguments, folderFd, &told);
    if (folderFd >= 0)
        ::close(folderFd);
    return started;
}

bool startProgram(const QString &program, const QStringList &arguments, int workingFolderFd, StartFailure *failure)
{
    StartFailure own;
    StartFailure &told = failure ? *failure : own;
    told = StartFailure{};
    return startIn(program, arguments, workingFolderFd, &told);
}

namespace {

bool isAddress(const QString &target)
{
    // A scheme of two letters or more: "C:\..." is a path, "https:" is not.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

std::atomic<int> busyOpeners{0};

// Whether the desktop has a program for the kinds. False with *failure
// telling why: nothing opens them (NoViewer), or the desktop's lists could
// not be read, which is no answer (Failed, the list and its cause).
bool viewerFor(const QStringList &kinds, QString file, OpenFailure *failure)
{
    QString unread;
    int error = 0;
    if (desktopHasProgramFor(kinds, &unread, &error))
        return true;
    *failure = OpenFailure{};
    failure->file = file;
    if (error != 0) {
        failure->cause = OpenFailure::Cause::Failed;
        failure->error = error;
        failure->words = QStringLiteral("the desktop's list of the programs that open documents could not be read: %1")
                             .arg(fileReadCause(unread, error));
    }
    return false;
}

// Holds the watches of the openers still at work; ends with the program
// (a child of the application), leaving the openers to their work.
QObject *openerOwner()
{
    static QPointer<QObject> owner;
    if (!owner && QCoreApplication::instance()) {
        owner = new QObject(QCoreApplication::instance());
        owner->setObjectName(QStringLiteral("zos::openers"));
    }
    return owner.data();
}

// Watches an opener this program started until it ends, then reaps it and
// hands its exit code (-1 for a signal) to ended. Dropped with its owner at
// the program's end without a signal to the opener and without a wait: the
// opener may be the viewer itself.
class OpenerWatch : public QObject
{
public:
    OpenerWatch(pid_t pid, const std::function<void(int)> &ended, QObject *owner)
        : QObject(owner)
        , m_pid(pid)
        , m_ended(ended)
    {
        ++busyOpeners;
        m_pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (m_pidFd >= 0) {
            m_notifier = new QSocketNotifier(qintptr(m_pidFd), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &OpenerWatch::look);
        } else {
            // A system without process descriptors: looked at now and then.
            m_timer = new QTimer(this);
            connect(m_timer, &QTimer::timeout, this, &OpenerWatch::look);
            m_timer->start(100);
        }
    }
    ~OpenerWatch() override
    {
        --busyOpeners;
        delete m_notifier;
        if (m_pidFd >= 0)
            ::close(m_pidFd);
    }

private:
    void look()
    {
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(m_pid, &status, WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got == 0 || !m_ended)
            return;
        const int code = got == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Told once, and the watch goes.
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (m_timer)
            m_timer->stop();
        const std::function<void(int)> ended = std::move(m_ended);
        m_ended = nullptr;
        deleteLater();
        ended(code);
    }

    pid_t m_pid;
    int m_pidFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
    std::function<void(int)> m_ended;
};

} // namespace

// The opener's one argument: an absolute path for a file (so it can never
// be taken for an option), the address as it stands otherwise. Empty when
// there is nothing to open.
QString documentFile(const QString &target, const QString &dataFolder)
{
    if (target.trimmed().isEmpty() || isAddress(target))
        return {};
    QString path = target;
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        path = url.toLocalFile();
    const QDir base(dataFolder.isEmpty() ? QDir::currentPath() : dataFolder);
    return QDir::cleanPath(QFileInfo(base.filePath(path)).absoluteFilePath());
}

bool shellOpen(const QString &target, const QString &dataFolder, const OpenFailed &failed, const QObject *context)
{
    const auto fail = [&failed](const OpenFailure &failure) {
        if (failed)
            failed(failure);
        return false;
    };
    const auto noViewer = [&fail](const QString &file) {
        OpenFailure failure;
        failure.file = file;
        return fail(failure);
    };
    if (target.trimmed().isEmpty())
        return noViewer(QString());

    QString argument;
    QString copy;
    if (isAddress(target)) {
        argument = QUrl(target, QUrl::StrictMode).toString(QUrl::FullyEncoded);
        OpenFailure failure;
        if (!viewerFor(addressKinds(argument), QString(), &failure))
            return fail(failure);
    } else {
        QFile source(documentFile(target, dataFolder));
        OpenFailure failure;
        if (!openDocumentSource(source, dataFolder, &failure))
            return fail(failure);
        const QString name = QFileInfo(failure.file).fileName();
        // No program for its kind: the opener would only find that out
        // after trying everything it knows, which takes seconds.
        if (!viewerFor(documentKinds(name, documentHead(source)), failure.file, &failure))
            return fail(failure);
        copy = copyForDesktop(source, name, &failure);
        if (copy.isEmpty())
            return fail(failure);
        argument = copy;
    }

    const QString file = documentFile(target, dataFolder);
    const QString opener = QStandardPaths::findExecutable(QLatin1String(DesktopOpener));
    QObject *owner = openerOwner();
    Prepared p(opener, {argument});
    p.nullInput = true;
    // Without an event loop to hear its answer, the opener is left alone.
    p.detached = owner == nullptr;
    StartFailure start;
    start.program = opener;
    pid_t pid = -1;
    if (opener.isEmpty() || !spawn(p, &pid, &start)) {
        removeDesktopCopy(copy);
        if (opener.isEmpty() || (start.step == StartFailure::Step::Program && start.error == ENOENT))
            return noViewer(file);
        OpenFailure failure;
        failure.cause = OpenFailure::Cause::Failed;
        failure.file = file;
        failure.error = start.error;
        failure.words = QStringLiteral("the desktop's opener %1 could not be started: %2")
                            .arg(QLatin1String(DesktopOpener), startFailureCause(start));
        return fail(failure);
    }
    if (!owner)
        return true;
    // It answers when it is done: 0 handed over; 1 to 4 bad call, missing
    // file, no program for it, the program failed. One that shows the
    // document itself runs until the viewer is closed.
    const QPointer<const QObject> guard(context);
    const bool guarded = context != nullptr;
    new OpenerWatch(
        pid,
        [failed, guard, guarded, file](int code) {
            if (code == 0 || !failed)
                return;
            if (guarded && !guard)
                return;
            OpenFailure failure;
            failure.file = file;
            failed(failure);
        },
        owner);
    return true;
}

bool shellOpen(const QString &target, const QString &dataFolder)
{
    return shellOpen(target, dataFolder, OpenFailed());
}

int runningOpeners()
{
    return busyOpeners;
}

} // namespace zos
