#include "platform/os/FileReadError.h"

#include "platform/os/FileWriteCause.h"

namespace zos {

FileReadError::FileReadError(const QString &path, int errorNumber, const QString &dataFolder)
    : std::runtime_error(fileReadCause(path, errorNumber, dataFolder).toStdString())
    , m_path(path)
    , m_errorNumber(errorNumber)
    , m_cause(QString::fromStdString(what()))
{
}

} // namespace zos
