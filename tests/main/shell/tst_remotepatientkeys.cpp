// A clerk's random keys in the remote patient dialog, whose "Add to
// database" stores the patient as the main view adds it
// (tests/support/GridWalk.h): what the database then holds, shown again,
// is what was shown, or the button said why it stored nothing.

#include "main/shell/CDlgRemotePatient.h"
#include "main/shell/RemoteRecordStore.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/KeyRefusal.h"
#include "shared/patients/PatientFieldRules.h"
#include "shared/profile/ProfileFileBuilder.h"
#include "tests/main/shell/ProfileSamples.h"
#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QTest>

#include <memory>

using zshared::ProfileFile;

namespace {

const QByteArray Full = "Zenta Profile   ";
const QByteArray WebForm = "Zenta Profile-webform";

// The dialog on a record with its note, shown and active as DoModal shows it.
std::unique_ptr<CDlgRemotePatient> open(const ProfileFile &record, const QString &note = QString())
{
    auto dialog = std::make_unique<CDlgRemotePatient>();
    dialog->m_record = record;
    dialog->m_strNote = note;
    dialog->show();
    dialog->activateWindow();
    if (!ztest::waitForActive(dialog.get()))
        qWarning("the dialog did not become active");
    return dialog;
}

} // namespace

class tst_RemotePatientKeys : public QObject
{
    Q_OBJECT

private slots:
    // A clerk's random keys in the record's grid and its note
    // (tests/support/GridWalk.h), each sequence ended by "Add to database"
    // as the main view adds the patient: the patient then read back from the
    // database, shown again, shows what was shown (or the button said why it
    // stored nothing).
    void randomKeysAndAddToDatabase_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("full profile") << Full;
        QTest::newRow("web form") << WebForm;
    }
    void randomKeysAndAddToDatabase()
    {
        QFETCH(QByteArray, type);
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages messages;
        const QString mainDatabase = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        std::unique_ptr<CDlgRemotePatient> dialog;
        std::unique_ptr<CDlgRemotePatient> previous;
        QString added;
        int stored = 0;
        const auto show = [&](const ProfileFile &record, const QString &note) {
            previous = std::move(dialog);
            if (previous)
                previous->hide();
            dialog = open(record, note);
            CDlgRemotePatient *d = dialog.get();
            // As the main view adds it: a refusal keeps the dialog open.
            d->store = [&folder, &added, d] {
                bool failed = false;
                added = RemoteRecordStore::add(folder.path(), d->m_record, d->m_strNote, d, QDate(2026, 1, 2), &failed);
                return !added.isEmpty();
            };
            return d;
        };
        show(ztest::sampleProfile(type), QStringLiteral("Sent by Dr. Wu's office"));
        const auto saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            added.clear();
            dialog->accept();
            if (dialog->isVisible()) {
                // Told which rows their fields would not take: the clerk
                // puts them right (a list's first entry, or nothing) for
                // the walk to go on adding.
                refused = true;
                zui::DataTable *grid = dialog->grid();
                for (int r = 0; r < grid->rowCount(); ++r) {
                    if (r == CDlgRemotePatient::DateOfBirthRow)
                        continue;
                    const zshared::TypedFieldRule rule = r < CDlgRemotePatient::PatientRows
                                                             ? zshared::patientFieldRule(r + 1)
                                                             : zshared::insuranceFieldRule(
                                                                 CDlgRemotePatient::rowHeadings().at(r));
                    if (!zshared::takeAsTyped(rule, grid->text(r, 0)))
                        grid->setValue(r, 0, rule.entries.isEmpty() ? QString() : rule.entries.first());
                }
                return dialog.get();
            }
            if (added.isEmpty())
                return nullptr;
            ++stored;
            // The patient as the database holds it, shown as a profile of
            // its kind would show it; then gone again, so that the next add
            // meets no duplicate.
            zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
            ProfileFile back = zshared::ProfileFileBuilder::forPatient(db, added);
            const QString note = ztest::sqlite(
                mainDatabase,
                QStringLiteral("SELECT replace(Note, char(13), '') FROM PatientInformation WHERE ID = '%1'")
                    .arg(added));
            back.setTypeText(type);
            if (type == WebForm)
                back.setSlot(29, note);
            ztest::sqlite(mainDatabase,
                          QStringLiteral("DELETE FROM PatientInformation; DELETE FROM FinancialCompanies;"));
            return show(back, note);
        };
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(type == Full ? 176 : 177);
        walk.sequences = ztest::keyWalkSequences(40);
        walk.saveAndReload = saveAndReload;
        QStringList grids;
        QStringList faults = ztest::walkGridsByKeys(dialog.get(), walk, &grids);
        QCOMPARE(grids.size(), 1);
        ztest::BoxWalk boxes;
        boxes.seed = walk.seed;
        boxes.rounds = 4;
        boxes.saveAndReload = saveAndReload;
        faults << ztest::walkBoxesByKeys(dialog.get(), boxes);
        qInfo() << "patients added:" << stored;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(stored > 0);
    }

    // A word typed on a block's Type row (the walk found it): the row is
    // named by its place and takes no typing, so the block is stored under
    // the name every screen reads, never lost under another.
    void aBlocksTypeRowTakesNoTyping()
    {
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages messages;
        auto dialog = open(ztest::sampleProfile());
        CDlgRemotePatient *d = dialog.get();
        d->store = [&folder, d] {
            return !RemoteRecordStore::add(folder.path(), d->m_record, d->m_strNote, d, QDate(2026, 1, 2)).isEmpty();
        };
        const int notes = zui::refusedKeyCount();
        ztest::typeAsReported(d, QStringLiteral("click:1315:56:0 Dental Tab"));
        QVERIFY(zui::refusedKeyCount() > notes);
        QCOMPARE(d->grid()->text(CDlgRemotePatient::SecondaryRow, 0), ProfileFile::secondaryInsuranceType());
        d->accept();
        QVERIFY(!d->isVisible());
        QCOMPARE(ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT Type || '=' || \"Company Name\" FROM FinancialCompanies "
                                              "ORDER BY Type")),
                 QStringLiteral("Primary Insurance=primary 2\nSecondary Insurance=secondary 2"));
    }
};

ZENTA_TEST_MAIN(tst_RemotePatientKeys)

#include "tst_remotepatientkeys.moc"
