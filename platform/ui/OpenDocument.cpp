#include "platform/ui/OpenDocument.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/ui/MessageBox.h"

#include <QPointer>
#include <QWidget>

namespace zui {

bool openDocument(const QString &target, const QString &workingFolder, const QString &failureText, QWidget *window)
{
    return zos::shellOpen(
        target, workingFolder, [failureText] { messageBox(failureText); }, window);
}

bool openHelpPage(const QString &page, const QString &failureText, QWidget *window)
{
    if (!page.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return openDocument(page, QString(), failureText, window);
    // The page as it is named first, then the same ending in ".html"; only
    // when neither opens is the user told.
    const QString html = page + QLatin1Char('l');
    const QPointer<QWidget> guard(window);
    return zos::shellOpen(
        page, QString(), [html, failureText, guard] { openDocument(html, QString(), failureText, guard.data()); },
        window);
}

} // namespace zui
