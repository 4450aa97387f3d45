// A clerk's random keys in every grid and box of the photo program's dialogs
// (tests/support/GridWalk.h), with their saves: every word typed stands where
// it was typed or is answered with a word, and what OK or Save stores is what
// the dialog showed (blank rows left out).
#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/CDlgProcedures.h"
#include "photo/shell/CDlgSetup.h"
#include "photo/shell/COrvoPhotoView.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/suite/Logins.h"

#include "tests/photo/shell/PhotoViewFixture.h"
#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Before the application object: the photo view draws with OpenGL.
ztest::VirtualDisplay g_display;

QString picture(const QTemporaryDir &dir, int n)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 200, 200));
    const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(n));
    image.save(path, "JPG");
    return path;
}

// Two doctors, Miller and Lee, the procedures given (SQL value rows) and
// John Smith, a patient of the doctor given.
void fillPhotoOffice(const QString &mainDb, const QString &procedures, const QString &doctor)
{
    ztest::sqlite(mainDb, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                         "('MA000000', 'Doctor', 'Miller', 'Ann'), ('LB000001', 'Doctor', 'Lee', 'Bo');"
                                         "INSERT INTO Procedures (Code, Description) VALUES %1;"
                                         "INSERT INTO PatientInformation (ID, LastName, FirstName, Sex, Doctor) VALUES "
                                         "('SJ000001', 'Smith', 'John', 'Male', '%2');")
                              .arg(procedures, doctor));
}

} // namespace

class tst_PhotoKeys : public QObject
{
    Q_OBJECT

private slots:
    // The keys a clerk reported: Down, a code, Tab, its description, Down
    // and a code again: Down after the description adds a row, as it does
    // on a cell not being edited, and the text typed next goes into its
    // first cell, the code (a code already listed is refused with a word);
    // the description stays.
    void downAfterTheDescriptionKeepsIt()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        CDlgProcedures dialog(data.path());
        dialog.show();
        QVERIFY(ztest::waitForActive(&dialog));
        ztest::typeAsReported(&dialog, QStringLiteral("click:1006 Down P1 Tab Facelift Down P2 Tab Browlift Return"));
        QCOMPARE(messages.count(), 0);
        ztest::typeAsReported(&dialog, QStringLiteral("Down P1 Return"));
        QCOMPARE(messages.count(), 1);
        dialog.accept();
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT group_concat(Code || '=' || Description, ',') FROM Procedures")),
                 QStringLiteral("P1=Facelift,P2=Browlift"));
    }

    void randomKeysInEveryGrid_data()
    {
        QTest::addColumn<bool>("procedures");
        QTest::newRow("procedures") << true;
        QTest::newRow("setup") << false;
    }
    void randomKeysInEveryGrid()
    {
        QFETCH(bool, procedures);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Knee'), ('20', 'Face');"
                                     "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('BA000001', 'Doctor', 'Brown', 'Ann'), ('LB000002', 'Nurse', 'Lee', 'Bo')"));
        const auto open = [&]() -> std::unique_ptr<QDialog> {
            std::unique_ptr<QDialog> d;
            if (procedures)
                d = std::make_unique<CDlgProcedures>(data.path());
            else
                d = std::make_unique<CDlgSetup>(data.path());
            d->show();
            if (!ztest::waitForActive(d.get()))
                return nullptr;
            return d;
        };
        std::unique_ptr<QDialog> shown = open();
        QVERIFY(shown);
        std::unique_ptr<QDialog> previous;
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(procedures ? 136 : 137);
        walk.sequences = ztest::keyWalkSequences(150);
        walk.saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            shown->accept();
            if (shown->isVisible()) {
                refused = true;
                return shown.get();
            }
            previous = std::move(shown);
            shown = open();
            return shown.get();
        };
        walk.waysOut = ztest::waysOutOfDialog(
            [&]() -> QWidget * {
                previous = std::move(shown);
                shown = open();
                return shown.get();
            },
            2);
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(shown.get(), walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(grids.size(), 1);
    }

    // A clerk's random words in the boxes of Add/Delete/Modify, each round
    // ended by Save with a photo chosen: the patient's fields, the dialog
    // opened again on the patient, and the photo's date, procedure and
    // note, read from its row, are what the dialog showed, or Save said
    // why it stored nothing.
    void randomKeysInTheAddModifyDialog_data()
    {
        QTest::addColumn<bool>("addNew");
        QTest::newRow("modify") << false;
        QTest::newRow("add new") << true;
    }
    void randomKeysInTheAddModifyDialog()
    {
        QFETCH(bool, addNew);
        ztest::TestDataFolder data;
        QTemporaryDir photos;
        ztest::ScriptedMessages messages;
        const QString mainDb = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString photoDb = data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        fillPhotoOffice(mainDb, QStringLiteral("('10', 'Rhinoplasty'), ('20', 'Facelift')"),
                        QStringLiteral("Miller, Ann"));
        ztest::PhotoView office(data.path());
        COrvoPhotoView &view = *office;
        view.OnInitialUpdate();
        QString patient = addNew ? QString() : QStringLiteral("SJ000001");
        int stored = 0;
        int photo = 0;
        QStringList silent;
        // The dialog as a clerk opens it: for a new patient, or on the
        // patient chosen (with a doctor and a procedure chosen).
        const auto open = [&]() -> CDlgAddModifyPhotos * {
            if (!view.OnCommand(patient.isEmpty() ? COrvoPhotoView::ID_PHOTO_NEW : COrvoPhotoView::ID_PHOTO_MODIFY))
                return nullptr;
            CDlgAddModifyPhotos *dialog = view.addModifyDialog();
            if (!patient.isEmpty()) {
                CMultiColumnCombo *patients = dialog->patientCombo();
                patients->FillList();
                patients->SetCurRow(patients->FindExactRow(0, patient) >= 0 ? patients->FindExactRow(0, patient) : 0);
            } else {
                dialog->doctorCombo()->FillList();
                dialog->doctorCombo()->SetCurRow(0);
            }
            // The procedure of the photos to come, chosen from its list.
            auto *procedure = zui::control<QComboBox>(dialog, CDlgAddModifyPhotos::IDC_PROCEDURE);
            procedure->setCurrentIndex(++photo % procedure->count());
            emit procedure->activated(procedure->currentIndex());
            if (!ztest::waitForActive(dialog))
                return nullptr;
            return dialog;
        };
        CDlgAddModifyPhotos *dialog = open();
        QVERIFY(dialog);
        ztest::BoxWalk walk;
        walk.seed = ztest::keyWalkSeed(addNew ? 130 : 131);
        walk.rounds = 40;
        // The patient selector chooses whom the dialog shows: no data. The
        // doctor box's own words are typedDoctor's (a random word names no
        // doctor and would have every Save refused).
        walk.skip = {QString::number(CDlgAddModifyPhotos::IDC_PATIENT),
                     QString::number(CDlgAddModifyPhotos::IDC_DOCTOR)};
        walk.saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            // A photo chosen with Get Photos...
            dialog->m_strPhotoFiles = {picture(photos, ++photo)};
            const int said = messages.count();
            dialog->OnSave();
            refused = dialog->isVisible();
            if (refused) {
                // Said now, or said for a date typed in part when it was left.
                if (messages.count() == said
                    && !zui::control<zui::DateEdit>(dialog, CDlgAddModifyPhotos::IDC_DOB)->hasUnsettledText()
                    && !zui::control<zui::DateEdit>(dialog, CDlgAddModifyPhotos::IDC_PHOTODATE)->hasUnsettledText())
                    silent << QStringLiteral("Save refused without a word (photo %1)").arg(photo);
                return dialog;
            }
            ++stored;
            patient = view.m_strPatientId;
            // Modify again the patient just stored, as a clerk would.
            dialog = open();
            return dialog;
        };
        walk.kept = [&](QWidget *window, bool saved) {
            QMap<QString, QString> kept = ztest::shownIn(window);
            kept.remove(QStringLiteral("list %1").arg(CDlgAddModifyPhotos::IDC_PATIENT));
            if (saved) {
                // The photo's part is its row's, not the dialog's next photo.
                const QStringList row = ztest::sqlite(
                                            photoDb,
                                            QStringLiteral("SELECT Date, Procedure, replace(Note, char(13), '') "
                                                           "FROM Photos WHERE ID = '%1' ORDER BY rowid DESC LIMIT 1")
                                                .arg(patient))
                                            .split(QLatin1Char('|'));
                kept.insert(
                    QStringLiteral("box %1").arg(CDlgAddModifyPhotos::IDC_PHOTODATE),
                    QDate::fromString(row.value(0), QStringLiteral("M/d/yyyy")).toString(QStringLiteral("MM/dd/yyyy")));
                kept.insert(QStringLiteral("list %1").arg(CDlgAddModifyPhotos::IDC_PROCEDURE), row.value(1));
                kept.insert(QStringLiteral("box %1").arg(CDlgAddModifyPhotos::IDC_NOTE),
                            row.mid(2).join(QLatin1Char('|')));
            }
            return kept;
        };
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(dialog, walk, &boxes);
        qInfo() << "boxes walked:" << boxes << "saves stored:" << stored;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char('\n'))));
        QVERIFY(stored > 0);
    }

    // A patient list left with Tab holding a name of no patient, or the
    // name of a patient typed (completed by the list) and not chosen: the
    // clerk is told, the list shows the patient chosen again (the dialog's
    // boxes and the search are that patient's), the cursor back in it.
    void aPatientListLeftWithATextNotChosenIsTold_data()
    {
        QTest::addColumn<bool>("dialog"); // the Add/Modify dialog's list, else the search's
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        for (const bool dialog : {true, false}) {
            const char *where = dialog ? "add/modify" : "search";
            QTest::addRow("%s, no patient", where) << dialog << QStringLiteral("Zed")
                                                   << QStringLiteral("\"Zed\" is none of the patients of the list");
            QTest::addRow("%s, not chosen", where) << dialog << QStringLiteral("Smi")
                                                   << QStringLiteral("\"Smith, John\" was typed but not chosen");
        }
    }
    void aPatientListLeftWithATextNotChosenIsTold()
    {
        QFETCH(bool, dialog);
        QFETCH(QString, typed);
        QFETCH(QString, told);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        fillPhotoOffice(data.filePath(QStringLiteral("ORVO_DataBase.mdb")), QStringLiteral("('10', 'Rhinoplasty')"),
                        QStringLiteral("Miller, Ann"));
        ztest::PhotoView office(data.path());
        COrvoPhotoView &view = *office;
        view.OnInitialUpdate();
        CMultiColumnCombo *list = view.patientSelector();
        QWidget *window = &view;
        if (dialog) {
            QVERIFY(view.OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
            window = view.addModifyDialog();
            list = view.addModifyDialog()->patientCombo();
        }
        window->activateWindow();
        QVERIFY(ztest::waitForActive(window));
        const QString before = list->GetWindowText();
        const QString patient = dialog ? view.addModifyDialog()->m_strPatientId : view.m_strPatientId;
        messages.clear();
        list->lineEdit()->setFocus(Qt::MouseFocusReason);
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : list->lineEdit(), Qt::Key_Tab);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(told), qPrintable(messages.lastText()));
        QCOMPARE(list->GetWindowText(), before);
        QCOMPARE(dialog ? view.addModifyDialog()->m_strPatientId : view.m_strPatientId, patient);
        ZENTA_TRY_VERIFY(list->lineEdit()->hasFocus());
    }

    // The doctor box typed into and left, then Save with a photo chosen:
    // the doctor stored with the patient is the one the box shows, or Save
    // says a doctor is wanted and stores nothing (never the doctor the box
    // showed before). The box picks from the list: leaving it shows the row
    // its text begins; a text that begins none is told as the box is left,
    // and the box shows the doctor it kept.
    void typedDoctor_data()
    {
        QTest::addColumn<QString>("before");     // the patient's doctor
        QTest::addColumn<QString>("typed");      // null: the box left alone
        QTest::addColumn<bool>("deleteTheRest"); // the rest the box fills in
        QTest::addColumn<QString>("told");       // said as the box is left
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored"); // empty: refused
        const QString miller = QStringLiteral("Miller, Ann");
        QTest::newRow("names no doctor")
            << miller << QStringLiteral("Zed") << false
            << QStringLiteral("\"Zed\" is none of the doctors of the list: choose one from it.") << miller << miller;
        QTest::newRow("emptied") << miller << QStringLiteral("") << false << QString() << QString() << QString();
        QTest::newRow("part of a name") << miller << QStringLiteral("Le") << true << QString()
                                        << QStringLiteral("Lee, Bo") << QStringLiteral("Lee, Bo");
        QTest::newRow("begun, filled in") << miller << QStringLiteral("Le") << false << QString()
                                          << QStringLiteral("Lee, Bo") << QStringLiteral("Lee, Bo");
        QTest::newRow("another doctor") << miller << QStringLiteral("Lee, Bo") << false << QString()
                                        << QStringLiteral("Lee, Bo") << QStringLiteral("Lee, Bo");
        QTest::newRow("in other letters") << miller << QStringLiteral("lee, bo") << false << QString()
                                          << QStringLiteral("Lee, Bo") << QStringLiteral("Lee, Bo");
        QTest::newRow("the same doctor") << miller << miller << false << QString() << miller << miller;
        // A doctor since removed from the staff list stays the patient's
        // until another is chosen, also typed again as the box shows it.
        QTest::newRow("no longer listed, left alone") << QStringLiteral("Gone, Al") << QString() << false << QString()
                                                      << QStringLiteral("Gone, Al") << QStringLiteral("Gone, Al");
        QTest::newRow("no longer listed, typed again")
            << QStringLiteral("Gone, Al") << QStringLiteral("Gone, Al") << false << QString()
            << QStringLiteral("Gone, Al") << QStringLiteral("Gone, Al");
        QTest::newRow("another name over one no longer listed")
            << QStringLiteral("Gone, Al") << QStringLiteral("Zed") << false
            << QStringLiteral("\"Zed\" is none of the doctors of the list: choose one from it.")
            << QStringLiteral("Gone, Al") << QStringLiteral("Gone, Al");
    }
    void typedDoctor()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, deleteTheRest);
        QFETCH(QString, told);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        ztest::TestDataFolder data;
        QTemporaryDir photos;
        ztest::ScriptedMessages messages;
        const QString mainDb = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString photoDb = data.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        fillPhotoOffice(mainDb, QStringLiteral("('10', 'Rhinoplasty')"), before);
        ztest::PhotoView office(data.path());
        COrvoPhotoView &view = *office;
        view.OnInitialUpdate();
        QVERIFY(view.OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY));
        CDlgAddModifyPhotos *dialog = view.addModifyDialog();
        CMultiColumnCombo *patients = dialog->patientCombo();
        patients->FillList();
        patients->SetCurRow(patients->FindExactRow(0, QStringLiteral("SJ000001")));
        auto *procedure = zui::control<QComboBox>(dialog, CDlgAddModifyPhotos::IDC_PROCEDURE);
        procedure->setCurrentIndex(0);
        emit procedure->activated(0);
        QVERIFY(ztest::waitForActive(dialog));
        QCOMPARE(dialog->doctorCombo()->GetWindowText(), before);

        // Typed as a clerk types: into the box, over what it shows.
        auto *box = dialog->doctorCombo()->findChild<QLineEdit *>();
        QVERIFY(box);
        if (!typed.isNull()) {
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
            if (deleteTheRest)
                QTest::keyClick(box, Qt::Key_Delete);
            // The clerk leaves the box for Save.
            QTest::keyClick(box, Qt::Key_Tab);
        }
        QCOMPARE(messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(dialog->doctorCombo()->GetWindowText(), shown);
        dialog->m_strPhotoFiles = {picture(photos, 1)};
        messages.clear();
        QTest::mouseClick(zui::control<QAbstractButton>(dialog, CDlgAddModifyPhotos::IDC_SAVE), Qt::LeftButton);

        const QString doctor = ztest::sqlite(
            mainDb, QStringLiteral("SELECT Doctor FROM PatientInformation WHERE ID = 'SJ000001'"));
        const QString photoRows = ztest::sqlite(photoDb, QStringLiteral("SELECT count(*) FROM Photos"));
        if (stored.isEmpty()) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("You must have a valid doctor")});
            QCOMPARE(dialog->doctorCombo()->GetWindowText(), shown);
            QCOMPARE(doctor, before);
            QCOMPARE(photoRows, QStringLiteral("0"));
        } else {
            QVERIFY2(!dialog->isVisible(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
            QCOMPARE(doctor, stored);
            QCOMPARE(photoRows, QStringLiteral("1"));
        }
    }
};

ZENTA_TEST_MAIN(tst_PhotoKeys)

#include "tst_photokeys.moc"
