/*
 * Sets and reads a file's POSIX access control list as text through libacl; "defaults" selects a
 * folder's default list instead of the access list.
 */
#include "tests/support/AccessLists.h"

#include <QFile>

#include <sys/acl.h>

#include <acl/libacl.h>

namespace ztest {

bool setAcl(const QString &path, const QByteArray &text, bool defaults)
{
    acl_t list = acl_from_text(text.constData());
    // A text that cannot be parsed gives no list, and the result is false.
    const bool set = list
                     && acl_set_file(QFile::encodeName(path).constData(), defaults ? ACL_TYPE_DEFAULT : ACL_TYPE_ACCESS,
                                     list)
                            == 0;
    acl_free(list);
    return set;
}

QByteArray aclText(const QString &path, bool defaults)
{
    acl_t list = acl_get_file(QFile::encodeName(path).constData(), defaults ? ACL_TYPE_DEFAULT : ACL_TYPE_ACCESS);
    // "-" marks a list that could not be read.
    if (!list)
        return "-";
    char *text = acl_to_any_text(list, nullptr, ',', TEXT_NUMERIC_IDS);
    const QByteArray out(text ? text : "");
    acl_free(text);
    acl_free(list);
    return out;
}

} // namespace ztest
