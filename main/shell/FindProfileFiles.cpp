#include "main/shell/FindProfileFiles.h"

#include <QDir>

bool FindProfileFiles(const QString &folder, QStringList *names, bool *found)
{
    names->clear();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith(QLatin1String(".zta"), Qt::CaseInsensitive))
            names->append(name);
    }
    const bool any = !names->isEmpty();
    if (found)
        *found = any;
    return any;
}
