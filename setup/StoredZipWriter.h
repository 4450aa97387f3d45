#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zsetup {

// A zip archive whose members are stored as they are (no compression), as
// the OpenDocument packages of the installation are made: "mimetype" first
// and uncompressed, so a reader recognises the package by its first bytes.
class StoredZipWriter
{
public:
    void add(const QString &name, const QByteArray &content);
    // The whole archive.
    QByteArray archive() const;

private:
    struct Member
    {
        QByteArray name;
        QByteArray content;
    };
    QList<Member> m_members;
};

} // namespace zsetup
