#pragma once

// What every fuzz target shares: a check that stops the run (and so keeps
// the input) when a reader breaks one of its own rules, and a file in a
// private folder for readers that only take a path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace zfuzz {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The path of one file in a folder of this run, rewritten for every input.
inline QString scratchFile(const QString &name)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zenta-fuzz-XXXXXX"));
    return dir.filePath(name);
}

inline bool writeScratch(const QString &path, const char *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data, qint64(size)) == qint64(size);
}

} // namespace zfuzz
