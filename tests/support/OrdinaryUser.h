#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

namespace ztest {

// File modes bind every account but the superuser's, and the tests run as
// the superuser on the build machines. A test of what a user meets when the
// modes of the data folder refuse them begins with
//
//   void aFileThatWasNotWritable()
//   {
//       ZTEST_AS_ORDINARY_USER();
//       ...   // runs as an ordinary user
//   }
//
// As an ordinary user the function simply goes on. As the superuser it runs
// the same test function (with the same data row) again in a child process
// of the test program as the account "nobody" (setpriv, of util-linux),
// with a home, temporary, settings and runtime folder of that account's,
// passes, fails or is skipped with it and goes no further itself; the
// child's screen shots are copied to the test's screen shot folder.
// Skipped, with the reason, where that cannot be done.
struct OrdinaryUserRun
{
    bool here = true; // this process is an ordinary user's: go on
    bool passed = false;
    int exitCode = -1; // the child's; -1 where it did not end by itself
    QString output;  // the child's, for a failure
    QString skipped; // why it could not run as an ordinary user, or the child's reason to skip
};
OrdinaryUserRun runAsOrdinaryUser();

// Runs the test function of this moment (with its data row) again in a
// child process of the test program, started through runner (with its
// arguments before the program's path; none: the program itself) in that
// environment and working folder, and waits for it as long as it goes on:
// whether it passed, its output, and the reason it gave where it skipped
// the case.
OrdinaryUserRun rerunThisTest(const QString &runner, const QStringList &runnerArguments,
                              const QProcessEnvironment &environment, const QString &workingFolder);

// The account this process runs as ("nobody"), and the name of a group.
QString accountName();
QString groupName(unsigned int gid);

} // namespace ztest

#define ZTEST_AS_ORDINARY_USER() \
    do { \
        const ztest::OrdinaryUserRun ordinaryUserRun_ = ztest::runAsOrdinaryUser(); \
        if (!ordinaryUserRun_.skipped.isEmpty()) \
            QSKIP(qPrintable(ordinaryUserRun_.skipped)); \
        if (!ordinaryUserRun_.here) { \
            QVERIFY2(ordinaryUserRun_.passed, qPrintable(ordinaryUserRun_.output)); \
            return; \
        } \
    } while (false)
