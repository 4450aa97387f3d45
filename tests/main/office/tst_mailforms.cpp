// The mail screens as an office uses them: the stored mail types and their
// bodies, a letter and an e-mail to one patient, and the group mail's
// addressee lists, its one e-mail to a group (checked in what the mail
// system received) and its letters (checked with outside PDF readers).

#include "main/office/CFormMail.h"
#include "main/office/CFormMailAll.h"
#include "main/patients/CFormPatienInformation.h"

#include "platform/db/Database.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/PvComboBox.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/pdf/CPdfReport.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Names the file for the program's own database layer and for ztest::sqlite, which the tests use
// to look into the same file apart from that layer.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

// A JSON array as a list of texts. A key the object lacks gives an empty list, so a mail without
// "to" compares equal to QStringList().
QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

// The program's output of an outside reader; empty when it failed.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Also false when the program could not be started or did not end in time. Callers get an
    // empty result then, and their checks on the content fail, with the reader's own error text in
    // the log.
    if (!p.waitForFinished(ztest::Patience) || p.exitCode() != 0) {
        qWarning() << program << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

// An office's data folder with its patients, its sender name and a mail
// system that keeps what it was handed.
struct Office
{
    // Members are destroyed in reverse order, so the host declared last goes first, while the data
    // folder, the mail directory and the settings are still there for the form it shows.
    ztest::TestDataFolder folder;
    // Holds the mail script and the files it communicates through: "hang" and "exitcode" steer it,
    // "part" and "message" show how far it came.
    QTemporaryDir mailDir;
    ztest::AdminSettingsFile admin;
    std::unique_ptr<ztest::FormHostFixture> host;

    Office()
    {
        // The script first stores its input as "part" and renames it to "message" once complete,
        // so "message" is never half a mail. With "hang" present it sleeps in between. The exit
        // code is read last, after the rename: a refused mail therefore still leaves its "message"
        // behind.
        const QString sendmail = ztest::writeScript(
            mailDir.filePath(QStringLiteral("sendmail")),
            QStringLiteral("here=$(dirname \"$0\")\n"
                           "cat > \"$here/part\"\n"
                           "[ -f \"$here/hang\" ] && sleep 60\n"
                           "mv \"$here/part\" \"$here/message\"\n"
                           "exit \"$(cat \"$here/exitcode\" 2>/dev/null || echo 0)\"\n"));
        // Points the program's sendmail setting at the script just written; this has to be done
        // before a form sends.
        admin.setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), sendmail);
        // The column name contains a space and so needs its double quotes; the value is what
        // sender() is compared with later.
        db().exec(QStringLiteral("UPDATE Configuration SET \"Email From\" = 'Lakeside Surgery'"));
        // A static setting, so it applies to forms created afterwards too.
        CMailForm::setResultPause(0);
    }
    // A new connection for each call. The tests use it within one statement, so none stays open
    // while a form works.
    zdb::Database db() const { return zdb::Database::open(folder.path(), MainDatabase); }

    // City and e-mail are variants so that a test can store NULL. The rest of the address is the
    // same for each patient: 12 Elm Street, MA, 02108, middle initial Q.
    void addPatient(const QString &id, const QString &last, const QString &first, const QVariant &city,
                    const QVariant &email) const
    {
        db().addRow(QStringLiteral("PatientInformation"),
                    {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                     QStringLiteral("MI"), QStringLiteral("HomeAddress"), QStringLiteral("HomeAddressCity"),
                     QStringLiteral("HomeAddressState"), QStringLiteral("HomeAddressZipCode"), QStringLiteral("Email")},
                    {id, last, first, QStringLiteral("Q"), QStringLiteral("12 Elm Street"), city, QStringLiteral("MA"),
                     QStringLiteral("02108"), email});
    }

    // Puts a new form on a new host and returns it with its own type, so a test can call the
    // form's methods directly. Callers do not delete the form.
    template<class Form>
    Form *start(Form *form, const QString &patientId = QString())
    {
        // Replaces the host of an earlier call, so a form started before must not be used after
        // this.
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        // Set before the form is shown, because the form takes its patient from the host.
        host->currentPatientId = patientId;
        return host->show(form, QRect(5, 0, 650, 475));
    }

    // True once the script has taken a whole message, whether or not it then refused it. It tells
    // "nothing was handed over" from "something was", not success from failure.
    bool mailSent() const { return QFile::exists(mailDir.filePath(QStringLiteral("message"))); }
    // A mail system whose server does not answer: it holds the message.
    void hangMail() const
    {
        QFile f(mailDir.filePath(QStringLiteral("hang")));
        // A failed QVERIFY leaves just this helper; the calling test would go on. The file may
        // stay empty, since the script checks only that it exists.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // True between the script's first read and its rename, so it is the sign that a hanging mail
    // is under way.
    bool mailHeld() const { return QFile::exists(mailDir.filePath(QStringLiteral("part"))); }
    void failMail() const
    {
        QFile f(mailDir.filePath(QStringLiteral("exitcode")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script prints this file as its exit code; without the file it ends with 0.
        f.write("1");
    }
    // The message as Python's e-mail package reads it.
    QJsonObject mail() const
    {
        // The reader script lies in the source tree, so ZENTA_SOURCE_DIR has to be set in the
        // environment of the test.
        const QString reader =
            QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tests/shared/mail_reader.py"));
        // If the reader fails, the result is an empty object, and comparisons with an expected
        // subject or address fail.
        return QJsonDocument::fromJson(
                   run(QStringLiteral("python3"), {reader, mailDir.filePath(QStringLiteral("message"))}))
            .object();
    }
    // Path of a report by its file name, below this office's own data folder, so a file found
    // there was made by this test.
    QString pdf(const QString &name) const { return QDir(folder.path()).filePath(QStringLiteral("PDFReport/") + name); }
};

zui::PvComboBox *box(QWidget *form, int id)
{
    return ztest::DialogDriver(form).as<zui::PvComboBox>(id);
}

// Replaces the whole body in one step, without key events, so nothing of an earlier body stays.
void typeBody(QWidget *form, const QString &text)
{
    ztest::DialogDriver(form).as<QPlainTextEdit>(CMailForm::IDC_BODY)->setPlainText(text);
}

// A click of the left button on the screen's window that arrives while a
// long loop runs: posted when the loop's progress bar is first drawn.
class ClickDuringLoop : public QObject
{
public:
    explicit ClickDuringLoop(QWidget *form)
        : m_window(form->window())
    {
        // Installed on the application, because the progress dialog is created inside the loop and
        // cannot be reached beforehand.
        qApp->installEventFilter(this);
    }
    ~ClickDuringLoop() override { qApp->removeEventFilter(this); }
    // Keeps the click to a single one, and tells the test that the loop really got far enough to
    // be clicked into.
    bool clicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<CDlgProgress *>(watched);
        // The filter sees the events of every object in the application, so the cast picks out the
        // progress dialog. A width above 0 means the bar has begun to move and the loop is
        // running.
        if (!clicked && progress && event->type() == QEvent::Paint && progress->barWidth() > 0) {
            // Set before posting, so that a further paint does not post a second click.
            clicked = true;
            const QPoint at(10, 10);
            // Posted and not sent: the click waits in the queue until the loop handles events, as
            // a user's would, and is not handled in the middle of painting. It goes to the native
            // window's QWindow, not straight to a widget. Qt deletes a posted event, hence the
            // new.
            QCoreApplication::postEvent(m_window->windowHandle(),
                                        new QMouseEvent(QEvent::MouseButtonPress, at, m_window->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        }
        // Lets the paint go on; the filter just watches.
        return false;
    }

private:
    // The top-level window that holds the form. Not owned, so the form's host has to outlive this
    // object.
    QWidget *m_window;
};

// Work done while a long loop runs: when the loop's progress bar is first
// drawn.
class DuringLoop : public QObject
{
public:
    // Takes any function, where ClickDuringLoop has one fixed action. The work runs inside the
    // paint event, so the loop stands still until it returns.
    explicit DuringLoop(std::function<void()> work)
        : m_work(std::move(work))
    {
        qApp->installEventFilter(this);
    }
    ~DuringLoop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<CDlgProgress *>(watched);
        // The function is taken out of the member before it runs. If the work lets another paint
        // through, m_work is already empty and the work does not start twice.
        if (m_work && progress && event->type() == QEvent::Paint && progress->barWidth() > 0)
            std::exchange(m_work, nullptr)();
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

// The tests build an Office, add patients, start a form and press its buttons by id. What is
// checked lies outside the form: rows read from the database file, PDF files read by other
// programs, and the mail the script stored. CMailForm ids are used on both screens; CFormMail and
// CFormMailAll ids belong to one of them.
class tst_MailForms : public QObject
{
    Q_OBJECT

private slots:
    // ---- mail types (shared by both screens)

    void mailTypesFillTheBodyAndAreSavedBack()
    {
        Office office;
        office.addPatient(QStringLiteral("AB000001"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        ztest::ScriptedMessages messages;
        CFormMail *form = office.start(new CFormMail, QStringLiteral("AB000001"));
        zui::PvComboBox *types = box(form, CMailForm::IDC_MAILTYPE);
        // The list must have one entry per type with a name; the number is counted in the file, so
        // the test does not depend on how many types the test data has.
        QCOMPARE(QString::number(types->count()),
                 ztest::sqlite(office.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT count(*) FROM MailTypes WHERE Types IS NOT NULL")));
        QCOMPARE(types->itemText(1), QStringLiteral("Missed Appointment"));
        // A negative index: no type is chosen when the screen opens, so the user has to pick one
        // before a body can be saved to it.
        QCOMPARE(types->currentIndex() < 0, true);
        ztest::DialogDriver d(form);
        ztest::saveScreenshot(office.host->window(), QStringLiteral("mail"));

        types->setCurrentIndex(1);
        QCOMPARE(form->mailTypeName(), QStringLiteral("Missed Appointment"));
        const QString stored = ztest::sqlite(
            office.folder.filePath(MainDatabase),
            QStringLiteral("SELECT Body FROM MailTypes WHERE Types = 'Missed Appointment'"));
        // Trimmed, as the text in the box may have white space around it that the stored body
        // lacks.
        QCOMPARE(d.text(CMailForm::IDC_BODY).trimmed(), stored);

        typeBody(form, QStringLiteral("We missed you on Monday."));
        d.click(CMailForm::IDC_SAVE);
        QCOMPARE(ztest::sqlite(office.folder.filePath(MainDatabase),
                               QStringLiteral("SELECT Body FROM MailTypes WHERE Types = 'Missed Appointment'")),
                 QStringLiteral("We missed you on Monday."));

        // Enter with a name no type has: told, and nothing is chosen.
        d.type(CMailForm::IDC_MAILTYPE, QStringLiteral("Zebra notice"));
        d.key(CMailForm::IDC_MAILTYPE, Qt::Key_Return);
        // The one message so far: the save of the body above was silent.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("This version will not allow generating new mail types")});
        QVERIFY(form->mailTypePosition() < 0);
        // Save without a chosen type writes nothing.
        form->RestoreMailTypeSelection();
        typeBody(form, QStringLiteral("lost"));
        d.click(CMailForm::IDC_SAVE);
        // Looks through the bodies of all types, so the text would be found whichever type it had
        // been saved to.
        QVERIFY(!ztest::sqlite(office.folder.filePath(MainDatabase), QStringLiteral("SELECT Body FROM MailTypes"))
                     .contains(QStringLiteral("lost")));
        // Enter with the first type's name chooses it.
        d.type(CMailForm::IDC_MAILTYPE, types->itemText(0));
        // Return is what turns the typed name into a choice.
        d.key(CMailForm::IDC_MAILTYPE, Qt::Key_Return);
        // The form's own position and the box's index are kept separately, so both are compared.
        QCOMPARE(form->mailTypePosition(), 0);
        QCOMPARE(types->currentIndex(), 0);
    }

    // A mail type's name longer than its box shows its start, however it
    // was chosen and after the box is left: "Annual Check-up Rem", not
    // "...t Reminder".
    void longMailTypeShowsItsStart_data()
    {
        // The four rows are both screens combined with both ways of choosing, since each way sets
        // the text of the box along its own path.
        QTest::addColumn<bool>("groupMail");
        QTest::addColumn<bool>("fromList");   // else with the arrow keys
        QTest::newRow("one patient, from the list") << false << true;
        QTest::newRow("one patient, arrow keys") << false << false;
        QTest::newRow("group mail, from the list") << true << true;
        QTest::newRow("group mail, arrow keys") << true << false;
    }
    void longMailTypeShowsItsStart()
    {
        QFETCH(bool, groupMail);
        QFETCH(bool, fromList);
        Office office;
        office.addPatient(QStringLiteral("AB000001"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        const QString name = QStringLiteral("Annual Check-up Reminder for every patient of the office");
        // Renamed in the database before the form starts, so the long name is in the list when the
        // form reads it.
        office.db().exec(QStringLiteral("UPDATE MailTypes SET Types = ? WHERE Types = 'Missed Appointment'"), {name});
        QWidget *form = nullptr;
        if (groupMail) {
            auto *group = office.start(new CFormMailAll);
            // The group screen gets its category as a screen command here; the one-patient screen
            // needs a patient instead.
            group->OnScreenCommand(CHostedForm::ScreenCommand::SetMailCategory, CFormMailAll::Cities);
            form = group;
        } else {
            form = office.start(new CFormMail, QStringLiteral("AB000001"));
        }
        form->window()->activateWindow();
        // Focus and key events below need an active window.
        QVERIFY(ztest::waitForActive(form->window()));
        zui::PvComboBox *types = box(form, CMailForm::IDC_MAILTYPE);
        const int position = types->findItem(name);
        QVERIFY(position >= 0);
        QLineEdit *line = types->comboBox()->lineEdit();
        // Guards the test itself: if the name fitted the box, its start would show in any case and
        // the checks would prove nothing.
        QVERIFY(line->width() < line->fontMetrics().horizontalAdvance(name));
        ztest::DialogDriver d(form);
        types->comboBox()->setFocus(Qt::TabFocusReason);
        if (fromList) {
            types->comboBox()->showPopup();
            QAbstractItemView *view = types->comboBox()->view();
            ZENTA_TRY_VERIFY(view->isVisible());
            // The entry's place is given in the coordinates of the view's viewport, so the click
            // has to go to the viewport too.
            const QRect entry = view->visualRect(view->model()->index(position, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
            ZENTA_TRY_VERIFY(!view->isVisible());
        } else {
            // The box starts without a choice, at -1, so reaching an entry takes position + 1
            // presses: for position 1 the index goes from -1 to 0 to 1.
            for (int i = 0; i <= position; ++i)
                d.keyToFocus(Qt::Key_Down);
        }
        QCOMPARE(types->currentIndex(), position);
        QCOMPARE(line->text(), name);
        // A line edit scrolls to keep its cursor in view, so a cursor at 0 is what makes the start
        // of the name show.
        QCOMPARE(line->cursorPosition(), 0);
        // Selected whole, so that typing replaces it.
        QCOMPARE(line->selectedText(), name);
        // Left for the body: still the start.
        d.as<QPlainTextEdit>(CMailForm::IDC_BODY)->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(!types->comboBox()->hasFocus());
        QCOMPARE(line->text(), name);
        QCOMPARE(line->cursorPosition(), 0);
        // Entered again with Tab: selected whole, from its start.
        types->comboBox()->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(types->comboBox()->hasFocus());
        QCOMPARE(line->selectedText(), name);
        QCOMPARE(line->cursorPosition(), 0);
        ztest::saveScreenshot(office.host->window(),
                              QStringLiteral("mail_long_type_%1").arg(groupMail ? "group" : "one"));
    }

    // ---- one patient

    void letterToOnePatient()
    {
        Office office;
        office.addPatient(QStringLiteral("AB000001"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        ztest::ScriptedMessages messages;
        // Created before the letter is asked for, so it is there to record the document the form
        // opens.
        ztest::StandInOpener opener;
        CFormMail *form = office.start(new CFormMail, QStringLiteral("AB000001"));
        ztest::DialogDriver d(form);
        // The screen's spacing, with a blank before the comma and two before the initial. The
        // letter writes the same name as "Abbot, Ann Q".
        QCOMPARE(form->patientName(), QStringLiteral("Abbot , Ann  Q"));
        QCOMPARE(d.text(CFormMail::IDC_ADDRESS), QStringLiteral("12 Elm Street\nBoston , MA  02108"));

        // An empty body writes nothing.
        d.click(CMailForm::IDC_LETTER);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please type in a mail body ")});
        // The refusal must come before the file is made, not after.
        QVERIFY(!QFile::exists(office.pdf(QStringLiteral("AB000001_Mail.pdf"))));

        // A long line wraps in the box: one letter line per shown line.
        QString longLine;
        // Gives "word0 " to "word39 ": numbered words, so that one lost or doubled at a line break
        // shows in the comparison.
        for (int i = 0; i < 40; ++i)
            longLine += QStringLiteral("word%1 ").arg(i);
        typeBody(form, QStringLiteral("Your results are in.\n") + longLine.trimmed());
        const QStringList lines = form->BodyLines(300);
        // The first paragraph makes one line, so more than two in all means that the long one was
        // really wrapped.
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.first(), QStringLiteral("Your results are in."));
        // The wrapped lines joined with a blank give the typed text again: wrapping breaks at
        // blanks and drops no word.
        QCOMPARE(lines.mid(1).join(QLatin1Char(' ')), longLine.trimmed());
        // Forgets the message about the empty body, so the next comparison speaks for the letter
        // alone.
        messages.clear();
        d.click(CMailForm::IDC_LETTER);
        QCOMPARE(messages.texts(), QStringList());
        const QString path = office.pdf(QStringLiteral("AB000001_Mail.pdf"));
        // The same path back, once: the letter was opened a single time, under the name made from
        // the patient's identifier.
        QCOMPARE(opener.documents({path}), QStringList{path});
        // The final "-" sends the text to the standard output, and "-layout" keeps words of one
        // printed line on one line, as the address check needs.
        const QString text = QString::fromUtf8(
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
        QVERIFY2(text.contains(QStringLiteral("Dear: Abbot, Ann Q")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Boston , MA 02108")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Your results are in.")));
    }

    // An address typed for a letter, then Close and Yes to losing what was
    // typed: it is lost, not brought back when the screen comes again for
    // the same patient, and nothing is asked about it afterwards.
    void anAddressLostAtCloseStaysLost()
    {
        // Closes over a typed change and shows the same form again, so what is compared is the
        // form's own memory and not a newly built screen.
        Office office;
        office.addPatient(QStringLiteral("AB000001"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        ztest::ScriptedMessages messages;
        CFormMail *form = office.start(new CFormMail, QStringLiteral("AB000001"));
        ztest::DialogDriver d(form);
        const QString stored = QStringLiteral("12 Elm Street\nBoston , MA  02108");
        QCOMPARE(d.text(CFormMail::IDC_ADDRESS), stored);
        QWidget *address = d.widget(CFormMail::IDC_ADDRESS);
        address->setFocus();
        // To the end of the last line, so the typed text is added to the address and does not
        // replace it.
        QTest::keyClick(address, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(address, QStringLiteral(" Apt 4"));
        // Needed for the rest of the test: without a change noticed here, Close would have nothing
        // to ask.
        QVERIFY(form->HasUnsavedChanges());
        // Queued before the click, because the question is answered while Close is still running.
        messages.answer(zui::IdYes);
        d.click(CMailForm::IDC_CLOSE);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().startsWith(QStringLiteral("The mail typed here is not sent")));
        // The form is hidden and not deleted, which is why it can still be asked afterwards and
        // shown again.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->HasUnsavedChanges());
        office.host->showScreen();
        QCOMPARE(d.text(CFormMail::IDC_ADDRESS), stored);
        QVERIFY(!form->HasUnsavedChanges());
        // Still the one question from Close: showing the screen again raised none.
        QCOMPARE(messages.texts().size(), 1);
    }

    void letterToAPatientNamedLikeAPathStaysInTheReportFolder()
    {
        Office office;
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opener;
        // Taken before anything is written, hidden and system entries included, so a stray file
        // would show whatever its name.
        const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        // Added through the patient screen, as an office would.
        CFormPatienInformation *patient = office.start(new CFormPatienInformation);
        ztest::DialogDriver p(patient);
        // The enumerators are cast to int so that both pairs have the same type, as the braced
        // list needs. Each field is clicked before text is typed into it.
        for (const auto &[id, text] : {std::pair{int(CFormPatienInformation::IDC_LASTNAME), QStringLiteral("/etc")},
                                       std::pair{int(CFormPatienInformation::IDC_FIRSTNAME), QStringLiteral("passwd")}}) {
            p.click(id);
            p.type(id, text);
        }
        p.click(CFormPatienInformation::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        // Looked up by the last name, since the identifier is given by the program when the
        // patient is saved.
        const QString id = ztest::sqlite(office.folder.filePath(MainDatabase),
                                         QStringLiteral("SELECT ID FROM PatientInformation WHERE LastName = '/etc'"));
        // One character from each name and a number: the "/" of "/etc" became "_", the "p" of
        // "passwd" became "P". The file name below is built from this, so it holds no path
        // separator.
        QCOMPARE(id, QStringLiteral("_P000001"));

        // Starting the mail screen replaces the host, so the patient screen and its driver are not
        // used from here on.
        CFormMail *form = office.start(new CFormMail, id);
        typeBody(form, QStringLiteral("Your results are in."));
        ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        QCOMPARE(messages.texts(), QStringList());
        const QString path = office.pdf(QStringLiteral("_P000001_Mail.pdf"));
        QCOMPARE(opener.documents({path}), QStringList{path});
        QVERIFY(QFileInfo::exists(path));
        // Nothing was written at the file system's root.
        QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), rootBefore);
    }

    void letterOfAStoredIdentifierWithASlashStaysInTheReportFolder()
    {
        // Stored straight into the table, because the patient screen now gives such a name the
        // identifier form "_P000001".
        Office office;
        // An identifier stored before initials were made safe.
        office.addPatient(QStringLiteral("/P000012"), QStringLiteral("/etc"), QStringLiteral("passwd"),
                          QStringLiteral("Boston"), QString());
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opener;
        CFormMail *form = office.start(new CFormMail, QStringLiteral("/P000012"));
        typeBody(form, QStringLiteral("Your results are in."));
        ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        QCOMPARE(messages.texts(), QStringList());
        // The identifier as the patient's files name it: "/" escaped.
        const QString path = office.pdf(QStringLiteral("%2FP000012_Mail.pdf"));
        QCOMPARE(opener.documents({path}), QStringList{path});
        QVERIFY(QFileInfo::exists(path));
        // Where the letter would have gone had the identifier been taken as an absolute path.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/P000012_Mail.pdf")));
    }

    void emailToOnePatient_data()
    {
        // A variant, so that a row can stand for a patient whose e-mail is NULL.
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<QString>("mailSystem");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("result");
        const QString noAddress = QStringLiteral("Need a proper email address for the receipient.\nPlease enter an "
                                                 "email address for the receipient\nin the New/Current page.");
        const QVariant address(QStringLiteral("ann@example.org"));
        // In each row either "told" or "result" is filled: "told" is a message that stops the mail
        // before it is sent, "result" is the outcome shown after the mail system was used.
        QTest::newRow("sent") << address << "takes" << QString()
                              << QStringLiteral("Email was transimitted successfully.");
        QTest::newRow("refused") << address << "refuses" << QString() << QStringLiteral("Email transaction failed...");
        QTest::newRow("no answer, cancelled")
            << address << "hangs" << QString() << QStringLiteral("Email transcation was aborted.");
        // Has text but no "@", so testing for an empty field would not be enough to catch it.
        QTest::newRow("no @") << QVariant(QStringLiteral("ann.example.org")) << "takes" << noAddress << QString();
        QTest::newRow("none") << QVariant() << "takes" << noAddress << QString();
    }
    void emailToOnePatient()
    {
        QFETCH(QVariant, email);
        QFETCH(QString, mailSystem);
        QFETCH(QString, told);
        QFETCH(QString, result);
        Office office;
        office.addPatient(QStringLiteral("AB000001"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), email);
        // The file that steers the mail script has to exist before the script is started by the
        // send button.
        if (mailSystem == QLatin1String("refuses"))
            office.failMail();
        const bool hangs = mailSystem == QLatin1String("hangs");
        bool cancelled = false;
        if (hangs) {
            // The popup is modal and the click on the send button does not return while it is up,
            // so the work on the popup has to be arranged beforehand.
            office.hangMail();
            // The user waits a moment at the popup, then presses its Cancel.
            ztest::whenModal([&](QWidget *popup) {
                QVERIFY(qobject_cast<CDlgProgress *>(popup));
                // Waits until the script has stored its "part". An earlier Cancel could come
                // before the mail system was started and would test something else.
                ZENTA_TRY_VERIFY(office.mailHeld());
                // The button is found by its object name, which is its id written as a number.
                auto *cancel = popup->findChild<QPushButton *>(QString::number(CDlgProgress::CancelId));
                QVERIFY(cancel && cancel->isVisible());
                ztest::saveScreenshot(popup, QStringLiteral("mail_sending"));
                QTest::mouseClick(cancel, Qt::LeftButton);
                // Reached only if the checks above passed, as a failed one leaves just the lambda.
                // The comparison with "hangs" further down turns that into a failure of the test.
                cancelled = true;
            });
        }
        ztest::ScriptedMessages messages;
        CFormMail *form = office.start(new CFormMail, QStringLiteral("AB000001"));
        ztest::DialogDriver d(form);
        d.type(CMailForm::IDC_SUBJECT, QStringLiteral("Your visit"));
        typeBody(form, QStringLiteral("See you soon."));
        d.click(CMailForm::IDC_EMAIL);
        QCOMPARE(messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(form->sendResult(), result);
        QCOMPARE(cancelled, hangs);
        // No complete message in these rows: either the address check stopped the mail, or Cancel
        // came while the script was asleep before its rename.
        if (!told.isEmpty() || hangs) {
            QVERIFY(!office.mailSent());
            return;
        }
        // Reached by the refused row too: the script renames the message before it ends with 1, so
        // what was handed over can be read there as well.
        const QJsonObject mail = office.mail();
        QCOMPARE(strings(mail[QStringLiteral("to")]), QStringList{QStringLiteral("ann@example.org")});
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("Your visit"));
        QCOMPARE(mail[QStringLiteral("body")].toString().trimmed(), QStringLiteral("See you soon."));
        // The sender's name as the office configured it.
        QCOMPARE(form->sender(), QStringLiteral("Lakeside Surgery"));
        // Subject and body stay for the next patient.
        form->SetupID(QStringLiteral("AB000001"));
        QCOMPARE(d.text(CMailForm::IDC_SUBJECT), QStringLiteral("Your visit"));
        // Close empties the body and hides the screen; a mail the mail
        // system refused is asked about first.
        messages.clear();
        const bool sent = mailSystem == QLatin1String("takes");
        // Queued in either case but used only if the question comes; the count that follows tells
        // whether it did.
        messages.answer(zui::IdYes);
        d.click(CMailForm::IDC_CLOSE);
        QCOMPARE(messages.count(), sent ? 0 : 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(d.text(CMailForm::IDC_BODY), QString());
    }

    // ---- groups

    void groupsAreOneTrimmedKey()
    {
        // The stored cities are "boston", " Boston" and "BOSTON ", which must fall into one group,
        // one "Chicago", and one NULL that belongs to no city.
        Office office;
        office.addPatient(QStringLiteral("P1"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("boston"), QVariant());
        office.addPatient(QStringLiteral("P2"), QStringLiteral("Baker"), QStringLiteral("Bob"),
                          QStringLiteral("Chicago"), QVariant());
        office.addPatient(QStringLiteral("P3"), QStringLiteral("Cole"), QStringLiteral("Cy"), QStringLiteral(" Boston"),
                          QVariant());
        office.addPatient(QStringLiteral("P4"), QStringLiteral("Dunn"), QStringLiteral("Di"), QVariant(), QVariant());
        office.addPatient(QStringLiteral("P5"), QStringLiteral("Eady"), QStringLiteral("Ed"), QStringLiteral("BOSTON "),
                          QVariant());
        ztest::ScriptedMessages messages;
        CFormMailAll *form = office.start(new CFormMailAll);
        form->OnScreenCommand(CHostedForm::ScreenCommand::SetMailCategory, CFormMailAll::Cities);
        zui::PvComboBox *list = box(form, CFormMailAll::IDC_ADDRESSEE);
        QCOMPARE(list->count(), 2);
        // Trimmed and put in capitals, the three spellings make one key with the count 3.
        QCOMPARE(list->itemText(0), QStringLiteral("BOSTON      (count = 3 )"));
        QCOMPARE(list->itemText(1), QStringLiteral("CHICAGO      (count = 1 )"));
        // The first group is chosen at once, so the letters below go to BOSTON without a selection
        // being made.
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(ztest::DialogDriver(form).widget(CFormMailAll::IDC_ADDRESSEE_LABEL)->isVisible());
        ztest::saveScreenshot(office.host->window(), QStringLiteral("mailall"));

        // The letters reach every counted patient: one outline entry each.
        ztest::StandInOpener opener;
        typeBody(form, QStringLiteral("The office moves to Elm Street."));
        ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        QCOMPARE(messages.texts(), QStringList());
        const QString path = office.pdf(QStringLiteral("_MaillAll.pdf"));
        QCOMPARE(opener.documents({path}), QStringList{path});
        // qpdf prints the document's outline as JSON: one root entry, whose kids are the patients
        // with a letter.
        const QJsonObject json = QJsonDocument::fromJson(
                                     run(QStringLiteral("qpdf"),
                                         {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), path}))
                                     .object();
        const QJsonArray root = json[QStringLiteral("outlines")].toArray();
        QCOMPARE(root.size(), 1);
        QStringList names;
        for (const QJsonValue &kid : root.at(0)[QStringLiteral("kids")].toArray())
            names << kid[QStringLiteral("title")].toString();
        // Matches the count shown in the list. A group counted by the trimmed key but gathered by
        // the plain text would find fewer than 3.
        QCOMPARE(names.size(), 3);
        QVERIFY2(names.contains(QStringLiteral("Abbot,Ann")) && names.contains(QStringLiteral("Cole,Cy"))
                     && names.contains(QStringLiteral("Eady,Ed")),
                 qPrintable(names.join(QLatin1Char('|'))));

        // The full list: every patient counted.
        form->SetMailCategory(CFormMailAll::FullList);
        QCOMPARE(list->count(), 1);
        // 5 and not 4: the patient without a city, who was in neither city group, is part of the
        // full list.
        QCOMPARE(list->itemText(0), QStringLiteral("Full List      (count = 5 )"));
        // There is one entry and nothing to choose, so the label that was visible for the cities
        // is hidden.
        QVERIFY(!ztest::DialogDriver(form).widget(CFormMailAll::IDC_ADDRESSEE_LABEL)->isVisible());
    }

    void oneEmailToTheGroupWithBlindCopies()
    {
        Office office;
        // Three usable addresses under three spellings of one city, then in the same city one that
        // is just "@x" and one that is empty, then a good address in another city. Only the first
        // three may be written to.
        office.addPatient(QStringLiteral("P1"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        office.addPatient(QStringLiteral("P2"), QStringLiteral("Baker"), QStringLiteral("Bob"),
                          QStringLiteral("boston"), QStringLiteral("bob@example.org"));
        office.addPatient(QStringLiteral("P3"), QStringLiteral("Cole"), QStringLiteral("Cy"), QStringLiteral("Boston "),
                          QStringLiteral("cy@example.org"));
        office.addPatient(QStringLiteral("P4"), QStringLiteral("Dunn"), QStringLiteral("Di"), QStringLiteral("Boston"),
                          QStringLiteral("@x"));
        office.addPatient(QStringLiteral("P5"), QStringLiteral("Eady"), QStringLiteral("Ed"), QStringLiteral("Boston"),
                          QString());
        office.addPatient(QStringLiteral("P6"), QStringLiteral("Fay"), QStringLiteral("Flo"), QStringLiteral("Salem"),
                          QStringLiteral("flo@example.org"));
        ztest::ScriptedMessages messages;
        CFormMailAll *form = office.start(new CFormMailAll);
        // BOSTON sorts before SALEM and is chosen when the category is set.
        form->SetMailCategory(CFormMailAll::Cities);
        ztest::DialogDriver d(form);
        d.type(CMailForm::IDC_SUBJECT, QStringLiteral("New hours"));
        typeBody(form, QStringLiteral("We open at eight."));
        d.click(CMailForm::IDC_EMAIL);
        // The two unusable addresses are left out without a message, since others in the group can
        // be used.
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(form->sendResult(), QStringLiteral("Email was transimitted successfully."));
        const QJsonObject mail = office.mail();
        // Nobody stands in "to", so no patient sees the address of another; the group is in "bcc".
        QCOMPARE(strings(mail[QStringLiteral("to")]), QStringList());
        QCOMPARE(strings(mail[QStringLiteral("bcc")]),
                 (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.org"),
                              QStringLiteral("cy@example.org")}));
        QCOMPARE(mail[QStringLiteral("subject")].toString(), QStringLiteral("New hours"));
    }

    // A patient of the group deleted at another workstation (a process of
    // its own) while the list is gathered: the letters leave the patient
    // out, the e-mail does not go to the patient, and the user is told
    // once.
    void groupMailLeavesOutAPatientDeletedMeanwhile_data()
    {
        QTest::addColumn<bool>("letters");
        QTest::addColumn<QString>("deleted"); // another in each row: a program tells of a patient once
        QTest::newRow("letters") << true << QStringLiteral("BB000002");
        QTest::newRow("e-mail") << false << QStringLiteral("BC000002");
    }
    void groupMailLeavesOutAPatientDeletedMeanwhile()
    {
        // The patient to be deleted is added between two others, so the gathering has to go on
        // past the gap and not just stop there.
        QFETCH(bool, letters);
        QFETCH(QString, deleted);
        Office office;
        office.addPatient(QStringLiteral("AA000001"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        office.addPatient(deleted, QStringLiteral("Baker"), QStringLiteral("Bob"), QStringLiteral("Boston"),
                          QStringLiteral("bob@example.org"));
        office.addPatient(QStringLiteral("CC000003"), QStringLiteral("Cole"), QStringLiteral("Cy"),
                          QStringLiteral("Boston"), QStringLiteral("cy@example.org"));
        ztest::ScriptedMessages messages;
        CFormMailAll *form = office.start(new CFormMailAll);
        form->SetMailCategory(CFormMailAll::Cities);
        ztest::DialogDriver d(form);
        d.type(CMailForm::IDC_SUBJECT, QStringLiteral("New hours"));
        typeBody(form, QStringLiteral("We open at eight."));
        // The delete comes as the gathering's bar is first drawn.
        bool removed = false;
        // Created after the form is set up and before the click, so the first progress bar it
        // meets is that of this gathering. The lambda writes to the local above through its
        // reference.
        DuringLoop deleting(
            [&] { removed = ztest::removePatientElsewhere(office.folder.path(), ztest::otherStation(), deleted); });
        ztest::StandInOpener opener;
        d.click(letters ? CMailForm::IDC_LETTER : CMailForm::IDC_EMAIL);
        // False if the deletion failed or no bar was drawn, in which case the patient would
        // rightly still be in the mail.
        QVERIFY(removed);
        // Exactly one text, though both the gathering and the writing or sending work on the same
        // list.
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(deleted)});
        if (letters) {
            const QString path = office.pdf(QStringLiteral("_MaillAll.pdf"));
            QCOMPARE(opener.documents({path}), QStringList{path});
            const QString text = ztest::pdfText(path);
            // The neighbours are checked too, because a letter file with nobody in it would also
            // lack "Baker".
            QVERIFY2(text.contains(QStringLiteral("Abbot,Ann")) && text.contains(QStringLiteral("Cole,Cy"))
                         && !text.contains(QStringLiteral("Baker")),
                     qPrintable(text));
        } else {
            QCOMPARE(form->sendResult(), QStringLiteral("Email was transimitted successfully."));
            // The deletion does not stop the mail: it is sent, to the two who remain.
            QCOMPARE(strings(office.mail()[QStringLiteral("bcc")]),
                     (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("cy@example.org")}));
        }
    }

    // The group mail's letters of a large office under a limit of the
    // address space (a small office computer, a shared server's limits), set
    // so that the office's 120,000 patients cannot all be held at once while
    // a city's 20 and the writer's own work can: nothing is set aside for the
    // office's size, so the city's letters are written and opened; the
    // letters to the full list fail where memory runs out, told once in the
    // writer's words, the earlier letters whole and nothing else left beside
    // them.
    void groupMailUnderAnAddressSpaceLimit()
    {
        // A platform without such a limit skips the test with the reason, as the failing half
        // could not be brought about.
        if (!ztest::AddressSpaceLimit::isAvailable())
            QSKIP(qPrintable(ztest::AddressSpaceLimit::why()));
        Office office;
        // Numbers 1 to 120000 make the patients; each 6000th lives in Boston, which gives 120000 /
        // 6000 = 20, from Lake6000 to Lake120000. The country is filled with 300 characters (150
        // zero bytes in hex), so that column alone comes to 120000 * 300 = 36,000,000 bytes, more
        // than the 25,165,824 of the limit below.
        office.db().exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
            "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddress, HomeAddressCity, "
            "HomeAddressCountry) "
            "SELECT printf('LP%06d', i), 'Lake' || i, 'Pat', printf('%d Elm Street', i), "
            "CASE WHEN i % 6000 = 0 THEN 'Boston' ELSE 'Austin' END, substr(hex(zeroblob(150)), 1, 300) FROM n"));
        ztest::ScriptedMessages messages;
        CFormMailAll *form = office.start(new CFormMailAll);
        form->SetMailCategory(CFormMailAll::Cities);
        zui::PvComboBox *list = box(form, CFormMailAll::IDC_ADDRESSEE);
        QCOMPARE(list->count(), 2);
        // The groups are AUSTIN at 0 and BOSTON at 1, so the small one has to be chosen.
        list->setCurrentIndex(1);
        QVERIFY(list->text().startsWith(QStringLiteral("BOSTON")));
        typeBody(form, QStringLiteral("We open at eight."));
        const QString path = office.pdf(QStringLiteral("_MaillAll.pdf"));
        ztest::StandInOpener opener;
        // The city's letters without a limit first: the fonts and the like a
        // run loads once, loaded.
        ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        QCOMPARE(opener.documents({path}), QStringList{path});
        // Removed, so that the file found after the next run must have been written under the
        // limit.
        QVERIFY(QFile::remove(path));
        {
            // 24 << 20 is 25,165,824 bytes. The braces end the limit right after the click, so the
            // checks and the outside PDF reader work without it.
            const ztest::AddressSpaceLimit limit(24 << 20);
            ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        }
        QCOMPARE(messages.texts(), QStringList());
        // The opener keeps its earlier entry, so two equal paths mean one opening in each run.
        QCOMPARE(opener.documents({path}), (QStringList{path, path}));
        const QString text = ztest::pdfText(path);
        // The first and the last of the 20. "Lake1,Pat" with its comma cannot match inside
        // "Lake120000,Pat", so it stands for the Austin patients alone.
        QVERIFY2(text.contains(QStringLiteral("Lake6000,Pat")) && text.contains(QStringLiteral("Lake120000,Pat"))
                     && !text.contains(QStringLiteral("Lake1,Pat")),
                 qPrintable(text.left(400)));

        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The letters just written, byte for byte, are what the failing run must leave in place,
        // although it writes to the same name.
        const QByteArray before = earlier.readAll();
        earlier.close();
        // Hidden files are listed too, so a half-written file left under another name would be
        // noticed.
        const QStringList beside = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
        form->SetMailCategory(CFormMailAll::FullList);
        {
            const ztest::AddressSpaceLimit limit(24 << 20);
            ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        }
        QCOMPARE(messages.texts(), QStringList{CPdfReport::NoMemoryMessage});
        // Still two entries: the earlier letters must not be opened as though they were the new
        // ones.
        QCOMPARE(opener.documents({path}), (QStringList{path, path}));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
        earlier.close();
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), beside);

        // Memory that runs out in the database's own work (its statements,
        // its rows) is told in the same words, never in the database's.
        const auto restore = qScopeGuard([] { sqlite3_hard_heap_limit64(0); });
        // Three amounts of room, 4,096, 16,384 and 65,536 bytes, so that memory runs out at
        // different points of the database's work.
        for (const sqlite3_int64 ceiling : {4 << 10, 16 << 10, 64 << 10}) {
            messages.clear();
            // The limit counts what SQLite already holds, so that amount is added: with 1,000,000
            // bytes in use the first ceiling is 1,004,096. No allocation may go beyond it; it then
            // fails as if memory had run out.
            sqlite3_hard_heap_limit64(std::max(ceiling, sqlite3_memory_used() + ceiling));
            ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
            // Lifted before the checks, so they and the next round's preparations have memory
            // again.
            sqlite3_hard_heap_limit64(0);
            QVERIFY2(messages.texts() == QStringList{CPdfReport::NoMemoryMessage},
                     qPrintable(QStringLiteral("%1 bytes: %2").arg(ceiling).arg(messages.texts().join('|'))));
            QCOMPARE(opener.documents({path}), (QStringList{path, path}));
        }
        // Compared after all three rounds: none of them touched the earlier letters.
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
    }

    void clickWhileGatheringSendsNothing()
    {
        Office office;
        office.addPatient(QStringLiteral("P1"), QStringLiteral("Abbot"), QStringLiteral("Ann"),
                          QStringLiteral("Boston"), QStringLiteral("ann@example.org"));
        office.addPatient(QStringLiteral("P2"), QStringLiteral("Baker"), QStringLiteral("Bob"),
                          QStringLiteral("Boston"), QStringLiteral("bob@example.org"));
        ztest::ScriptedMessages messages;
        CFormMailAll *form = office.start(new CFormMailAll);
        form->SetMailCategory(CFormMailAll::FullList);
        typeBody(form, QStringLiteral("We open at eight."));
        // Held by pointer so that a second one with a fresh "clicked" can take its place for the
        // letters.
        auto click = std::make_unique<ClickDuringLoop>(form);
        ztest::DialogDriver(form).click(CMailForm::IDC_EMAIL);
        // Without this the test could pass for the wrong reason, with no click having reached the
        // loop.
        QVERIFY(click->clicked);
        // The click ends the gathering quietly: the user caused it, so nothing is told.
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!office.mailSent());
        QCOMPARE(form->sendResult(), QString());
        // The addresses gathered up to the click are dropped, so a later send cannot go to part of
        // the group.
        QVERIFY(form->emailList().isEmpty());
        // A click while the letters are gathered writes no file.
        click = std::make_unique<ClickDuringLoop>(form);
        ztest::StandInOpener opener;
        ztest::DialogDriver(form).click(CMailForm::IDC_LETTER);
        QVERIFY(click->clicked);
        QVERIFY(!QFile::exists(office.pdf(QStringLiteral("_MaillAll.pdf"))));
        // Nothing was opened either; an earlier file does not exist in this folder, so the check
        // on the file is conclusive.
        QCOMPARE(opener.arguments(), QStringList());
    }

    void checksBeforeSending_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("told");
        // Each row fails one check and passes those before it. Here the one patient has no
        // referral source, so the category has no group to choose.
        QTest::newRow("no group") << int(CFormMailAll::ReferralSources) << "Hello"
                                  << "Please select a category of addressee. ";
        QTest::newRow("no body") << int(CFormMailAll::FullList) << ""
                                 << "Please type in a mail body. ";
        // Group and body are there, and the full list has its patient, but "@x" is not a usable
        // address, so the list of addressees stays empty.
        QTest::newRow("no address")
            << int(CFormMailAll::FullList) << "Hello"
            << "The selected list has no Email entries. Please correct the Email addresses and start again.";
    }
    void checksBeforeSending()
    {
        QFETCH(int, category);
        QFETCH(QString, body);
        QFETCH(QString, told);
        Office office;
        // One patient serves all three rows: no city, no referral source, and an address that must
        // be refused.
        office.addPatient(QStringLiteral("P1"), QStringLiteral("Abbot"), QStringLiteral("Ann"), QVariant(),
                          QStringLiteral("@x"));
        ztest::ScriptedMessages messages;
        CFormMailAll *form = office.start(new CFormMailAll);
        form->SetMailCategory(category);
        typeBody(form, body);
        ztest::DialogDriver(form).click(CMailForm::IDC_EMAIL);
        // One text and not several: the first check that fails ends the sending.
        QCOMPARE(messages.texts(), QStringList{told});
        QVERIFY(!office.mailSent());
    }
};

// The .moc include below supplies the meta-object code for the class, which is declared in this
// source file; without it the test functions would not be found.
ZENTA_OFFICE_DISPLAY_MAIN(tst_MailForms)
#include "tst_mailforms.moc"
