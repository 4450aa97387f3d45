// Every open, read, look, re-mode, re-own and removal of a file of the data
// folder goes through the one guarded way (platform/os/FolderFile.h,
// NoFollowFolder.h, ReplaceFile.h, GroupFileModes.h; SQLite's own opens
// through platform/db/FileGuard): a file of one name, never reached through a
// link, and what is done to it afterwards done to the descriptor checked.
// A call that takes a path (the system's open, stat, chmod, chown, unlink,
// rename and the like, Qt's QFile, QFileInfo, QDir, QSettings, QImageReader,
// the kind of a file read from it, a process's files and working folder, the
// desktop's opener, libhpdf's and SQLite's openers by name, the suite's own
// readers that follow links) anywhere else in the programs' and the set-up's source is found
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
#include <QFileInfo>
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
        {QStringLiteral("platform/os/RuntimeFolder.cpp"), QStringLiteral("the session's runtime folder")},
        {QStringLiteral("platform/os/OwnerOnly.cpp"), QStringLiteral("the administrator's files beside the programs")},
        {QStringLiteral("platform/os/MountTable.cpp"), QStringLiteral("the system's mount table")},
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
    every(QStringLiteral("\\b(QImage|QPixmap|QIcon|QMovie)(?:\\s+\\w+)?\\s*[({]\\s*(?:QString\\b|(?:QLatin1String|QStringLiteral)"
                         "\\b(?!\\s*\\(\\s*\":/)|"
                         "QDir\\b|\\w*(?:[Pp]ath|[Ff]ile|[Nn]ame)\\w*\\s*[,)}])"),
          whole);
    every(QStringLiteral("\\b(HPDF_SaveToFile|HPDF_Load\\w*FromFile|sqlite3_open\\w*)\\s*\\("), whole);
    // Qt's calls that open a file, enter a folder or hand a file on by its
    // name: the kind of a file read from it (by its ending alone, or from
    // bytes already read, nothing is opened), a process's files and folder,
    // the desktop's opener, a database by its name, fonts, printers.
    every(QStringLiteral("\\bmimeTypeForFile\\s*\\("),
          [&argumentsAt](const QRegularExpressionMatch &m) -> QString {
              if (argumentsAt(m.capturedEnd() - 1).contains(QLatin1String("MatchExtension")))
                  return QString();
              return QStringLiteral("mimeTypeForFile()");
          });
    every(QStringLiteral("\\b(setStandardInputFile|setStandardOutputFile|setStandardErrorFile|setWorkingDirectory|"
                         "startDetached|setDatabaseName|addApplicationFont|setOutputFileName)\\s*\\("),
          whole);
    every(QStringLiteral("\\bQDesktopServices::openUrl\\s*\\("), whole);
    every(QStringLiteral("\\b(QPdfWriter|QTextDocumentWriter|QStorageInfo)\\s+\\w+\\s*[({]\\s*[^)}\\s]"), whole);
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

// The folders of the programs' and the set-up's source.
const QStringList &sourceFolders()
{
    static const QStringList folders{QStringLiteral("platform"), QStringLiteral("shared"),    QStringLiteral("console"),
                                     QStringLiteral("main"),     QStringLiteral("scheduler"), QStringLiteral("photo"),
                                     QStringLiteral("marketing"), QStringLiteral("setup")};
    return folders;
}

// "file:line: call" of every call by path the source below top makes
// outside the guarded way and the files listed, without saying why;
// *files: how many source files were looked at.
QStringList unguardedCallsBelow(const QString &top, int *files)
{
    QStringList found;
    *files = 0;
    for (const QString &folder : sourceFolders()) {
        QDirIterator it(QDir(top).filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString shown = QDir(top).relativeFilePath(path);
            ++*files;
            if (guardedWay().contains(shown) || elsewhere().contains(shown))
                continue;
            found << unguardedCalls(path, shown);
        }
    }
    return found;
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

        // Every pattern the rule knows, each in a row of its own: one taken
        // out of the rule fails its row.
        const QList<QPair<const char *, const char *>> found{
            {"the system's open for writing", "const int fd = ::open(name, O_WRONLY | O_CREAT, 0660);"},
            {"the system's stdio", "FILE *f = ::fopen(name, \"r\");"},
            {"a look by name", "struct stat st;\n::stat(name, &st);"},
            {"a look at a link by name", "::lstat(name, &st);"},
            {"a right looked at", "if (::access(name, W_OK) == 0) go();"},
            {"an owner set by name", "::chown(name, uid, gid);"},
            {"a removal by the system's name", "::unlink(name);"},
            {"a rename by name", "::rename(from, to);"},
            {"a file emptied by name", "::truncate(name, 0);"},
            {"a second name made", "::link(from, to);"},
            {"a link made", "::symlink(target, name);"},
            {"a FIFO made", "::mkfifo(name, 0600);"},
            {"a folder made by name", "::mkdir(name, 0770);"},
            {"a folder removed by name", "::rmdir(name);"},
            {"a link read", "::readlink(name, buffer, sizeof buffer);"},
            {"a real path", "::realpath(name, nullptr);"},
            {"a folder listed by name", "DIR *dir = ::opendir(name);"},
            {"a mode set from the current folder", "::fchmodat(AT_FDCWD, name, 0660, 0);"},
            {"a removal from the current folder", "::unlinkat(AT_FDCWD, name, 0);"},
            {"a rename from the current folder", "::renameat(AT_FDCWD, from, AT_FDCWD, to);"},
            {"a folder made from the current folder", "::mkdirat(AT_FDCWD, name, 0770);"},
            {"std::filesystem", "if (std::filesystem::exists(path)) go();"},
            {"std::ifstream", "std::ifstream in(path);"},
            {"std::ofstream", "std::ofstream out(path);"},
            {"std::fstream", "std::fstream both(path);"},
            {"QFile::exists", "if (QFile::exists(path)) go();"},
            {"QFile::copy", "QFile::copy(from, to);"},
            {"QFile::rename", "QFile::rename(from, to);"},
            {"QFile::setPermissions", "QFile::setPermissions(path, QFile::ReadOwner);"},
            {"QFile::link", "QFile::link(from, to);"},
            {"QFileInfo(path).isFile()", "if (QFileInfo(path).isFile()) go();"},
            {"QFileInfo(path).exists()", "if (QFileInfo(path).exists()) go();"},
            {"QFileInfo(path).size()", "const qint64 size = QFileInfo(path).size();"},
            {"QFileInfo(path).isSymLink()", "if (QFileInfo(path).isSymLink()) go();"},
            {"QFileInfo(path).canonicalFilePath()", "const QString real = QFileInfo(path).canonicalFilePath();"},
            {"a QFileInfo's look", "QFileInfo info(path);\nif (info.exists()) go();"},
            {"a QFileInfo's size", "const QFileInfo info(path);\nreturn info.size();"},
            {"QDir(path).exists()", "if (QDir(path).exists()) go();"},
            {"QDir(path).mkpath()", "QDir(data).mkpath(name);"},
            {"QDir(path).removeRecursively()", "QDir(data).removeRecursively();"},
            {"QDir(path).entryList()", "const QStringList names = QDir(data).entryList();"},
            {"a QDir's listing", "QDir dir(data);\nconst QStringList names = dir.entryList();"},
            {"a QDir's removal", "const QDir dir(data);\ndir.remove(name);"},
            {"a QDir's rename", "QDir dir(data);\ndir.rename(from, to);"},
            {"QDir::setCurrent", "QDir::setCurrent(data);"},
            {"QSettings by name", "QSettings settings(path, QSettings::IniFormat);"},
            {"QSaveFile", "QSaveFile out(path);"},
            {"QLockFile", "QLockFile lock(path);"},
            {"QDirIterator", "QDirIterator it(data, QDir::Files);"},
            {"QFileSystemWatcher", "QFileSystemWatcher watcher{paths};"},
            {"QTemporaryFile in a folder", "QTemporaryFile file(data + name);"},
            {"QImageWriter", "QImageWriter writer(path);"},
            {"QImage by name", "const QImage image(path);"},
            {"QImage made by name", "return QImage(fileName);"},
            {"QPixmap by name", "QPixmap picture(fileName);"},
            {"QPixmap made by name", "label->setPixmap(QPixmap(path));"},
            {"QIcon by name", "return QIcon(path);"},
            {"QMovie by name", "auto *movie = new QMovie(path);"},
            {"a QImage loaded", "QImage image;\nimage.load(path);"},
            {"a QImage saved", "QImage image(size, format);\nimage.save(path);"},
            {"a QPixmap loaded", "QPixmap picture;\npicture.load(path);"},
            {"a PDF's picture by name", "HPDF_LoadPngImageFromFile(doc, path.constData());"},
            {"sqlite3_open", "sqlite3_open(path.constData(), &db);"},
            {"sqlite3_open_v2", "sqlite3_open_v2(uri.constData(), &db, flags, nullptr);"},
            {"a look that follows links", "if (zos::isRegularFile(path)) go();"},
            {"a kind read from the file", "const QMimeType type = QMimeDatabase().mimeTypeForFile(path);"},
            {"a process's input by name", "process.setStandardInputFile(path);"},
            {"a process's output by name", "process.setStandardOutputFile(path);"},
            {"a process's folder by name", "process.setWorkingDirectory(data);"},
            {"a process started in a folder by name", "QProcess::startDetached(program, arguments, data);"},
            {"the desktop handed a name", "QDesktopServices::openUrl(QUrl::fromLocalFile(path));"},
            {"a database by name", "connection.setDatabaseName(path);"},
            {"a font by name", "QFontDatabase::addApplicationFont(path);"},
            {"a PDF writer by name", "QPdfWriter writer(path);"},
            {"a printer's file by name", "printer.setOutputFileName(path);"},
        };
        for (const auto &[name, source] : found)
            QTest::newRow(name) << QByteArray(source) << true;
        const QList<QPair<const char *, const char *>> left{
            {"a kind by the ending alone",
             "const QMimeType type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);"},
            {"a kind from bytes read", "const QMimeType type = mimes.mimeTypeForFileNameAndData(name, bytes);"},
            {"a picture made to a size", "QImage image(size, QImage::Format_RGB32);"},
            {"a QDir's path taken apart", "const QString name = QDir(data).filePath(file);"},
            {"a temporary file of the system's", "QTemporaryFile file;"},
        };
        for (const auto &[name, source] : left)
            QTest::newRow(name) << QByteArray(source) << false;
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

    // A call planted in any folder of the source, at any depth, under any
    // name (those of the files that hand documents to the desktop and
    // start programs among them, which go the guarded way like the rest),
    // is found where it stands.
    void aCallPlantedAnywhereIsFound_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &folder : sourceFolders())
            QTest::newRow(qPrintable(folder)) << folder + QStringLiteral("/Planted.cpp");
        for (const char *file : {"main/shell/CPlanted.h", "setup/deep/er/planted.cpp", "platform/os/ProgramLaunch.cpp",
                                 "platform/os/DesktopApplications.cpp", "platform/os/DesktopDocument.cpp",
                                 "platform/ui/OpenDocument.cpp"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void aCallPlantedAnywhereIsFound()
    {
        QFETCH(QString, file);
        QTemporaryDir top;
        const QString path = top.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile planted(path);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("#include <QFileInfo>\n\nbool planted(const QString &path)\n{\n"
                      "    return QFileInfo(path).isFile();\n}\n");
        planted.close();
        int files = 0;
        QCOMPARE(unguardedCallsBelow(top.path(), &files), QStringList{file + QStringLiteral(":5: QFileInfo(...).isFile()")});
        QCOMPARE(files, 1);
    }

    void everyFileOfTheFolderGoesTheGuardedWay()
    {
        const QString top = qEnvironmentVariable("ZENTA_SOURCE_DIR");
        QVERIFY2(QFile::exists(QDir(top).filePath(QStringLiteral("CMakeLists.txt"))), qPrintable(top));
        int files = 0;
        const QStringList found = unguardedCallsBelow(top, &files);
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
