// zenta-test-holder: holds something the programs share, as another program
// would, until it is killed (or its standard input closes).
//   zenta-test-holder block NAME SIZE    joins or makes the shared block
//   zenta-test-holder file PATH          holds the file for exclusive use
// Prints "ready" once it holds it, "failed" when it cannot.

#include "platform/os/ExclusiveFile.h"
#include "platform/os/NamedSharedMemory.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    zos::NamedSharedMemory block;
    zos::ExclusiveFile file;
    bool ok = false;
    if (args.size() == 4 && args.at(1) == QLatin1String("block")) {
        const auto r = block.create(args.at(2), args.at(3).toInt());
        ok = r == zos::NamedSharedMemory::Result::Created || r == zos::NamedSharedMemory::Result::Attached;
    } else if (args.size() == 3 && args.at(1) == QLatin1String("file")) {
        ok = file.open(args.at(2)) == zos::ExclusiveFile::Status::Ok;
    }
    std::printf(ok ? "ready\n" : "failed\n");
    std::fflush(stdout);
    if (!ok)
        return 1;
    // Held until killed or told to end by closing the input.
    while (std::getchar() != EOF) {
    }
    return 0;
}
