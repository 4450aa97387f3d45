// The upgrade check's description file "update.ini", as it arrives from the
// FTP server: no input may make the reader leave its buffers, and what it
// reads must keep its rules (sections and names in order of first
// appearance, each once; a missing value is empty text with a reason).

#include "console/CIniReader.h"
#include "fuzz/FuzzSupport.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

using zfuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = zfuzz::scratchFile(QStringLiteral("update.ini"));
    if (!zfuzz::writeScratch(path, reinterpret_cast<const char *>(data), size))
        return 0;
    CIniReader ini;
    ini.SetFilePath(path);
    require(ini.Load());
    const QStringList sections = ini.Sections();
    require(QSet<QString>(sections.begin(), sections.end()).size() == sections.size());
    for (const QString &section : sections) {
        require(!section.contains(QLatin1Char('\n')));
        // Every section found is found again.
        ini.m_strError.clear();
        ini.GetValue(section, QStringLiteral("count"));
        require(ini.m_strError != QStringLiteral("Unable to locate specified key."));
    }
    // The question the upgrade check asks.
    ini.m_strError.clear();
    const QString version = ini.GetValue(QStringLiteral("version"), QStringLiteral("count"));
    require(!version.contains(QLatin1Char('\n')));
    require(!version.isEmpty() || !ini.m_strError.isEmpty() || sections.contains(QStringLiteral("version")));
    // Setting a value and reading it back.
    require(ini.SetValue(QStringLiteral("version"), QStringLiteral("count"), QStringLiteral("2007.1"), true));
    require(ini.GetValue(QStringLiteral("version"), QStringLiteral("count")) == QStringLiteral("2007.1"));
    return 0;
}
