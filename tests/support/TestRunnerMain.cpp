// The main() of a test program made of several test classes (TestRunner.h).

#include "tests/support/OfficeDisplay.h"
#include "tests/support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QTest>

namespace {

// The test functions named on the command line (arguments that are no
// option and no option's value).
QStringList namedFunctions(int argc, char **argv)
{
    QStringList names;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('-'))) {
            // Options with a value take the next argument.
            if (arg == QLatin1String("-o") || arg == QLatin1String("-maxwarnings") || arg == QLatin1String("-eventdelay")
                || arg == QLatin1String("-keydelay") || arg == QLatin1String("-mousedelay")
                || arg == QLatin1String("-platform"))
                ++i;
            continue;
        }
        names << arg.section(QLatin1Char(':'), 0, 0);
    }
    return names;
}

bool hasFunction(const QObject *test, const QStringList &names)
{
    const QMetaObject *meta = test->metaObject();
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m)
        if (names.contains(QString::fromLatin1(meta->method(m).name())))
            return true;
    return false;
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
    const QStringList names = namedFunctions(argc, argv);
    // Each class starts where the program started (a class may leave the
    // process in a data folder it has removed).
    const QString start = QDir::currentPath();
    int failed = 0;
    for (const ztest::TestClass &testClass : classes) {
        QDir::setCurrent(start);
        std::unique_ptr<QObject> test = testClass.make();
        if (!names.isEmpty() && !hasFunction(test.get(), names))
            continue;
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return ztest::checkWiring(failed);
}
