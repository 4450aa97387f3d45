#pragma once

#include <QString>
#include <QStringList>

// Lists the patient profile files of a folder: the files (not folders) whose
// name ends in ".zta" in any letter case ("A.ZTA", "b.zta"; not "c.zta.bak"),
// without the folder, in the order the folder lists them. found and the
// result: whether there was at least one.
bool FindProfileFiles(const QString &folder, QStringList *names, bool *found);
