#include "main/shell/FindProfileFiles.h"

#include "platform/os/NoFollowFolder.h"

bool FindProfileFiles(const QString &folder, QStringList *names, bool *found)
{
    names->clear();
    // Every entry but a folder, as it is (a link or a FIFO named like a
    // profile is offered too, and set aside unread by its reader).
    for (const zos::NoFollowFolder::Entry &entry : zos::NoFollowFolder::open(folder, QString()).entries()) {
        if (entry.kind != zos::NoFollowFolder::Entry::Folder
            && entry.name.endsWith(QLatin1String(".zta"), Qt::CaseInsensitive))
            names->append(entry.name);
    }
    const bool any = !names->isEmpty();
    if (found)
        *found = any;
    return any;
}
