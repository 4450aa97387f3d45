/*
 * Writes small ini files into a temporary folder, has CIniReader load them and compares the values
 * it returns and the error text it leaves in m_strError. The rows of values_data fix how a line is
 * split into section, name and value, and values() runs once for each row. The other tests cover
 * the order of the sections, files that cannot be loaded and changes through SetValue. A reader is
 * given its path first, then loaded, and only then asked for values.
 */
#include "console/CIniReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_IniReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Every call replaces the content at the same path, so one row does not see another's text.
    // The file is closed, and its buffer written out, when f goes out of scope, before the caller
    // loads the path.
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("update.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    }

private slots:
    void values_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        const QString noKey = QStringLiteral("Unable to locate specified key.");
        const QString noValue = QStringLiteral("Unable to locate specified value.");
        QTest::newRow("plain") << QByteArray("[version]\ncount=2007.1\n") << "version" << "count" << "2007.1" << "";
        QTest::newRow("carriage returns") << QByteArray("[version]\r\ncount=2007.2\r\n") << "version" << "count"
                                          << "2007.2" << "";
        // Nothing is trimmed around the equals sign: "count = 2007.1" gives the name "count " and
        // the value " 2007.1", so the lookup of "count" fails here and the next row's lookup with
        // the blank succeeds.
        QTest::newRow("blanks belong to name") << QByteArray("[version]\ncount = 2007.1\n") << "version" << "count"
                                               << "" << noValue;
        QTest::newRow("blanks belong to value") << QByteArray("[version]\ncount = 2007.1\n") << "version" << "count "
                                                << " 2007.1" << "";
        QTest::newRow("before any section") << QByteArray("count=1\n[version]\n") << "" << "count" << "1" << "";
        QTest::newRow("missing section") << QByteArray("[other]\ncount=1\n") << "version" << "count" << "" << noKey;
        QTest::newRow("names are case-sensitive") << QByteArray("[Version]\ncount=1\n") << "version" << "count" << ""
                                                  << noKey;
        QTest::newRow("brackets stripped") << QByteArray("[[version]]\ncount=3\n") << "version" << "count" << "3" << "";
        QTest::newRow("later value replaces") << QByteArray("[s]\na=1\na=2\n") << "s" << "a" << "2" << "";
        QTest::newRow("section continued") << QByteArray("[s]\na=1\n[t]\nb=2\n[s]\nc=3\n") << "s" << "c" << "3" << "";
        // The first character is lost as if it were the equals sign: "hello" is kept under an
        // empty name with the value "ello".
        QTest::newRow("no equals sign") << QByteArray("[s]\nhello\n") << "s" << "" << "ello" << "";
        QTest::newRow("equals in value") << QByteArray("[s]\nk=a=b\n") << "s" << "k" << "a=b" << "";
        QTest::newRow("empty lines") << QByteArray("\n\n[s]\n\r\n\nk=v\n\n") << "s" << "k" << "v" << "";
        QTest::newRow("no final line end") << QByteArray("[s]\nk=v") << "s" << "k" << "v" << "";
        QTest::newRow("long line") << QByteArray("[s]\nk=" + QByteArray(5000, 'x') + "\n") << "s" << "k"
                                   << QString(5000, QLatin1Char('x')) << "";
    }
    void values()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, error);
        CIniReader ini;
        ini.SetFilePath(write(content));
        QVERIFY(ini.Load());
        // The lookup comes before the look at m_strError, because a lookup that finds nothing
        // leaves its message there; a hit has to leave it empty.
        QCOMPARE(ini.GetValue(section, name), value);
        QCOMPARE(ini.m_strError, error);
    }

    void sectionsInOrderOfFirstAppearance()
    {
        CIniReader ini;
        ini.SetFilePath(write("[b]\nx=1\n[a]\ny=2\n[b]\nz=3\n"));
        QVERIFY(ini.Load());
        QCOMPARE(ini.Sections(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    }

    // A missing file and one that cannot be opened both make Load return false, but only the
    // second leaves an error text.
    void loadFailures()
    {
        CIniReader ini;
        ini.SetFilePath(m_dir.filePath(QStringLiteral("absent.ini")));
        QVERIFY(!ini.Load());
        QCOMPARE(ini.m_strError, QString());

        // There, but not a file that can be read.
        const QString folder = m_dir.filePath(QStringLiteral("folder.ini"));
        QVERIFY(QDir().mkpath(folder));
        ini.SetFilePath(folder);
        QVERIFY(!ini.Load());
        QCOMPARE(ini.m_strError, QStringLiteral("Unable to open ini file."));
    }

    void setValue()
    {
        CIniReader ini;
        ini.SetFilePath(write("[version]\ncount=1\n"));
        QVERIFY(ini.Load());
        QVERIFY(ini.SetValue(QStringLiteral("version"), QStringLiteral("count"), QStringLiteral("2"), false));
        QCOMPARE(ini.GetValue(QStringLiteral("version"), QStringLiteral("count")), QStringLiteral("2"));
        // The last argument decides about missing entries: with false, a new name in "version" and
        // a new section are both refused; with true, the section and the name are created.
        QVERIFY(!ini.SetValue(QStringLiteral("version"), QStringLiteral("new"), QStringLiteral("3"), false));
        QVERIFY(!ini.SetValue(QStringLiteral("other"), QStringLiteral("new"), QStringLiteral("3"), false));
        QVERIFY(ini.SetValue(QStringLiteral("other"), QStringLiteral("new"), QStringLiteral("3"), true));
        QCOMPARE(ini.GetValue(QStringLiteral("other"), QStringLiteral("new")), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(tst_IniReader)
#include "tst_inireader.moc"
