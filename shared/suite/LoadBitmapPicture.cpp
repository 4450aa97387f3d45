#include "shared/suite/LoadBitmapFile.h"

#include "platform/ui/MessageBox.h"

#include <QImage>
#include <QPixmap>

namespace zshared {

// The picture for the screen is read on the window's thread, where a
// picture refused for its size can be told at once.
bool LoadBitmapFile(const QString &path, QPixmap *bitmap, QList<QRgb> *palette, const QString &dataFolder, bool *told)
{
    if (told)
        *told = false;
    QImage image;
    QString refusal;
    if (!LoadBitmapImage(path, &image, palette, &refusal, dataFolder)) {
        if (!refusal.isEmpty()) {
            zui::messageBox(refusal, zui::MbOk | zui::MbIconExclamation);
            if (told)
                *told = true;
        }
        return false;
    }
    if (bitmap)
        *bitmap = QPixmap::fromImage(std::move(image));
    return true;
}

} // namespace zshared
