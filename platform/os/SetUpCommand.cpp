/*
 * Builds one line of shell text from the set-up program's path, the folder and the group; it only
 * returns the text and runs nothing.
 */
#include "platform/os/SetUpCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace zos {

namespace {

// As a shell takes it, quoted where it must be.
QString shellWord(const QString &word)
{
    // An empty word does not match, so it comes out as '' and still counts as an argument.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./,:=+-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    // A quote inside closes the quoting, follows escaped and reopens it: a'b becomes 'a'\''b'.
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

QString setUpCommand(const QString &folder, const QString &group, bool groupIsName)
{
    const QString setup = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-setup"));
    return QStringList{shellWord(setup), shellWord(folder), QStringLiteral("--group"),
                       groupIsName ? shellWord(group) : group}
        .join(QLatin1Char(' '));
}

} // namespace zos
