#include "marketing/mail/CDlgReportMail.h"
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ProcedureReport.h"

#include "marketing/reports/ReportProgress.h"
#include "platform/settings/InstallSettings.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/controls/CColorLabel.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/SuiteProgram.h"
#include "tests/marketing/MarketingData.h"
#include "tests/support/AdminSettingsFile.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QAbstractItemView>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

using M = CDlgReportMail;
using ztest::MarketingData;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message the mail system was handed, as a mail program reads it.
QJsonObject readMail(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("python3"),
                 {QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath("tests/shared/mail_reader.py"), path});
    // A loaded machine starts python slowly: its wait is generous, and a
    // reader that fails says why.
    if (!reader.waitForFinished(ztest::Patience) || reader.exitCode() != 0) {
        qWarning("mail reader: %s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

} // namespace

// The mail dialog over a report of the main dialog, driven as a user would:
// mail types, the body, Save Mail, the categories, e-mail through the mail
// system, letters, labels and the mail-merge link.
class tst_ReportMail : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        MarketingData data;
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opened;
        ztest::AdminSettingsFile admin;
        std::unique_ptr<M> dialog;
        QString sendmail;

        Fixture()
        {
            data.addPatient("AA000001", "Able", "Ann", {{"HomeAddressCity", "Boston"}, {"Email", "ann@example.org"},
                                                        {"EntryDate", "3/2/2024"}});
            data.addPatient("BB000002", "Baker", "Bob", {{"HomeAddressCity", "boston "}, {"Email", "bob@example.net"},
                                                         {"EntryDate", "3/3/2024"}});
            data.addPatient("CC000003", "Cole", "Cid", {{"HomeAddressCity", "Austin"}, {"Email", "@nowhere"},
                                                        {"EntryDate", "4/3/2024"}});
            // This office's own mail types, in place of those the set-up seeds.
            data.mainDb().exec("DELETE FROM MailTypes");
            data.add("MailTypes", {{"Types", "Reminder"}, {"Body", "Please call us."}});
            data.add("MailTypes", {{"Types", "Newsletter"}, {"Body", "News of the office."}});
            data.add("MailTypes", {{"Types", "Blank"}});
            data.mainDb().exec("UPDATE Configuration SET \"Email From\" = ?", {"office@acme.example"});
            QDir(data.path()).mkpath("PDFReport");
            // A mail system that keeps what it is handed.
            sendmail = ztest::writeScript(data.filePath("sendmail"), "cat > \"$(dirname \"$0\")/message\"\n");
            admin.setValue(QLatin1String(zset::InstallSettings::KeySendmailPath), sendmail);
        }

        void open(int type)
        {
            ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
            if (isCategoryReport(type))
                CategoryReport::GetDataBaseInfo(context, type);
            else if (type == ReportPatientTracking)
                PatientTrackingReport::BuildPatientTrackingReport(context);
            dialog = std::make_unique<M>(data.path());
            dialog->SetReportContext(&data.procedureList, &data.report, type);
            dialog->m_startDate = context.startDate;
            dialog->m_endDate = context.endDate;
            dialog->setProgress(&data.progress);
            dialog->OnInitDialog();
            dialog->show();
            QVERIFY(ztest::waitForExposed(dialog.get()));
        }
        ztest::DialogDriver driver() const { return ztest::DialogDriver(dialog.get()); }
        CMultiColumnCombo *mailTypes() const { return driver().as<CMultiColumnCombo>(M::IDC_MAIL_TYPE); }
        CMultiColumnCombo *categories() const { return driver().as<CMultiColumnCombo>(M::IDC_CATEGORY); }
        QString body() const { return driver().as<QPlainTextEdit>(M::IDC_BODY)->toPlainText(); }
        QString message() const { return readFile(QFileInfo(sendmail).dir().filePath("message")); }
        bool sent() const { return QFile::exists(QFileInfo(sendmail).dir().filePath("message")); }
        QJsonObject mail() const { return readMail(QFileInfo(sendmail).dir().filePath("message")); }
    };

private slots:
    void categoriesOfTheReport_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("city") << int(ReportCity) << "Select City"
                              << QStringList{"All Categories", "AUSTIN|count = 1", "BOSTON|count = 2"};
        QTest::newRow("tracking") << int(ReportPatientTracking) << QString() << QStringList{"All Categories"};
    }
    void categoriesOfTheReport()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(QStringList, rows);
        Fixture f;
        f.open(type);
        QStringList shown;
        for (int r = 0; r < f.categories()->GetRowCount(); ++r) {
            const QString second = f.categories()->GetCellText(r, 1);
            shown << (second.isEmpty() || r == 0 ? f.categories()->GetCellText(r, 0)
                                                 : f.categories()->GetCellText(r, 0) + "|" + second);
        }
        QCOMPARE(shown, rows);
        QCOMPARE(f.driver().widget(M::IDC_CATEGORY)->isVisible(), !label.isEmpty());
        if (!label.isEmpty())
            QCOMPARE(f.driver().text(M::IDC_CATEGORY_LABEL), label);
        QCOMPARE(f.mailTypes()->GetRowCount(), 3);
        QCOMPARE(f.driver().text(M::IDC_ATTACHMENT_LABEL), QStringLiteral("Select an Attachment File"));
        QCOMPARE(f.driver().text(M::IDC_LINK), QStringLiteral("Link to MSWord or PDF..."));
        QCOMPARE(f.dialog->pos(), QPoint(0, 250));
        QCOMPARE(f.dialog->width(), 740);
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_mail_%1").arg(type));
    }

    void mailTypeFillsTheBodyAndKeepsWhatWasTyped()
    {
        Fixture f;
        f.open(ReportCity);
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("Our news"));
        f.mailTypes()->SetCurRow(0);
        QCOMPARE(f.body(), QStringLiteral("Please call us."));
        QCOMPARE(f.driver().text(M::IDC_SUBJECT), QStringLiteral("Our news"));
        // A type without a stored body leaves the body as it stands.
        f.mailTypes()->SetCurRow(2);
        QCOMPARE(f.body(), QStringLiteral("Please call us."));

        // A body the user changed is replaced only when the user says so.
        f.driver().type(M::IDC_BODY, QStringLiteral("My own words."));
        f.messages.answer(zui::IdNo);
        f.mailTypes()->SetCurRow(1);
        QCOMPARE(f.messages.texts(), QStringList{M::ReplaceBodyQuestion});
        QCOMPARE(f.body(), QStringLiteral("My own words."));
        f.messages.answer(zui::IdYes);
        f.mailTypes()->SetCurRow(1);
        QCOMPARE(f.body(), QStringLiteral("News of the office."));
        QCOMPARE(f.messages.count(), 2);
        // The narrow box shows the chosen name from its start.
        QCOMPARE(f.mailTypes()->lineEdit()->cursorPosition(), 0);
    }

    void arrowKeysChooseAMailTypeToo()
    {
        // A type picked in the closed box with the arrow keys shows its body
        // once the box is left, so Save Mail never files one type's body
        // under another.
        Fixture f;
        f.open(ReportCity);
        f.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(f.dialog.get()));
        f.driver().widget(M::IDC_MAIL_TYPE)->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(f.driver().widget(M::IDC_MAIL_TYPE)->isAncestorOf(QApplication::focusWidget())
                         || f.driver().widget(M::IDC_MAIL_TYPE) == QApplication::focusWidget());
        // Down to the last type, then up to the one before it.
        for (int i = 0; i < 4; ++i)
            f.driver().keyToFocus(Qt::Key_Down);
        QCOMPARE(f.mailTypes()->GetWindowText(), QStringLiteral("Blank"));
        f.driver().keyToFocus(Qt::Key_Up);
        QCOMPARE(f.mailTypes()->GetWindowText(), QStringLiteral("Newsletter"));
        QCOMPARE(f.body(), QString());
        f.driver().click(M::IDC_SAVE_MAIL);
        QCOMPARE(f.body(), QStringLiteral("News of the office."));
        QCOMPARE(ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"), "SELECT Body FROM MailTypes WHERE Types = 'Newsletter'"),
                 QStringLiteral("News of the office."));
        QCOMPARE(ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"), "SELECT Body FROM MailTypes WHERE Types = 'Reminder'"),
                 QStringLiteral("Please call us."));
        QVERIFY(f.messages.texts().isEmpty());
    }

    // A type's name longer than the narrow box shows its start ("Annual
    // Check-up...", not "...t Reminder"), chosen from the list or with the
    // arrow keys, in the box (selected whole, so typing replaces it), after
    // the box was left and when it is entered again.
    void longMailTypeShowsItsStart_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("from the list") << true;
        QTest::newRow("arrow keys") << false;
    }
    void longMailTypeShowsItsStart()
    {
        QFETCH(bool, fromList);
        // The boxes as the marketing program has them: its close-up and
        // focus loss leave the edit's selection alone.
        zshared::setSuiteProgram(zshared::SuiteProgram::Marketing);
        const auto restore = qScopeGuard([] { zshared::setSuiteProgram(zshared::SuiteProgram::Main); });
        Fixture f;
        const QString name = QStringLiteral("Annual Check-up Reminder for every patient");
        f.data.mainDb().exec("UPDATE MailTypes SET Types = ? WHERE Types = 'Newsletter'", {name});
        f.open(ReportCity);
        f.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(f.dialog.get()));
        QLineEdit *line = f.mailTypes()->lineEdit();
        QVERIFY(line->width() < line->fontMetrics().horizontalAdvance(name));
        const auto shownFromItsStart = [&] {
            return f.mailTypes()->GetWindowText() == name && line->cursorPosition() == 0
                   && (!line->hasFocus() || line->selectedText() == name);
        };
        line->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(line->hasFocus());
        if (fromList) {
            f.mailTypes()->ShowDropDown();
            QAbstractItemView *view = f.mailTypes()->listView();
            ZENTA_TRY_VERIFY(view->isVisible());
            const QRect entry = view->visualRect(view->model()->index(1, 0));
            QTest::mouseMove(view->viewport(), entry.center());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
            ZENTA_TRY_VERIFY(!view->isVisible());
            QCOMPARE(f.body(), QStringLiteral("News of the office."));
        } else {
            f.driver().keyToFocus(Qt::Key_Down);
        }
        QVERIFY2(shownFromItsStart(), qPrintable(QString::number(line->cursorPosition())));
        // Left for the subject: the start, and the type's body is shown.
        f.driver().widget(M::IDC_SUBJECT)->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(!line->hasFocus());
        QVERIFY2(shownFromItsStart(), qPrintable(QString::number(line->cursorPosition())));
        QCOMPARE(f.body(), QStringLiteral("News of the office."));
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_mail_long_type"));
        // Entered again, the type is selected whole from its start.
        line->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(line->hasFocus());
        QVERIFY2(shownFromItsStart(), qPrintable(QString::number(line->cursorPosition())));
    }

    // The dialog goes while its mail-type box has the focus and holds a
    // type not yet looked at: the box's focus loss runs none of the
    // dialog's handlers on what is left of it.
    void closingWithTheFocusInTheMailTypeBoxRunsNoHandler()
    {
        Fixture f;
        f.open(ReportCity);
        f.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(f.dialog.get()));
        f.mailTypes()->lineEdit()->setFocus(Qt::TabFocusReason);
        ZENTA_TRY_VERIFY(f.mailTypes()->lineEdit()->hasFocus());
        // The box shows the first type when it takes the focus; Down picks
        // the next one, whose body is looked at only when the box is left.
        f.driver().keyToFocus(Qt::Key_Down);
        QCOMPARE(f.mailTypes()->GetWindowText(), QStringLiteral("Newsletter"));
        QCOMPARE(f.body(), QString());
        auto *body = f.driver().as<QPlainTextEdit>(M::IDC_BODY);
        QSignalSpy bodyChanged(body, &QPlainTextEdit::textChanged);
        f.dialog.reset();
        QCOMPARE(bodyChanged.count(), 0);
        QCOMPARE(f.messages.count(), 0);
    }

    void saveMailStoresTheBody()
    {
        Fixture f;
        f.open(ReportCity);
        f.mailTypes()->SetCurRow(2);
        f.driver().type(M::IDC_BODY, QStringLiteral("Line one"));
        f.driver().key(M::IDC_BODY, Qt::Key_Return);
        f.driver().type(M::IDC_BODY, QStringLiteral("Line two"), false);
        f.driver().click(M::IDC_SAVE_MAIL);
        QCOMPARE(ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"), "SELECT Body FROM MailTypes WHERE Types = 'Blank'"),
                 QStringLiteral("Line one\nLine two"));
        QCOMPARE(ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"), "SELECT count(*) FROM MailTypes"),
                 QStringLiteral("3"));
        QVERIFY(f.messages.texts().isEmpty());
    }

    // Another workstation holds the database while the body is kept: one
    // box says that nothing was stored and why; the body stays, and Save
    // Mail stores it once the database is free.
    void saveMailWhileTheDatabaseIsHeldKeepsTheBody()
    {
        Fixture f;
        f.open(ReportCity);
        f.mailTypes()->SetCurRow(2);
        f.driver().type(M::IDC_BODY, QStringLiteral("Kept while held"));
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        const ztest::HeldSave held = ztest::pressWhileHeld(
            other, f.data.filePath("ORVO_DataBase.mdb"), f.dialog.get(), f.messages,
            [&] { f.driver().click(M::IDC_SAVE_MAIL); }, [&] { return f.body() == QLatin1String("Kept while held"); });
        QCOMPARE(held.told.size(), 1);
        QVERIFY2(held.told.first().startsWith(QStringLiteral("The body of the mail type \"Blank\" could not be saved: "
                                                             "another program or workstation is using "
                                                             "\"ORVO_DataBase.mdb\"")),
                 qPrintable(held.told.first()));
        QVERIFY2(held.told.first().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press "
                                                           "Save Mail again to store it.")),
                 qPrintable(held.told.first()));
        QVERIFY(held.stayedOpen);
        QVERIFY(f.messages.texts().isEmpty());
        QCOMPARE(
            ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"), "SELECT Body FROM MailTypes WHERE Types = 'Blank'"),
            QStringLiteral("Kept while held"));
    }

    // A clerk's random words in the dialog's boxes (tests/support/GridWalk.h),
    // each round ended by Save Mail: a dialog opened again on the mail type
    // the box showed shows the body that was shown, or Save Mail said why
    // it stored nothing.
    void randomKeysInTheBoxesAndSaveMail()
    {
        Fixture f;
        f.open(ReportCity);
        f.mailTypes()->SetCurRow(0);
        std::unique_ptr<M> previous;
        int stored = 0;
        ztest::BoxWalk walk;
        walk.seed = ztest::keyWalkSeed(181);
        walk.rounds = 6;
        // The type box's own words are the next test's: a name typed there
        // that is no type leaves nothing to keep the body under.
        walk.skip = {QString::number(M::IDC_MAIL_TYPE)};
        walk.saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            const int said = f.messages.count();
            f.driver().click(M::IDC_SAVE_MAIL);
            refused = f.messages.count() > said;
            if (refused)
                return f.dialog.get();
            ++stored;
            const QString type = f.mailTypes()->GetWindowText();
            previous = std::move(f.dialog);
            previous->hide();
            f.open(ReportCity);
            f.mailTypes()->SetCurRow(f.mailTypes()->FindRow(0, type));
            return f.dialog.get();
        };
        // What Save Mail keeps: the body under the type the box shows.
        walk.kept = [](QWidget *window, bool) {
            const QMap<QString, QString> shown = ztest::shownIn(window);
            QMap<QString, QString> kept;
            for (const QString &key :
                 {QStringLiteral("list %1").arg(M::IDC_MAIL_TYPE), QStringLiteral("box %1").arg(M::IDC_BODY)})
                kept.insert(key, shown.value(key));
            return kept;
        };
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(f.dialog.get(), walk, &boxes);
        qInfo() << "boxes walked:" << boxes << "saves stored:" << stored;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(stored > 0);
    }

    // The mail type box left empty, or holding a name that is no type,
    // after a type was chosen: Save Mail says so and stores nothing (it
    // stored the body under the type chosen before, which the box no
    // longer showed).
    // The box shows its first type from the opening, its stored letter
    // unseen: a body typed at once and saved replaces that letter only when
    // the user says so.
    void saveMailAsksBeforeReplacingALetterNeverShown_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no") << int(zui::IdNo) << "Please call us.";
        QTest::newRow("yes") << int(zui::IdYes) << "Typed at once";
    }
    void saveMailAsksBeforeReplacingALetterNeverShown()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        Fixture f;
        f.open(ReportCity);
        f.mailTypes()->setFocus();
        QCOMPARE(f.mailTypes()->GetWindowText(), QStringLiteral("Reminder"));
        f.driver().type(M::IDC_BODY, QStringLiteral("Typed at once"));
        f.messages.answer(answer);
        f.driver().click(M::IDC_SAVE_MAIL);
        QCOMPARE(f.messages.texts(), QStringList{M::ReplaceStoredBodyQuestion.arg(QStringLiteral("Reminder"))});
        QCOMPARE(
            ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"), "SELECT Body FROM MailTypes WHERE Types = 'Reminder'"),
            stored);
        QCOMPARE(f.body(), QStringLiteral("Typed at once"));
    }

    void saveMailUnderNoTypeSaysSo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        QTest::newRow("emptied") << QString() << "Please choose the mail type to keep the mail body under.";
        QTest::newRow("no type") << "Flyer"
                                 << "There is no mail type \"Flyer\": please choose one from the list to keep the "
                                    "mail body under.";
    }
    void saveMailUnderNoTypeSaysSo()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        Fixture f;
        f.open(ReportCity);
        f.mailTypes()->SetCurRow(0);
        f.driver().type(M::IDC_BODY, QStringLiteral("Kept words"));
        f.mailTypes()->SetWindowText(typed);
        f.driver().click(M::IDC_SAVE_MAIL);
        QCOMPARE(f.messages.texts(), QStringList{told});
        QCOMPARE(ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"),
                               "SELECT count(*) FROM MailTypes WHERE Body = 'Kept words'"),
                 QStringLiteral("0"));
        QCOMPARE(f.body(), QStringLiteral("Kept words"));
    }

    // The mail type box left with Tab holding a name that is no mail type
    // (which Save Mail would refuse later, the body kept under no type):
    // told, and the box shows the type it held, the cursor back in it. (A
    // category typed is a search of the report's groups: one that finds
    // nobody is told by the letters, labels and e-mail.)
    void aMailTypeLeftWithANameOfNoTypeIsTold_data()
    {
        QTest::addColumn<int>("chosen"); // the type chosen before, -1 none
        QTest::addColumn<QString>("typed");
        QTest::newRow("over a type chosen") << 1 << "Flyer";
        QTest::newRow("over the type shown at the opening") << -1 << "Flyer";
    }
    void aMailTypeLeftWithANameOfNoTypeIsTold()
    {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        Fixture f;
        f.open(ReportCity);
        if (chosen >= 0)
            f.mailTypes()->SetCurRow(chosen);
        const QString body = f.body();
        f.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(f.dialog.get()));
        CMultiColumnCombo *list = f.mailTypes();
        list->lineEdit()->setFocus(Qt::TabFocusReason);
        const QString before = list->GetWindowText();
        QVERIFY(!before.isEmpty());
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : list->lineEdit(), Qt::Key_Tab);
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("There is no mail type \"%1\": please choose one from the list.").arg(typed)});
        QCOMPARE(list->GetWindowText(), before);
        QCOMPARE(f.body(), body);
        ZENTA_TRY_VERIFY(list->lineEdit()->hasFocus());
    }

    // Enter and Escape end nothing, from any control, and ask nothing:
    // what was typed stays. Close and the close box (Alt+F4) end the dialog
    // alike: at once when nothing was typed, after the question when a
    // subject or body was (No keeps the dialog with them).
    void closeAndTheCloseBoxAskEscapeDoesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed"); // "", "subject" or "body"
        QTest::addColumn<int>("answer");
        for (const char *way : {"Close", "close box"}) {
            QTest::addRow("%s, nothing typed", way) << way << "" << 0;
            QTest::addRow("%s, subject, No", way) << way << "subject" << int(zui::IdNo);
            QTest::addRow("%s, body, Yes", way) << way << "body" << int(zui::IdYes);
        }
        for (const char *typed : {"", "subject", "body"})
            QTest::addRow("Escape, %s", *typed ? typed : "nothing typed") << "Escape" << typed << 0;
    }
    void closeAndTheCloseBoxAskEscapeDoesNothing()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        Fixture f;
        f.open(ReportCity);
        if (typed == QLatin1String("subject"))
            f.driver().type(M::IDC_SUBJECT, QStringLiteral("Spring hours"));
        else if (typed == QLatin1String("body"))
            f.driver().type(M::IDC_BODY, QStringLiteral("We open at eight."));
        f.driver().widget(M::IDC_SUBJECT)->setFocus();
        f.driver().keyToFocus(Qt::Key_Return);
        QVERIFY(f.dialog->isVisible());
        if (answer)
            f.messages.answer(answer);
        if (way == QLatin1String("Close")) {
            f.driver().click(M::IDC_CLOSE);
        } else if (way == QLatin1String("Escape")) {
            for (int id : {int(M::IDC_SUBJECT), int(M::IDC_BODY), int(M::IDC_PRINT)}) {
                f.driver().widget(id)->setFocus();
                f.driver().keyToFocus(Qt::Key_Escape);
            }
        } else {
            f.dialog->windowHandle()->close();
        }
        const bool asked = !typed.isEmpty() && way != QLatin1String("Escape");
        QCOMPARE(f.messages.texts(), asked ? QStringList{zui::dropChangesQuestion()} : QStringList());
        QCOMPARE(f.dialog->isVisible(), answer == zui::IdNo || way == QLatin1String("Escape"));
        if (f.dialog->isVisible()) {
            QCOMPARE(f.driver().text(M::IDC_SUBJECT),
                     typed == QLatin1String("subject") ? QStringLiteral("Spring hours") : QString());
            QCOMPARE(f.body(), typed == QLatin1String("body") ? QStringLiteral("We open at eight.") : QString());
        }
    }

    void emailNeedsBodyThenSubject()
    {
        Fixture f;
        f.open(ReportCity);
        f.driver().click(M::IDC_EMAIL);
        f.driver().type(M::IDC_BODY, QStringLiteral("Hello"));
        f.driver().click(M::IDC_EMAIL);
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("Hi"));
        f.driver().click(M::IDC_EMAIL);
        QCOMPARE(f.messages.texts(), (QStringList{"Please type a mail body. ", "Please type a Subject. ",
                                                  "Please select a category first."}));
        QVERIFY(!f.sent());
    }

    void emailRecipients_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("answers");     // to the bad-address question
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("bcc");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("bad address only, no") << int(ReportCity) << "austin" << QStringList{"No"} << QStringList()
                                 << QStringList() << QStringList{CDlgReportMail::BadAddressQuestion};
        QTest::newRow("two: blind copies") << int(ReportCity) << "BOSTON" << QStringList() << QStringList()
                                           << QStringList{"ann@example.org", "bob@example.net"} << QStringList();
        QTest::newRow("bad address, yes") << int(ReportCity) << "All Categories" << QStringList{"Yes"}
                                          << QStringList() << QStringList{"ann@example.org", "bob@example.net"}
                                          << QStringList{CDlgReportMail::BadAddressQuestion};
        QTest::newRow("bad only: question, then no entries")
            << int(ReportCity) << "Austin" << QStringList{"Yes"} << QStringList() << QStringList()
            << QStringList{CDlgReportMail::BadAddressQuestion, CDlgReportMail::NoEmailEntries};
        QTest::newRow("from the report: one to") << int(ReportPatientTracking) << QString() << QStringList()
                                                 << QStringList() << QStringList{"ann@example.org", "bob@example.net"}
                                                 << QStringList();
    }
    void emailRecipients()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, to);
        QFETCH(QStringList, bcc);
        QFETCH(QStringList, messages);
        Fixture f;
        f.open(type);
        for (const QString &a : answers)
            f.messages.answer(zui::answerFromName(a));
        if (!category.isEmpty())
            f.categories()->SetWindowText(category);
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("Spring hours"));
        f.driver().type(M::IDC_BODY, QStringLiteral("We open at eight."));
        f.driver().click(M::IDC_EMAIL);
        QCOMPARE(f.messages.texts(), messages);
        const bool expectSent = !to.isEmpty() || !bcc.isEmpty();
        QCOMPARE(f.sent(), expectSent);
        if (!expectSent)
            return;
        const QJsonObject mail = f.mail();
        QCOMPARE(strings(mail["to"]), to);
        QCOMPARE(strings(mail["bcc"]), bcc);
        QCOMPARE(mail["subject"].toString(), QStringLiteral("Spring hours"));
        QCOMPARE(mail["body"].toString().trimmed(), QStringLiteral("We open at eight."));
        QCOMPARE(strings(mail["from"].toArray().at(0)).value(1), QStringLiteral("office@acme.example"));
        QCOMPARE(f.data.progress.messages().last(), QStringLiteral("Email was transimitted successfully."));
        QCOMPARE(f.dialog->m_recipients.size(), to.size() + bcc.size());
    }

    // A patient deleted at another workstation (a process of its own) once
    // the list is made, before the mail goes: no mail to the patient, and
    // the user is told once. Each way of selecting; a list of none but that
    // patient sends nothing.
    void emailLeavesOutAPatientDeletedMeanwhile_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("deleted"); // another in each row: a program tells of a patient once
        QTest::addColumn<QStringList>("sentTo");
        QTest::newRow("by category") << int(ReportCity) << "boston"
                                     << "EA000005" << QStringList{"ann@example.org", "bob@example.net"};
        QTest::newRow("by procedure") << int(ReportProcedures) << "Knee"
                                      << "EB000005" << QStringList{"ann@example.org"};
        QTest::newRow("from the report") << int(ReportPatientTracking) << ""
                                         << "EC000005" << QStringList{"ann@example.org", "bob@example.net"};
        QTest::newRow("none left") << int(ReportProcedures) << "Hip"
                                   << "ED000005" << QStringList();
    }
    void emailLeavesOutAPatientDeletedMeanwhile()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(QString, deleted);
        QFETCH(QStringList, sentTo);
        Fixture f;
        f.data.addPatient(deleted, "Eady", "Eve",
                          {{"HomeAddressCity", "Boston"}, {"Email", "eve@example.com"}, {"EntryDate", "3/5/2024"}});
        f.data.add("ChargesHistory", {{"ID", "AA000001"}, {"Service1 Procedure", "Knee"}});
        f.data.add("ChargesHistory", {{"ID", deleted}, {"Service1 Procedure", "Knee"}});
        f.data.add("ChargesHistory", {{"ID", deleted}, {"Service1 Procedure", "Hip"}});
        f.open(type);
        // The delete comes as the sending begins: the list is made.
        struct DeletingProgress : SilentProgress
        {
            std::function<void()> now;
            void open(const QString &message) override
            {
                if (message.startsWith(QLatin1String("Email is performed")))
                    if (const auto remove = std::exchange(now, nullptr))
                        remove();
                SilentProgress::open(message);
            }
        } progress;
        bool removed = false;
        progress.now = [&] { removed = ztest::removePatientElsewhere(f.data.path(), ztest::otherStation(), deleted); };
        f.dialog->setProgress(&progress);
        if (!category.isEmpty())
            f.categories()->SetWindowText(category);
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("Spring hours"));
        f.driver().type(M::IDC_BODY, QStringLiteral("We open at eight."));
        f.driver().click(M::IDC_EMAIL);
        QVERIFY(removed);
        QCOMPARE(f.messages.texts(), QStringList{zshared::PatientRemovedText(deleted)});
        QCOMPARE(f.sent(), !sentTo.isEmpty());
        QCOMPARE(f.dialog->m_recipients, sentTo);
        if (sentTo.isEmpty())
            return;
        const QJsonObject mail = f.mail();
        QCOMPARE(strings(mail["to"]) + strings(mail["bcc"]), sentTo);
    }

    void oneAddressIsTheRecipient()
    {
        Fixture f;
        f.data.add("PatientInformation", {{"ID", "DD000004"}, {"LastName", "Dean"}, {"HomeAddressCity", "Denver"},
                                          {"Email", "dot@example.com"}});
        f.open(ReportCity);
        f.categories()->SetWindowText(QStringLiteral("denver"));
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("S"));
        f.driver().type(M::IDC_BODY, QStringLiteral("B"));
        f.driver().click(M::IDC_EMAIL);
        const QJsonObject mail = f.mail();
        QCOMPARE(strings(mail["to"]), QStringList{"dot@example.com"});
        QCOMPARE(strings(mail["bcc"]), QStringList());
    }

    // Only what the mail system took is reported as sent: a refusal is a
    // failure; a server that does not answer is the user's to cancel, and
    // the cancel is told as aborted, with nothing sent.
    void unsentMailIsNotReportedAsSent_data()
    {
        QTest::addColumn<QString>("mailSystem");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("programPopup"); // the program's own popup, not the test's record
        const QString hangs =
            "here=$(dirname \"$0\")\ncat > \"$here/part\"\nsleep 60\nmv \"$here/part\" \"$here/message\"\n";
        QTest::newRow("refused") << "cat > /dev/null\nexit 75\n"
                                 << "Email transaction failed..." << false;
        QTest::newRow("no answer, cancelled") << hangs << "Email transcation was aborted." << false;
        QTest::newRow("no answer, cancelled on the sending popup") << hangs << QString() << true;
    }
    void unsentMailIsNotReportedAsSent()
    {
        QFETCH(QString, mailSystem);
        QFETCH(QString, result);
        QFETCH(bool, programPopup);
        Fixture f;
        ztest::writeScript(f.sendmail, mailSystem);
        const QString held = QFileInfo(f.sendmail).dir().filePath("part");
        f.open(ReportCity);
        PopupProgress sendingPopup;
        if (programPopup)
            f.dialog->setProgress(&sendingPopup);
        f.categories()->SetWindowText(QStringLiteral("boston"));
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("S"));
        f.driver().type(M::IDC_BODY, QStringLiteral("B"));
        bool cancelled = false;
        if (mailSystem.contains(QLatin1String("sleep"))) {
            ztest::whenModal([&](QWidget *popup) {
                // The popup that tells of the send is the one that offers Cancel.
                if (programPopup)
                    QCOMPARE(popup, sendingPopup.popup());
                ZENTA_TRY_VERIFY(QFile::exists(held));
                auto *cancel = popup->findChild<QPushButton *>(QString::number(CDlgProgress::CancelId));
                QVERIFY(cancel && cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
                cancelled = true;
            });
        }
        f.driver().click(M::IDC_EMAIL);
        QCOMPARE(cancelled, mailSystem.contains(QLatin1String("sleep")));
        QCOMPARE(f.messages.texts(), QStringList());
        if (!programPopup) {
            QCOMPARE(f.data.progress.messages().last(), result);
            QVERIFY(!f.data.progress.messages().contains(QStringLiteral("Email was transimitted successfully.")));
        }
        QVERIFY(!f.sent());
        QVERIFY(!sendingPopup.popup());
    }

    void attachmentGoesWhenChosenAndTicked()
    {
        Fixture f;
        const QString file = f.data.filePath("ZentaDocuments/offer.pdf");
        ztest::writeFile(file);
        f.open(ReportCity);
        ztest::whenModal([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            QCOMPARE(files->windowTitle(), QStringLiteral("Select an attachment file"));
            QCOMPARE(files->directory().absolutePath(), QDir(f.data.filePath("ZentaDocuments")).absolutePath());
            ztest::chooseInFileDialog(files, file);
        });
        f.driver().click(M::IDC_SELECT_FILE);
        QCOMPARE(f.driver().text(M::IDC_ATTACHMENT_LABEL), QStringLiteral("offer.pdf"));
        f.driver().click(M::IDC_SEND_ATTACHMENT);
        f.categories()->SetWindowText(QStringLiteral("boston"));
        f.driver().type(M::IDC_SUBJECT, QStringLiteral("S"));
        f.driver().type(M::IDC_BODY, QStringLiteral("B"));
        f.driver().click(M::IDC_EMAIL);
        const QJsonArray attachments = f.mail()["attachments"].toArray();
        QCOMPARE(attachments.size(), 1);
        QCOMPARE(attachments.at(0).toObject()["filename"].toString(), QStringLiteral("offer.pdf"));
    }

    void lettersAndLabelsOpenTheirPdf()
    {
        Fixture f;
        f.open(ReportCity);
        f.categories()->SetWindowText(QStringLiteral("Boston"));
        f.driver().click(M::IDC_PRINT);
        QCOMPARE(f.messages.texts(), QStringList{"Please type a mail body. "});
        f.driver().type(M::IDC_BODY, QStringLiteral("Dear friends,"));
        f.driver().key(M::IDC_BODY, Qt::Key_Return);
        f.driver().type(M::IDC_BODY, QStringLiteral("we moved."), false);
        f.driver().click(M::IDC_PRINT);
        f.driver().click(M::IDC_PRINT_LABELS);
        // Both openers run at once: which of them notes its call first is
        // theirs to decide.
        QStringList opened;
        for (const QUrl &url : f.opened.urls())
            opened << url.toLocalFile();
        std::sort(opened.begin(), opened.end(), [](const QString &a, const QString &b) {
            return QFileInfo(a).fileName() > QFileInfo(b).fileName();
        });
        QCOMPARE(opened.size(), 2);
        const QString letters = opened.at(0);
        QCOMPARE(QFileInfo(letters).fileName(), QStringLiteral("Marketing_MaillZones.pdf"));
        ZTEST_VERIFY_PDF(letters, 2);
        QVERIFY(ztest::pdfText(letters).contains(QStringLiteral("Dear: Ann")));
        const QString labels = opened.at(1);
        QCOMPARE(QFileInfo(labels).fileName(), QStringLiteral("Marketing_Labels.pdf"));
        QVERIFY(ztest::pdfText(labels).contains(QStringLiteral("Baker,Bob")));
    }

    // Letters or labels for a category without patients: nothing to print,
    // said so; no PDF without pages is written or opened.
    void emptyListPrintsNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("letters") << int(M::IDC_PRINT) << "Marketing_MaillZones.pdf";
        QTest::newRow("labels") << int(M::IDC_PRINT_LABELS) << "Marketing_Labels.pdf";
    }
    void emptyListPrintsNothing()
    {
        QFETCH(int, button);
        QFETCH(QString, file);
        Fixture f;
        f.open(ReportCity);
        f.categories()->SetWindowText(QStringLiteral("Denver"));
        f.driver().type(M::IDC_BODY, QStringLiteral("Dear friends,"));
        f.driver().click(button);
        QCOMPARE(f.messages.texts(), QStringList{CPdfReport::NothingToPrintMessage});
        QCOMPARE(f.opened.urls().size(), 0);
        QVERIFY(!QFile::exists(f.data.filePath(QStringLiteral("PDFReport/") + file)));
    }

    // The file dialog of the mail merge opens on the office's letters: its
    // first filter shows every template the set-up installed.
    void linkOffersTheInstalledTemplates()
    {
        Fixture f;
        const QDir documents(f.data.filePath("ZentaDocuments"));
        QStringList templates;
        for (const QString &name : documents.entryList(QDir::Files))
            if (name != QLatin1String("zenta_names.txt") && !name.endsWith(QLatin1String(".odb")))
                templates << name;
        QVERIFY(!templates.isEmpty());
        f.open(ReportCity);
        f.categories()->SetWindowText(QStringLiteral("Austin"));
        QString firstFilter;
        QStringList shown;
        ztest::whenModal([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            firstFilter = files->nameFilters().value(0);
            QCOMPARE(files->selectedNameFilter(), firstFilter);
            // The patterns between the filter's parentheses, as the dialog
            // applies them to the folder.
            const qsizetype open = firstFilter.indexOf(QLatin1Char('('));
            const QString patterns = firstFilter.mid(open + 1, firstFilter.lastIndexOf(QLatin1Char(')')) - open - 1);
            shown = files->directory().entryList(patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts), QDir::Files);
            files->reject();
        });
        f.driver().click(M::IDC_LINK);
        QVERIFY(!firstFilter.isEmpty());
        for (const QString &name : templates)
            QVERIFY2(shown.contains(name), qPrintable(name + QStringLiteral(" not shown by ") + firstFilter));
        QCOMPARE(f.opened.urls().size(), 0);
    }

    void linkWritesTheNamesFileThenOpensTheTemplate()
    {
        Fixture f;
        const QString letter = f.data.filePath("ZentaDocuments/Welcome.odt");
        ztest::writeFile(letter);
        f.open(ReportCity);
        f.categories()->SetWindowText(QStringLiteral("Austin"));
        QString title;
        ztest::whenModal([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            title = files->windowTitle();
            ztest::chooseInFileDialog(files, letter);
        });
        f.driver().click(M::IDC_LINK);
        QCOMPARE(title, QStringLiteral("Open ZentaMarketing Mail Template/Document"));
        const QByteArray names = readFile(f.data.filePath("ZentaDocuments/zenta_names.txt"));
        QVERIFY(names.contains("Cole\tCid\t \t \tAustin\t"));
        QCOMPARE(names.count("\r\n"), 2);
        QCOMPARE(f.opened.urls().size(), 1);
        QCOMPARE(f.opened.documents({letter}), QStringList{letter});
        QCOMPARE(f.driver().text(M::IDC_ATTACHMENT_LABEL), QStringLiteral("Select a file"));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_ReportMail)
#include "tst_reportmail.moc"
