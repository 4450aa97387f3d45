#pragma once

#include <QString>

#include <stdexcept>

// A failure of a photo routine that has already told the user; callers up
// the chain end their work without a further message.
class PhotoError : public std::runtime_error
{
public:
    explicit PhotoError(const QString &what) : std::runtime_error(what.toStdString()) {}
};
