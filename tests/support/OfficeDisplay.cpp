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
    // ZENTA_OFFICE_DISPLAY=1920x1080 looks at the screens on a larger display.
    int width = 1024, height = 768;
    const QStringList size = qEnvironmentVariable("ZENTA_OFFICE_DISPLAY").split(QLatin1Char('x'));
    if (size.size() == 2 && size.at(0).toInt() > 0 && size.at(1).toInt() > 0) {
        width = size.at(0).toInt();
        height = size.at(1).toInt();
    }
    config.write(QStringLiteral(R"({"screens": [{"name": "Office", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                     .arg(width)
                     .arg(height)
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toUtf8());
    return true;
}

} // namespace ztest
