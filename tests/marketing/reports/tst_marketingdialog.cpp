#include "marketing/reports/CZentaMarketingDlg.h"
#include "marketing/reports/PatientTrackingReport.h"

#include "marketing/mail/CDlgReportMail.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/settings/InstallSettings.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DateEdit.h"
#include "shared/controls/CColorLabel.h"
#include "shared/controls/CImageButton.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/StoppedReport.h"
#include "marketing/reports/ReportPrint.h"
#include "tests/marketing/MarketingData.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using D = CZentaMarketingDlg;
using ztest::MarketingData;

namespace {

// A background picture as the set-up draws it: 1024 wide, the report area
// starting at its height.
// An office whose set-up left no background picture.
void removeBackground(const QString &folder)
{
    QFile::remove(QDir(folder).filePath(D::BackgroundFile));
}

// A click that comes from the window system, as the user's does, and is
// held back from a window that a modal one blocks.
void clickAsTheUser(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

// The program's windows one over the other, in the order given, where the
// screen shows them: a picture of what the user sees.
void saveScreenPicture(const QList<QWidget *> &windows, const QString &name)
{
    QRect area;
    for (QWidget *w : windows)
        area |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    QPixmap screen(area.size());
    screen.fill(QColor(90, 90, 90));
    QPainter p(&screen);
    for (QWidget *w : windows)
        p.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - area.topLeft(), w->grab());
    p.end();
    QString dir = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    screen.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Clicks the progress popup as the user would, at its paint number n: the
// press waits in the window system's queue, as a real one does, until the
// report looks there.
class ClickOnPopupPaint : public QObject
{
public:
    explicit ClickOnPopupPaint(int paint) : m_paint(paint) { qApp->installEventFilter(this); }
    ~ClickOnPopupPaint() override { qApp->removeEventFilter(this); }
    bool clicked() const { return m_clicked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *popup = qobject_cast<CDlgProgress *>(watched);
        if (popup && event->type() == QEvent::Paint && !m_clicked && ++m_paints == m_paint) {
            m_clicked = true;
            const QPointF local = QRectF(popup->rect()).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    popup->window()->windowHandle(),
                    new QMouseEvent(type, popup->mapTo(popup->window(), local.toPoint()), popup->mapToGlobal(local),
                                    Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
        }
        return false;
    }

private:
    int m_paint;
    int m_paints = 0;
    bool m_clicked = false;
};

QList<CDlgReportMail *> shownMailDialogs()
{
    QList<CDlgReportMail *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *mail = qobject_cast<CDlgReportMail *>(w); mail && mail->isVisible())
            shown << mail;
    return shown;
}

// Closes the mail dialogs still open after a while, as their Close does, so
// that a test whose program does not end them fails instead of hanging.
void closeMailDialogsLater(QObject *context)
{
    QTimer::singleShot(20000, context, [] {
        for (CDlgReportMail *mail : shownMailDialogs())
            QTest::mouseClick(ztest::DialogDriver(mail).widget(CDlgReportMail::IDC_CLOSE), Qt::LeftButton);
    });
}

} // namespace

// The marketing main dialog driven as a user would: report buttons, dates,
// search options, Print and Mail.
class tst_MarketingDialog : public QObject
{
    Q_OBJECT

    // One office with a few patients, invoices and bookings.
    static void fill(MarketingData &data)
    {
        const QString entered = QDate::currentDate().addDays(-3).toString(QStringLiteral("M/d/yyyy"));
        data.addPatient("SA000001", "Smith", "Anne", {{"HomeAddressCity", "Boston"}, {"EntryDate", entered}});
        data.addPatient("JB000002", "Jones", "Bob", {{"HomeAddressCity", "boston "}, {"EntryDate", entered}});
        data.addPatient("CC000003", "Cole", "Cid", {{"HomeAddressCity", "Austin"}, {"EntryDate", entered}});
        data.add("Employees", {{"Title", "Doctor"}, {"Last Name", "Miller"}, {"First Name", "Ann"}});
        data.add("Employees", {{"Title", "Surgeon"}, {"Last Name", "Lee"}, {"First Name", "Kim"}});
        const QDate day = QDate::currentDate().addDays(-2);
        for (const auto &[id, doctor] : {std::pair{"SA000001", "Miller, Ann"}, std::pair{"JB000002", "Lee, Kim"}})
            data.add("ChargesHistory", {{"ID", id}, {"Invoice Number", QString(id) + "-INV1"}, {"Service1 Date", day},
                                        {"Service1 Doctor", doctor}, {"Service1 Procedure", "Knee"},
                                        {"SubTotal", "100"}, {"Due Date", day}});
        data.add("VisitInformation", {{"ID", "SA000001"}, {"Status", "Open"}, {"Doctor", "Miller, Ann"},
                                      {"Date of Initial Consultation", day.toString("MM dd yyyy")}});
    }

    struct Fixture
    {
        MarketingData data;
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opened;
        std::unique_ptr<D> dialog;
        SilentProgress progress;

        explicit Fixture(int officeType = 1, bool background = true, zshared::ReportRequestBlock *console = nullptr)
        {
            fill(data);
            zset::InstallSettings(data.path()).setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), officeType);
            // The data folder holds the picture the set-up installs.
            if (!background)
                removeBackground(data.path());
            QDir(data.path()).mkpath("PDFReport");
            dialog = std::make_unique<D>(data.path(), console);
            dialog->setProgress(&progress);
            dialog->OnInitDialog();
            QVERIFY(ztest::waitForExposed(dialog.get()));
        }
        ztest::DialogDriver driver() const { return ztest::DialogDriver(dialog.get()); }
        zui::DataTable *report() const { return driver().as<zui::DataTable>(D::IDC_REPORT_TABLE); }
        zui::DataTable *search() const { return driver().as<zui::DataTable>(D::IDC_SEARCH_TABLE); }
        QString label(int id) const { return driver().text(id); }
        // The tracking report's four figures as shown: listed, booked, %
        // scheduled, undecided.
        QStringList figures() const
        {
            return {label(D::IDC_CONSULTATION_VALUE), label(D::IDC_BOOKED_VALUE), label(D::IDC_SCHEDULED_VALUE),
                    label(D::IDC_UNDECIDED_VALUE)};
        }
        // The same figures as the rows on show give them.
        QStringList figuresOfTheRows() const
        {
            const int listed = report()->rowCount();
            int booked = 0;
            for (int r = 0; r < listed; ++r)
                booked += report()->text(r, PatientTrackingReport::BookingDate).isEmpty() ? 0 : 1;
            return {QString::asprintf("%  ld", long(listed)), QString::asprintf("%  ld", long(booked)),
                    QString::asprintf("% 5.1f", listed > 0 ? booked * 100.0 / listed : 0.0),
                    QString::asprintf("%  ld", long(listed - booked))};
        }
    };

private slots:

    // Every grid the main dialog shows for a report (the provider filter,
    // the report table), walked with Tab only (tests/support/GridWalk.h).
    void everyGridIsLeftByTab_data()
    {
        QTest::addColumn<int>("report");
        // The other reports show no grid that takes the keyboard.
        for (const int id : {int(D::IDC_FINANCIAL), int(D::IDC_SCHEDULED), int(D::IDC_CASH), int(D::IDC_TRACKING)})
            QTest::addRow("report %d", id) << id;
    }
    void everyGridIsLeftByTab()
    {
        QFETCH(int, report);
        Fixture f;
        f.driver().click(report);
        const QStringList faults = ztest::walkGridsByTab(f.dialog.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    void opensOnTheBackground()
    {
        Fixture f;
        D &d = *f.dialog;
        QCOMPARE(d.windowTitle(), QStringLiteral("Zenta Marketing -2007.1"));
        QVERIFY(d.hasBackground());
        QCOMPARE(d.reportAreaTop(), 240);
        QCOMPARE(d.patientCount(), 3);
        QCOMPARE(f.label(D::IDC_PATIENT_COUNT), QStringLiteral("3"));
        QCOMPARE(f.label(D::IDC_PATIENT_COUNT_CAPTION), QStringLiteral("Patient Count"));
        QVERIFY(f.driver().widget(D::IDC_PATIENT_COUNT)->isVisible());
        QVERIFY(!f.driver().widget(D::IDC_CONSULTATION_VALUE)->isVisible());
        QVERIFY(!f.driver().widget(D::IDC_PRINT)->isVisible());
        QVERIFY(!f.driver().widget(D::IDC_MAIL)->isVisible());
        QVERIFY(f.driver().widget(D::IDC_EXIT)->isVisible());
        QVERIFY(!f.report()->isVisible());
        QCOMPARE(f.driver().rect(D::IDC_TRACKING), QRect(85, 95, 70, 18));
        QCOMPARE(f.driver().rect(D::IDC_EXIT), QRect(680, 25, 55, 70));
        QCOMPARE(f.driver().widget(D::IDC_ZIPCODE)->toolTip(), QStringLiteral("Sort by ZipCode"));
        // The range opens on the month before today.
        const QDate today = QDate::currentDate();
        const QDate start = f.driver().as<zui::DateEdit>(D::IDC_START_DATE)->value();
        QCOMPARE(f.driver().as<zui::DateEdit>(D::IDC_END_DATE)->value(), today);
        QCOMPARE(start.month(), today.month() == 1 ? 12 : today.month() - 1);
        QCOMPARE(start.year(), today.month() == 1 ? today.year() - 1 : today.year());
        QVERIFY(d.isMaximized());
        ztest::saveScreenshot(&d, QStringLiteral("marketing_main"));
    }

    void withoutPictureTheButtonsShowTheirNames()
    {
        Fixture f(1, false);
        QVERIFY(!f.dialog->hasBackground());
        QCOMPARE(f.dialog->reportAreaTop(), 200);
        QCOMPARE(f.driver().text(D::IDC_CITY), QStringLiteral("City"));
        QCOMPARE(f.driver().text(D::IDC_EXIT), QStringLiteral("Exit"));
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_main_plain"));
    }

    void printAndMailNeedAReport_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("print") << int(D::IDC_PRINT);
        QTest::newRow("mail") << int(D::IDC_MAIL);
    }
    void printAndMailNeedAReport()
    {
        QFETCH(int, button);
        Fixture f;
        f.driver().widget(button)->show();
        f.driver().click(button);
        QCOMPARE(f.messages.texts(), QStringList{"Please select a report first."});
    }

    void cityReportIgnoresTheDates()
    {
        Fixture f;
        f.driver().click(D::IDC_CITY);
        QCOMPARE(f.dialog->reportType(), int(ReportCity));
        QVERIFY(f.report()->isVisible());
        QVERIFY(!f.search()->isVisible());
        QCOMPARE(f.report()->rowCount(), 2);
        QCOMPARE(f.report()->text(1, 0), QStringLiteral("BOSTON"));
        QCOMPARE(f.report()->text(1, 1), QStringLiteral("2"));
        QCOMPARE(f.label(D::IDC_REMARK), QStringLiteral("Date range does not apply to this report.\n"
                                                         "The report is generated using all the entries."));
        auto *city = f.driver().as<zshared::CImageButton>(D::IDC_CITY);
        QVERIFY(city->HasStaticEdge());
        QVERIFY(f.driver().widget(D::IDC_MAIL)->isVisible());
        QVERIFY(!f.driver().widget(D::IDC_PRINT)->isVisible());
        // A patient added meanwhile shows only after the button again.
        f.data.addPatient("DD000004", "Dean", "Dot", {{"HomeAddressCity", "Chicago"}});
        auto *end = f.driver().as<zui::DateEdit>(D::IDC_END_DATE);
        end->setValue(end->value().addDays(-1));
        emit end->dateChanged();
        QCOMPARE(f.report()->rowCount(), 2);
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_city"));
        f.driver().click(D::IDC_ZIPCODE);
        QVERIFY(!city->HasStaticEdge());
    }

    void cashReportFollowsTheProvider()
    {
        Fixture f;
        f.driver().click(D::IDC_CASH);
        QCOMPARE(f.dialog->reportType(), int(ReportCashAging));
        QVERIFY(f.search()->isVisible());
        QCOMPARE(f.search()->columnHeading(0), QStringLiteral("Provider"));
        QCOMPARE(f.search()->text(0, 0), QStringLiteral("All"));
        QCOMPARE(f.search()->cellList(0, 0), QStringLiteral("All\tMiller, Ann\tLee, Kim"));
        QCOMPARE(f.report()->rowCount(), 3);
        QVERIFY(f.driver().widget(D::IDC_PRINT)->isVisible());
        QCOMPARE(f.driver().widget(D::IDC_PRINT)->toolTip(), QStringLiteral("Print individual invoices."));
        QCOMPARE(f.driver().rect(D::IDC_SEARCH_TABLE), QRect(5, 240, 250, 66));
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_cash"));

        f.driver().editCell(D::IDC_SEARCH_TABLE, 0, 0, QStringLiteral("Lee, Kim"));
        QCOMPARE(f.search()->text(0, 0), QStringLiteral("Lee, Kim"));
        QCOMPARE(f.report()->rowCount(), 2);
        QCOMPARE(f.report()->text(0, 0), QStringLiteral("Lee, Kim"));

        // Print: every invoice on a page of its own, opened when written.
        f.driver().click(D::IDC_PRINT);
        const QString path = QDir(f.data.path()).filePath("PDFReport/Marketing_AgingCashInvoice.pdf");
        ZTEST_VERIFY_PDF(path, 1);
        QCOMPARE(f.opened.urls().size(), 1);
        QCOMPARE(f.opened.documents({path}), QStringList{path});
    }

    void datesRebuildTheTimedReports()
    {
        Fixture f;
        f.driver().click(D::IDC_FINANCIAL);
        QCOMPARE(f.report()->rowCount(), 3);
        auto *start = f.driver().as<zui::DateEdit>(D::IDC_START_DATE);
        start->setValue(QDate::currentDate());
        emit start->dateChanged();
        QCOMPARE(f.report()->rowCount(), 1);   // the total row alone
        QVERIFY(!f.driver().widget(D::IDC_PRINT)->isVisible());
    }

    void trackingByOfficeType_data()
    {
        QTest::addColumn<int>("officeType");
        QTest::addColumn<QStringList>("panel");
        QTest::addColumn<bool>("print");
        QTest::newRow("surgical office") << 1
                                         << QStringList{"Status", "Consultation Reason", "Doctor", "Consultant",
                                                        "Referral", "Office"}
                                         << true;
        QTest::newRow("general office") << 2
                                        << QStringList{"Office", "Doctor", "Referral", "Visit Type", "Visit Reason"}
                                        << false;
    }
    void trackingByOfficeType()
    {
        QFETCH(int, officeType);
        QFETCH(QStringList, panel);
        QFETCH(bool, print);
        Fixture f(officeType);
        f.driver().click(D::IDC_TRACKING);
        QStringList headings;
        for (int c = 0; c < f.search()->columnCount(); ++c)
            headings << f.search()->columnHeading(c);
        QCOMPARE(headings, panel);
        QCOMPARE(f.driver().widget(D::IDC_PRINT)->isVisible(), print);
        QVERIFY(f.driver().widget(D::IDC_MAIL)->isVisible());
        QCOMPARE(f.driver().widget(D::IDC_CONSULTATION_VALUE)->isVisible(), print);
        if (print) {
            QCOMPARE(f.report()->rowCount(), 3);
            QCOMPARE(f.label(D::IDC_CONSULTATION_VALUE), QStringLiteral(" 3"));
            QCOMPARE(f.label(D::IDC_SCHEDULED_VALUE), QStringLiteral("  0.0"));
            f.driver().click(D::IDC_PRINT);
            ZTEST_VERIFY_PDF(QDir(f.data.path()).filePath("PDFReport/Marketing_PatientTracking.pdf"), 1,
                             QSizeF(792, 612));
        }
        QCOMPARE(f.driver().rect(D::IDC_SEARCH_TABLE).top(), 240);
        QCOMPARE(f.driver().rect(D::IDC_REPORT_TABLE).top(), 240 + 66);
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_tracking_%1").arg(officeType));
    }

    void resizeKeepsTheTablesBelowThePicture()
    {
        Fixture f;
        f.driver().click(D::IDC_CITY);
        f.dialog->showNormal();
        f.dialog->resize(900, 600);
        ZENTA_TRY_COMPARE(f.driver().rect(D::IDC_REPORT_TABLE), QRect(5, 240, 890, 600 - 240 - 17));
    }

    // While the mail dialog is open the main dialog takes no click: the
    // report it mails to stays as it is, there is no second mail dialog and
    // Exit waits. The console's close request ends the program with the
    // mail dialog open: the mail dialog closes first, sending nothing, once
    // the subject typed in it was asked about.
    void mailDialogHoldsTheProgramUntilTheCloseRequest()
    {
        ztest::IsolatedRuntime runtime;
        zshared::ReportRequestBlock console;
        QCOMPARE(console.create(QDir::tempPath()), zshared::ReportRequestBlock::Result::Ok);
        Fixture f(1, true, &console);
        clickAsTheUser(f.driver().widget(D::IDC_CITY));
        QCOMPARE(f.dialog->reportType(), int(ReportCity));
        QCOMPARE(f.report()->rowCount(), 2);
        QSignalSpy finished(f.dialog.get(), &QDialog::finished);
        QObject guard;
        closeMailDialogsLater(&guard);
        bool held = false;
        ztest::whenModal([&](QWidget *modal) {
            auto *mail = qobject_cast<CDlgReportMail *>(modal);
            QVERIFY(mail);
            QVERIFY(ztest::waitForExposed(mail));
            ztest::DialogDriver(mail).type(CDlgReportMail::IDC_SUBJECT, QStringLiteral("Spring hours"));
            saveScreenPicture({f.dialog.get(), mail}, QStringLiteral("marketing_mail_open"));
            f.data.addPatient("DD000004", "Dean", "Dot", {{"HomeAddressCity", "Chicago"}});
            for (int button : {D::IDC_CASH, D::IDC_CITY, D::IDC_MAIL, D::IDC_EXIT})
                clickAsTheUser(f.driver().widget(button));
            QTest::qWait(50);
            QCOMPARE(f.dialog->reportType(), int(ReportCity));
            QCOMPARE(f.report()->rowCount(), 2);
            QCOMPARE(shownMailDialogs(), QList<CDlgReportMail *>{mail});
            QVERIFY(f.dialog->isVisible());
            QCOMPARE(finished.count(), 0);
            // The subject typed is asked about first: Yes lets it go.
            f.messages.answer(zui::IdYes);
            console.setCloseRequest(1);
            held = true;
        });
        // Mail opens the dialog and comes back once it has closed.
        clickAsTheUser(f.driver().widget(D::IDC_MAIL));
        QVERIFY(held);
        QVERIFY(shownMailDialogs().isEmpty());
        ZENTA_TRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.messages.texts(), QStringList{zui::dropChangesQuestion()});
        QCOMPARE(f.opened.urls().size(), 0);
    }

    // Exit, or any other end of the main dialog, closes an open mail
    // dialog first: nothing of the program is left behind.
    void endingTheMainDialogClosesTheMailDialog()
    {
        Fixture f;
        f.driver().click(D::IDC_CITY);
        QSignalSpy finished(f.dialog.get(), &QDialog::finished);
        QObject guard;
        closeMailDialogsLater(&guard);
        bool ended = false;
        ztest::whenModal([&](QWidget *modal) {
            QVERIFY(qobject_cast<CDlgReportMail *>(modal));
            f.dialog->accept();
            ended = true;
        });
        f.driver().click(D::IDC_MAIL);
        QVERIFY(ended);
        QVERIFY(shownMailDialogs().isEmpty());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }

    // The "Patient list" cell of a report by category opens its list of
    // last names, as a list cell opens, while the table stays read-only:
    // choosing a name or typing changes nothing.
    void patientListOpensInTheReadOnlyReport_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("click on its mark") << "mark";
        QTest::newRow("double click") << "double click";
        QTest::newRow("Alt+Down") << "alt down";
        QTest::newRow("F4") << "f4";
    }
    void patientListOpensInTheReadOnlyReport()
    {
        QFETCH(QString, way);
        Fixture f;
        f.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(f.dialog.get()));
        f.driver().click(D::IDC_CITY);
        zui::DataTable *report = f.report();
        QVERIFY(report->isReadOnly());
        QCOMPARE(report->text(1, 0), QStringLiteral("BOSTON"));
        QCOMPARE(report->cellList(1, 2), QStringLiteral("Smith\tJones\t"));
        if (way == QLatin1String("mark")) {
            const QRect cell = f.driver().cellRect(D::IDC_REPORT_TABLE, 1, 2);
            QTest::mouseClick(report->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(cell.right() - 6, cell.center().y()));
        } else if (way == QLatin1String("double click")) {
            f.driver().doubleClickCell(D::IDC_REPORT_TABLE, 1, 2);
        } else {
            f.driver().clickCell(D::IDC_REPORT_TABLE, 1, 2);
            if (way == QLatin1String("f4"))
                f.driver().keyToFocus(Qt::Key_F4);
            else
                f.driver().keyToFocus(Qt::Key_Down, Qt::AltModifier);
        }
        ZENTA_TRY_VERIFY(QApplication::activePopupWidget());
        QWidget *popup = QApplication::activePopupWidget();
        auto *names = popup->findChild<QAbstractItemView *>();
        QVERIFY(names);
        QStringList shown;
        for (int r = 0; r < names->model()->rowCount(); ++r)
            shown << names->model()->index(r, 0).data().toString();
        QCOMPARE(shown, (QStringList{"Smith", "Jones"}));
        if (way == QLatin1String("mark"))
            saveScreenPicture({f.dialog.get(), popup}, QStringLiteral("marketing_city_patient_list"));

        const QRect jones = names->visualRect(names->model()->index(1, 0));
        QTest::mouseMove(names->viewport(), jones.center());
        QTest::mouseClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, jones.center());
        ZENTA_TRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(report->text(1, 2), QString());
        QVERIFY(!report->isEditing());
        f.driver().keysToFocus(QStringLiteral("x"));
        f.driver().keyToFocus(Qt::Key_Delete);
        QCOMPARE(report->text(1, 2), QString());
        QCOMPARE(report->cellList(1, 2), QStringLiteral("Smith\tJones\t"));
        // Escape closes the list just as well.
        f.driver().keyToFocus(Qt::Key_F4);
        ZENTA_TRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget()->findChild<QAbstractItemView *>(), Qt::Key_Escape);
        ZENTA_TRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(report->text(1, 2), QString());
    }

    // The insurance report names its rows after the patients; the report
    // shown after it has no such column, empty and 120 pixels wide.
    void laterReportsDropTheRowNames()
    {
        Fixture f;
        f.driver().click(D::IDC_INSURANCE);
        QCOMPARE(f.report()->rowHeadingTitle(), QStringLiteral("Patient Name"));
        ZENTA_TRY_COMPARE(f.report()->view()->verticalHeader()->width(), zui::DataTable::toPixels(120));
        f.driver().click(D::IDC_CITY);
        QCOMPARE(f.report()->rowHeadingTitle(), QString());
        ZENTA_TRY_VERIFY(f.report()->view()->verticalHeader()->width() < zui::DataTable::toPixels(60));
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_city_after_insurance"));
    }

    // Print of a cash report that lists no invoice (its total row alone):
    // nothing to print, said so; no PDF without pages is written or opened.
    void cashReportWithoutInvoicesPrintsNothing()
    {
        Fixture f;
        f.driver().click(D::IDC_CASH);
        auto *start = f.driver().as<zui::DateEdit>(D::IDC_START_DATE);
        auto *end = f.driver().as<zui::DateEdit>(D::IDC_END_DATE);
        start->setValue(QDate::currentDate().addYears(-3));
        end->setValue(QDate::currentDate().addYears(-3).addDays(1));
        emit end->dateChanged();
        QCOMPARE(f.report()->rowCount(), 1);
        f.driver().click(D::IDC_PRINT);
        QCOMPARE(f.messages.texts(), QStringList{CPdfReport::NothingToPrintMessage});
        QCOMPARE(f.opened.urls().size(), 0);
        QVERIFY(!QFile::exists(QDir(f.data.path()).filePath("PDFReport/Marketing_AgingCashInvoice.pdf")));
    }

    // A report whose build stopped before its end (the user's click, a
    // database that fails, one another workstation holds past the wait)
    // keeps the rows it made and says so in red where its explanation
    // stands, for as long as it is on show. Its print does what an office
    // expects of it: the tracking report prints what it holds, every page
    // saying that it stopped; the aging report's invoices, which go to the
    // patients, are refused with the reason and nothing is written. The
    // tracking report's figures are those of the rows it shows, never those
    // of the run before it. Built again to its end, it is a report like any
    // other.
    void stoppedReportIsShownAndPrintedAsSuch_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("cause");
        const QString held = QStringLiteral("another program or workstation is using \"ORVO_DataBase.mdb\" and kept "
                                            "it locked for longer than 1 second");
        QTest::newRow("tracking, click") << int(D::IDC_TRACKING) << "click" << zshared::StoppedByUser();
        QTest::newRow("tracking, database error")
            << int(D::IDC_TRACKING) << "table"
            << QStringLiteral(
                   "the database answered \"The Microsoft Jet database engine cannot find the input table or "
                   "query 'VisitInformation'.  Make sure it exists and that its name is spelled correctly.\"");
        QTest::newRow("tracking, held") << int(D::IDC_TRACKING) << "held" << held;
        QTest::newRow("cash, click") << int(D::IDC_CASH) << "click" << zshared::StoppedByUser();
        QTest::newRow("cash, database error")
            << int(D::IDC_CASH) << "table" << QStringLiteral("the database answered \"no such table: ChargesHistory\"");
        QTest::newRow("cash, held") << int(D::IDC_CASH) << "held" << held;
    }
    void stoppedReportIsShownAndPrintedAsSuch()
    {
        QFETCH(int, report);
        QFETCH(QString, stop);
        QFETCH(QString, cause);
        Fixture f;
        const bool tracking = report == D::IDC_TRACKING;
        const QString table = tracking ? QStringLiteral("VisitInformation") : QStringLiteral("ChargesHistory");
        const QString database = f.data.filePath("ORVO_DataBase.mdb");
        ztest::ShortDatabaseWait wait(1000);
        ztest::HolderProcess other;
        // A whole report on show first, with its figures.
        if (tracking) {
            f.driver().click(report);
            QVERIFY(f.report()->rowCount() > 0);
            QCOMPARE(f.figures(), f.figuresOfTheRows());
        }
        if (stop == QLatin1String("click"))
            f.progress = SilentProgress(2);
        else if (stop == QLatin1String("table"))
            ztest::sqlite(database, "ALTER TABLE \"" + table + "\" RENAME TO Kept");
        else
            QVERIFY(other.holdDatabase(database));
        f.driver().click(report);
        QCOMPARE(f.label(D::IDC_REMARK), zshared::StoppedReportNote(cause));
        QCOMPARE(f.driver().as<CColorLabel>(D::IDC_REMARK)->textColor(), QColor(255, 0, 0));
        QCOMPARE(f.dialog->reportStopped(), cause);
        if (tracking)
            QCOMPARE(f.figures(), f.figuresOfTheRows());
        ztest::saveScreenshot(f.dialog.get(), QStringLiteral("marketing_stopped_") + QTest::currentDataTag());
        // A click stops it quietly; a failure is told once.
        QCOMPARE(f.messages.count(), stop == QLatin1String("click") ? 0 : 1);
        f.messages.clear();

        f.progress = SilentProgress();
        other.release();
        const QString pdf = QDir(f.data.path())
                                .filePath(tracking ? QStringLiteral("PDFReport/Marketing_PatientTracking.pdf")
                                                   : QStringLiteral("PDFReport/Marketing_AgingCashInvoice.pdf"));
        f.driver().click(D::IDC_PRINT);
        const QString mark = zshared::StoppedReportMark();
        if (tracking) {
            QCOMPARE(f.messages.texts(), QStringList());
            QCOMPARE(f.opened.documents({pdf}), QStringList{pdf});
            QCOMPARE(ztest::qpdfProblems(pdf), QString());
            const QStringList pages = ztest::pdfPages(pdf);
            for (const QString &page : pages)
                QVERIFY2(page.simplified().startsWith(mark), qPrintable(page.left(300)));
            QCOMPARE(pages.size(), 1);
        } else {
            QCOMPARE(f.messages.texts(), QStringList{ReportPrint::StoppedInvoicesText(cause)});
            QCOMPARE(f.opened.urls(), QList<QUrl>());
            QVERIFY(!QFile::exists(pdf));
        }
        QCOMPARE(QDir(f.data.filePath("PDFReport")).entryList(QDir::Files | QDir::Hidden),
                 tracking ? QStringList{"Marketing_PatientTracking.pdf"} : QStringList());

        // Built again with nothing in its way: a whole report, printed as one.
        if (stop == QLatin1String("table"))
            ztest::sqlite(database, "ALTER TABLE Kept RENAME TO \"" + table + "\"");
        f.messages.clear();
        f.driver().click(report);
        QVERIFY(f.dialog->reportStopped().isEmpty());
        QVERIFY(!f.label(D::IDC_REMARK).contains(QStringLiteral("stopped")));
        QCOMPARE(f.driver().as<CColorLabel>(D::IDC_REMARK)->textColor(),
                 f.dialog->palette().color(QPalette::WindowText));
        f.driver().click(D::IDC_PRINT);
        QCOMPARE(f.messages.texts(), QStringList());
        QVERIFY(!ztest::pdfText(pdf).contains(mark));
    }

    // A click on the popup stops a long report, whether it waits when the
    // report begins or comes while the rows are read: the report looks for
    // it every few dozen milliseconds, not after every row.
    void clickOnThePopupCancelsTheReport_data()
    {
        QTest::addColumn<int>("paint");
        QTest::newRow("click waiting as the report begins") << 1;
        QTest::newRow("click while the rows are read") << 2;
    }
    void clickOnThePopupCancelsTheReport()
    {
        QFETCH(int, paint);
        Fixture f;
        const int invoices = 150000;
        ztest::sqlite(f.data.filePath("ORVO_DataBase.mdb"),
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO ChargesHistory (\"ID\", \"Invoice Number\", \"Service1 Date\", "
                                     "\"Service1 Doctor\", \"Service1 Procedure\", \"SubTotal\", \"Due Date\") "
                                     "SELECT \"ID\", \"Invoice Number\" || '-' || i, \"Service1 Date\", "
                                     "\"Service1 Doctor\", \"Service1 Procedure\", \"SubTotal\", \"Due Date\" "
                                     "FROM ChargesHistory, n WHERE \"Invoice Number\" = 'SA000001-INV1'")
                          .arg(invoices));
        PopupProgress popup;
        f.dialog->setProgress(&popup);
        ClickOnPopupPaint click(paint);
        f.driver().click(D::IDC_FINANCIAL);
        QVERIFY(click.clicked());
        // Stopped before the end: no total row over every invoice, nothing told.
        QVERIFY(f.report()->rowCount() < invoices);
        QCOMPARE(f.messages.texts(), QStringList());
        QVERIFY(!popup.popup());
    }

    // The program's whole life is its main window: no Escape or Enter ends
    // it, wherever the user pressed them (a provider being typed, a date, the
    // report), and what was typed stays; Exit still ends it.
    void keysNeverEndTheProgram_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        for (const char *where : {"provider being typed", "date", "report"}) {
            QTest::addRow("Escape twice, %s", where) << QString::fromLatin1(where) << int(Qt::Key_Escape);
            QTest::addRow("Return twice, %s", where) << QString::fromLatin1(where) << int(Qt::Key_Return);
            QTest::addRow("Enter twice, %s", where) << QString::fromLatin1(where) << int(Qt::Key_Enter);
        }
    }
    void keysNeverEndTheProgram()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        Fixture f;
        f.dialog->activateWindow();
        QVERIFY(ztest::waitForActive(f.dialog.get()));
        QSignalSpy finished(f.dialog.get(), &QDialog::finished);
        f.driver().click(D::IDC_CASH);
        QVERIFY(f.search()->isVisible());
        if (where == QLatin1String("provider being typed")) {
            f.driver().editCell(D::IDC_SEARCH_TABLE, 0, 0, QStringLiteral("Lee"), 0);
        } else if (where == QLatin1String("date")) {
            f.driver().type(D::IDC_START_DATE, QStringLiteral("01022008"));
        } else {
            f.driver().clickCell(D::IDC_REPORT_TABLE, 0, 0);
        }
        const QString startDate = f.driver().text(D::IDC_START_DATE);
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.dialog.get(), Qt::Key(key));
            QTest::qWait(20);
        }
        QCOMPARE(finished.count(), 0);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.driver().text(D::IDC_START_DATE), startDate);
        if (where == QLatin1String("date"))
            QCOMPARE(startDate, QStringLiteral("01/02/2008"));
        // Escape or a key sent to the window itself: still there.
        QTest::keyClick(f.dialog.get(), Qt::Key(key));
        QCOMPARE(finished.count(), 0);
        f.driver().click(D::IDC_EXIT);
        QCOMPARE(finished.count(), 1);
    }

    // The console's close request with the mail dialog open after typing
    // (keys into the subject or the body, or the attachment ticked with the
    // mouse): the program asks before the typing goes. Yes ends it; No keeps
    // the program open with the typing, and the same request is not asked
    // about again at the next checks; Close then asks as usual. The
    // request's question comes unasked, the clerk's own Close's is asked.
    // Nothing typed: it ends without a question.
    void closeRequestAsksAboutTheMail_data()
    {
        QTest::addColumn<QString>("typed"); // "", "subject", "body" or "attachment"
        QTest::addColumn<int>("answer");
        QTest::newRow("nothing typed") << "" << 0;
        QTest::newRow("subject, Yes") << "subject" << int(zui::IdYes);
        QTest::newRow("subject, No") << "subject" << int(zui::IdNo);
        QTest::newRow("body, No") << "body" << int(zui::IdNo);
        QTest::newRow("attachment ticked by mouse, Yes") << "attachment" << int(zui::IdYes);
    }
    void closeRequestAsksAboutTheMail()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        ztest::IsolatedRuntime runtime;
        zshared::ReportRequestBlock console;
        QCOMPARE(console.create(QDir::tempPath()), zshared::ReportRequestBlock::Result::Ok);
        Fixture f(1, true, &console);
        clickAsTheUser(f.driver().widget(D::IDC_CITY));
        QSignalSpy finished(f.dialog.get(), &QDialog::finished);
        QObject guard;
        closeMailDialogsLater(&guard);
        bool checked = false;
        ztest::whenModal(
            [&](QWidget *modal) {
                auto *mail = qobject_cast<CDlgReportMail *>(modal);
                QVERIFY(mail);
                QVERIFY(ztest::waitForExposed(mail));
                ztest::DialogDriver d(mail);
                if (typed == QLatin1String("subject"))
                    d.type(CDlgReportMail::IDC_SUBJECT, QStringLiteral("Spring hours"));
                else if (typed == QLatin1String("body"))
                    d.type(CDlgReportMail::IDC_BODY, QStringLiteral("We open at eight."));
                else if (typed == QLatin1String("attachment"))
                    d.click(CDlgReportMail::IDC_SEND_ATTACHMENT);
                if (answer)
                    f.messages.answer(answer);
                console.setCloseRequest(1);
                if (!answer) {
                    checked = true;
                    return;
                }
                ZENTA_TRY_COMPARE(f.messages.count(), 1);
                QCOMPARE(f.messages.texts(), QStringList{zui::dropChangesQuestion()});
                // Come of the console, not of the clerk: it takes no key
                // typed before it could be read.
                QVERIFY(f.messages.records().at(0).unasked);
                if (answer == zui::IdNo) {
                    // Kept: the program and the mail stay, and the request that
                    // nothing resets is not asked about again.
                    QTest::qWait(3 * D::CloseCheckMs);
                    QCOMPARE(f.messages.count(), 1);
                    QVERIFY(mail->isVisible());
                    QCOMPARE(finished.count(), 0);
                    if (typed == QLatin1String("body"))
                        QCOMPARE(d.as<QPlainTextEdit>(CDlgReportMail::IDC_BODY)->toPlainText(),
                                 QStringLiteral("We open at eight."));
                    else
                        QCOMPARE(d.text(CDlgReportMail::IDC_SUBJECT), QStringLiteral("Spring hours"));
                    // The clerk's own Close asks as ever; Yes lets it go.
                    f.messages.answer(zui::IdYes);
                    d.click(CDlgReportMail::IDC_CLOSE);
                    QCOMPARE(f.messages.count(), 2);
                    QVERIFY(!f.messages.records().at(1).unasked);
                    QVERIFY(!mail->isVisible());
                }
                checked = true;
            });
        clickAsTheUser(f.driver().widget(D::IDC_MAIL));
        QVERIFY(checked);
        QVERIFY(shownMailDialogs().isEmpty());
        if (answer == zui::IdNo) {
            // The main dialog is still there, and Exit ends it as before.
            QVERIFY(f.dialog->isVisible());
            QCOMPARE(finished.count(), 0);
            f.driver().click(D::IDC_EXIT);
        }
        ZENTA_TRY_COMPARE(finished.count(), 1);
        if (!answer)
            QCOMPARE(f.messages.count(), 0);
    }

    void closeRequestEndsTheDialog()
    {
        ztest::IsolatedRuntime runtime;
        zshared::ReportRequestBlock console;
        QCOMPARE(console.create(QDir::tempPath()), zshared::ReportRequestBlock::Result::Ok);
        MarketingData data;
        D dialog(data.path(), &console);
        dialog.OnInitDialog();
        QSignalSpy finished(&dialog, &QDialog::finished);
        console.setCloseRequest(1);
        QVERIFY(finished.wait(ztest::Patience));
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QCOMPARE(console.closeRequest(), 1);   // nothing resets it
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_MarketingDialog)
#include "tst_marketingdialog.moc"
