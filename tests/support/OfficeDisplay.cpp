#include "tests/support/OfficeDisplay.h"

#include <QFile>
#include <QTemporaryDir>

namespace ztest {

bool useOfficeDisplay()
{
    // The platform reads the file when the application starts: it stays
    // until the program ends.
    static QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(R"({"screens": [{"name": "Office", "x": 0, "y": 0, "width": 1024, "height": 768}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toUtf8());
    return true;
}

} // namespace ztest
