// Every open, read, look, re-mode, re-own and removal of a file of the data
// folder goes through the one guarded way (platform/os/FolderFile.h,
// NoFollowFolder.h, ReplaceFile.h, GroupFileModes.h; SQLite's own opens
// through platform/db/FileGuard): a file of one name, never reached through a
// link, and what is done to it afterwards done to the descriptor checked.
// A call that takes a path (the system's open, stat, chmod, chown, unlink,
// rename and the like, Qt's QFile, QFileInfo, QDir, QSettings, QImageReader,
// libhpdf's and SQLite's openers by name, the suite's own readers that follow
// links) anywhere else in the programs' and the set-up's source is found
// here, told as file:line. A read of the statistics template through such a
// call once copied a file only root might read into the folder, where every
// member could read it.
//
// What stays is either a file of the guarded way itself, a file that never
// reaches the data folder (listed below, with where it reaches instead), or
// a call whose statement carries a comment saying so: "not a file of the data
// folder" (the user's own choice, a program, the administrator's settings,
// the data folder itself as the installation gives it), "through the
// descriptor held" (a file already held open and checked, reached by
// /proc/self/fd), "decides only the words" (a look that chooses between
// the messages of a failure, and nothing the program does), "the open that
// follows is guarded" (a look that decides only whether to try an open of
// the guarded way) or "SQLite's opens are guarded" (SQLite's opener, whose
// every open goes through platform/db/FileGuard).
#include "tests/support/SourceText.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The guarded way: its files make the calls the rest of the suite may not.
const QStringList &guardedWay()
{
    static const QStringList files{
        QStringLiteral("platform/os/FolderFile.cpp"),  QStringLiteral("platform/os/NoFollowFolder.cpp"),
        QStringLiteral("platform/os/ReplaceFile.cpp"), QStringLiteral("platform/os/GroupFileModes.cpp"),
        QStringLiteral("platform/os/FileLock.cpp"),    QStringLiteral("platform/os/ExclusiveFile.cpp"),
        QStringLiteral("platform/db/FileGuard.cpp"),
    };
    return files;
}

// Files that never open a file of the data folder, and what they open
// instead.
const QMap<QString, QString> &elsewhere()
{
    static const QMap<QString, QString> files{
        {QStringLiteral("platform/os/RegularFile.h"), QStringLiteral("the reader of files the user chooses")},
        {QStringLiteral("platform/os/DesktopApplications.cpp"), QStringLiteral("the desktop's application entries")},
        {QStringLiteral("platform/os/RuntimeFolder.cpp"), QStringLiteral("the session's runtime folder")},
        {QStringLiteral("platform/os/OwnerOnly.cpp"), QStringLiteral("the administrator's files beside the programs")},
        {QStringLiteral("platform/os/MountTable.cpp"), QStringLiteral("the system's mount table")},
        {QStringLiteral("platform/os/ProgramLaunch.cpp"), QStringLiteral("the programs the suite starts")},
        {QStringLiteral("platform/os/FileWriteCause.cpp"),
         QStringLiteral("the words of a failure: looks that decide nothing but what is said")},
        {QStringLiteral("platform/settings/AdminSettings.cpp"),
         QStringLiteral("the administrator's settings beside the programs")},
        {QStringLiteral("platform/settings/ProgramSettings.cpp"), QStringLiteral("the user's own settings")},
        {QStringLiteral("platform/settings/ProgramSettings.h"), QStringLiteral("the user's own settings")},
        {QStringLiteral("platform/security/UpgradeKey.cpp"),
         QStringLiteral("the installation's upgrade key and the private copy of an upgrade")},
        {QStringLiteral("platform/net/Sendmail.cpp"), QStringLiteral("the mail program")},
        {QStringLiteral("platform/ui/MessageBox.cpp"), QStringLiteral("the tests' message log")},
        {QStringLiteral("setup/DesktopIntegration.cpp"), QStringLiteral("the desktop's entries of the account")},
        {QStringLiteral("setup/DataFolderCheck.cpp"),
         QStringLiteral("the set-up's looks at the data folder itself, the folders above it and the rights of its "
                        "entries, before it writes anything (no file opened)")},
        {QStringLiteral("shared/suite/DataFolderAccess.cpp"),
         QStringLiteral("the programs' looks at the data folder itself, its folders (held, never through a link) and "
                        "the rights of its databases, which decide only whether and why a start is refused")},
        {QStringLiteral("shared/suite/DataFolderPath.cpp"), QStringLiteral("the way to the data folder itself")},
        {QStringLiteral("setup/main.cpp"), QStringLiteral("the programs beside the set-up and its standard input")},
        {QStringLiteral("setup/PasswordInput.cpp"), QStringLiteral("the administrator's passwords file")},
    };
    return files;
}

struct Finding
{
    qsizetype at;
    QString call;
};

// Every call by path in the code (comments and literals blanked).
QList<Finding> callsByPath(const QString &code)
{
    QList<Finding> found;
    const auto every = [&](const QString &pattern,
                           const std::function<QString(const QRegularExpressionMatch &)> &told) {
        const QRegularExpression expression(pattern);
        for (auto it = expression.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString call = told(m);
            if (!call.isEmpty())
                found << Finding{m.capturedStart(), call};
        }
    };
    const auto whole = [](const QRegularExpressionMatch &m) { return m.captured(0).simplified(); };

    // The system's calls by path, as the suite writes them (::open): a call
    // relative to a folder held open is one only where it is taken from the
    // current folder instead.
    // A folder opened as one (O_DIRECTORY) is no file: the way to the files.
    const auto argumentsAt = [&code](qsizetype open) {
        int depth = 0;
        for (qsizetype i = open; i < code.size(); ++i) {
            if (code.at(i) == QLatin1Char('('))
                ++depth;
            else if (code.at(i) == QLatin1Char(')') && --depth == 0)
                return code.mid(open, i - open);
        }
        return code.mid(open);
    };
    every(QStringLiteral("(?<![\\w>.:])::(open|creat|fopen|stat|lstat|statx|access|chmod|chown|lchown|unlink|remove|"
                         "rename|truncate|utime|utimes|link|symlink|mkfifo|mknod|mkdir|rmdir|readlink|realpath|"
                         "opendir|openat|openat2|name_to_handle_at)\\s*\\("),
          [&argumentsAt](const QRegularExpressionMatch &m) -> QString {
              if (m.captured(1).startsWith(QLatin1String("open"))
                  && argumentsAt(m.capturedEnd() - 1).contains(QLatin1String("O_DIRECTORY")))
                  return QString();
              return QStringLiteral("::") + m.captured(1) + QStringLiteral("()");
          });
    every(QStringLiteral("(?<![\\w>.:])::(faccessat|fchmodat|fchownat|unlinkat|renameat2?|utimensat|linkat|symlinkat|"
                         "mkfifoat|mknodat|mkdirat|readlinkat|fstatat)\\s*\\(\\s*AT_FDCWD"),
          [](const QRegularExpressionMatch &m) {
              return QStringLiteral("::") + m.captured(1) + QStringLiteral("(AT_FDCWD, ...)");
          });
    every(QStringLiteral("\\bstd::(filesystem::\\w+|[io]?fstream)\\b"), whole);
    // Qt's and the libraries' by name.
    every(QStringLiteral("\\bQFile::(exists|remove|rename|copy|link|setPermissions|permissions|resize|moveToTrash|"
                         "symLinkTarget)\\s*\\("),
          whole);
    every(QStringLiteral("\\bQFileInfo::exists\\s*\\("), whole);
    every(QStringLiteral("\\bQDir::setCurrent\\s*\\("), whole);
    every(QStringLiteral("\\bQSettings::IniFormat\\b"), whole);
    every(QStringLiteral("\\b(QLockFile|QSaveFile|QDirIterator|QFileSystemWatcher)\\s+\\w+\\s*[({]"), whole);
    every(QStringLiteral("\\bQTemporaryFile\\s+\\w+\\s*[({]\\s*[^)}\\s]"), whole);
    every(QStringLiteral("\\b(QImageReader|QImageWriter)(?:\\s+\\w+)?\\s*[({]\\s*(?![&)}])"), whole);
    every(QStringLiteral("\\b(QImage|QPixmap|QIcon|QMovie)\\s*[({]\\s*(?:QString\\b|(?:QLatin1String|QStringLiteral)"
                         "\\b(?!\\s*\\(\\s*\":/)|"
                         "QDir\\b|\\w*(?:[Pp]ath|[Ff]ile|[Nn]ame)\\w*\\s*[,)}])"),
          whole);
    every(QStringLiteral("\\b(HPDF_SaveToFile|HPDF_Load\\w*FromFile|sqlite3_open\\w*)\\s*\\("), whole);
    // The suite's own readers that follow a link (for files the user chose).
    every(QStringLiteral("\\b(openRegularFile|isRegularFile)\\s*\\("), whole);

    // Objects made for a path, then asked about the file or opened.
    const auto objects = [&](const QString &type) {
        QSet<QString> names;
        const QRegularExpression declared(QStringLiteral("\\b%1\\b\\s*[&*]?\\s*(\\w+)\\s*[({=;,):]").arg(type));
        for (auto it = declared.globalMatch(code); it.hasNext();)
            names << it.next().captured(1);
        return names;
    };
    const QString fileInfoProbes = QStringLiteral(
        "exists|isFile|isDir|isSymLink|isSymbolicLink|size|lastModified|lastRead|birthTime|isReadable|isWritable|"
        "isExecutable|permission|permissions|owner|ownerId|group|groupId|canonicalFilePath|canonicalPath|isHidden|"
        "readSymLink|symLinkTarget|isJunction");
    const QString dirProbes = QStringLiteral(
        "exists|mkdir|mkpath|rmdir|rmpath|remove|rename|removeRecursively|entryList|entryInfoList|count|isEmpty|"
        "canonicalPath|isReadable|cd|cdUp");
    every(QStringLiteral("\\bQFileInfo\\s*\\([^;{]*?\\)\\s*\\.\\s*(%1)\\s*\\(").arg(fileInfoProbes),
          [](const QRegularExpressionMatch &m) { return QStringLiteral("QFileInfo(...).") + m.captured(1) + "()"; });
    every(QStringLiteral("\\bQDir\\s*\\([^;{]*?\\)\\s*\\.\\s*(%1)\\s*\\(").arg(dirProbes),
          [](const QRegularExpressionMatch &m) { return QStringLiteral("QDir(...).") + m.captured(1) + "()"; });
    for (const QString &name : objects(QStringLiteral("QFileInfo")))
        every(QStringLiteral("\\b%1\\s*(?:\\.|->)\\s*(%2)\\s*\\(").arg(name, fileInfoProbes), whole);
    for (const QString &name : objects(QStringLiteral("QDir")))
        every(QStringLiteral("\\b%1\\s*(?:\\.|->)\\s*(%2)\\s*\\(").arg(name, dirProbes), whole);
    // A QFile opened by its name (not a descriptor handed to it).
    for (const QString &name : objects(QStringLiteral("QFile"))) {
        every(
            QStringLiteral("\\b%1\\s*\\.\\s*open\\s*\\(\\s*(?:QIODevice|QIODeviceBase|QFile|QFileDevice)\\b").arg(name),
            whole);
        every(QStringLiteral("\\b%1\\s*\\.\\s*(exists|remove|rename|copy|link|setPermissions|resize)\\s*\\(").arg(name),
              whole);
    }
    for (const QString &type : {QStringLiteral("QImage"), QStringLiteral("QPixmap")})
        for (const QString &name : objects(type))
            every(QStringLiteral("\\b%1\\s*\\.\\s*(load|save)\\s*\\(").arg(name), whole);
    return found;
}

bool carriesWhy(const QString &line)
{
    return line.contains(QLatin1String("not a file of the data folder"), Qt::CaseInsensitive)
           || line.contains(QLatin1String("through the descriptor held"), Qt::CaseInsensitive)
           || line.contains(QLatin1String("decides only the words"), Qt::CaseInsensitive)
           || line.contains(QLatin1String("decide only the words"), Qt::CaseInsensitive)
           || line.contains(QLatin1String("the open that follows is guarded"), Qt::CaseInsensitive)
           || line.contains(QLatin1String("SQLite's opens are guarded"), Qt::CaseInsensitive);
}

// Whether the statement of the line (the lines it continues from included)
// carries the comment that says why the call stays: on its own lines, or in
// the comment lines directly above it.
bool saysWhy(const QStringList &lines, const QStringList &code, qsizetype line)
{
    qsizetype first = line;
    // The statement's first line: back while the line above continues it.
    while (first > 0) {
        const QString above = code.at(first - 1).trimmed();
        if (above.isEmpty() || above.endsWith(QLatin1Char(';')) || above.endsWith(QLatin1Char('{'))
            || above.endsWith(QLatin1Char('}')) || above.endsWith(QLatin1Char(':')))
            break;
        --first;
    }
    for (qsizetype i = first; i <= line; ++i)
        if (carriesWhy(lines.at(i)))
            return true;
    // The comment block above (its lines hold nothing but comments), which
    // may say it across a line break.
    QString block;
    for (qsizetype i = first - 1; i >= 0; --i) {
        const QString text = lines.at(i).trimmed();
        if (!code.at(i).trimmed().isEmpty() || text.isEmpty())
            break;
        block.prepend(text.mid(text.startsWith(QLatin1String("//")) ? 2 : 0).trimmed() + QLatin1Char(' '));
    }
    return carriesWhy(block.simplified());
}

// "file:line: call" of each call by path the file makes without saying why.
QStringList unguardedCalls(const QString &path, const QString &shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {shown + QStringLiteral(": cannot be read")};
    const QString text = QString::fromUtf8(file.readAll());
    const QString code = ztest::blankedSource(text, ztest::Blanked::CommentsLiteralsAndDirectives);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList codeLines = code.split(QLatin1Char('\n'));
    QStringList told;
    QSet<qsizetype> seen;
    QList<Finding> found = callsByPath(code);
    std::sort(found.begin(), found.end(), [](const Finding &a, const Finding &b) { return a.at < b.at; });
    for (const Finding &finding : std::as_const(found)) {
        const qsizetype line = code.left(finding.at).count(QLatin1Char('\n'));
        if (seen.contains(line) || saysWhy(lines, codeLines, line))
            continue;
        seen << line;
        told << QStringLiteral("%1:%2: %3").arg(shown).arg(line + 1).arg(finding.call);
    }
    return told;
}

} // namespace

class tst_FolderFileCalls : public QObject
{
    Q_OBJECT

private slots:
    // The rule's own cases: what it finds, and what it leaves.
    void ruleFindsCallsByPath_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("found");
        QTest::newRow("the system's open") << QByteArray("int fd = ::open(path.constData(), O_RDONLY);") << true;
        QTest::newRow("a mode set by name")
            << QByteArray("::chmod(QFile::encodeName(path).constData(), 0660);") << true;
        QTest::newRow("a look from the current folder") << QByteArray("::fstatat(AT_FDCWD, name, &st, 0);") << true;
        QTest::newRow("a look in a folder held") << QByteArray("::fstatat(folder.fd(), name, &st, 0);") << false;
        QTest::newRow("a file opened in a folder held")
            << QByteArray("fd = ::openat(folder.fd(), name, O_RDONLY | O_NOFOLLOW);") << true;
        QTest::newRow("a folder opened") << QByteArray(
            "fd = ::openat(top, name.constData(),\n    O_RDONLY | O_DIRECTORY | O_NOFOLLOW);")
                                         << false;
        QTest::newRow("a removal by name") << QByteArray("QFile::remove(QDir(data).filePath(name));") << true;
        QTest::newRow("a probe") << QByteArray("if (QFileInfo::exists(path)) go();") << true;
        QTest::newRow("a probe of an object")
            << QByteArray("const QFileInfo info(path);\nif (info.isFile()) go();") << true;
        QTest::newRow("a name taken apart") << QByteArray("const QString name = QFileInfo(path).fileName();") << false;
        QTest::newRow("a file opened by name")
            << QByteArray("QFile file(path);\nif (!file.open(QIODevice::ReadOnly)) return;") << true;
        QTest::newRow("a descriptor handed to a file")
            << QByteArray("QFile file;\nfile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);") << false;
        QTest::newRow("the settings by name") << QByteArray("QSettings s(m_path, QSettings::IniFormat);") << true;
        QTest::newRow("a picture by name") << QByteArray("QImageReader reader(path);") << true;
        QTest::newRow("a picture from a device") << QByteArray("QImageReader reader(&buffer, \"BMP\");") << false;
        QTest::newRow("a resource") << QByteArray("return QPixmap(QStringLiteral(\":/buttons/ok.png\"));") << false;
        QTest::newRow("a reader that follows links") << QByteArray("if (zos::openRegularFile(file)) read();") << true;
        QTest::newRow("a PDF saved by name") << QByteArray("HPDF_SaveToFile(doc, path.constData());") << true;
        QTest::newRow("another class's open") << QByteArray("Database db = Database::open(folder, name);") << false;
        QTest::newRow("in a comment") << QByteArray("// ::open(path) would follow a link\n") << false;
        QTest::newRow("in a message") << QByteArray("tell(\"::unlink(x) failed\");") << false;
        QTest::newRow("said why above") << QByteArray(
            "// The user's own choice, not a file of the data folder.\nQFile::remove(chosen);")
                                        << false;
        QTest::newRow("said why across lines")
            << QByteArray("// What the user chose is read as it is: not a file\n// of the data folder.\n"
                          "zos::openRegularFile(\n    file);")
            << false;
        QTest::newRow("said why for another statement")
            << QByteArray("// The user's own choice, not a file of the data folder.\nQFile::remove(chosen);\n"
                          "QFile::remove(other);")
            << true;
        QTest::newRow("held") << QByteArray("::chmod(self.constData(), mode); // through the descriptor held") << false;
    }
    void ruleFindsCallsByPath()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, found);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("case.cpp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();
        const QStringList calls = unguardedCalls(path, QStringLiteral("case.cpp"));
        QVERIFY2(calls.isEmpty() != found, qPrintable(calls.join(QLatin1Char('\n'))));
    }

    void everyFileOfTheFolderGoesTheGuardedWay()
    {
        const QString top = qEnvironmentVariable("ZENTA_SOURCE_DIR");
        QVERIFY2(QFile::exists(QDir(top).filePath(QStringLiteral("CMakeLists.txt"))), qPrintable(top));
        QStringList found;
        int files = 0;
        for (const QString &folder : {QStringLiteral("platform"), QStringLiteral("shared"), QStringLiteral("console"),
                                      QStringLiteral("main"), QStringLiteral("scheduler"), QStringLiteral("photo"),
                                      QStringLiteral("marketing"), QStringLiteral("setup")}) {
            QDirIterator it(QDir(top).filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString shown = QDir(top).relativeFilePath(path);
                ++files;
                if (guardedWay().contains(shown) || elsewhere().contains(shown))
                    continue;
                found << unguardedCalls(path, shown);
            }
        }
        // The lists name files that are there.
        for (const QString &listed : guardedWay() + elsewhere().keys())
            QVERIFY2(QFile::exists(QDir(top).filePath(listed)), qPrintable(listed));
        // QtTest shortens a long message: every place is told on its own.
        for (const QString &place : std::as_const(found))
            qWarning("%s", qPrintable(place));
        // A walk that found no source looked at nothing.
        QVERIFY2(files > 100, qPrintable(QString::number(files)));
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("open, look at, re-mode, re-own or remove a file of the data folder through "
                                           "platform/os/FolderFile.h (openFolderFileIn, readFolderFile, folderEntry, "
                                           "removeFolderEntry), NoFollowFolder.h or ReplaceFile.h, or say why the "
                                           "file is not one (\"not a file of the data folder\"):\n")
                            + found.join(QLatin1Char('\n'))));
    }
};

ZENTA_TEST_MAIN(tst_FolderFileCalls)
#include "tst_folderfilecalls.moc"
