// What another workstation stores while the photo program holds typing: its
// patients changed (a process of its own), added and deleted. The refresh
// reads the patient lists again and nothing typed changes: no box comes, the
// add/modify dialog's boxes keep what was typed with their caret and
// selection, its "Patient Select" keeps the patient chosen (named as the
// list now has them), the search list keeps a name being typed in it, and
// either list dropped stays on the patient gone to in it.
// The dialog's Save stores what was typed and leaves the patient's other
// fields as the other workstation stored them.

#include "photo/shell/CDlgAddModifyPhotos.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/store/PatientRows.h"
#include "platform/ui/DateEdit.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/photo/shell/PhotoViewFixture.h"
#include "tests/support/TypingState.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

namespace {

// Before the application object: the viewer draws with OpenGL.
ztest::VirtualDisplay g_display;

const QString Lee = QStringLiteral("LA000001");

// An office of a doctor, a procedure and four patients, the photo program's
// view on it; the refreshes are the test's own.
struct PhotoOffice
{
    ztest::TestDataFolder data;
    std::unique_ptr<ztest::PhotoView> shown;
    COrvoPhotoView *view = nullptr;

    PhotoOffice()
    {
        ztest::sqlite(database(),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                     "('MA000000', 'Doctor', 'Miller', 'Ann');"
                                     "INSERT INTO Procedures (Code, Description) VALUES ('10', 'Rhinoplasty');"
                                     "INSERT INTO PatientInformation (ID, LastName, MI, FirstName, DateofBirth, "
                                     "SocialSecurityNumber, Sex, Doctor, HomeAddressCity) VALUES "
                                     "('LA000001', 'Lee', 'B', 'Ann', '03/04/1970', '123-45-6789', 'Female', "
                                     "'Miller, Ann', 'Old Town'),"
                                     "('OB000002', 'Owen', '', 'Bea', '', '', 'Female', 'Miller, Ann', ''),"
                                     "('PC000003', 'Park', '', 'Cy', '', '', 'Male', 'Miller, Ann', ''),"
                                     "('RD000004', 'Roth', '', 'Dan', '', '', 'Male', 'Miller, Ann', '')"));
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::PhotoStation);
        zshared::NetworkMonitorFile::resetAndRegister(data.path(), QStringLiteral("2007.1"), ztest::otherStation());
        shown = std::make_unique<ztest::PhotoView>(data.path());
        view = shown->view.get();
        view->OnInitialUpdate();
        view->pauseRefresh();
    }
    QString database() const { return data.filePath(QStringLiteral("ORVO_DataBase.mdb")); }
    QString row(const QString &id, const QString &columns) const
    {
        return ztest::sqlite(database(),
                             QStringLiteral("SELECT %1 FROM PatientInformation WHERE ID = '%2'").arg(columns, id));
    }
    // The add/modify dialog in modify mode on Lee.
    CDlgAddModifyPhotos *modify()
    {
        if (!view->OnCommand(COrvoPhotoView::ID_PHOTO_MODIFY))
            return nullptr;
        CDlgAddModifyPhotos *dialog = view->addModifyDialog();
        CMultiColumnCombo *patients = dialog->patientCombo();
        patients->FillList();
        patients->SetCurRow(patients->FindRow(PatientRows::Id, Lee));
        return dialog->m_strPatientId == Lee ? dialog : nullptr;
    }
    // The refresh as its timer runs it (the timer itself held between).
    void refresh() const
    {
        view->resumeRefresh();
        view->poller()->tick();
        view->pauseRefresh();
    }
    // Another workstation adds a patient as its Save does.
    void addElsewhere(const QString &id, const QString &last) const
    {
        ztest::sqlite(database(), QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Doctor) "
                                                 "VALUES ('%1', '%2', 'Al', 'Miller, Ann')")
                                      .arg(id, last));
        zshared::ChangeFlags(data.path(), ztest::otherStation(), zshared::PatientChangeMain).RaisePatientChange();
    }
};

// The dialog's boxes and lists as the user sees them, with the control that
// has the keyboard and its caret and selection.
QStringList seen(QWidget *dialog)
{
    QStringList state;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(dialog))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w))
            state << line->objectName() + QStringLiteral(" text ") + line->text();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            state << plain->objectName() + QStringLiteral(" text ") + plain->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            state << combo->objectName() + QStringLiteral(" entry ") + combo->currentText();
    }
    state << ztest::typingFocus(dialog);
    return state;
}

// What the patient combo shows and holds, apart from seen(): it names the
// chosen patient as the list now has them.
QStringList seenWithoutPatientName(QWidget *dialog, CMultiColumnCombo *patients)
{
    QStringList state = seen(dialog);
    const QString shown = patients->lineEdit()->objectName() + QStringLiteral(" text ") + patients->GetWindowText();
    state.removeAll(shown);
    return state;
}

} // namespace

class tst_PhotoTypingKept : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One change of the other workstation's while the dialog holds typing:
    // the first name changed, the note typed, the caret in the note with a
    // word selected.
    void addModifyDialogKeepsTyping_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"patient renamed", "patient's city", "patient added first", "other patient removed"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void addModifyDialogKeepsTyping()
    {
        QFETCH(QString, change);
        PhotoOffice office;
        CDlgAddModifyPhotos *dialog = office.modify();
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        d.type(CDlgAddModifyPhotos::IDC_FIRSTNAME, QStringLiteral("Anne"));
        d.type(CDlgAddModifyPhotos::IDC_NOTE, QStringLiteral("after the operation"));
        auto *note = d.as<QPlainTextEdit>(CDlgAddModifyPhotos::IDC_NOTE);
        QTextCursor caret = note->textCursor();
        caret.setPosition(6);
        caret.setPosition(9, QTextCursor::KeepAnchor);
        note->setTextCursor(caret);
        CMultiColumnCombo *patients = dialog->patientCombo();
        const QStringList before = seenWithoutPatientName(dialog, patients);
        QCOMPARE(patients->GetWindowText(), QStringLiteral("Lee, Ann B"));
        ztest::ScriptedMessages messages;

        QString name = QStringLiteral("Lee, Ann B");
        QString last = QStringLiteral("Lee");
        QString city = QStringLiteral("Old Town");
        if (change == QLatin1String("patient renamed")) {
            QVERIFY(ztest::changePatientElsewhere(office.data.path(), ztest::otherStation(), Lee,
                                                  {{QStringLiteral("LastName"), QStringLiteral("Leigh")}}));
            name = QStringLiteral("Leigh, Ann B");
            last = QStringLiteral("Leigh");
        } else if (change == QLatin1String("patient's city")) {
            QVERIFY(ztest::changePatientElsewhere(office.data.path(), ztest::otherStation(), Lee,
                                                  {{QStringLiteral("HomeAddressCity"), QStringLiteral("New Town")}}));
            city = QStringLiteral("New Town");
        } else if (change == QLatin1String("patient added first")) {
            office.addElsewhere(QStringLiteral("AA000020"), QStringLiteral("Aaron"));
        } else {
            QVERIFY(
                ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), QStringLiteral("PC000003")));
        }
        office.refresh();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(seenWithoutPatientName(dialog, patients), before);
        QCOMPARE(dialog->m_strPatientId, Lee);
        QCOMPARE(patients->GetWindowText(), name);
        ztest::saveScreenshot(dialog,
                              QStringLiteral("phototypingkept_") + QString::fromLatin1(QTest::currentDataTag()));

        // Saved: what was typed, and what the other workstation stored in
        // the fields not touched here stays.
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(office.row(Lee, QStringLiteral("LastName, FirstName, MI, DateofBirth, SocialSecurityNumber, Sex, "
                                                "HomeAddressCity")),
                 QStringList({last, QStringLiteral("Anne"), QStringLiteral("B"), QStringLiteral("03/04/1970"),
                              QStringLiteral("123-45-6789"), QStringLiteral("Female"), city})
                     .join(QLatin1Char('|')));
    }

    // A name being typed in the search list ("Ow", completed to "Owen,
    // Bea" with the rest selected): the list read again leaves the text,
    // the caret and the selection as they were, and chooses nothing.
    void searchListKeepsTyping()
    {
        PhotoOffice office;
        CMultiColumnCombo *patients = office.view->patientSelector();
        QLineEdit *edit = patients->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Ow"));
        const QString text = edit->text();
        const int cursor = edit->cursorPosition();
        const QString selected = edit->selectedText();
        QVERIFY2(text.startsWith(QStringLiteral("Ow")), qPrintable(text));
        const QString searched = office.view->m_strPatientId;
        ztest::ScriptedMessages messages;
        office.addElsewhere(QStringLiteral("AA000020"), QStringLiteral("Aaron"));
        office.refresh();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPosition(), cursor);
        QCOMPARE(edit->selectedText(), selected);
        QCOMPARE(office.view->m_strPatientId, searched);
    }

    // A patient list dropped and the user gone to a patient in it (the
    // search list, the dialog's "Patient Select"): renamed elsewhere, the
    // list stays on them under the new name and Return chooses them;
    // deleted there, nothing is pointed at and Return chooses nobody.
    void aDroppedListStaysOnItsPatient_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("search list, renamed") << false << false;
        QTest::newRow("search list, deleted") << false << true;
        QTest::newRow("Patient Select, renamed") << true << false;
        QTest::newRow("Patient Select, deleted") << true << true;
    }
    void aDroppedListStaysOnItsPatient()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, deleted);
        PhotoOffice office;
        CDlgAddModifyPhotos *modify = dialog ? office.modify() : nullptr;
        QVERIFY(modify || !dialog);
        CMultiColumnCombo *patients = dialog ? modify->patientCombo() : office.view->patientSelector();
        const auto chosen = [&] { return dialog ? modify->m_strPatientId : office.view->m_strPatientId; };
        const QString before = chosen();
        QWidget *window = patients->window();
        window->activateWindow();
        QVERIFY(ztest::waitForActive(window));
        patients->lineEdit()->setFocus(Qt::MouseFocusReason);
        // The list dropped with F4, and down it to Park.
        QTest::keyClick(patients->lineEdit(), Qt::Key_F4);
        QVERIFY(patients->GetDroppedState());
        const int park = patients->FindExactRow(PatientRows::Id, QStringLiteral("PC000003"));
        while (patients->GetCurSel() < 0 || patients->GetCurSelData() != park) {
            const int was = patients->GetCurSel();
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
            QVERIFY(patients->GetCurSel() != was);
        }
        ztest::ScriptedMessages messages;
        if (deleted)
            QVERIFY(
                ztest::removePatientElsewhere(office.data.path(), ztest::otherStation(), QStringLiteral("PC000003")));
        else
            QVERIFY(ztest::changePatientElsewhere(office.data.path(), ztest::otherStation(), QStringLiteral("PC000003"),
                                                  {{QStringLiteral("LastName"), QStringLiteral("Abbot")}}));
        office.refresh();
        QVERIFY(patients->GetDroppedState());
        QCOMPARE(chosen(), before);
        if (deleted) {
            QCOMPARE(patients->GetCurSel(), -1);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
            QCOMPARE(chosen(), before);
            QCOMPARE(patients->GetWindowText(), QString());
            return;
        }
        QVERIFY(patients->GetCurSel() >= 0);
        QCOMPARE(patients->GetCellText(patients->GetCurSelData(), PatientRows::Id), QStringLiteral("PC000003"));
        QCOMPARE(patients->GetWindowText(), QStringLiteral("Abbot, Cy"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QCOMPARE(chosen(), QStringLiteral("PC000003"));
        QCOMPARE(patients->GetWindowText(), QStringLiteral("Abbot, Cy"));
    }

    // Typing and standing in the dialog's boxes, and the other
    // workstation's changes with the refresh between them, drawn from a
    // seed. After each refresh no box came, the dialog shows what it showed
    // (its "Patient Select" the patient chosen, as the list names them), and
    // at the end Save stores the boxes changed by the typing and leaves the
    // rest of the patient's row as the other workstation last stored it; a
    // box typed in whose field the other workstation stored too is told
    // after the Save, with what it stored.
    void typingWithChangesElsewhere_data()
    {
        ztest::addSeedRows(500, 3);
    }
    void typingWithChangesElsewhere()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        PhotoOffice office;
        CDlgAddModifyPhotos *dialog = office.modify();
        QVERIFY(dialog);
        ztest::DialogDriver d(dialog);
        CMultiColumnCombo *patients = dialog->patientCombo();
        struct Box
        {
            int id;
            const char *column; // null: not the patient's
        };
        const Box boxes[] = {{CDlgAddModifyPhotos::IDC_FIRSTNAME, "FirstName"},
                             {CDlgAddModifyPhotos::IDC_LASTNAME, "LastName"},
                             {CDlgAddModifyPhotos::IDC_MI, "MI"},
                             {CDlgAddModifyPhotos::IDC_NOTE, nullptr}};
        // The patient's columns the other workstation changes, and what the
        // row must hold of them at the end where nothing was typed here.
        const QStringList columns = {QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("MI"),
                                     QStringLiteral("HomeAddressCity")};
        QMap<QString, QString> typed;
        QMap<QString, QString> elsewhere;
        // What the boxes showed as loaded: a box typed back to that (an
        // initial typed over itself) holds no change of the user's, and the
        // other workstation's value stays.
        QMap<QString, QString> loaded;
        for (const Box &box : boxes)
            if (box.column)
                loaded[QLatin1String(box.column)] = d.text(box.id);
        // The user works in the dialog: its window has the keyboard.
        dialog->activateWindow();
        QVERIFY(ztest::waitForActive(dialog));
        ztest::ScriptedMessages messages;
        QStringList steps;
        int changes = 0;
        const auto fail = [&](const QString &what) {
            return QStringLiteral("seed %1: %2 after %3")
                .arg(seed)
                .arg(what, steps.join(QLatin1String("; ")))
                .toLocal8Bit();
        };
        for (int step = 0; step < 20; ++step) {
            const int what = random.bounded(5);
            if (what <= 1) {
                const Box &box = boxes[random.bounded(int(std::size(boxes)))];
                QWidget *w = d.widget(box.id);
                w->setFocus();
                const QString letters = box.id == CDlgAddModifyPhotos::IDC_MI
                                            ? QString(QChar(u'A' + random.bounded(26)))
                                            : QStringLiteral("x%1").arg(random.bounded(100));
                if (auto *line = qobject_cast<QLineEdit *>(w)) {
                    if (box.id == CDlgAddModifyPhotos::IDC_MI)
                        line->selectAll();
                    else
                        line->setCursorPosition(random.bounded(int(line->text().size()) + 1));
                }
                QTest::keyClicks(w, letters);
                if (box.column)
                    typed[QLatin1String(box.column)] = qobject_cast<QLineEdit *>(w)->text();
                steps << QStringLiteral("typed %1 in %2").arg(letters, w->objectName());
            } else if (what == 2) {
                const Box &box = boxes[random.bounded(int(std::size(boxes)))];
                QWidget *w = d.widget(box.id);
                w->setFocus();
                if (auto *line = qobject_cast<QLineEdit *>(w)) {
                    const int length = int(line->text().size());
                    const int from = random.bounded(length + 1);
                    line->setSelection(from, random.bounded(length - from + 1));
                }
                steps << QStringLiteral("stood in %1").arg(w->objectName());
            } else {
                ++changes;
                const int kind = random.bounded(3);
                if (kind == 0) {
                    const QString column = columns.at(random.bounded(int(columns.size())));
                    const QString value = column == QLatin1String("MI") ? QStringLiteral("Q")
                                                                        : QStringLiteral("E%1").arg(changes);
                    QVERIFY(ztest::changePatientElsewhere(office.data.path(), ztest::otherStation(), Lee,
                                                          {{column, value}}));
                    elsewhere[column] = value;
                    steps << QStringLiteral("%1 of the patient changed elsewhere").arg(column);
                } else if (kind == 1) {
                    office.addElsewhere(QStringLiteral("AB0000%1").arg(changes + 20),
                                        QStringLiteral("A%1").arg(changes));
                    steps << QStringLiteral("a patient added elsewhere");
                } else {
                    QVERIFY(ztest::changePatientElsewhere(
                        office.data.path(), ztest::otherStation(), QStringLiteral("OB000002"),
                        {{QStringLiteral("LastName"), QStringLiteral("O%1").arg(changes)}}));
                    steps << QStringLiteral("another patient renamed elsewhere");
                }
                const QStringList before = seenWithoutPatientName(dialog, patients);
                office.refresh();
                QVERIFY2(messages.texts().isEmpty(), fail(messages.texts().join(QLatin1Char('/'))).constData());
                const QStringList after = seenWithoutPatientName(dialog, patients);
                QVERIFY2(after == before,
                         fail(QStringLiteral("%1 became %2")
                                  .arg(before.join(QLatin1String(", ")), after.join(QLatin1String(", "))))
                             .constData());
                QVERIFY2(dialog->m_strPatientId == Lee, fail(QStringLiteral("another patient chosen")).constData());
                const QString name = office.row(Lee, QStringLiteral("LastName || ', ' || FirstName || "
                                                                    "CASE WHEN MI = '' THEN '' ELSE ' ' || MI END"));
                QVERIFY2(patients->GetWindowText() == name,
                         fail(QStringLiteral("the patient shows as %1, not %2").arg(patients->GetWindowText(), name))
                             .constData());
            }
        }
        QVERIFY2(changes > 0, fail(QStringLiteral("no change elsewhere")).constData());
        // The fields typed here that the other workstation stored otherwise,
        // in the order the dialog writes them.
        QList<zshared::FieldChangedElsewhere> replaced;
        for (const QString &column : CDlgAddModifyPhotos::PatientColumns()) {
            const bool changedHere = typed.contains(column) && typed.value(column) != loaded.value(column);
            if (changedHere && elsewhere.contains(column) && elsewhere.value(column) != typed.value(column))
                replaced.append({column, elsewhere.value(column)});
        }
        const QStringList told = replaced.isEmpty() ? QStringList()
                                                    : QStringList{zshared::ChangedElsewhereText(replaced)};
        d.click(CDlgAddModifyPhotos::IDC_SAVE);
        QVERIFY2(messages.texts() == told, fail(messages.texts().join(QLatin1Char('/'))).constData());
        QVERIFY2(!dialog->isVisible(), fail(QStringLiteral("the dialog stayed open")).constData());
        for (const QString &column : columns) {
            const bool changedHere = typed.contains(column) && typed.value(column) != loaded.value(column);
            const QString expected = changedHere                  ? typed.value(column)
                                     : elsewhere.contains(column) ? elsewhere.value(column)
                                                                  : office.row(Lee, column);
            QVERIFY2(office.row(Lee, column) == expected,
                     fail(QStringLiteral("%1 stored as %2, not %3").arg(column, office.row(Lee, column), expected))
                         .constData());
        }
    }
};

ZENTA_TEST_MAIN(tst_PhotoTypingKept)
#include "tst_phototypingkept.moc"
