/*
 * Builds the exception so that what() and cause() hold the same words.
 */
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

// Told sets this constructor apart from the public one, whose third text is a folder.
FileReadError::FileReadError(const QString &path, int errorNumber, const QString &cause, Told)
    : std::runtime_error(cause.toStdString())
    , m_path(path)
    , m_errorNumber(errorNumber)
    , m_cause(cause)
{
}

FileReadError FileReadError::withCause(const QString &path, int errorNumber, const QString &cause)
{
    return FileReadError(path, errorNumber, cause, Told{});
}

} // namespace zos
