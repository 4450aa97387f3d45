// zenta-setup DIR: makes or updates a Zenta data folder.

#include "platform/db/DbError.h"
#include "platform/os/Accounts.h"
#include "platform/security/Signature.h"
#include "platform/security/UpgradeKey.h"
#include "setup/DataFolderSetup.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ShortOfMemory.h"

#include "platform/os/GroupFileModes.h"
#include "platform/os/ProgramStart.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/ui/PaintingThreads.h"
#include "setup/DataFolderCheck.h"
#include "setup/DataFolderClaim.h"
#include "setup/FolderAccess.h"
#include "setup/InstallationFiles.h"
#include "setup/PasswordInput.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static QString ask(const QString &prompt, bool secret)
{
    if (!isatty(STDIN_FILENO))
        return QString();
    // A password is not shown even when typed the moment the question
    // appears: the terminal stops showing what is typed before it is asked.
    termios old{};
    if (secret) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    fprintf(stderr, "%s", qPrintable(prompt));
    fflush(stderr);
    // One line, read a byte at a time: what was typed (or pasted) ahead for
    // the next question stays there for it.
    QByteArray line;
    for (char c;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || c == '\n')
            break;
        line += c;
    }
    if (line.endsWith('\r'))
        line.chop(1);
    if (secret) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        fprintf(stderr, "\n");
    }
    return QString::fromUtf8(line);
}

// The set-up's words for a start or a run that found no memory; it ends at
// once, as what the libraries let go of at the end needs memory of its own
// (the font library, finding none, crashes there).
[[noreturn]] static void shortOfMemory()
{
    fprintf(stderr, "zenta-setup: there is not enough memory to run the set-up (closing other programs makes "
                    "room)\n");
    fflush(nullptr);
    ::_exit(1);
}

static int run();

int main(int argc, char **argv)
{
    // A file-size limit fails a write, which the run takes back and tells.
    zos::startSuiteProgram();
    // The installation pictures are drawn with Qt's painter; no window opens.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run from a terminal whose log-in made no session runtime folder (su,
    // ssh), Qt would leave a folder of its own in the temporary folder and
    // warn of it: it is given one for its look, gone once the application
    // stands.
    zos::RuntimeFolderForQt forQt;
    QGuiApplication app(argc, argv);
    forQt.done();
    QGuiApplication::setApplicationName(QStringLiteral("zenta-setup"));
    // The painter's threads are made now, while descriptors are left: each
    // needs one for its event loop, and one made mid-run under the
    // account's limit of open files would end the run in the library's
    // abort instead of the set-up's own words.
    if (!zui::keepPaintingThreads())
        shortOfMemory();
    // Where the set-up's own code meets an allocation or a thread it cannot
    // have, it says that memory is short and ends with a failure.
    try {
        return run();
    } catch (const std::exception &error) {
        if (!zshared::IsShortOfMemory(error))
            throw;
    }
    shortOfMemory();
}

static int run()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes or updates a Zenta data folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The data folder."));
    const QCommandLineOption adminUser(QStringLiteral("admin-user"), QStringLiteral("Administrator's user name."), QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User's name."), QStringLiteral("name"));
    const QCommandLineOption passwordsFromStdin(QStringLiteral("passwords-from-stdin"),
        QStringLiteral("Read the passwords from standard input, one a line: admin-password=..., "
                       "user-password=..., erase-password=...."));
    const QCommandLineOption passwordsFile(QStringLiteral("passwords-file"),
        QStringLiteral("Read the passwords from this file (lines as for --passwords-from-stdin); "
                       "only its owner may read it."), QStringLiteral("file"));
    const QCommandLineOption group(
        QStringLiteral("group"),
        QStringLiteral(
            "The office's group: the data folder is readable and writable by its owner and this "
            "group only (default: a data folder keeps the office's group, a new or empty one takes the user's own)."),
        QStringLiteral("name"));
    const QCommandLineOption upgradeKey(QStringLiteral("upgrade-public-key"),
        QStringLiteral("Public key (Ed25519, base64) that signs the setup program of upgrades."), QStringLiteral("key"));
    const QCommandLineOption officeName(QStringLiteral("office-name"),
        QStringLiteral("The office's name, printed on the cash invoices under \"Bill from:\"."), QStringLiteral("name"));
    const QCommandLineOption officeAddress(QStringLiteral("office-address"),
        QStringLiteral("A line of the office's address, printed under its name; give it once for each line."),
        QStringLiteral("line"));
    const QCommandLineOption noPrompt(QStringLiteral("no-prompt"), QStringLiteral("Never ask on the terminal; generate what is missing."));
    parser.addOptions(
        {adminUser, user, passwordsFromStdin, passwordsFile, group, upgradeKey, officeName, officeAddress, noPrompt});
    if (!parser.parse(QCoreApplication::arguments())) {
        for (const QString &name : parser.unknownOptionNames()) {
            if (name.endsWith(QLatin1String("-password"))) {
                fprintf(stderr, "zenta-setup: --%s: passwords are not taken on the command line, where every user "
                                "of the computer can read them; use --passwords-from-stdin or --passwords-file\n",
                        qPrintable(name));
                return 2;
            }
        }
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.positionalArguments().size() != 1 || (parser.isSet(passwordsFromStdin) && parser.isSet(passwordsFile)))
        parser.showHelp(2);

    const QString folder = parser.positionalArguments().first();
    // A name that names no folder ("$DIR" of a variable that is not set) is
    // never taken for the current folder; nor is an option's value left
    // empty taken for the option not given (the account's own group).
    const QString nameProblem = zshared::DataFolderPath::nameProblem(folder);
    if (!nameProblem.isEmpty()) {
        fprintf(stderr, "zenta-setup: the data folder \"%s\" cannot be used: %s. Nothing was written.\n",
                qPrintable(folder), qPrintable(nameProblem));
        return 2;
    }
    for (const QCommandLineOption &option : {adminUser, user, passwordsFile, group, upgradeKey}) {
        for (const QString &value : parser.values(option)) {
            if (value.trimmed().isEmpty()) {
                fprintf(stderr,
                        "zenta-setup: --%s was given an empty value: give it one, or leave the option "
                        "out. Nothing was written.\n",
                        qPrintable(option.names().constFirst()));
                return 2;
            }
        }
    }
    // The console hands the data folder to the other programs by its path
    // (as this system names it, where the console is started), and they open
    // their databases there by path: one that cannot go that way, or is too
    // long for the databases, is refused before anything is written.
    QString fullPath;
    QString linkProblem;
    if (!zsetup::DataFolderCheck::resolve(folder, &fullPath, &linkProblem)) {
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(linkProblem));
        return 2;
    }
    const QString folderProblem = zshared::DataFolderPath::problem(fullPath);
    if (!folderProblem.isEmpty()) {
        fprintf(stderr, "zenta-setup: the data folder %s cannot be used: %s\n", qPrintable(fullPath),
                qPrintable(folderProblem));
        return 2;
    }
    zsetup::Logins logins;
    logins.adminUser = parser.value(adminUser);
    logins.user = parser.value(user);
    QString error;
    if (parser.isSet(passwordsFromStdin)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly) || !zsetup::readPasswordLines(in.read(64 * 1024), &logins, &error)) {
            fprintf(stderr, "zenta-setup: standard input: %s\n", qPrintable(error));
            return 2;
        }
    } else if (parser.isSet(passwordsFile) && !zsetup::readPasswordFile(parser.value(passwordsFile), &logins, &error)) {
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(error));
        return 2;
    }
    // The office's group of a data folder is kept unless --group names
    // another: a run for an upgrade or a repair never hands the folder to
    // the group of whoever runs it.
    gid_t keptGroup = 0;
    QString keptFrom;
    const bool kept = zsetup::DataFolderCheck::officeGroupOf(fullPath, &keptGroup, &keptFrom);
    gid_t officeGroup = kept ? keptGroup : ::getgid();
    if (parser.isSet(group) && !zsetup::officeGroup(parser.value(group), &officeGroup)) {
        fprintf(stderr, "zenta-setup: there is no group %s\n", qPrintable(parser.value(group)));
        return 2;
    }
    // Everything that can be known to stop the set-up is looked at before
    // anything is written: the group, the folder and what it holds, the
    // rights of this account there.
    const zsetup::DataFolderCheck check = zsetup::DataFolderCheck::of(fullPath, officeGroup);
    if (!check.problem().isEmpty()) {
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(check.problem()));
        return 2;
    }
    if (kept && officeGroup != keptGroup)
        fprintf(stderr,
                "zenta-setup: the office's group of %s is %s (%s): as --group %s tells, the folder and the suite's "
                "files in it are given to the group %s now, and members of %s who are not in it can no longer use "
                "it\n",
                qPrintable(fullPath), qPrintable(zos::groupName(keptGroup)), qPrintable(keptFrom),
                qPrintable(parser.value(group)), qPrintable(zos::groupName(officeGroup)),
                qPrintable(zos::groupName(keptGroup)));
    QByteArray key;
    if (parser.isSet(upgradeKey)) {
        key = zsec::decodePublicKey(parser.value(upgradeKey));
        if (key.isEmpty()) {
            fprintf(stderr, "zenta-setup: the upgrade public key is not a 32-byte Ed25519 key in base64 or "
                            "hexadecimal\n");
            return 1;
        }
    }

    // Standard input gave the passwords: there is nobody to ask. Asked
    // before the folder is touched, so that a set-up left at a question
    // leaves nothing behind.
    const bool prompt = !parser.isSet(noPrompt) && !parser.isSet(passwordsFromStdin);
    // Every step works on the folder as it was resolved once, here: a
    // folder named through a link (the installation's own, as the programs
    // take one) is the folder it leads to, and no step ever meets that link
    // as an entry of its own, to be removed or written through.
    zsetup::DataFolderSetup setup(fullPath);
    const bool existing = check.kind() == zsetup::DataFolderCheck::Kind::DataFolder
                          || check.kind() == zsetup::DataFolderCheck::Kind::Unfinished;
    const auto stored = [existing](const std::function<bool()> &missing) {
        try {
            return existing && !missing();
        } catch (const std::exception &) {
            return false; // an earlier version's database: the run mends it
        }
    };
    // An earlier run that did not finish may have stored passwords it made
    // up and never shown: nobody knows them. They are set anew only where
    // the administrator gives new ones or, told on a terminal, agrees.
    if (check.kind() == zsetup::DataFolderCheck::Kind::Unfinished && !check.note().unshown.isEmpty()) {
        const QStringList unknown = check.note().unshown;
        const std::pair<QString, QString> lines[] = {
            {zsetup::Account::Administrator, QStringLiteral("admin-password=...")},
            {zsetup::Account::User, QStringLiteral("user-password=...")},
            {zsetup::Account::RecordErase, QStringLiteral("erase-password=...")},
        };
        QStringList notGiven;
        QStringList wanted;
        for (const auto &[account, line] : lines) {
            const QString &given = account == zsetup::Account::Administrator ? logins.adminPassword
                                   : account == zsetup::Account::User        ? logins.userPassword
                                                                              : logins.erasePassword;
            if (unknown.contains(account) && given.isEmpty()) {
                notGiven << account;
                wanted << line;
            }
        }
        fprintf(stderr,
                "zenta-setup: an earlier run of the set-up made up the %s of %s and stored them, and ended before it "
                "showed them: nobody knows them.\n",
                unknown.size() == 1 ? "password" : "passwords", qPrintable(unknown.join(QStringLiteral(", "))));
        bool agreed = notGiven.isEmpty();
        if (!agreed && prompt && isatty(STDIN_FILENO)) {
            const QString answer =
                ask(QStringLiteral("Set new ones for %1 now (one left empty is made up and shown at the end)? [y/N]: ")
                        .arg(notGiven.join(QStringLiteral(", "))),
                    false);
            agreed = answer.trimmed().startsWith(QLatin1Char('y'), Qt::CaseInsensitive);
        }
        if (!agreed) {
            fprintf(stderr,
                    "zenta-setup: new ones are set only when they are given or you agree: give them with "
                    "--passwords-from-stdin or --passwords-file (%s), or run the set-up on a terminal, which asks. "
                    "Nothing was written.\n",
                    qPrintable(wanted.join(QStringLiteral(", "))));
            return 2;
        }
        logins.renew = unknown;
    }
    // The office's passwords are its owner's to change (and root's): every
    // member may run the set-up on the folder, and a member's run would
    // otherwise set the administrator's password to one of the member's
    // choosing. So is every log-in name. The first ones, where none is
    // stored yet, are whoever makes the data folder's (a member may, in a
    // folder its owner gave to the group).
    if (existing) {
        struct stat st
        {};
        const zsetup::LoginChanges changes = setup.loginChanges(logins);
        if (::stat(QFile::encodeName(fullPath).constData(), &st) == 0 && ::geteuid() != 0 && ::geteuid() != st.st_uid
            && !changes.first && !changes.isEmpty()) {
            const bool given = !logins.adminPassword.isEmpty() || !logins.userPassword.isEmpty()
                               || !logins.erasePassword.isEmpty() || !logins.adminUser.isEmpty()
                               || !logins.user.isEmpty();
            const QString owner = zos::userName(st.st_uid);
            fprintf(stderr,
                    "zenta-setup: only the owner of %s (%s) or root changes its log-ins with the set-up, and this run "
                    "as %s would set %s. Nothing was written: have %s run the set-up%s.\n",
                    qPrintable(fullPath), qPrintable(owner), qPrintable(zos::userName(::geteuid())),
                    qPrintable(changes.described()),
                    qPrintable(st.st_uid == 0 ? owner : owner + QStringLiteral(" or root")),
                    given ? " for that, or run it without passwords or log-in names" : "");
            return 2;
        }
    }
    const bool renewed = !logins.renew.isEmpty();
    if (prompt && (renewed || !stored([&setup] { return setup.needsLogins(); }))) {
        const auto asked = [&](const QString &account) { return !renewed || logins.renew.contains(account); };
        if (logins.adminUser.isEmpty() && !renewed)
            logins.adminUser = ask(QStringLiteral("Administrator user name [admin]: "), false);
        if (logins.adminPassword.isEmpty() && asked(zsetup::Account::Administrator))
            logins.adminPassword = ask(QStringLiteral("Administrator password (empty: generate): "), true);
        if (logins.user.isEmpty() && !renewed)
            logins.user = ask(QStringLiteral("User name [user]: "), false);
        if (logins.userPassword.isEmpty() && asked(zsetup::Account::User))
            logins.userPassword = ask(QStringLiteral("User password (empty: generate): "), true);
        if (logins.erasePassword.isEmpty() && asked(zsetup::Account::RecordErase))
            logins.erasePassword = ask(QStringLiteral("Record-erase password (empty: generate): "), true);
    }
    // The office's name and address head every cash invoice; asked on
    // the first day, changed later under Administration, General Setup.
    zsetup::Office office{parser.value(officeName), parser.values(officeAddress)};
    if (prompt && office.name.isEmpty() && !stored([&setup] { return setup.needsOffice(); })) {
        office.name = ask(QStringLiteral("Office name, printed on the invoices under \"Bill from:\" "
                                         "(empty: set it later in Zenta, Administration, General Setup): "),
                          false);
        if (!office.name.isEmpty() && office.addressLines.isEmpty()) {
            fprintf(stderr, "Office address, one line at a time; an empty line ends it.\n");
            for (QString line; office.addressLines.size() < 6;) {
                line = ask(QStringLiteral("  address line: "), false);
                if (line.trimmed().isEmpty())
                    break;
                office.addressLines << line;
            }
        }
    }

    // The key belongs to the programs installed beside this command, where
    // office users cannot change it.
    if (!key.isEmpty()) {
        QString error;
        if (!zsec::installUpgradeKey(QCoreApplication::applicationDirPath(), key, &error)) {
            fprintf(stderr, "zenta-setup: %s\n", qPrintable(error));
            return 1;
        }
    }

    // Whatever the session's mask, what is made in the data folder is the
    // owner's and the group's alone from its first byte.
    const mode_t sessionMask = ::umask(0);
    zos::useGroupFileModes();
    QStringList notes;
    QStringList loginLines;
    zsetup::DataFolderClaim claim(fullPath, check, officeGroup);
    QString failure;
    bool memoryShort = false;
    try {
        claim.take();
        notes = claim.notes();
        setup.applySchema();
        notes += setup.makeFolders();
        zsetup::FileReplacement settings;
        notes += setup.writeSettings(&settings);
        claim.replaced(std::move(settings));
        setup.installFiles();
        setup.storeOffice(office);
        const zsetup::FolderAccessResult access = setup.restrictAccess(officeGroup);
        claim.changed(access.changes);
        notes += access.aclRemoved;
        for (const QString &line : access.notes)
            notes << QStringLiteral("left as it was: ") + line;
        claim.keepOfficeGroup();
        // The passwords last: nothing that could still fail comes between
        // storing them and showing them.
        loginLines = setup.storeLogins(logins,
                                       [&claim](const QStringList &madeUp) { claim.passwordsNotShown(madeUp); });
    } catch (const zdb::DbError &e) {
        // Told in words, with the folder, not as the programs' message
        // boxes number database errors.
        const QString why = e.isOutOfMemory()   ? zshared::FailureReason(e)
                            : e.isNotWritable() ? e.notWritableReason()
                            : e.isFileFailure() ? e.fileFailureReason()
                            : e.hasErrorInfo()  ? e.description()
                                                : e.message();
        failure = QStringLiteral("the databases of %1 could not be written: %2").arg(fullPath, why);
        memoryShort = e.isOutOfMemory();
    } catch (const std::exception &e) {
        memoryShort = zshared::IsShortOfMemory(e);
        failure = memoryShort
                      ? QStringLiteral("there is not enough memory to set up %1 (closing other programs makes room)")
                            .arg(fullPath)
                      : QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        // No password is told for a folder that is not there.
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(failure));
        const QString undone = claim.takeBack();
        if (!undone.isEmpty())
            fprintf(stderr, "zenta-setup: %s\n", qPrintable(undone));
        if (memoryShort) {
            // Ended at once: see shortOfMemory().
            fflush(nullptr);
            ::_exit(1);
        }
        return 1;
    }
    ::umask(sessionMask);

    // Profile files opened from the desktop go to the main program
    // installed beside this command: on every account's desktop where root
    // sets the suite up for the office. The set-up installs them as it
    // says it does, or the run fails (once the folder is ready, the
    // passwords still shown): an office would otherwise learn only at a
    // patient's file that the desktop does not open it.
    const QString zenta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Zenta"));
    QString desktopFailure;
    if (QFileInfo(zenta).isExecutable()) {
        const zsetup::DesktopIntegration desktop = zsetup::installDesktopIntegration(zenta, zsetup::desktopPlace());
        notes += desktop.told;
        desktopFailure = desktop.failure;
    }
    for (const QString &line : std::as_const(notes))
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(line));
    if (!desktopFailure.isEmpty())
        fprintf(stderr,
                "zenta-setup: the desktop was not told that profile files (.zta) open with %s: %s. The data folder "
                "is ready; once that is put right, run the set-up again.\n",
                qPrintable(QFileInfo(zenta).absoluteFilePath()), qPrintable(desktopFailure));
    // The log-ins last, once the folder is ready; the note goes once they
    // are out, so a run stopped before leaves the next one to tell.
    printf("Data folder ready: %s\n", qPrintable(folder));
    for (const QString &line : std::as_const(loginLines))
        printf("%s\n", qPrintable(line));
    // Which of the office's log-ins this run changed (never a password
    // itself): a run nobody expected to change one shows it.
    const zsetup::LoginChanges changed = setup.storedChanges();
    if (changed.first)
        printf("Passwords set: %s\n", qPrintable(changed.passwords.join(QStringLiteral(", "))));
    else
        printf("Passwords changed: %s\n",
               changed.passwords.isEmpty() ? "none" : qPrintable(changed.passwords.join(QStringLiteral(", "))));
    if (!changed.first && !changed.names.isEmpty())
        printf("Log-in names changed: %s\n", qPrintable(changed.names.join(QStringLiteral(", "))));
    fflush(stdout);
    QString notFinished;
    if (!claim.finish(&notFinished)) {
        fprintf(stderr, "zenta-setup: %s\n", qPrintable(notFinished));
        return 1;
    }
    return desktopFailure.isEmpty() ? 0 : 1;
}
