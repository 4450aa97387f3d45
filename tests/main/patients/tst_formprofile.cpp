// The patient profile as the main view's Print Profile, Start Word and Print
// Label commands use it: the profile file and PDF handed to the outside
// report program, the mail-merge names file and the sheet of labels.

#include "main/patients/CDlgSurgeryDate.h"
#include "main/patients/CFormPatienInformation.h"
#include "main/patients/CFormProfile.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/OutsidePrograms.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/PvComboBox.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/profile/ProfileFile.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/KnownPatient.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ProcessActivity.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"
#include "platform/text/LiteralBytes.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zshared::ReportRequestBlock;

namespace {

// Runs the profile form's commands on a patient and compares the files, messages and request block
// they leave behind. A typical test builds a Fixture, stores a patient, calls SetupID to choose
// one, and then runs WriteProfile, PrintWithTabrix, WriteNamesFile or PrintLabel, which work on
// the patient chosen. The first two leave a profile file and a PDF in the report folder and the
// profile's path in the block, which is read back through a second block object. Catchers for
// messages, dialogs and opened documents have to be in place before the command that sets them
// off.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString NamesFileMissing = QStringLiteral("zenta_names.txt file was not found.");
// The order is part of the contract with the mail merge: these eleven names are the first record
// of the names file, and the fields of a patient's record follow in the same order.
const QStringList Header = {"Last Name", "First Name", "Middle Name", "Address", "City", "State",
                            "Zip", "ID", "DOB", "Age", "Sex"};

// A file that cannot be opened gives the same empty result as an empty file. Tests that compare
// with real content therefore fail on a missing file without a check of their own.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. If it cannot be opened, the check marks the test as failed but
// returns from this helper only, so the caller runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Where two byte strings first differ ("" when they are equal).
QString firstDifference(const QByteArray &got, const QByteArray &expected)
{
    // Gives a short place to look instead of a dump of thousands of bytes. "abc" against "abd" is
    // reported at byte 2; "abc" against "abcd" has no differing byte in common, so the sizes 3 and
    // 4 are reported.
    if (got == expected)
        return QString();
    for (qsizetype i = 0; i < qMin(got.size(), expected.size()); ++i)
        if (got.at(i) != expected.at(i))
            return QStringLiteral("first difference at byte %1").arg(i);
    // Reached only when one string is the beginning of the other, so the sizes are sure to differ.
    return QStringLiteral("%1 bytes written, %2 expected").arg(got.size()).arg(expected.size());
}

// A stand-in for the outside report program: notes how many arguments it
// got and each of them, one a line, in tabrix-call.txt beside itself.
QString writeStandInTabrix(const QString &path)
{
    // The program may belong in a folder that does not exist yet, such as "Report Tools".
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The notes go to a second file that is then renamed, so a test that waits for tabrix-call.txt
    // to appear never reads it half written. One argument "/a b/x.pdf" gives the lines "1" and "/a
    // b/x.pdf"; a path split at its blank would give "2" and three lines in all.
    return ztest::writeScript(path, QStringLiteral("out=\"$(dirname \"$0\")/tabrix-call.txt\"\n"
                                                   "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\""));
}

// The profile form made as the main view makes it (never shown), hosted by
// the fixture of the view with the console's block, on a test data folder.
struct Fixture
{
    // Members are built in this order and destroyed in reverse. The runtime therefore stands
    // before the data folder and the host are made, and the folder outlives the host that works on
    // it.
    ztest::IsolatedRuntime runtime;
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;
    ReportRequestBlock console;
    CFormProfile *form = nullptr; // a child of the host's window

    explicit Fixture(const QString &nameTemplate = QString())
        : folder(nameTemplate)
    {
        // The steps depend on each other: the form needs the host's window as parent, and the
        // block is attached to the host before Initialize hands that host to the form.
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        console.create(folder.path());
        host->block = &console;
        form = new CFormProfile;
        form->Create(host->window());
        form->Initialize(host.get());
    }

    // Each call opens the database anew. Callers use the result at once or keep it in a local
    // variable, so that it is gone before the form reads the same file.
    zdb::Database db() const { return zdb::Database::open(folder.path(), MainDatabase); }
    void storeKnownPatient(bool withInsurance = true) const
    {
        zdb::Database database = db();
        ztest::storeKnownPatient(database, withInsurance);
    }
    // An empty name gives the report folder itself, with a slash at its end; tests that list the
    // folder call it that way.
    QString reportFile(const QString &name) const { return QDir(folder.path()).filePath(QStringLiteral("PDFReport/") + name); }
    QString namesFile() const { return QDir(folder.path()).filePath(QStringLiteral("ZentaDocuments/zenta_names.txt")); }

    // The map yields its keys and its values in the same sorted order, so names and values still
    // pair up although the caller's order is lost.
    void addPatient(const QMap<QString, QString> &columns) const
    {
        zdb::Database database = db();
        database.addRow(QStringLiteral("PatientInformation"), columns.keys(),
                        QVariantList(columns.cbegin(), columns.cend()));
    }
    // Staff rows (ID, Title, Last Name, MI, First Name), read into the
    // view's list as its start-up reads them.
    void addStaff(const QList<QStringList> &rows) const
    {
        // Each row needs all five entries, in the order ID, title, last name, middle initial,
        // first name. The list is read again afterwards because the host was made before these
        // rows existed.
        zdb::Database database = db();
        for (const QStringList &r : rows)
            database.addRow(QStringLiteral("Employees"),
                            {QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"),
                             QStringLiteral("MI"), QStringLiteral("First Name")},
                            {r.at(0), r.at(1), r.at(2), r.at(3), r.at(4)});
        host->ReadStaff();
    }
    // What the report program finds in the block.
    QString blockProfilePath() const
    {
        // Opens the block separately and does not ask the console object, so a path that was never
        // stored where others can read it would be noticed. "<no block>" keeps a block that cannot
        // be opened apart from one whose path is empty.
        ReportRequestBlock reader;
        return reader.open() == ReportRequestBlock::Result::Ok ? reader.profilePath() : QStringLiteral("<no block>");
    }
};

// The names file as a word processor's mail merge reads it (Python's csv
// module, TAB dialect, no quoting): one list of fields per record.
QList<QStringList> mailMergeRecords(const QString &path)
{
    // The system's own Python is preferred; otherwise the one found through PATH is used.
    QProcess reader;
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                            : QStringLiteral("python3");
    // The script is located through ZENTA_SOURCE_DIR, so the test needs that variable in its
    // environment. The names file is the script's one argument.
    reader.start(python, {QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR"))
                              .filePath(QStringLiteral("tests/main/patients/read_names.py")),
                          path});
    // A script that fails or takes too long yields an empty list, which no expected table equals,
    // and its error output goes into the test log.
    if (!reader.waitForFinished(ztest::Patience) || reader.exitCode() != 0) {
        qWarning("%s", reader.readAllStandardError().constData());
        return {};
    }
    QList<QStringList> records;
    // The script prints a JSON array of arrays, so tabs and line ends inside a field would survive
    // the trip and show up in the comparison.
    for (const QJsonValue &record : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : record.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}

// Runs a command with the desktop's "open" of files caught: the files it
// opened (the documents, of those given, it handed over copies of).
QStringList filesOpenedBy(const std::function<void()> &command, const QStringList &documents = {})
{
    ztest::StandInOpener viewer;
    command();
    return viewer.documents(documents);
}

} // namespace

// Tests come in groups: profile file and PDF, the outside program, the names file, the labels.
// Each makes its own Fixture or data folder, so they do not depend on the order they run in.
class tst_FormProfile : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so that a ZENTA_LOGIN set in the calling environment does not
    // reach them.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // ---- profile file and PDF

    void profileFileOfAKnownPatient_data()
    {
        QTest::addColumn<bool>("withInsurance");
        QTest::newRow("with insurance") << true;
        QTest::newRow("without insurance") << false;
    }
    // Compares the profile file byte for byte with a stored reference, because another program
    // reads it by position. The identifier is passed in small letters on purpose: after the
    // look-up the form must hold the spelling stored in the database.
    void profileFileOfAKnownPatient()
    {
        QFETCH(bool, withInsurance);
        Fixture f;
        f.storeKnownPatient(withInsurance);
        // Set up before SetupID, so that messages from the look-up count as well as those from
        // writing.
        ztest::ScriptedMessages messages;

        // The view passes the identifier as chosen; the look-up ignores case.
        f.form->SetupID(QStringLiteral("sa000042"));
        QCOMPARE(f.form->m_strID, QStringLiteral("SA000042"));
        QCOMPARE(f.form->m_strDoctor, QString::fromUtf8("Dr. Ren\u00e9e Dupont"));
        QCOMPARE(ztest::DialogDriver(f.form).text(1009), QStringLiteral("Smith"));
        const QString pdf = f.form->WriteProfile();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(pdf, f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf")));

        // The reference describes the patient with insurance. For the other case its first 512 +
        // 256 * 28 = 7680 bytes are kept and the remaining 18432 are set to zero, so the file
        // keeps its full length of 26112 bytes whether or not there is insurance.
        QByteArray expected = readAll(ztest::knownPatientProfileFile());
        QCOMPARE(expected.size(), 26112);
        // Without insurance rows, everything from the primary block on is zero.
        if (!withInsurance)
            expected = expected.left(512 + 256 * 28) + QByteArray(26112 - (512 + 256 * 28), '\0');
        const QString profile = f.reportFile(QStringLiteral("Smith_Ann.zta"));
        const QString difference = firstDifference(readAll(profile), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(f.blockProfilePath(), profile);
    }

    // Reads the words back out of the finished PDF, so that text lost through a missing glyph or a
    // wrong encoding is noticed. The accented names and the office text check letters outside
    // ASCII.
    void profilePdfShowsThePatientAndTheOfficeText()
    {
        Fixture f;
        f.storeKnownPatient();
        // Stored as UTF-8 with CR LF line ends. Both lines are looked for separately below, so the
        // text must not end at the first line break.
        writeBytes(f.folder.filePath(QStringLiteral("ProfileText.txt")),
                   QString::fromUtf8("Consent: I accept the fees of Dr. M\u00fcller.\r\nSecond line of the office text.\r\n")
                       .toUtf8());
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        const QString pdf = f.form->WriteProfile();
        QCOMPARE(messages.texts(), QStringList());
        ZTEST_VERIFY_PDF(pdf, 1);
        const QString text = ztest::pdfText(pdf);
        for (const QString &shown : {QStringLiteral("Patient Profile"), QStringLiteral("SA000042"),
                                     QStringLiteral("Smith"), QStringLiteral("Ann"), QStringLiteral("Springfield"),
                                     QStringLiteral("07/04/1965"), QStringLiteral("123-45-6789"),
                                     QStringLiteral("Blue Shield"), QStringLiteral("Aetna"), QStringLiteral("GRP-12"),
                                     QString::fromUtf8("Dr. Ren\u00e9e Dupont"),
                                     QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")),
                                     QString::fromUtf8("Consent: I accept the fees of Dr. M\u00fcller."),
                                     QStringLiteral("Second line of the office text.")})
            QVERIFY2(text.contains(shown), qPrintable(shown));
        ztest::pdfPagePng(pdf, 1, QStringLiteral("patient_profile"));
    }

    // The office text has to be opened for reading only; asking for write access as well would
    // fail on this file and lose the text.
    void readOnlyProfileTextIsRead()
    {
        Fixture f;
        f.storeKnownPatient();
        const QString text = f.folder.filePath(QStringLiteral("ProfileText.txt"));
        writeBytes(text, QByteArray("Office text kept read-only.\r\n"));
        QVERIFY(QFile::setPermissions(text, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        const QString pdf = f.form->WriteProfile();
        // Write permission is given back before the first check, because a failed check leaves the
        // function at once and would leave the file read-only.
        QFile::setPermissions(text, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(ztest::pdfText(pdf).contains(QStringLiteral("Office text kept read-only.")));
    }

    // The office text is optional. Its absence is told once, and the PDF is still made with the
    // patient's own data, here shown by the insurance company's name.
    void missingProfileTextStillMakesThePdf()
    {
        Fixture f;
        f.storeKnownPatient();
        QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("ProfileText.txt"))));
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        const QString pdf = f.form->WriteProfile();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("ProfileText.txt file was not found.")});
        ZTEST_VERIFY_PDF(pdf, 1);
        QVERIFY(ztest::pdfText(pdf).contains(QStringLiteral("Blue Shield")));
    }

    // Writes both files, then deletes the patient on the patient screen and expects the files to
    // go along with the database record, since they hold the same personal data.
    void profileFilesGoWithTheDeletedPatient()
    {
        Fixture f;
        f.storeKnownPatient();
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        QVERIFY(!f.form->WriteProfile().isEmpty());
        // Both files are first shown to exist; otherwise their absence at the end would prove
        // nothing.
        const QStringList files{f.reportFile(QStringLiteral("Smith_Ann.zta")),
                                f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf"))};
        for (const QString &file : files)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));

        // The patient removed on the patient screen.
        f.host->currentPatientId = QStringLiteral("SA000042");
        // The identifier is set on the host beforehand, because the new screen takes its patient
        // from there.
        auto *patient = f.host->show(new CFormPatienInformation);
        // Deleting asks for a password in a modal dialog. The answer is registered before the
        // click, which does not return until that dialog is closed.
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(CDlgPassword::PasswordId, ztest::TestLogins::ErasePassword);
            d.click(1);
        });
        ztest::DialogDriver(patient).click(CFormPatienInformation::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        // Counts the rows in the database file itself, independent of what the screen shows.
        QCOMPARE(ztest::sqlite(f.folder.filePath(MainDatabase), QStringLiteral("SELECT COUNT(*) FROM PatientInformation")),
                 QStringLiteral("0"));
        for (const QString &file : files)
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    }

    // A name gives the files their names: they stay in the report folder
    // whatever the name holds, and the data folder's own blanks stay.
    // The data folder may be named in any script and have a long path: the
    // profile file is written all the same, and the report program finds
    // it through the block (from the data folder on, where the whole path
    // would not fit the block's field).
    void profileInAFolderOfAnyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Greek") << QStringLiteral("Praxis-Ωmega XXXXXX");
        QTest::newRow("Chinese") << QStringLiteral("d_数据 XXXXXX");
        // Built from letters of two and three bytes in UTF-8: 125 * 2 = 250 bytes for one folder
        // and 60 * 3 = 180 for the next. Each name stays under the usual limit of 255 bytes while
        // the path as a whole does not.
        QTest::newRow("path of about 400 bytes") << QStringLiteral("Ωmega XXXXXX/") + QString(125, QChar(0x03A9))
                                                        + QLatin1Char('/') + QString(60, QChar(0x6570))
                                                        + QStringLiteral("/Data XXXXXX");
    }
    // Follows the profile from the file to the block. It must be readable at its real place, and
    // the entry in the block must lead to that same file whichever form the entry has.
    void profileInAFolderOfAnyName()
    {
        QFETCH(QString, name);
        Fixture f(name);
        QVERIFY(f.folder.isValid());
        f.storeKnownPatient();
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        const QString pdf = f.form->WriteProfile();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(pdf, f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf")));
        ZTEST_VERIFY_PDF(pdf, 1);
        const QString profile = f.reportFile(QStringLiteral("Smith_Ann.zta"));
        zshared::ProfileFile record;
        QCOMPARE(zshared::ProfileFile::readFile(profile, &record), zshared::ProfileFile::ReadStatus::Ok);
        QCOMPARE(record.slot(zshared::ProfileFile::LastNameSlot), QStringLiteral("Smith"));
        const QString inBlock = f.blockProfilePath();
        // The limit counts UTF-8 bytes and not characters. Below 256 the block holds the whole
        // path; in the long case the two inner folders alone take 430 bytes, so the entry starts
        // at the report folder instead.
        QCOMPARE(inBlock, profile.toUtf8().size() < 256 ? profile : QStringLiteral("PDFReport/Smith_Ann.zta"));
        // filePath leaves an absolute path as it is and joins a relative one to the data folder,
        // so one expression resolves both forms. The file was read above, so this cannot be a
        // match of two empty results.
        QCOMPARE(QFileInfo(QDir(f.folder.path()).filePath(inBlock)).canonicalFilePath(),
                 QFileInfo(profile).canonicalFilePath());
    }

    void namesMakeFilesOnlyInTheReportFolder_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("pdfName");
        QTest::addColumn<QString>("profileName"); // empty: refused
        // The two files treat blanks differently. The PDF's name gets a hyphen for the first blank
        // only, so "Van Der Berg" becomes "Van-Der Berg"; the profile file keeps its blanks.
        QTest::newRow("one blank") << "Van Dyke" << "Van-Dyke_Ann_Profile.pdf" << "Van Dyke_Ann.zta";
        QTest::newRow("two blanks") << "Van Der Berg" << "Van-Der Berg_Ann_Profile.pdf" << "Van Der Berg_Ann.zta";
        // The record's name goes through the same file-name rule as the PDF's.
        QTest::newRow("path up") << "../../Escape" << "___.._Escape_Ann_Profile.pdf" << "___.._Escape_Ann.zta";
        // A backslash is replaced like a slash, although Linux would allow it inside a file name.
        QTest::newRow("backslash") << "O\\Brien" << "O_Brien_Ann_Profile.pdf" << "O_Brien_Ann.zta";
        QTest::newRow("path at the root") << "/etc" << "_etc_Ann_Profile.pdf" << "_etc_Ann.zta";
    }
    // A last name is free text and ends up in file names, so it must not choose a folder. For
    // "../../Escape" the leading dots and both slashes turn into underscores and the inner dots
    // stay, which gives "___.._Escape": one plain name in the report folder.
    void namesMakeFilesOnlyInTheReportFolder()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, pdfName);
        QFETCH(QString, profileName);
        Fixture f(QStringLiteral("Office Data XXXXXX"));
        // Makes sure the path really has a blank; without one, the check that the folder's own
        // blanks stay would test nothing.
        QVERIFY(f.folder.path().contains(QLatin1Char(' ')));
        f.addPatient({{"ID", "XA000001"}, {"LastName", lastName}, {"FirstName", "Ann"}});
        // An old path is put in the block first, so the check below shows that the command
        // replaced it.
        f.console.setProfilePath(QStringLiteral("/earlier/profile.zta"));
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("XA000001"));
        const QString pdf = f.form->WriteProfile();

        QCOMPARE(pdf, f.reportFile(pdfName));
        QStringList files{pdfName};
        if (profileName.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("Error in saving the patient profile for reporting")});
            QCOMPARE(f.blockProfilePath(), QString());
        } else {
            QCOMPARE(messages.texts(), QStringList());
            QCOMPARE(f.blockProfilePath(), f.reportFile(profileName));
            files << profileName;
        }
        files.sort();
        // Compares the whole folder, hidden files included, and not just the two names. A leftover
        // temporary file or a file under an unexpected name would fail here. The expected list is
        // sorted to match the listing by name.
        QCOMPARE(
            QDir(f.reportFile(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            files);
        ZTEST_VERIFY_PDF(pdf, 1);
    }

    // ---- the outside report program

    void reportProgramGetsThePdfPath_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("program"); // "@": the administrator's folder
        // The blanks in both the folder and the program's name show that the setting is taken as
        // one path and is not split into a program and its arguments.
        QTest::newRow("full path") << "@/Report Tools/tabrix run"
                                   << "@/Report Tools/tabrix run";
        // A bare name is looked for in the folder of the administrator's settings file.
        QTest::newRow("beside the settings") << "Tabrix"
                                             << "@/Tabrix";
    }
    // Starts a script in place of the report program and checks what reaches it: one argument on
    // the command line, and the rest through the block.
    void reportProgramGetsThePdfPath()
    {
        QFETCH(QString, setting);
        QFETCH(QString, program);
        Fixture f(QStringLiteral("Office Data XXXXXX"));
        f.storeKnownPatient();
        ztest::AdminSettingsFile admin;
        const QString folder = QFileInfo(admin.filePath()).absolutePath();
        // Puts the real folder in place of "@". The fetched value is a local copy, so changing it
        // does not touch the data row.
        admin.setValue(QLatin1String(zset::InstallSettings::KeyReportProgram),
                       setting.replace(QLatin1Char('@'), folder));
        const QString tabrix = writeStandInTabrix(program.replace(QLatin1Char('@'), folder));
        // Both values are left in the block as another report would leave them. The command must
        // empty the parameter, since the program would otherwise print with it, but must leave the
        // report name alone.
        f.console.setReportParameter(3, QStringLiteral("left from a schedule"));
        f.console.setReportName(QStringLiteral("Planner"));
        ztest::ScriptedMessages messages;

        f.form->SetupID(QStringLiteral("SA000042"));
        f.form->PrintWithTabrix();
        const QString call = QFileInfo(tabrix).dir().filePath(QStringLiteral("tabrix-call.txt"));
        // The program runs as a process of its own and may finish after PrintWithTabrix has
        // returned, so the test waits for its notes.
        ZENTA_TRY_VERIFY(QFile::exists(call));
        const QString pdf = f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf"));
        // One argument, the whole path with the folder's blank.
        QCOMPARE(QString::fromUtf8(readAll(call)), QStringLiteral("1\n") + pdf + QLatin1Char('\n'));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(f.blockProfilePath(), f.reportFile(QStringLiteral("Smith_Ann.zta")));
        QCOMPARE(f.console.reportParameter(3), QString());
        QCOMPARE(f.console.reportName(), QStringLiteral("Planner"));
    }

    // Pairs the setting with the answer of the desktop opener. An exit code of 3 is taken as
    // having no viewer. Where both the program and the viewer fail, two messages come, the
    // program's first.
    void withoutReportProgramTheViewerPrints_data()
    {
        QTest::addColumn<QString>("setting");      // "-": as the set-up leaves it
        QTest::addColumn<int>("answer");           // the desktop opener's exit code
        QTest::addColumn<QStringList>("messages");
        const QString missing = QStringLiteral("Tabrix application could not be found");
        const QString noViewer = QStringLiteral("PDF reader was not found. Please make sure it has beed installed.");
        QTest::newRow("new installation") << "-" << 0 << QStringList();
        QTest::newRow("none set") << "" << 0 << QStringList();
        QTest::newRow("none set, no viewer") << "" << 3 << QStringList{noViewer};
        QTest::newRow("set but missing") << "Tabrix" << 0 << QStringList{missing};
        QTest::newRow("set but missing, no viewer") << "Tabrix" << 3 << QStringList{missing, noViewer};
        // Every office account may write the data folder's Zenta.ini: a
        // program named there is not run; the viewer prints.
        QTest::newRow("named in the shared file") << "shared" << 0 << QStringList{QStringLiteral("not run")};
    }
    // In every row the PDF is handed to the desktop opener, whether or not a program was named.
    // The rows differ in which messages come with it.
    void withoutReportProgramTheViewerPrints()
    {
        QFETCH(QString, setting);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        Fixture f;
        f.storeKnownPatient();
        ztest::AdminSettingsFile admin;
        const QString key = QLatin1String(zset::InstallSettings::KeyReportProgram);
        QTemporaryDir programs;
        const QString ran = programs.filePath(QStringLiteral("ran"));
        if (setting == QLatin1String("shared")) {
            // The script would leave a file named "ran" behind, which is how the last check
            // notices if it was started.
            const QString program = ztest::writeScript(programs.filePath(QStringLiteral("tabrix")),
                                                       QStringLiteral("touch '%1'").arg(ran));
            // Written to the data folder's settings and not to the administrator's, which is the
            // whole difference between this case and a program that may run.
            zset::InstallSettings(f.folder.path()).setValue(key, program);
            // The text "not run" in the data row only holds the place; the real message names the
            // script's path, which is not known until the folder exists.
            messages = QStringList{admin.notRunMessage(program, key)};
        } else if (setting != QLatin1String("-")) {
            admin.setValue(key, setting);
        }
        ztest::ScriptedMessages boxes;
        ztest::StandInOpener viewer(answer);
        f.form->SetupID(QStringLiteral("SA000042"));
        f.form->PrintWithTabrix();
        const QString profile = f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf"));
        QCOMPARE(viewer.documents({profile}), QStringList{profile});
        // Waits for the messages to match, since the opener's exit code may arrive after the
        // command has returned.
        ZENTA_TRY_COMPARE(boxes.texts(), messages);
        QVERIFY(!QFile::exists(ran));
    }

    void longNameMakesItsProfile_data()
    {
        // With "_Ann_Profile.pdf" added, 240 letters make 256 characters, one more than the usual
        // limit of 255 for a file name. The accented letters take two bytes each, so they pass a
        // limit counted in bytes much earlier.
        QTest::addColumn<QString>("lastName");
        QTest::newRow("240 letters") << QString(240, QLatin1Char('W'));
        QTest::newRow("240 accented letters") << QString(240, QChar(0x00e9));
        QTest::newRow("two words") << QString(120, QLatin1Char('V')) + QLatin1Char(' ') + QString(119, QLatin1Char('D'));
    }
    // The database must keep the whole name while the files get a shorter one, and viewer and
    // report program must both still find them.
    void longNameMakesItsProfile()
    {
        QFETCH(QString, lastName);
        Fixture f;
        f.storeKnownPatient();
        // The statement has no condition because the known patient is the only one in the table.
        f.db().exec(QStringLiteral("UPDATE PatientInformation SET LastName = ?"), {lastName});
        ztest::ScriptedMessages messages;
        ztest::StandInOpener viewer;
        f.form->SetupID(QStringLiteral("SA000042"));
        f.form->PrintWithTabrix();
        // No message: the profile and its PDF were made under shortened
        // names, and the viewer shows the PDF.
        QCOMPARE(messages.texts(), QStringList());
        // How the name is shortened is left open, so the PDF is found by its ending; exactly one
        // must be there.
        const QStringList pdfs = QDir(f.reportFile(QString())).entryList({QStringLiteral("*_Profile.pdf")});
        QCOMPARE(pdfs.size(), 1);
        const QString pdf = f.reportFile(pdfs.first());
        // At least the first 100 characters must survive, so that staff can still recognise the
        // file.
        QVERIFY(pdfs.first().startsWith(lastName.left(100).replace(QLatin1Char(' '), QLatin1Char('-'))));
        QCOMPARE(viewer.documents({pdf}), QStringList{pdf});
        ZTEST_VERIFY_PDF(pdf, 1);
        QVERIFY(ztest::pdfText(pdf).contains(QStringLiteral("Patient Profile")));
        // The report program finds the profile file through the block.
        const QString profile = f.blockProfilePath();
        QVERIFY(profile.endsWith(QStringLiteral(".zta")));
        QVERIFY(profile.size() <= 255);
        QVERIFY(QFileInfo(profile).fileName().startsWith(lastName.left(100)));
        zshared::ProfileFile record;
        QCOMPARE(zshared::ProfileFile::readFile(profile, &record), zshared::ProfileFile::ReadStatus::Ok);
        // Shortening affects the file's name only. The record inside must still carry all 240
        // characters.
        QCOMPARE(record.slot(zshared::ProfileFile::LastNameSlot), lastName);
        // Nothing half-made is left beside them.
        QCOMPARE(ztest::writersTemporaryFiles(f.reportFile(QString())), QStringList());
    }

    // A profile file that cannot be saved for the report program is told
    // with why after its line; the PDF is made all the same and the block
    // names no profile file.
    void aProfileFileThatCannotBeSavedSaysWhy()
    {
        // The profile file and the PDF are written separately. A failure of the first must neither
        // prevent the second nor leave a path in the block that leads to no usable file.
        Fixture f;
        f.storeKnownPatient();
        // Something that is no file stands where the profile file goes.
        QVERIFY(QDir().mkpath(f.reportFile(QStringLiteral("Smith_Ann.zta/held"))));
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        // The PDF's path is still returned, so a caller can go on to print it.
        QCOMPARE(f.form->WriteProfile(), f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Error in saving the patient profile for reporting\n\n"
                                                              "\"%1\" is a folder, not a file.")
                                                   .arg(f.reportFile(QStringLiteral("Smith_Ann.zta")))});
        QCOMPARE(f.blockProfilePath(), QString());
        ZTEST_VERIFY_PDF(f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf")), 1);
    }

    // A profile whose PDF cannot be written: told as what stopped it.
    void failedPdfStartsNoReportProgram_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("told"); // %1 the PDF
        QTest::newRow("file's place taken")
            << QStringLiteral("held") << QStringLiteral("\"%1\" is a folder, not a file.");
        // The expected text is put together from the writer's own constant for the advice to make
        // room, so rewording that constant does not break this row.
        QTest::newRow("disk full") << QStringLiteral(
            "full") << QStringLiteral("The disk that holds \"%1\" is full.\n") + CPdfReport::MakeRoomMessage;
    }
    // Unlike a lost profile file, a lost PDF ends the command, because there is nothing to print.
    // Neither the report program nor the viewer may be tried.
    void failedPdfStartsNoReportProgram()
    {
        QFETCH(QString, why);
        QFETCH(QString, told);
        // Only the full-disk row needs a disk to be mounted; the other runs anywhere.
        if (why != QLatin1String("held"))
            ZTEST_WHERE_DISKS_MOUNT();
        Fixture f;
        f.storeKnownPatient();
        // No report program is installed: a start would be refused at once
        // and told ("Tabrix application could not be found").
        QVERIFY(zset::reportProgram(f.folder.path()).path.isEmpty());
        // Held outside the branch so that the disk stays full until the command has run and its
        // results are checked.
        std::unique_ptr<ztest::FullDisk> full;
        if (why == QLatin1String("held")) {
            // Something that is no file stands where the PDF goes.
            QVERIFY(QDir().mkpath(f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf/held"))));
        } else {
            // Made after the Fixture, because it takes the place of the report folder inside the
            // fixture's data folder.
            full = std::make_unique<ztest::FullDisk>(f.reportFile(QString()));
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            QVERIFY(full->fill());
        }
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        // Without a report program the viewer would be the next choice, so an empty list shows
        // that the command stopped before this step too.
        const QStringList opened = filesOpenedBy([&] { f.form->PrintWithTabrix(); });
        // One box, the routine's line and the writer's words (on a full disk
        // the profile file found no room either: the same one failure), and
        // the report program was never tried.
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, QStringLiteral("Unhandle exceptions"));
        QCOMPARE(said.cause, told.arg(f.reportFile(QStringLiteral("Smith_Ann_Profile.pdf"))));
        QCOMPARE(opened, QStringList());
    }

    // ---- mail-merge names file

    void namesFileBytes()
    {
        // Pins the exact bytes, because a word processor reads this file. An earlier and longer
        // content is put there first: without truncation, its tail would follow the new records.
        Fixture f;
        f.addPatient({{"ID", "MA000001"}, {"LastName", QString::fromUtf8("M\u00fcller")}, {"FirstName", "Ann"},
                      {"MI", ""}, {"HomeAddress", "12 Oak Street\r\nApt 4"}, {"HomeAddressState", "IL"},
                      {"HomeAddressZipCode", "62704"}, {"DateofBirth", "07/04/1965"}, {"Age", "60"},
                      {"Sex", "Female"}});
        // What an earlier export left, longer than the new content.
        writeBytes(f.namesFile(), QByteArray(500, 'x'));
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("MA000001"));
        QVERIFY(f.form->WriteNamesFile());
        QCOMPARE(messages.texts(), QStringList());
        // The umlaut is the single byte FC and not a UTF-8 pair. Empty and absent fields become
        // one blank, and the CR LF in the address becomes two blanks, which keeps the record on
        // one line with eleven fields.
        QCOMPARE(readAll(f.namesFile()),
                 QByteArray("Last Name\tFirst Name\tMiddle Name\tAddress\tCity\tState\tZip\tID\tDOB\tAge\tSex\r\n"
                            "M\xfcller\tAnn\t \t12 Oak Street  Apt 4\t \tIL\t62704\tMA000001\t07/04/1965\t60\tFemale\r\n"));
    }

    // Reads the file with a real tab-separated reader, which has no quoting to fall back on. A tab
    // or line break left inside a field would shift the columns or split the record.
    void namesFileReadsBackAsTheMailMergeTable()
    {
        Fixture f;
        f.addPatient({{"ID", "SA000001"}, {"LastName", "Smith"}, {"FirstName", "Ann"}, {"MI", "J"},
                      {"HomeAddress", "1 Elm Road"}, {"HomeAddressCity", "Springfield"}, {"HomeAddressState", "IL"},
                      {"HomeAddressZipCode", "62704"}, {"DateofBirth", "07/04/1965"}, {"Age", "60"}, {"Sex", "Female"}});
        // Separators and line breaks typed into the fields, an apostrophe,
        // and the empty fields.
        f.addPatient({{"ID", "OM000002"}, {"LastName", "O'Neil"}, {"FirstName", "Mary\tLou"}, {"MI", ""},
                      {"HomeAddress", "1 Main St\nSuite 5\r"}, {"HomeAddressCity", "Boston\t"},
                      {"HomeAddressState", "MA"}, {"HomeAddressZipCode", "02134"}});
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000001"));
        QVERIFY(f.form->WriteNamesFile());
        QCOMPARE(mailMergeRecords(f.namesFile()),
                 (QList<QStringList>{Header, {"Smith", "Ann", "J", "1 Elm Road", "Springfield", "IL", "62704",
                                              "SA000001", "07/04/1965", "60", "Female"}}));
        // The next export replaces the first.
        f.form->SetupID(QStringLiteral("OM000002"));
        QVERIFY(f.form->WriteNamesFile());
        // Every separator has become one blank: "Mary\tLou" reads "Mary Lou", and the trailing
        // "\r" and "\t" show as blanks at the end. The fields never filled in hold a blank, and
        // the first patient is gone.
        QCOMPARE(mailMergeRecords(f.namesFile()),
                 (QList<QStringList>{Header, {"O'Neil", "Mary Lou", " ", "1 Main St Suite 5 ", "Boston ", "MA",
                                              "02134", "OM000002", " ", " ", " "}}));
        QCOMPARE(messages.texts(), QStringList());
    }

    // Told with why after the line: none there, or held by another program.
    void namesFileThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cause"); // %1 the names file where the program looks for it
        QTest::newRow("missing") << "missing" << QStringLiteral("There is no file \"%1\".");
        QTest::newRow("held by a word processor")
            << "held" << QStringLiteral("Another program or workstation is using \"%1\".");
        QTest::newRow("no documents folder") << "no folder" << QStringLiteral("There is no file \"%1\".");
    }
    // The names file is only ever rewritten and not created here, so a missing one is an error to
    // be told. WriteNamesFile must return false and change nothing on the disk.
    void namesFileThatCannotBeOpened()
    {
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        Fixture f;
        f.addPatient({{"ID", "SA000001"}, {"LastName", "Smith"}, {"FirstName", "Ann"}});
        // Declared outside the branches so that the file stays held until the end of the test.
        zos::ExclusiveFile holder;
        if (situation == QLatin1String("missing"))
            QVERIFY(QFile::remove(f.namesFile()));
        else if (situation == QLatin1String("held"))
            QCOMPARE(holder.open(f.namesFile()), zos::ExclusiveFile::Status::Ok);
        else
            QVERIFY(QDir(QFileInfo(f.namesFile()).absolutePath()).removeRecursively());
        // Read after the situation is set up. Where the file is gone, this is empty and must still
        // be empty afterwards.
        const QByteArray before = readAll(f.namesFile());
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000001"));
        QVERIFY(!f.form->WriteNamesFile());
        // Without the documents folder the message names a file directly in the data folder, since
        // that is where the program looks for it in this case.
        QCOMPARE(messages.texts(),
                 QStringList{NamesFileMissing + QStringLiteral("\n\n")
                             + cause.arg(situation == QLatin1String("no folder")
                                             ? f.folder.filePath(QStringLiteral("zenta_names.txt"))
                                             : f.namesFile())});
        QCOMPARE(readAll(f.namesFile()), before);
        // Nothing was made in its place.
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("zenta_names.txt"))));
    }

    // Checks a new data folder before any patient is exported: the names file has its header line
    // alone, and the letters already refer to its columns.
    void setUpMakesTheNamesFileAndItsTemplates()
    {
        ztest::TestDataFolder folder;
        const QDir documents(folder.filePath(QStringLiteral("ZentaDocuments")));
        QCOMPARE(readAll(documents.filePath(QStringLiteral("zenta_names.txt"))),
                 QByteArray("Last Name\tFirst Name\tMiddle Name\tAddress\tCity\tState\tZip\tID\tDOB\tAge\tSex\r\n"));
        // The data source the templates merge from, an OpenDocument package.
        const QByteArray source = readAll(documents.filePath(QStringLiteral("zenta_names.odb")));
        QVERIFY(source.startsWith(ztext::bytesOf("PK\x03\x04")));
        // An OpenDocument package starts with an uncompressed entry naming its type. The fixed
        // part of a ZIP entry's header takes 30 bytes, then come the 8 letters of "mimetype" and
        // the 39 of the type itself, so the text can be read without unpacking.
        QCOMPARE(source.mid(30, 8 + 39), QByteArray("mimetypeapplication/vnd.oasis.opendocument.base"));
        const QStringList letters = documents.entryList({QStringLiteral("*.fodt")});
        QCOMPARE(letters.size(), 3);
        for (const QString &letter : letters) {
            const QByteArray text = readAll(documents.filePath(letter));
            QVERIFY2(text.contains("office:mimetype=\"application/vnd.oasis.opendocument.text\""), qPrintable(letter));
            // The column names have to be spelled as in the header of the names file, or the merge
            // would find no field to fill in.
            for (const QString &column : {QStringLiteral("First Name"), QStringLiteral("Last Name"),
                                          QStringLiteral("Address"), QStringLiteral("Zip")})
                QVERIFY2(text.contains("text:column-name=\"" + column.toUtf8() + "\""), qPrintable(letter));
            QVERIFY2(text.contains("zenta_names.odb\""), qPrintable(letter));
        }
    }

    // Converts the letters with the real word processor, which shows more than their text does:
    // that the files are well formed and can be laid out. Skipped where it is not installed.
    void templatesOpenInTheWordProcessor()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            QSKIP("no word processor (LibreOffice) is installed");
        ztest::TestDataFolder folder;
        QTemporaryDir out;
        const QDir documents(folder.filePath(QStringLiteral("ZentaDocuments")));
        const QStringList letters = documents.entryList({QStringLiteral("*.fodt")});
        // A profile folder of its own keeps the conversion apart from the user's settings and from
        // a copy that is already running. All letters go to one process, since each start is slow.
        QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                              QStringLiteral("--outdir"), out.path()};
        for (const QString &letter : letters)
            arguments << documents.filePath(letter);
        QProcess writer;
        writer.start(office, arguments);
        QVERIFY(ztest::waitForEnd(writer));
        for (const QString &letter : letters) {
            // The converter names its output after the input, with only the last suffix exchanged.
            const QString pdf = out.filePath(QFileInfo(letter).completeBaseName() + QStringLiteral(".pdf"));
            ZTEST_VERIFY_PDF(pdf, 1);
            const QString text = ztest::pdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("Dear")) && text.contains(QStringLiteral("Patient ID:")),
                     qPrintable(letter + QLatin1Char('\n') + text));
        }
    }

    // ---- labels

    void labelsStandOnTheirGrid()
    {
        // Follows the label command from the dialog for the surgery date to the position of the
        // words on the sheet.
        Fixture f;
        f.storeKnownPatient();
        // The blanks at the end must not keep the stored doctor from being found in the list and
        // chosen in advance.
        f.db().exec(QStringLiteral("UPDATE PatientInformation SET Doctor = 'Jones, Robert A  '"));
        // The title must be Doctor or Surgeon as a whole, in any case: "DOCTOR" is taken, "Surgeon
        // General" is not, and neither is "Doctor " with a blank behind it. Three of the six are
        // therefore listed.
        f.addStaff({{"E1", "Doctor", "Jones", "A", "Robert"},
                    {"E2", "Anesthesiologist", "Gasser", "", "Ann"},
                    {"E3", "DOCTOR", "Brown", "", "Lisa"},
                    {"E4", "Doctor ", "Trail", "", "Tom"},
                    {"E5", "Surgeon", "Avery", "K", "Sam"},
                    {"E6", "Surgeon General", "Long", "", "Lee"}});
        // Collected inside the dialog but compared after it, so that a failed comparison cannot
        // leave the dialog open.
        QStringList listed;
        QString preselected;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver driver(dialog);
            auto *doctors = driver.as<zui::PvComboBox>(CDlgSurgeryDate::IDC_DOCTOR);
            for (int i = 0; i < doctors->count(); ++i)
                listed << doctors->itemText(i);
            preselected = doctors->text();
            // Only the digits are typed; the field supplies the slashes, and the form ends up with
            // "03/15/2031".
            driver.type(CDlgSurgeryDate::IDC_DATE, QStringLiteral("03152031"));
            ztest::saveScreenshot(dialog, QStringLiteral("surgery_date_dialog"));
            driver.click(1);
        });
        ztest::ScriptedMessages messages;
        f.form->SetupID(QStringLiteral("SA000042"));
        const QString pdf = f.reportFile(QStringLiteral("SA000042_Label.pdf"));
        const QStringList opened = filesOpenedBy([&] { f.form->PrintLabel(); }, {pdf});

        QCOMPARE(listed, (QStringList{"Jones, Robert A", "Brown, Lisa", "Avery, Sam K"}));
        QCOMPARE(preselected, QStringLiteral("Jones, Robert A"));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(opened, QStringList{pdf});
        QCOMPARE(f.form->m_strSurgeryDate, QStringLiteral("03/15/2031"));
        ZTEST_VERIFY_PDF(pdf, 1);

        const QList<ztest::PdfWord> words = ztest::pdfWords(pdf);
        // Ten rows and three columns make the 30 labels of a sheet. The distances between rows are
        // uneven, so the references are listed and not computed.
        const int rows[] = {785, 710, 645, 570, 495, 425, 350, 280, 210, 135};
        for (const int reference : rows) {
            for (const int x0 : {20, 220, 420}) {
                const int y0 = reference - 50;
                const auto at = [&](const char *word, int x, int y) {
                    return ztest::pdfWordAt(words, QLatin1String(word), x, y);
                };
                // On the first label the name starts at 20, 735, the identifier at 130, 735, the
                // age at 120, 725 and the sex at 143, 725.
                QVERIFY2(at("Smith,", x0, y0) && at("SA000042", x0 + 110, y0) && at("DOB:", x0, y0 - 10)
                             && at("60", x0 + 100, y0 - 10) && at("Female", x0 + 123, y0 - 10)
                             && at("DOS:", x0, y0 - 20) && at("Doctor:", x0, y0 - 30),
                         qPrintable(QStringLiteral("label at %1, %2").arg(x0).arg(y0)));
            }
        }
        // The check above shows that each place is filled. Counting exactly 30 of each word shows
        // in addition that nothing is printed twice or outside the grid.
        for (const char *word : {"Smith,", "Ann", "J.", "07/04/1965", "03/15/2031", "Jones,", "Robert"})
            QCOMPARE(ztest::pdfFind(words, QLatin1String(word)).size(), 30);
    }

    // The stored doctor has no match among the staff, so OK must be refused. The dialog stays
    // open, and cancelling it must make no label file.
    void surgeryDateDialogWantsADoctor()
    {
        Fixture f;
        f.storeKnownPatient();
        f.addStaff({{"E1", "Doctor", "Jones", "", "Robert"}});
        ztest::ScriptedMessages messages;
        bool stayedOpen = false;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver driver(dialog);
            // The profile's doctor is not on the staff: nothing is chosen.
            QCOMPARE(driver.as<zui::PvComboBox>(CDlgSurgeryDate::IDC_DOCTOR)->text(), QString());
            driver.click(1);
            // Noted between the two clicks, because the second one closes the dialog whatever the
            // first one did.
            stayedOpen = dialog->isVisible();
            driver.click(2);
        });
        f.form->SetupID(QStringLiteral("SA000042"));
        f.form->PrintLabel();
        QVERIFY(stayedOpen);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please select a doctor name")});
        QVERIFY(!QFile::exists(f.reportFile(QStringLiteral("SA000042_Label.pdf"))));
    }

    // Staff titled otherwise ("Dr.") are no doctors or surgeons: the empty
    // list says which titles it takes, and so does OK without a doctor.
    void surgeryDateDialogNamesTheTitlesItTakes()
    {
        Fixture f;
        f.storeKnownPatient();
        f.addStaff({{"E1", "Dr.", "Jones", "", "Robert"}});
        ztest::ScriptedMessages messages;
        QString placeholder;
        bool empty = false;
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver driver(dialog);
            auto *doctors = driver.as<zui::PvComboBox>(CDlgSurgeryDate::IDC_DOCTOR);
            // Noted here and checked after the dialog has closed, so that the clicks below take
            // place in any case.
            empty = doctors->count() == 0;
            // A list chosen from, not typed into: the box shows its own.
            placeholder = doctors->comboBox()->placeholderText();
            ztest::saveScreenshot(dialog, QStringLiteral("surgery_date_no_doctors"));
            driver.click(1);
            driver.click(2);
        });
        f.form->SetupID(QStringLiteral("SA000042"));
        f.form->PrintLabel();
        QVERIFY(empty);
        QCOMPARE(placeholder, QStringLiteral("(no staff titled Doctor or Surgeon)"));
        QCOMPARE(messages.count(), 1);
        // With doctors on the staff the message ends after its first line, as the test before
        // shows. With an empty list an explanation follows, and only its beginning is compared.
        QVERIFY2(messages.lastText().startsWith(QLatin1String("Please select a doctor name\n\nThe doctor list shows "
                                                              "the staff whose title is Doctor or Surgeon")),
                 qPrintable(messages.lastText()));
    }

    // The label file is finished before the viewer is tried. A viewer that cannot be started is
    // told once and the file stays, so it can still be opened by hand.
    void labelWithoutViewerIsTold()
    {
        Fixture f;
        f.storeKnownPatient();
        // The doctor is set to one on the staff, so the dialog has a choice in advance and OK is
        // accepted.
        f.db().exec(QStringLiteral("UPDATE PatientInformation SET Doctor = 'Jones, Robert'"));
        f.addStaff({{"E1", "Doctor", "Jones", "", "Robert"}});
        ztest::whenModal([&](QWidget *dialog) {
            ztest::DialogDriver driver(dialog);
            driver.type(CDlgSurgeryDate::IDC_DATE, QStringLiteral("03152031"));
            driver.click(1);
        });
        ztest::ScriptedMessages messages;
        // Answers with exit code 3, which the command reports as a missing PDF reader. The
        // document still reaches the opener, as the next check shows.
        ztest::StandInOpener noViewer(3);
        f.form->SetupID(QStringLiteral("SA000042"));
        f.form->PrintLabel();
        const QString pdf = f.reportFile(QStringLiteral("SA000042_Label.pdf"));
        QCOMPARE(noViewer.documents({pdf}), QStringList{pdf});
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("PDF reader was not found. Please make sure it has beed installed.")});
        ZTEST_VERIFY_PDF(pdf, 1);
    }
};

ZENTA_TEST_MAIN(tst_FormProfile)
#include "tst_formprofile.moc"
