#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

namespace ztest {

void writeFile(const QString &path, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("old");
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

QString writeScript(const QString &path, const QString &body)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

} // namespace ztest
