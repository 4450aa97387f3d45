/*
 * Hands documents, help pages and pages named in the install settings to zos::shellOpen, and turns
 * a failure it reports into the text of a message box. The wording depends on the failure's cause:
 * the caller's own failureText, a note that the document is gone, or the system's words made into
 * a sentence. A settings page is looked up first, then opened as a help page or as a plain
 * document according to its key.
 */
#include "platform/ui/OpenDocument.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

namespace zui {

using Cause = zos::OpenFailure::Cause;

bool openDocument(const QString &target, const QString &dataFolder, const QString &failureText, QWidget *window,
                  FailureWords words)
{
    return zos::shellOpen(
        target, dataFolder,
        [failureText, words](const zos::OpenFailure &failure) {
            messageBox(openFailureText(failure, failureText, words));
        },
        window);
}

QString openFailureText(const zos::OpenFailure &failure, const QString &failureText, FailureWords words)
{
    switch (failure.cause) {
    case Cause::NoViewer:
        return failureText;
    // Without a file name there is nothing to put in the "no longer there" text, so the caller's
    // text stands in.
    case Cause::Missing:
        // A document removed meanwhile (by another workstation, with its
        // patient) is no missing reader.
        return failure.file.isEmpty() || words == FailureWords::FileOrViewer ? failureText
                                                                            : documentGoneText(failure.file);
    case Cause::Refused:
    case Cause::Failed:
        break;
    }
    return documentNotOpenedText(failure.words);
}

QString documentGoneText(const QString &file)
{
    return QStringLiteral("The document %1 is no longer there: it was removed before it could be shown.")
        .arg(QDir::toNativeSeparators(file));
}

QString documentNotOpenedText(const QString &words)
{
    // "access denied" becomes "Access denied."; words that already end in a full stop get no
    // second one.
    QString cause = words;
    if (!cause.isEmpty())
        cause[0] = cause.at(0).toUpper();
    if (!cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    return QStringLiteral("The document could not be opened.\n\n") + cause;
}

bool openHelpPage(const QString &page, const QString &dataFolder, const QString &failureText, QWidget *window)
{
    if (!page.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return openDocument(page, dataFolder, failureText, window);
    // The page as it is named first, then the same ending in ".html"; only
    // when neither opens is the user told.
    const auto told = [failureText](const zos::OpenFailure &failure) {
        // For these two causes the caller's text is used directly, since openFailureText could
        // name the ".html" file, which the caller never asked for.
        messageBox(failure.cause == Cause::NoViewer || failure.cause == Cause::Missing
                       ? failureText
                       : openFailureText(failure, failureText));
    };
    // "guide.htm" gives "guide.html".
    const QString html = page + QLatin1Char('l');
    // Becomes null if the window is destroyed before the failure is reported, so the second try
    // never gets a dangling pointer.
    const QPointer<QWidget> guard(window);
    // The result is that of the first try; a failure of the second reaches only told.
    return zos::shellOpen(
        page, dataFolder,
        [html, dataFolder, told, guard](const zos::OpenFailure &failure) {
            if (failure.cause == Cause::NoViewer || failure.cause == Cause::Missing)
                zos::shellOpen(html, dataFolder, told, guard.data());
            else
                told(failure);
        },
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
    // An empty failureText means no failure handler is passed, so no message is shown from here.
    if (failureText.isEmpty())
        return zos::shellOpen(page);
    if (qstrcmp(key, zset::InstallSettings::KeyOnlineHelpPage) == 0)
        return openHelpPage(page, dataFolder, failureText, window);
    return openDocument(page, dataFolder, failureText, window);
}

} // namespace zui
