#pragma once

#include <QByteArray>
#include <QString>

namespace ztest {

// A file's access control lists as the tests give and read them, through
// the system's library (what setfacl and getfacl do).

// Sets the file's access list (a folder's default list with defaults) to
// the text, in setfacl's short form without "default:"
// ("user::rwx,group::r-x,other::---,user:54321:r-x,mask::r-x"). False where
// it could not be set (a file system that keeps no lists).
bool setAcl(const QString &path, const QByteArray &text, bool defaults = false);
// The list as text (numbers for the accounts), "-" where the file has none
// of that kind.
QByteArray aclText(const QString &path, bool defaults = false);

} // namespace ztest
