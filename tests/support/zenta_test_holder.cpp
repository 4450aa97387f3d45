// zenta-test-holder: holds something the programs share, as another program
// would, until it is killed (or its standard input closes).
//   zenta-test-holder block NAME SIZE    joins or makes the shared block
//   zenta-test-holder file PATH          holds the file for exclusive use
//   zenta-test-holder database PATH      holds the database locked, as another
//                                        workstation in the middle of a long write
// Prints "ready" once it holds it, "failed" when it cannot.

#include "platform/os/ExclusiveFile.h"
#include "platform/os/NamedSharedMemory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    zos::NamedSharedMemory block;
    zos::ExclusiveFile file;
    QSqlDatabase database;
    bool ok = false;
    if (args.size() == 4 && args.at(1) == QLatin1String("block")) {
        const auto r = block.create(args.at(2), args.at(3).toInt());
        ok = r == zos::NamedSharedMemory::Result::Created || r == zos::NamedSharedMemory::Result::Attached;
    } else if (args.size() == 3 && args.at(1) == QLatin1String("file")) {
        ok = file.open(args.at(2)) == zos::ExclusiveFile::Status::Ok;
    } else if (args.size() == 3 && args.at(1) == QLatin1String("database")) {
        // An exclusive transaction: nobody else reads or writes the file
        // until it ends.
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
        database.setDatabaseName(args.at(2));
        ok = QFileInfo::exists(args.at(2)) && database.open()
             && QSqlQuery(database).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    std::printf(ok ? "ready\n" : "failed\n");
    std::fflush(stdout);
    if (!ok)
        return 1;
    // Held until killed or told to end by closing the input.
    while (std::getchar() != EOF) {
    }
    if (database.isOpen()) {
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        database.close();
    }
    return 0;
}
