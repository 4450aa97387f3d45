#pragma once

#include "tests/support/AddressSpaceRoom.h"

#include <QString>

#include <sys/resource.h>
#include <unistd.h>

namespace ztest {

// While one lives, this process may take no more than the given bytes of
// address space beyond what it holds when the limit is made: an allocation
// past them fails (std::bad_alloc), as it does in a program run under a
// limit of its address space (prlimit --as, a small office computer, a
// shared server's limits). The limit is counted from what the process holds
// then, so a test depends on neither the machine's memory nor the size of
// its libraries. Not in a build with the address sanitizer, whose own
// memory knows no such limit: isAvailable() is false there, with why().
//
//   ztest::AddressSpaceLimit limit(16 << 20);
//   if (!limit.isAvailable()) QSKIP(qPrintable(limit.why()));
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(qint64 moreBytes)
    {
        if (!isAvailable())
            return;
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = rlim_t(heldBytes() + moreBytes);
        m_set = setrlimit(RLIMIT_AS, &small) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_AS, &m_saved);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    static bool isAvailable() { return addressSpaceLimitsWork(); }
    static QString why()
    {
        return QStringLiteral("the address sanitizer's memory has no limit of the address space");
    }

    // The address space this process holds now (VmSize).
    static qint64 heldBytes() { return qint64(addressSpace(::getpid())); }

private:
    rlimit m_saved{};
    bool m_set = false;
};

} // namespace ztest
