// zenta-test-desktop-installer PROGRAM DATAFOLDER every|account [SPARE]:
// installs the desktop's files for profile files as the set-up does, in the
// data folder of the desktop named, for every account or for this one; with
// SPARE, with the account's limit of open files set that many above the
// files it holds open now. Prints what the set-up tells, one line each, the
// failure last after "failure: "; ends 0 when all was installed, 1 when not.
// The tests kill it at chosen moments.

#include "setup/InstallationFiles.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5)
        return 2;
    zsetup::DesktopPlace place;
    place.dataFolder = QString::fromLocal8Bit(argv[2]);
    place.everyAccount = QByteArray(argv[3]) == "every";
    if (argc == 5) {
        // A new descriptor takes the lowest free number below the limit:
        // the limit leaves exactly SPARE of them free.
        int spare = std::atoi(argv[4]);
        int limit = 0;
        for (; spare >= 0; ++limit) {
            if (::fcntl(limit, F_GETFD) < 0)
                --spare;
        }
        struct rlimit now
        {};
        ::getrlimit(RLIMIT_NOFILE, &now);
        now.rlim_cur = rlim_t(limit - 1);
        if (::setrlimit(RLIMIT_NOFILE, &now) != 0)
            return 2;
    }
    const zsetup::DesktopIntegration result = zsetup::installDesktopIntegration(QString::fromLocal8Bit(argv[1]), place);
    for (const QString &line : result.told)
        std::printf("%s\n", qPrintable(line));
    if (!result.failure.isEmpty())
        std::printf("failure: %s\n", qPrintable(result.failure));
    std::fflush(stdout);
    return result.failure.isEmpty() ? 0 : 1;
}
