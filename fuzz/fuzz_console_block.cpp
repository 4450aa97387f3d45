// The shared block the console makes and every module reads: any program of
// the user's session may write any bytes into it. The module's reader must
// take any content and give texts that fit their fields.

#include "fuzz/FuzzSupport.h"
#include "platform/text/AnsiText.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstring>

using zfuzz::require;
using zshared::ReportRequestBlock;

namespace {
// The console's block and a module's view of it, in a runtime folder of
// this run alone.
struct Blocks
{
    QTemporaryDir runtime;
    ReportRequestBlock console;
    ReportRequestBlock module;
    Blocks()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        require(console.create(QStringLiteral("/srv/zenta")) == ReportRequestBlock::Result::Ok);
        require(module.open() == ReportRequestBlock::Result::Ok);
    }
};

void requireFits(const QString &text, int width)
{
    require(ztext::toAnsi(text).size() <= width);
}

// A path reads as the UTF-8 text of its field's bytes up to the first NUL,
// never of a byte behind the field.
void requirePath(const QString &path, const char *field, int width)
{
    const char *end = static_cast<const char *>(std::memchr(field, '\0', size_t(width)));
    require(path == QString::fromUtf8(field, end ? end - field : width));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Blocks blocks;
    char *memory = const_cast<char *>(blocks.console.data());
    std::memset(memory, 0, ReportRequestBlock::Size);
    // An empty input may come as a null pointer, which memcpy takes for no length.
    if (size > 0)
        std::memcpy(memory, data, qMin<size_t>(size, ReportRequestBlock::Size));

    const ReportRequestBlock &block = blocks.module;
    requirePath(block.dataFolder(), memory + ReportRequestBlock::DataFolderOffset, ReportRequestBlock::DataFolderWidth);
    requireFits(block.reportDatabase(), ReportRequestBlock::ReportDatabaseWidth);
    requireFits(block.reportName(), ReportRequestBlock::ReportNameWidth);
    for (int i = 0; i < ReportRequestBlock::ReportParameterCount; ++i)
        requireFits(block.reportParameter(i), ReportRequestBlock::ReportParameterWidth);
    require(block.reportParameter(-1).isEmpty() && block.reportParameter(10).isEmpty());
    requirePath(block.profilePath(), memory + ReportRequestBlock::ProfilePathOffset,
                ReportRequestBlock::ProfilePathWidth);
    require(block.closeRequest()
            == qFromLittleEndian<qint32>(memory + ReportRequestBlock::CloseRequestOffset));

    // A module writes its profile path back: it stays inside its field, and
    // a path cut to fit ends on a whole character.
    const QByteArray before = QByteArray(memory + ReportRequestBlock::CloseRequestOffset, 4);
    const QString written = block.reportName() + block.dataFolder();
    blocks.module.setProfilePath(written);
    require(QByteArray(memory + ReportRequestBlock::CloseRequestOffset, 4) == before);
    require(written.startsWith(block.profilePath()));
    return 0;
}
