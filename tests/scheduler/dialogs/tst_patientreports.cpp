// The staff dialog's Print/Email and View Profile: the card and the
// profile written into "PDFReport" and handed to the report program.

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "platform/db/Database.h"
#include "platform/settings/InstallSettings.h"
#include "scheduler/dialogs/PatientReports.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FullDisk.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/KnownPatient.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;
using S = CDlgStaffAppointment;

namespace {

// A file that cannot be opened and an empty one both compare equal to an empty string, so callers
// wait for the file to exist before they compare its contents.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Opens the stored appointment of the week in the staff dialog.
S *openStored(ztest::SchedulerFixture &s)
{
    // Goes the way a user would: staff view, date, then a double-click on the booking. The date is
    // typed as digits alone, so Monday, 18 February 2008, goes in as 02182008.
    V *view = s.view();
    QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
    ztest::DialogDriver(view).type(V::IDC_DATE, Monday.toString(QStringLiteral("MMddyyyy")));
    // On an empty schedule value(0) gives key 0 instead of asserting, so the failure shows up as a
    // dialog that did not open.
    const long key = view->Schedule()->Items().keys().value(0);
    QTest::mouseDClick(view->Schedule(), Qt::LeftButton, Qt::NoModifier, view->Schedule()->itemRect(key).center());
    // The cast is unchecked and passes a null pointer through. A dialog that exists but is not
    // visible counts as not opened, so callers must verify the result before using it.
    auto *dialog = static_cast<S *>(view->StaffDialog());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

// Two of the tests open a stored booking through the scheduler fixture and work on its dialog. The
// two with data rows call PatientReports::writeProfile directly, with a data folder and a request
// block of their own and no dialog.
class tst_PatientReports : public QObject
{
    Q_OBJECT

private slots:
    // The settings folder is switched once, before any test runs, and init() then empties the
    // settings before each test and data row, so that none inherits values from the one before.
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }

    // Both buttons are pressed on one dialog with one block, in this order, because the second
    // half also checks what the profile leaves as the card set it.
    void cardAndProfileGoToTheReportProgram()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            AppointmentRecord r = appointment(Monday, QTime(9, 0), 30);
            r.appointmentReason = QStringLiteral("Knee still swollen");
            storeStaff(folder, r);
            // The patient's own doctor is made different from the staff member of the booking, so
            // that the profile's text shows which of the two names was printed.
            ztest::sqlite(folder + QStringLiteral("/ORVO_DataBase.mdb"),
                          QStringLiteral("UPDATE PatientInformation SET Doctor = 'Dr. Other' WHERE ID = 'DJ000001'"));
        });
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), s.folder() + QStringLiteral("/Tabrix"));
        // Stands in for the report program: it writes the number of its arguments and then each
        // argument on a line of its own, so one argument /x/a.pdf gives "1" and "/x/a.pdf". The
        // record is written under a temporary name and then moved, so a test that waits for the
        // file does not read half of it.
        const QString tabrix = ztest::writeScript(
            s.folder() + QStringLiteral("/Tabrix"),
            QStringLiteral("out=\"$(dirname \"$0\")/tabrix-call.txt\"\n"
                           "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\""));
        QVERIFY(!tabrix.isEmpty());
        const QString call = s.folder() + QStringLiteral("/tabrix-call.txt");
        // The block starts with leftovers of earlier requests, a report parameter and a profile
        // path. The card has to empty the parameter and the profile has to replace the path; with
        // a fresh block neither check would prove anything.
        zshared::ReportRequestBlock block;
        block.create(s.folder());
        block.setReportParameter(3, QStringLiteral("left from a schedule"));
        block.setProfilePath(QStringLiteral("/old/profile.zta"));

        S *dialog = openStored(s);
        QVERIFY(dialog);
        // The dialog is given the address of a local object, so the block has to stay alive for as
        // long as the buttons are being pressed.
        dialog->m_pRequestBlock = &block;
        ztest::ScriptedMessages messages;
        ztest::DialogDriver d(dialog);
        d.click(S::IDC_CARD);
        // The script runs as a process of its own and may finish after the click has returned, so
        // its record is waited for.
        ZENTA_TRY_VERIFY(QFile::exists(call));
        const QString card = s.folder() + QStringLiteral("/PDFReport/Appt_Profile.pdf");
        QCOMPARE(readAll(call), QStringLiteral("1\n") + card + QLatin1Char('\n'));
        QCOMPARE(block.reportParameter(0), QStringLiteral("jane@example.org"));
        QCOMPARE(block.reportParameter(3), QString());
        // Runs of white space, line breaks included, become single blanks, so a phrase that the
        // sheet breaks over two lines is still found.
        const QString text = ztest::pdfText(card).simplified();
        for (const QString &part : {QStringLiteral("Your Appointment"), QStringLiteral("Doe, Jane M"),
                                    QStringLiteral("Your Doctor: Smith, John A"), QStringLiteral("Visit Date: 02/18/2008"),
                                    QStringLiteral("Visit Time: 09:00 AM"), QStringLiteral("Visit Type: Follow-up"),
                                    QStringLiteral("Reason For Visit:"), QStringLiteral("Knee still swollen")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
        QCOMPARE(messages.texts(), QStringList());

        // The profile: the staff member on the sheet, the file for the
        // report program in the block; the report parameters stay.
        QFile::remove(call);
        // Makes sure the text file is missing, which the message checked at the end depends on.
        // Removing a file that is not there does no harm.
        QFile::remove(s.folder() + QStringLiteral("/ProfileText.txt"));
        d.click(S::IDC_PROFILE);
        // This wait works only because the card's record was removed first; otherwise it would end
        // at once and the next line would compare the card's path.
        ZENTA_TRY_VERIFY(QFile::exists(call));
        const QString pdf = s.folder() + QStringLiteral("/PDFReport/Doe_Jane_Profile.pdf");
        QCOMPARE(readAll(call), QStringLiteral("1\n") + pdf + QLatin1Char('\n'));
        // The size does not depend on this patient: the same number is expected for Ann Smith's
        // file in profileInAFolderOfAnyName.
        QCOMPARE(QFileInfo(s.folder() + QStringLiteral("/PDFReport/Doe_Jane.zta")).size(), 26112);
        QCOMPARE(block.profilePath(), s.folder() + QStringLiteral("/PDFReport/Doe_Jane.zta"));
        QCOMPARE(block.reportParameter(0), QStringLiteral("jane@example.org"));
        const QString profile = ztest::pdfText(pdf);
        QVERIFY(profile.contains(QStringLiteral("Smith, John A")));
        QVERIFY(!profile.contains(QStringLiteral("Dr. Other")));
        // The missing text file is reported but does not stop the export, since the PDF has
        // already reached the script by now.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("ProfileText.txt file was not found.")});
        d.click(S::IDC_CLOSE);
    }

    // The scheduler writes the profile in a data folder of any name and
    // path, and the block tells the report program where it is.
    void profileInAFolderOfAnyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Greek") << QStringLiteral("Praxis-Ωmega XXXXXX");
        QTest::newRow("Chinese") << QStringLiteral("d_数据 XXXXXX");
        // The two long parts take 250 and 180 bytes in UTF-8, each within the usual limit of 255
        // for one file name, while the whole path goes well past the 256 bytes at which the
        // expected profile path changes form.
        QTest::newRow("path of about 400 bytes") << QStringLiteral("Ωmega XXXXXX/") + QString(125, QChar(0x03A9))
                                                        + QLatin1Char('/') + QString(60, QChar(0x6570))
                                                        + QStringLiteral("/Data XXXXXX");
    }
    void profileInAFolderOfAnyName()
    {
        QFETCH(QString, name);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data(name);
        QVERIFY(data.isValid());
        {
            // The inner scope ends this connection before the export works on the same database.
            zdb::Database db = zdb::Database::open(data.path(), QStringLiteral("ORVO_DataBase.mdb"));
            ztest::storeKnownPatient(db);
        }
        zshared::ReportRequestBlock block;
        QCOMPARE(block.create(data.path()), zshared::ReportRequestBlock::Result::Ok);
        ztest::ScriptedMessages messages;
        PatientReports::ProfileSheet sheet;
        sheet.staffName = QStringLiteral("Smith, John A");
        const QString pdf = PatientReports::writeProfile(data.path(), QStringLiteral("SA000042"), sheet, &block,
                                                         QFont());
        QCOMPARE(pdf, data.filePath(QStringLiteral("PDFReport/Smith_Ann_Profile.pdf")));
        QCOMPARE(messages.texts(), QStringList());
        const QString profile = data.filePath(QStringLiteral("PDFReport/Smith_Ann.zta"));
        QCOMPARE(QFileInfo(profile).size(), 26112);
        // The block holds the full path while it takes fewer than 256 bytes in UTF-8, and
        // otherwise the path relative to the data folder. Bytes count, not characters: an Ω takes
        // two and a 数 three.
        QCOMPARE(block.profilePath(),
                 profile.toUtf8().size() < 256 ? profile : QStringLiteral("PDFReport/Smith_Ann.zta"));
        // QDir::filePath returns an absolute path unchanged and joins a relative one to the
        // folder, so one check covers both forms. A file that does not exist would give an empty
        // canonical path on both sides; the size check above rules that out.
        QCOMPARE(QFileInfo(QDir(data.path()).filePath(block.profilePath())).canonicalFilePath(),
                 QFileInfo(profile).canonicalFilePath());
    }

    // An export that cannot write its PDF tells it in one box, the line
    // first and the writer's words after it, and has no path to hand on; a
    // full disk stops the profile file too, and that is the same failure
    // (the PDF's name the disk is told by). A
    // profile file alone that cannot be written is told, and the PDF made.
    // Each says why after its line.
    void aFailedExportIsToldOnce_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("told"); // %1 the place taken
        // Whether a PDF path comes back. It is true only where the profile file alone fails.
        QTest::addColumn<bool>("made");
        const QString folderInItsPlace = QStringLiteral("\n\n\"%1\" is a folder, not a file.");
        QTest::newRow("PDF's place taken") << QStringLiteral("Smith_Ann_Profile.pdf")
                                           << QStringLiteral("Unhandle exceptions") + folderInItsPlace << false;
        QTest::newRow("disk full") << QStringLiteral("Smith_Ann_Profile.pdf")
                                   << QStringLiteral("Unhandle exceptions\n\nThe disk that holds \"%1\" is full.\n")
                                          + CPdfReport::MakeRoomMessage
                                   << false;
        QTest::newRow("profile file's place taken")
            << QStringLiteral("Smith_Ann.zta")
            << QStringLiteral("Error in saving the patient profile for reporting") + folderInItsPlace << true;
    }
    void aFailedExportIsToldOnce()
    {
        QFETCH(QString, taken);
        QFETCH(QString, told);
        QFETCH(bool, made);
        // The expected text also selects the set-up, here and below: a row containing "is full"
        // gets a full disk, the others a folder in the file's place. Rewording those messages
        // without these words would make the row test the other failure.
        if (told.contains(QLatin1String("is full")))
            ZTEST_WHERE_DISKS_MOUNT();
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        {
            zdb::Database db = zdb::Database::open(data.path(), QStringLiteral("ORVO_DataBase.mdb"));
            ztest::storeKnownPatient(db);
        }
        // Declared outside the branch so that the disk stays full during the export, and after the
        // data folder so that it is released before the folder it lies in.
        std::unique_ptr<ztest::FullDisk> full;
        // The inner folder "held" keeps the one standing in the file's place from being empty, so
        // it cannot simply be removed as an empty folder to make room.
        if (!told.contains(QLatin1String("is full"))) {
            // Something that is no file stands in its place.
            QVERIFY(QDir(data.path()).mkpath(QStringLiteral("PDFReport/") + taken + QStringLiteral("/held")));
        } else {
            full = std::make_unique<ztest::FullDisk>(data.filePath(QStringLiteral("PDFReport")));
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            QVERIFY(full->fill());
        }
        zshared::ReportRequestBlock block;
        QCOMPARE(block.create(data.path()), zshared::ReportRequestBlock::Result::Ok);
        ztest::ScriptedMessages messages;
        const QString pdf = PatientReports::writeProfile(data.path(), QStringLiteral("SA000042"), {}, &block, QFont());
        // Comparing the whole list proves that there was exactly one message; %1 becomes the full
        // path of the place that was taken.
        QCOMPARE(messages.texts(), QStringList{told.arg(data.filePath(QStringLiteral("PDFReport/") + taken))});
        QCOMPARE(pdf.isEmpty(), !made);
    }

    // A name that would leave the folder stays in it; a failed export
    // starts nothing.
    void namesStayInTheFolder()
    {
        // The hostile name goes into both the patient's record and the booking, so it reaches the
        // export whichever of the two the file names are built from.
        ztest::SchedulerFixture s([](const QString &folder) {
            ztest::sqlite(folder + QStringLiteral("/ORVO_DataBase.mdb"),
                          QStringLiteral("UPDATE PatientInformation SET LastName = '../../Evil' WHERE ID = 'DJ000001'"));
            AppointmentRecord r = appointment(Monday, QTime(9, 0), 30);
            r.appointmentName = QStringLiteral("../../Evil, Jane M");
            storeStaff(folder, r);
        });
        ztest::AdminSettingsFile admin;
        admin.setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), s.folder() + QStringLiteral("/Tabrix"));
        // Only leaves a mark that it was started; its arguments do not matter here.
        ztest::writeScript(s.folder() + QStringLiteral("/Tabrix"),
                           QStringLiteral("touch \"$(dirname \"$0\")/tabrix-call.txt\""));
        S *dialog = openStored(s);
        QVERIFY(dialog);
        ztest::ScriptedMessages messages;
        const QString pdf = dialog->WritePatientProfilePdf();
        QCOMPARE(QFileInfo(pdf).absolutePath(), s.folder() + QStringLiteral("/PDFReport"));
        QVERIFY(QFile::exists(pdf));
        // The profile file is named by the same file-name rule, in the folder.
        const QStringList profiles =
            QDir(s.folder() + QStringLiteral("/PDFReport")).entryList(QStringList{QStringLiteral("*.zta")});
        QCOMPARE(profiles.size(), 1);
        // For "../../Evil" the leading dots and both slashes turn into underscores while the inner
        // dots stay: "../" becomes "___", ".." is kept and "/" becomes "_".
        QVERIFY2(profiles.constFirst().startsWith(QStringLiteral("___.._Evil_")), qPrintable(profiles.join(u',')));
        QVERIFY(!messages.contains(QStringLiteral("Error in saving the patient profile for reporting")));
        // Looks at files directly in the data folder, one level above PDFReport, where a name that
        // climbed out could have landed.
        QCOMPARE(QDir(s.folder()).entryList(QStringList{QStringLiteral("*.zta"), QStringLiteral("*.pdf")}, QDir::Files),
                 QStringList());

        // The database cannot be read: told, and the report program is not started.
        messages.clear();
        // Dropping one table makes the profile's reading fail while the dialog is already open.
        // The messages were cleared just before, so the count of one belongs to this click alone.
        ztest::sqlite(s.folder() + QStringLiteral("/ORVO_DataBase.mdb"), QStringLiteral("DROP TABLE FinancialCompanies"));
        ztest::DialogDriver(dialog).click(S::IDC_PROFILE);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(!QFile::exists(s.folder() + QStringLiteral("/tabrix-call.txt")));
        ztest::DialogDriver(dialog).click(S::IDC_CLOSE);
    }
};

ZENTA_OFFICE_TEST_CLASS(tst_PatientReports)
#include "tst_patientreports.moc"
