// A server's name listing: each name the upgrade and statistics code may
// use stands on a line of its own, whatever the server sends.

#include "fuzz/FuzzSupport.h"
#include "platform/net/FtpClient.h"

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray listing(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList names = znet::FtpClient::parseNameList(listing);
    require(names.size() <= listing.count('\n') + 1);
    for (const QString &name : names) {
        require(!name.isEmpty());
        require(!name.contains(QLatin1Char('\n')));
    }
    return 0;
}
