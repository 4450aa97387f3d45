// The state ambulatory-surgery abstract as an office fills it in: the
// patient's values, the entered codes, the checks, the abstract line
// appended to the chosen file (byte for byte against a golden file made
// from the state's layout), the code lists' set-up and the help document.

#include "main/office/CFormMIRCal.h"
#include "main/office/MIRCalAbstractRecord.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Form = CFormMIRCal;
using Record = MIRCalAbstractRecord;

namespace {

// File name of the office database inside the data folder. The set-up writes to it directly, and
// so does the one test that changes an identifier while the form is open.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

// A file that cannot be opened reads as an empty array, so a missing golden file or abstract shows
// up as a wrong size in the caller's comparison and not as a crash.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An empty file, as the office keeps for its abstracts.
void emptyFile(const QString &path)
{
    // WriteOnly cuts an existing file to nothing, and the handle closes as the function returns,
    // so the form finds the file closed. A failing QVERIFY leaves this helper alone; the calling
    // test runs on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QString goldenPath(const QString &name)
{
    // Needs ZENTA_SOURCE_DIR in the environment. Without it the path is taken from the working
    // directory, and a file not found there reads as empty, which the caller's size check catches.
    return QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tests/main/office/golden/") + name);
}

// Answers the next file dialog: the file's path typed into its name field
// and Return, or Cancel when the path is empty.
void answerFileDialog(const QString &path, QString *title = nullptr)
{
    // Must be called before the click that opens the dialog, since that click does not return
    // until the dialog is closed. One call answers one dialog, so a test that saves twice calls it
    // twice. The title pointer is written while the dialog is up and has to outlive the click.
    ztest::whenModal([path, title](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        if (title)
            *title = files->windowTitle();
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        // The name field is found by its object name in Qt's own file dialog, so the path can be
        // given without walking through folders. A native dialog would have no such child, and the
        // check below would fail.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Pasted whole, as the name field's completion would change a
        // path typed key by key.
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// The form, counting the times it asked for the file; without the real
// dialog it answers as a Cancel would.
class CountingForm : public CFormMIRCal
{
public:
    // Counts each call of ChooseFile, cancelled ones included, so zero proves that Save stopped
    // before it came to the file.
    int fileQuestions = 0;
    bool realDialog = true;

protected:
    QString ChooseFile(const QString &remembered) override
    {
        // Counted before the dialog opens, so the number is right whatever the answer is. With
        // realDialog off, the empty path stands for Cancel and no modal window waits for someone
        // to close it.
        ++fileQuestions;
        return realDialog ? CFormMIRCal::ChooseFile(remembered) : QString();
    }
};

// An office's data folder with its code lists, its identifiers and
// patients, and the abstract form shown for one of them.
struct Office
{
    // The host is declared last and so destroyed first: the form is gone before the chosen files
    // and the data folder it works on are removed.
    ztest::TestDataFolder folder;
    QTemporaryDir files;
    std::unique_ptr<ztest::FormHostFixture> host;

    Office()
    {
        // The lists hold codes that are longer than their fields in the abstract: "123.4567" has
        // eight characters for seven places and "123456" six for five. Saving them shows the cut
        // in the written bytes.
        zdb::Database db = zdb::Database::open(folder.path(), MainDatabase);
        const QStringList code{QStringLiteral("Code"), QStringLiteral("Description")};
        for (const char *c : {"812.0", "724.2", "123.4567", "V45.89"})
            db.addRow(QStringLiteral("Diagnosis"), code, {QLatin1String(c), QStringLiteral("a diagnosis")});
        for (const char *c : {"15780", "123456", "69990"})
            db.addRow(QStringLiteral("Procedures"), code, {QLatin1String(c), QStringLiteral("a procedure")});
        for (const char *c : {"E885.9", "E917"})
            db.addRow(QStringLiteral("ECodes"), code, {QLatin1String(c), QStringLiteral("a cause")});
        // The UPDATE has no WHERE and adds nothing, so it counts on the data folder's MIRCal table
        // already having its row. Without that row the identifiers would stay unset and the tests
        // that read F12345 would fail.
        db.exec(QStringLiteral("UPDATE MIRCal SET FacilityID = 'F12345', AbstractRecordNumber = 'AR0000000042', "
                               "NationalID = '1234567890'"));
        addPatient(QStringLiteral("DM000007"), QStringLiteral("123-45-6789"), QStringLiteral("01/05/2007"),
                   QStringLiteral("FEMALE"), QStringLiteral("62704"));
    }

    // The values come as QVariant so that a row can hold a null, which the form has to show as a
    // default. Name and first name are the same for all patients, as no test here looks at them.
    void addPatient(const QString &id, const QVariant &ssn, const QVariant &birth, const QVariant &sex,
                    const QVariant &zip) const
    {
        zdb::Database::open(folder.path(), MainDatabase)
            .addRow(QStringLiteral("PatientInformation"),
                    {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                     QStringLiteral("SocialSecurityNumber"), QStringLiteral("DateofBirth"), QStringLiteral("Sex"),
                     QStringLiteral("HomeAddressZipCode")},
                    {id, QStringLiteral("Doe"), QStringLiteral("Mary"), ssn, birth, sex, zip});
    }

    Form *start(const QString &patientId = QStringLiteral("DM000007"))
    {
        // The patient is set on the host before the form is shown, because the tests expect the
        // values, or the message about an unknown ID, as soon as start returns. A test that checks
        // those messages creates its ScriptedMessages first.
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        host->currentPatientId = patientId;
        return host->show(new CountingForm, QRect(5, 0, 650, 475));
    }
    // The cast holds because start puts a CountingForm into the host. Before start there is no
    // host, so neither this nor driver may be called.
    CountingForm *form() const { return static_cast<CountingForm *>(host->form()); }
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form()); }
    QString file(const QString &name) const { return files.filePath(name); }
};

CMultiColumnCombo *combo(Form *form, int id)
{
    // The missing-value test also asks with ids of plain boxes and takes a null result to mean
    // that the control is no combo.
    return zui::control<CMultiColumnCombo>(form, id);
}

// Picks an entry of a code combo as a person does: types the code, the
// list drops with the first match picked, Return takes it.
void chooseCode(Form *form, int id, const QString &code)
{
    CMultiColumnCombo *c = combo(form, id);
    c->lineEdit()->setFocus(Qt::MouseFocusReason);
    // Selecting what is there lets the typed code replace it; otherwise the keys would be added to
    // the old text and match no entry.
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), code);
    // Looked up after the typing, as it is the typing that drops the list. While the list is open
    // it is the window that takes Return; if none is open, Return goes to the edit field.
    QWidget *popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : c->lineEdit(), Qt::Key_Return);
    QCOMPARE(c->GetWindowText(), code);
    // The offscreen platform leaves the closed list as the active window.
    form->window()->activateWindow();
    // The form has to be active again before the next control gets its keys, so the helper waits
    // here and calls can follow one another directly.
    QVERIFY(ztest::waitForActive(form->window()));
}

// Fills in what the office enters for the known patient's surgery.
void fillSurgery(const Office &office)
{
    // Leaves gaps on purpose: diagnosis row 2 and E-code row 1 stay empty, and one procedure goes
    // into row 20, the last the record has. A save that moved codes up to close the gaps would
    // differ from the golden file.
    Form *form = office.form();
    const ztest::DialogDriver d = office.driver();
    d.editCell(Form::IDC_DIAGNOSIS, 0, 0, QStringLiteral("123.4567"));
    d.editCell(Form::IDC_DIAGNOSIS, 1, 0, QStringLiteral("724.2"));
    d.editCell(Form::IDC_DIAGNOSIS, 3, 0, QStringLiteral("812.0"));
    d.editCell(Form::IDC_ECODES, 0, 0, QStringLiteral("E885.9"));
    d.editCell(Form::IDC_ECODES, 2, 0, QStringLiteral("E917"));
    d.editCell(Form::IDC_PROCEDURES, 0, 0, QStringLiteral("123456"));
    d.editCell(Form::IDC_PROCEDURES, 1, 0, QStringLiteral("15780"));
    d.editCell(Form::IDC_PROCEDURES, 20, 0, QStringLiteral("69990"));
    d.click(Form::IDC_SERVICE_DATE);
    d.type(Form::IDC_SERVICE_DATE, QStringLiteral("03/12/2024"));
    chooseCode(form, Form::IDC_RACE, QStringLiteral("R5"));
    chooseCode(form, Form::IDC_ETHNICITY, QStringLiteral("E2"));
    chooseCode(form, Form::IDC_DISPOSITION, QStringLiteral("01"));
    chooseCode(form, Form::IDC_PAYMENT, QStringLiteral("BL"));
}

} // namespace

// The first two tests work on the record alone. The others each build their own Office, with its
// own data folder, so nothing saved in one is seen by the next. Within a test the order is the
// same throughout: start the form, prepare the answer to any coming dialog, click, then compare
// messages, boxes and file bytes. Messages are compared as whole lists where possible, so an extra
// one fails too.
class tst_MIRCal : public QObject
{
    Q_OBJECT

private slots:
    // ---- the record's layout

    void centuryDates_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        // Month comes before day: 01/05/2007 is the fifth of January and is written 20070105. The
        // three spellings of that date must give the same eight digits.
        QTest::newRow("as a date box shows it") << "01/05/2007"
                                                << "20070105";
        QTest::newRow("without leading zeros") << "1/5/2007"
                                               << "20070105";
        QTest::newRow("as stored") << "2007-01-05"
                                   << "20070105";
        // No date gives an empty text, not zeros. Filling the field with blanks is left to the
        // record.
        QTest::newRow("empty") << ""
                               << "";
    }
    void centuryDates()
    {
        QFETCH(QString, shown);
        QFETCH(QString, written);
        QCOMPARE(Record::centuryDate(shown), written);
    }

    void fieldsAreCutAndFilled()
    {
        Record record;
        // A record has its full length and its line end before anything is set, so fields are
        // overwritten in place and the length must be the same after the changes below.
        QCOMPARE(record.bytes().size(), Record::RecordSize);
        QCOMPARE(record.bytes().right(2), QByteArray("\r\n"));
        record.setCode(Record::Diagnoses, 0, QStringLiteral("123.4567"));
        record.setCode(Record::Procedures, 0, QStringLiteral("123456"));
        record.setCode(Record::Procedures, 21, QStringLiteral("99999")); // no such row: nothing
        record.setField(Record::ZipCode, QStringLiteral("9"));
        // Codes are cut at the right to the width of their field: seven characters of "123.4567"
        // leave "123.456", and five of "123456" leave "12345".
        QCOMPARE(record.code(Record::Diagnoses, 0), QStringLiteral("123.456"));
        QCOMPARE(record.code(Record::Procedures, 0), QStringLiteral("12345"));
        // A short value stands at the left and is filled with blanks, here one digit and four
        // blanks for the five places of the zip code.
        QCOMPARE(record.field(Record::ZipCode), QStringLiteral("9    "));
        QCOMPARE(record.bytes().size(), Record::RecordSize);
        // Procedures start at byte 267 with five bytes each, so the 21 rows end before 267 + 21 *
        // 5 = 372. A row 21 would have been written right here; ten blanks and the line end show
        // that it was dropped and did not spill over.
        QCOMPARE(record.bytes().mid(372, 12), QByteArray("          \r\n"));
    }

    // ---- the patient's values

    void patientValues_data()
    {
        QTest::addColumn<QVariant>("ssn");
        QTest::addColumn<QVariant>("sex");
        QTest::addColumn<QVariant>("zip");
        QTest::addColumn<QString>("shownSsn");
        QTest::addColumn<QString>("sexCode");
        QTest::addColumn<QString>("shownZip");
        QTest::newRow("dashes") << QVariant("123-45-6789") << QVariant("FEMALE") << QVariant("62704") << "123-45-6789"
                                << "F"
                                << "62704";
        // Text without a digit counts as no number and gives the default 000-00-0001, a null zip
        // code gives 99999, and the sex is matched whatever its case.
        QTest::newRow("no digits") << QVariant("n/a") << QVariant("male") << QVariant() << "000-00-0001"
                                   << "M"
                                   << "99999";
        // Of more than nine digits the first nine are kept: 123456789012 is shown as 123-45-6789.
        // A sex that is neither word becomes U.
        QTest::newRow("twelve digits") << QVariant("123456789012") << QVariant("X") << QVariant("10001")
                                       << "123-45-6789"
                                       << "U"
                                       << "10001";
        // A sex that was not recorded leaves the box empty. It must not become U, which is for a
        // value that is there but not known.
        QTest::newRow("no values") << QVariant() << QVariant() << QVariant() << "000-00-0001"
                                   << ""
                                   << "99999";
    }
    void patientValues()
    {
        QFETCH(QVariant, ssn);
        QFETCH(QVariant, sex);
        QFETCH(QVariant, zip);
        QFETCH(QString, shownSsn);
        QFETCH(QString, sexCode);
        QFETCH(QString, shownZip);
        Office office;
        // Added before the form starts, so that the form can find it. The birth date is given
        // without leading zeros, and the box must show it as 07/04/1965.
        office.addPatient(QStringLiteral("PX000001"), ssn, QStringLiteral("7/4/1965"), sex, zip);
        ztest::ScriptedMessages messages;
        Form *form = office.start(QStringLiteral("PX000001"));
        const ztest::DialogDriver d = office.driver();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(d.text(Form::IDC_SSN), shownSsn);
        QCOMPARE(d.text(Form::IDC_ZIPCODE), shownZip);
        QCOMPARE(d.text(Form::IDC_DOB), QStringLiteral("07/04/1965"));
        QCOMPARE(combo(form, Form::IDC_SEX)->GetWindowText(), sexCode);
        QCOMPARE(combo(form, Form::IDC_RACE)->GetWindowText(), QString());
        // The office's identifiers are there from the start.
        QCOMPARE(d.text(Form::IDC_FACILITY_ID), QStringLiteral("F12345"));
        QCOMPARE(d.text(Form::IDC_NATIONAL_ID), QStringLiteral("1234567890"));
    }

    void unknownPatientKeepsTheDefaults()
    {
        Office office;
        // In place before the form starts, since the message comes while the form loads its
        // patient.
        ztest::ScriptedMessages messages;
        office.start(QStringLiteral("ZZ999999"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("ID not found")});
        QCOMPARE(office.driver().text(Form::IDC_ZIPCODE), QStringLiteral("99999"));
        QCOMPARE(office.driver().text(Form::IDC_SSN), QStringLiteral("000-00-0001"));
    }

    // ---- saving

    void savedRecordMatchesTheGoldenFile()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        fillSurgery(office);
        ztest::saveScreenshot(office.host->window(), QStringLiteral("mircal"));
        const QString path = office.file(QStringLiteral("abstracts.txt"));
        emptyFile(path);
        QString title;
        // Set up ahead of the click, which runs the whole dialog before it returns; by then the
        // title has been filled in.
        answerFileDialog(path, &title);
        office.driver().click(Form::IDC_SAVE);
        // A save that worked says nothing, so the empty list is the sign of success here.
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(title, QStringLiteral("Save MIRCal file"));
        QCOMPARE(office.form()->rememberedPath(), path);

        const QByteArray written = readAll(path);
        // The file was empty, so it now holds exactly one record, and the offsets below count from
        // the start of the file as well as from the start of the record.
        QCOMPARE(written.size(), Record::RecordSize);
        // The patient's values, from its record.
        QCOMPARE(written.mid(18, 9), QByteArray("123456789"));
        // The box shows 01/05/2007, while the record holds the date with the year first and no
        // slashes; the SSN above has likewise lost its dashes.
        QCOMPARE(written.mid(32, 8), QByteArray("20070105"));
        QCOMPARE(written.mid(40, 1), QByteArray("F"));
        // Diagnosis rows 0, 1 and 3 at their places; row 2 stays blank.
        QCOMPARE(written.mid(57, 7), QByteArray("123.456"));
        QCOMPARE(written.mid(64, 7), QByteArray("724.2  "));
        // Each diagnosis row has seven bytes from byte 57 on, so row 3 belongs at 57 + 3 * 7 = 78.
        // The empty row 2 must keep its seven blanks, or 812.0 would move up to byte 71.
        QCOMPARE(written.mid(71, 7), QByteArray(7, ' '));
        QCOMPARE(written.mid(78, 7), QByteArray("812.0  "));
        QCOMPARE(written.mid(267, 5), QByteArray("12345"));

        const QByteArray golden = readAll(goldenPath(QStringLiteral("abstract_record.txt")));
        // Also fails when the golden file was not found. With both sizes known to be equal, the
        // loop below can read either array at any index.
        QCOMPARE(golden.size(), Record::RecordSize);
        // Compared one byte at a time so that a failure names the offset, which can be looked up
        // in the layout; two whole records printed side by side would hide a shifted blank.
        for (int i = 0; i < golden.size(); ++i)
            if (written.at(i) != golden.at(i))
                QFAIL(qPrintable(QStringLiteral("first difference at byte %1").arg(i)));
    }

    void eachSaveAddsOneLineAndCancelAddsNone()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        fillSurgery(office);
        // Cancel before any file was chosen: no file, nothing said.
        answerFileDialog(QString());
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(office.form()->rememberedPath(), QString());

        const QString path = office.file(QStringLiteral("abstracts.txt"));
        emptyFile(path);
        // Only an existing file is taken.
        answerFileDialog(path);
        office.driver().click(Form::IDC_SAVE);
        // The dialog comes up on each save, also when a path is remembered, so each click needs an
        // answer of its own.
        answerFileDialog(path);
        office.driver().click(Form::IDC_SAVE);
        QByteArray written = readAll(path);
        // The same abstract saved twice is written twice: a save adds to the end, and neither
        // replaces the file nor looks for a record that is already there.
        QCOMPARE(written.size(), 2 * Record::RecordSize);
        QCOMPARE(written.count("\r\n"), 2);
        // Cancel after a file was chosen writes nothing to it either.
        answerFileDialog(QString());
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(readAll(path).size(), 2 * Record::RecordSize);
        // A Cancel leaves the remembered path as the last successful choice set it.
        QCOMPARE(office.form()->rememberedPath(), path);
        QCOMPARE(messages.count(), 0);
    }

    void fileInUseElsewhereIsTold()
    {
        Office office;
        office.start();
        fillSurgery(office);
        const QString path = office.file(QStringLiteral("abstracts.txt"));
        emptyFile(path);
        // The file is held by another process, as it would be by a second program in the office,
        // and not by a handle of the test's own process.
        ztest::HolderProcess other;
        QVERIFY(other.holdFile(path));
        ztest::ScriptedMessages messages;
        answerFileDialog(path);
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("in use")), qPrintable(messages.lastText()));
        QCOMPARE(readAll(path).size(), 0);
        // Once the other one is done, the same Save goes through.
        other.kill();
        answerFileDialog(path);
        office.driver().click(Form::IDC_SAVE);
        // One record and not two: the refused save left nothing behind that the second one would
        // write along with its own.
        QCOMPARE(readAll(path).size(), Record::RecordSize);
    }

    // A file the abstract cannot be added to says why after its line (here
    // a file this process may not let grow, as a full disk would not), and
    // keeps what it held; the same Save goes through once it can.
    void fileThatCannotBeWrittenSaysWhy()
    {
        Office office;
        office.start();
        fillSurgery(office);
        const QString path = office.file(QStringLiteral("abstracts.txt"));
        emptyFile(path);
        ztest::ScriptedMessages messages;
        answerFileDialog(path);
        {
            // Sixteen bytes are far less than one record, so the write has to fail part of the
            // way. The limit ends with this block; the second save below needs it gone.
            const ztest::FileSizeLimit limit(16);
            office.driver().click(Form::IDC_SAVE);
        }
        const QString shown = QDir::toNativeSeparators(path);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The MIRCal file %1 could not be written. Nothing was "
                                                              "written.\n\nThe file would be larger than this account "
                                                              "may write (\"%1\").")
                                                   .arg(shown)});
        // Zero and not sixteen: the bytes that did fit must be taken out again, or the next
        // abstract would start in the middle of a broken line.
        QCOMPARE(readAll(path).size(), 0);
        answerFileDialog(path);
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(readAll(path).size(), Record::RecordSize);
    }

    void checksStopAtTheFirstMissingValue_data()
    {
        QTest::addColumn<int>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("facility") << int(Form::IDC_FACILITY_ID) << "Please enter a facility ID.";
        QTest::newRow("SSN") << int(Form::IDC_SSN) << "Please enter proper SSN.";
        QTest::newRow("zip code") << int(Form::IDC_ZIPCODE) << "Please enter proper Zip Code.";
        QTest::newRow("race") << int(Form::IDC_RACE) << "Please enter proper Race.";
        QTest::newRow("service date") << int(Form::IDC_SERVICE_DATE) << "Please enter proper Date of Service.";
        QTest::newRow("payment") << int(Form::IDC_PAYMENT) << "Please enter proper Expected Source of Payment.";
        QTest::newRow("disposition") << int(Form::IDC_DISPOSITION) << "Please enter proper Disposition of Patient.";
        // Only the grid's first row is emptied. Rows 1 and 3 still have their codes, so the
        // message shows that a secondary diagnosis does not stand in for the principal one.
        QTest::newRow("principal diagnosis")
            << int(Form::IDC_DIAGNOSIS) << "Please enter proper Principal Diagnosis Code.";
        QTest::newRow("principal E-code") << int(Form::IDC_ECODES) << "Please enter proper Principal E-Code.";
        QTest::newRow("principal procedure")
            << int(Form::IDC_PROCEDURES) << "Please enter proper Principal Procedure Code.";
    }
    void checksStopAtTheFirstMissingValue()
    {
        QFETCH(int, emptied);
        QFETCH(QString, message);
        Office office;
        Form *form = office.start();
        // Everything is filled in first, so the one emptied value is the only thing Save can
        // complain about.
        fillSurgery(office);
        const ztest::DialogDriver d = office.driver();
        // The kind of control decides how it is emptied: a grid through its first cell, a combo by
        // Backspace over its selected text, any other box by the keys in the last branch.
        if (auto *grid = d.as<zui::DataTable>(emptied)) {
            d.clickCell(emptied, 0, 0);
            grid->setValue(0, 0, QVariant());
        } else if (CMultiColumnCombo *c = combo(form, emptied)) {
            // An emptied box is no code (a typed text that is none is
            // refused as it is left: tst_screensaves).
            c->lineEdit()->setFocus();
            c->lineEdit()->selectAll();
            QTest::keyClick(c->lineEdit(), Qt::Key_Backspace);
            QCOMPARE(c->GetWindowText(), QString());
        } else {
            d.click(emptied);
            d.type(emptied, QString());
            d.key(emptied, Qt::Key_Delete);
        }
        ztest::ScriptedMessages messages;
        // Should a check let the abstract pass by mistake, Save gets a Cancel and the counter
        // shows it. With the real dialog the test would hang, since nobody answers it here.
        office.form()->realDialog = false;
        d.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{message});
        // The file was not even asked for.
        QCOMPARE(office.form()->fileQuestions, 0);
    }

    void clearKeepsThePatientsBirthAndSex()
    {
        Office office;
        Form *form = office.start();
        fillSurgery(office);
        const ztest::DialogDriver d = office.driver();
        // Changed first, so that the 99999 expected below can have come only from Clear.
        d.type(Form::IDC_ZIPCODE, QStringLiteral("12345"));
        // What was entered is asked about first; No lets Clear empty it.
        ztest::ScriptedMessages messages;
        // Given before the click, because the question is asked and answered inside it.
        messages.answer(zui::IdNo);
        d.click(Form::IDC_CLEAR);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Save changes to the abstract ?")});
        QCOMPARE(d.text(Form::IDC_ZIPCODE), QStringLiteral("99999"));
        // SSN and zip code go back to the form's defaults and not to the patient's own 123-45-6789
        // and 62704; only birth date and sex keep the patient's values.
        QCOMPARE(d.text(Form::IDC_SSN), QStringLiteral("000-00-0001"));
        QCOMPARE(d.text(Form::IDC_DOB), QStringLiteral("01/05/2007"));
        QCOMPARE(combo(form, Form::IDC_SEX)->GetWindowText(), QStringLiteral("F"));
        QCOMPARE(combo(form, Form::IDC_RACE)->GetWindowText(), QString());
        QCOMPARE(d.text(Form::IDC_SERVICE_DATE), QString());
        QCOMPARE(d.cellText(Form::IDC_DIAGNOSIS, 0, 0), QString());
        QCOMPARE(d.cellText(Form::IDC_PROCEDURES, 20, 0), QString());
        // The office's identifiers stay.
        QCOMPARE(d.text(Form::IDC_FACILITY_ID), QStringLiteral("F12345"));
    }

    void codesSetupReloadsTheListsUnlessCancelled()
    {
        Office office;
        Form *form = office.start();
        const ztest::DialogDriver d = office.driver();
        // The list is one text sorted by code, with a tab after each entry, the last one too.
        QCOMPARE(form->diagnosisCodes(), QStringLiteral("123.4567\t724.2\t812.0\tV45.89\t"));
        QCOMPARE(d.as<zui::DataTable>(Form::IDC_DIAGNOSIS)->cellList(24, 0), form->diagnosisCodes());
        QCOMPARE(d.as<zui::DataTable>(Form::IDC_ECODES)->cellList(0, 0), QStringLiteral("E885.9\tE917\t"));

        // Cancel: the form keeps what it has.
        zdb::Database::open(office.folder.path(), MainDatabase)
            .exec(QStringLiteral("UPDATE MIRCal SET FacilityID = 'G77777'"));
        // Control 2 is the dialog's Cancel. The database already says G77777, so F12345 still
        // standing in the box shows that the form did not read again.
        ztest::whenModal([](QWidget *codes) { ztest::DialogDriver(codes).click(2); });
        d.click(Form::IDC_CODES);
        QCOMPARE(d.text(Form::IDC_FACILITY_ID), QStringLiteral("F12345"));

        // OK: a new procedure code and facility identifier are offered.
        ztest::whenModal([](QWidget *codes) {
            ztest::DialogDriver cd(codes);
            // The dialog reads the identifier from the database when it opens, so it shows G77777
            // while the form behind it still has F12345.
            QCOMPARE(cd.text(1331), QStringLiteral("G77777"));
            cd.type(1331, QStringLiteral("H88888"));
            auto *procedures = cd.as<zui::DataTable>(1007);
            procedures->addRow({QStringLiteral("10060"), QStringLiteral("Drainage")});
            cd.click(1);
        });
        d.click(Form::IDC_CODES);
        QCOMPARE(d.text(Form::IDC_FACILITY_ID), QStringLiteral("H88888"));
        // 10060 was added last but stands first, as the codes are sorted as text; for the same
        // reason 123456 comes before 15780.
        QCOMPARE(form->procedureCodes(), QStringLiteral("10060\t123456\t15780\t69990\t"));
        QCOMPARE(d.as<zui::DataTable>(Form::IDC_PROCEDURES)->cellList(3, 0), form->procedureCodes());
    }

    // An identifier typed here stays as typed over the Codes set-up's OK,
    // also after a save that refused the abstract took it in.
    void aTypedIdentifierOutlivesTheCodesSetup()
    {
        Office office;
        office.start();
        const ztest::DialogDriver d = office.driver();
        // The data folder was set up with F12345, so reading that value back on OK would show at
        // the end of the test.
        d.type(Form::IDC_FACILITY_ID, QStringLiteral("F99999"));
        ztest::ScriptedMessages messages;
        d.click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 1); // something the abstract still lacks
        ztest::whenModal([](QWidget *codes) { ztest::DialogDriver(codes).click(1); });
        d.click(Form::IDC_CODES);
        QCOMPARE(d.text(Form::IDC_FACILITY_ID), QStringLiteral("F99999"));
    }

    void helpOpensTheDocument()
    {
        Office office;
        office.start();
        const QString help = office.folder.filePath(QStringLiteral("orvo_help/ASAbstract.pdf"));
        // The document is created where the data folder lacks it, because this test is about
        // opening it, not about its being missing.
        if (!QFile::exists(help))
            ztest::writeFile(help);
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        office.driver().click(Form::IDC_HELP);
        QCOMPARE(opener.documents({help}), QStringList{help});
        QCOMPARE(messages.count(), 0);
        // No viewer for the document: told.
        opener.setExitCode(3);
        office.driver().click(Form::IDC_HELP);
        // The viewer's failure becomes known some time after the click has returned, so the
        // comparison is repeated until the message is there.
        ZENTA_TRY_COMPARE(messages.texts(),
                          QStringList{QStringLiteral("Either the file or Word application was not found")});
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_MIRCal)
#include "tst_mircal.moc"
