// Dates as the databases hand them back: text that another program, an
// older installation or an office's own tool may have stored. The reader
// must take any text, and a date it accepts must read the same again from
// both the stored form and the shown form.

#include "fuzz/FuzzSupport.h"
#include "platform/db/DateText.h"

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime value = zdb::parseDateText(text);
    if (!value.isValid()) {
        require(zdb::dateToText(value).isEmpty() && zdb::dateToStored(value).isEmpty());
        return 0;
    }
    require(value.date().year() >= 0 && value.date().year() <= 9999);
    const QString stored = zdb::dateToStored(value);
    require(zdb::parseDateText(stored) == value);
    const QString shown = zdb::dateToText(value);
    require(zdb::parseDateText(shown) == value);
    return 0;
}
