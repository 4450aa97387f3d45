#include "platform/ui/OpenDocument.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace zui {

bool openDocument(const QString &target, const QString &workingFolder, const QString &failureText, QWidget *window)
{
    const QString file = zos::documentFile(target, workingFolder);
    // Whether it was there decides only the words of a failure: the viewer
    // is handed the document itself.
    const bool there = !file.isEmpty() && QFileInfo::exists(file);
    return zos::shellOpen(
        target, workingFolder,
        [failureText, file, there] {
            // A document removed meanwhile (by another workstation, with its
            // patient) is no missing reader.
            if (there && !QFileInfo::exists(file)) // decides only the words
                messageBox(documentGoneText(file));
            else
                messageBox(failureText);
        },
        window);
}

QString documentGoneText(const QString &file)
{
    return QStringLiteral("The document %1 is no longer there: it was removed before it could be shown.")
        .arg(QDir::toNativeSeparators(file));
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

bool openSettingsPage(const QString &dataFolder, const char *key, const QString &failureText, QWidget *window)
{
    QString problem;
    const QString page = zset::InstallSettings(dataFolder).webPage(key, &problem);
    if (!problem.isEmpty()) {
        messageBox(problem, MbOk | MbIconExclamation);
        return false;
    }
    if (failureText.isEmpty())
        return zos::shellOpen(page);
    if (qstrcmp(key, zset::InstallSettings::KeyOnlineHelpPage) == 0)
        return openHelpPage(page, failureText, window);
    return openDocument(page, QString(), failureText, window);
}

} // namespace zui
