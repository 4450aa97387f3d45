// The main() of a test program made of several test classes (TestRunner.h).

#include "tests/support/OfficeDisplay.h"
#include "tests/support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QSet>
#include <QTest>

#include <vector>

namespace {

bool takesValue(const QString &option)
{
    return option == QLatin1String("-o") || option == QLatin1String("-maxwarnings")
        || option == QLatin1String("-eventdelay") || option == QLatin1String("-keydelay")
        || option == QLatin1String("-mousedelay") || option == QLatin1String("-platform");
}

bool hasFunction(const QObject *test, const QString &name)
{
    const QMetaObject *meta = test->metaObject();
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m)
        if (name == QString::fromLatin1(meta->method(m).name()))
            return true;
    return false;
}

// The command line for one class: every option, and of the test functions
// named (with or without ":data tag") only those the class has. Empty when
// functions were named and the class has none of them.
QList<QByteArray> argumentsFor(const QObject *test, int argc, char **argv, QSet<QString> &found)
{
    QList<QByteArray> args{QByteArray(argv[0])};
    bool named = false;
    bool own = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('-'))) {
            args << QByteArray(argv[i]);
            if (takesValue(arg) && i + 1 < argc)
                args << QByteArray(argv[++i]);
            continue;
        }
        named = true;
        if (hasFunction(test, arg.section(QLatin1Char(':'), 0, 0))) {
            args << QByteArray(argv[i]);
            found.insert(arg);
            own = true;
        }
    }
    if (named && !own)
        return {};
    return args;
}

} // namespace

int main(int argc, char **argv)
{
    const QList<ztest::TestClass> classes = ztest::testClasses();
    if (std::any_of(classes.cbegin(), classes.cend(), [](const ztest::TestClass &c) { return c.officeDisplay; })
        && !ztest::useOfficeDisplay())
        return 1;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Each class starts where the program started (a class may leave the
    // process in a data folder it has removed).
    const QString start = QDir::currentPath();
    int failed = 0;
    QSet<QString> found;
    for (const ztest::TestClass &testClass : classes) {
        QDir::setCurrent(start);
        std::unique_ptr<QObject> test = testClass.make();
        QList<QByteArray> args = argumentsFor(test.get(), argc, argv, found);
        if (args.isEmpty())
            continue;
        std::vector<char *> classArgv;
        for (QByteArray &a : args)
            classArgv.push_back(a.data());
        failed += QTest::qExec(test.get(), int(classArgv.size()), classArgv.data());
    }
    // A name no class has is a mistyped test, not a pass.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('-'))) {
            i += takesValue(arg) ? 1 : 0;
            continue;
        }
        if (!found.contains(arg)) {
            qWarning("Function not found: %s", qPrintable(arg));
            ++failed;
        }
    }
    return ztest::checkWiring(failed);
}
