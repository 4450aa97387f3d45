#include "shared/patients/RemovedPatients.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <vector>

namespace zshared {

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

struct Watched
{
    QPointer<QObject> window;
    std::function<QStringList()> shownPatients;
    std::function<void(const QString &)> emptyOf;

    QStringList shown() const { return shownPatients ? shownPatients() : QStringList(); }
};

std::vector<Watched> &watched()
{
    static std::vector<Watched> windows;
    return windows;
}

QSet<QString> &told()
{
    static QSet<QString> patients;
    return patients;
}

void forgetGoneWindows()
{
    auto &windows = watched();
    std::erase_if(windows, [](const Watched &w) { return w.window.isNull(); });
}

} // namespace

PatientRemovedError::PatientRemovedError(const QString &patientId)
    : zdb::DbError(zdb::DbError::RowGone, patientId.isEmpty() ? NoPatientText() : PatientRemovedText(patientId))
    , m_patientId(patientId)
{
}

NoPatientError::NoPatientError()
    : PatientRemovedError(QString())
{
}

QString PatientRemovedText(const QString &patientId)
{
    return QStringLiteral("The patient %1 was removed at another workstation.\nWhat this workstation showed of the "
                          "patient has been cleared; nothing more can be saved, printed or exported for the patient.")
        .arg(patientId);
}

QString NoPatientText()
{
    return QStringLiteral("Please select a patient first");
}

bool PatientExists(zdb::Database &db, const QString &patientId)
{
    if (patientId.isEmpty())
        return false;
    // Exactly as stored: the delete removes the row of that exact identifier.
    zdb::Recordset row = db.query(QStringLiteral("SELECT 1 FROM PatientInformation WHERE ID = ? LIMIT 1"), {patientId});
    return !row.isEOF();
}

void RequirePatient(zdb::Database &db, const QString &patientId)
{
    // Nothing is ever written for nobody: a document named of no
    // identifier, or rows keyed on none, would be blank records that
    // belong to no patient and that no delete ever removes.
    if (patientId.isEmpty())
        throw NoPatientError();
    if (!PatientExists(db, patientId))
        throw PatientRemovedError(patientId);
}

void RequirePatient(const QString &dataFolder, const QString &patientId)
{
    if (patientId.isEmpty())
        throw NoPatientError();
    zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
    RequirePatient(db, patientId);
}

QStringList WritePatientFiles(const QString &dataFolder, const QString &patientId,
                              const std::function<QStringList()> &write, const std::function<void()> &undo)
{
    RequirePatient(dataFolder, patientId);
    const QStringList paths = write();
    // The delete removes the rows first and the files after them: a patient
    // whose rows went while these files were written may have had its files
    // removed before these were there. Ours go now; a delete that is still
    // to come removes them itself.
    bool gone = false;
    try {
        zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
        gone = !PatientExists(db, patientId);
    } catch (const std::exception &) {
        // Unreadable now, it was there a moment ago: the files stay.
    }
    if (gone) {
        for (const QString &path : paths)
            QFile::remove(path);
        if (undo)
            undo();
        throw PatientRemovedError(patientId);
    }
    return paths;
}

QStringList GonePatients(const QString &dataFolder, const QStringList &patientIds)
{
    QStringList gone;
    zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
    // A long list (a mailing's thousands) is looked up in one walk over
    // every identifier, not one look per patient.
    if (patientIds.size() > 100) {
        QSet<QString> present;
        zdb::RowReader rows(db, QStringLiteral("SELECT ID FROM PatientInformation WHERE ID IS NOT NULL"));
        while (rows.next())
            present.insert(rows.text(0));
        QSet<QString> told;
        for (const QString &id : patientIds)
            if (!id.isEmpty() && !present.contains(id) && !told.contains(id)) {
                told.insert(id);
                gone << id;
            }
        return gone;
    }
    for (const QString &id : patientIds)
        if (!id.isEmpty() && !gone.contains(id) && !PatientExists(db, id))
            gone << id;
    return gone;
}

QStringList WritePatientsDocument(const QString &dataFolder, const QString &path, const QStringList &patientIds,
                                  const std::function<void(const QList<int> &kept)> &write, QWidget *parent)
{
    const auto goneOf = [&dataFolder](const QStringList &ids) {
        try {
            return GonePatients(dataFolder, ids);
        } catch (const std::exception &) {
            return QStringList();
        }
    };
    QStringList gone = goneOf(patientIds);
    const auto tell = qScopeGuard([&] { PatientWatch::PatientsGone(gone, parent); });
    bool written = false;
    for (;;) {
        const QSet<QString> left(gone.cbegin(), gone.cend());
        QList<int> kept;
        QStringList keptIds;
        for (int i = 0; i < patientIds.size(); ++i) {
            if (!left.contains(patientIds.at(i))) {
                kept << i;
                keptIds << patientIds.at(i);
            }
        }
        try {
            write(kept);
        } catch (...) {
            // The last document written holds patients gone since.
            if (written)
                QFile::remove(path);
            throw;
        }
        written = true;
        const QStringList meanwhile = goneOf(keptIds);
        if (meanwhile.isEmpty())
            return gone;
        gone << meanwhile;
    }
}

void PatientWatch::Watch(QObject *window, const std::function<QString()> &shownPatient,
                         const std::function<void()> &empty)
{
    WatchSeveral(
        window,
        [shownPatient] {
            const QString id = shownPatient ? shownPatient() : QString();
            return id.isEmpty() ? QStringList() : QStringList{id};
        },
        [empty](const QString &) {
            if (empty)
                empty();
        });
}

void PatientWatch::WatchSeveral(QObject *window, const std::function<QStringList()> &shownPatients,
                                const std::function<void(const QString &)> &emptyOf)
{
    forgetGoneWindows();
    watched().push_back({window, shownPatients, emptyOf});
}

QStringList PatientWatch::ShownPatients()
{
    forgetGoneWindows();
    QStringList shown;
    for (const Watched &w : watched())
        for (const QString &id : w.shown())
            if (!id.isEmpty() && !shown.contains(id))
                shown << id;
    return shown;
}

QStringList PatientWatch::CheckShownPatients(const QString &dataFolder, QWidget *parent)
{
    const QStringList shown = ShownPatients();
    if (shown.isEmpty())
        return {};
    QStringList gone;
    try {
        gone = GonePatients(dataFolder, shown);
    } catch (const std::exception &) {
        // The reload's own read tells a database that cannot be read; the
        // windows stay as they are until a look succeeds.
        return {};
    }
    // A window kept hidden for later use (a dialog between bookings) is
    // emptied too, but its patient is no news to the user.
    QStringList onView;
    for (const Watched &w : watched()) {
        const auto *widget = qobject_cast<const QWidget *>(w.window.data());
        if (widget && !widget->isVisible())
            continue;
        for (const QString &id : w.shown())
            if (gone.contains(id) && !onView.contains(id))
                onView << id;
    }
    for (const QString &id : gone)
        EmptyWindowsOf(id);
    for (const QString &id : onView)
        Tell(id, parent);
    return gone;
}

void PatientWatch::PatientsGone(const QStringList &patientIds, QWidget *parent)
{
    // Emptied first, so that the message stands over windows that no longer
    // show the patient.
    for (const QString &id : patientIds)
        EmptyWindowsOf(id);
    for (const QString &id : patientIds)
        Tell(id, parent);
}

void PatientWatch::Removed(const QString &patientId, QWidget *parent)
{
    // No patient: nothing to empty, and the user is told each time.
    if (patientId.isEmpty()) {
        zui::messageBox(NoPatientText(), zui::MbOk | zui::MbIconExclamation, QString(), parent);
        return;
    }
    // The writer that found out is still on the stack (a dialog's Save, a
    // screen's Print): its windows are emptied once it has returned.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [patientId] { EmptyWindowsOf(patientId); });
    else
        EmptyWindowsOf(patientId);
    Tell(patientId, parent);
}

bool PatientWatch::WasTold(const QString &patientId)
{
    return told().contains(patientId);
}

void PatientWatch::EmptyWindowsOf(const QString &patientId)
{
    forgetGoneWindows();
    // A window's emptying may open or close others: work on a copy.
    const std::vector<Watched> windows = watched();
    for (const Watched &w : windows) {
        if (w.window.isNull() || !w.emptyOf)
            continue;
        if (w.shown().contains(patientId))
            w.emptyOf(patientId);
    }
}

void PatientWatch::Tell(const QString &patientId, QWidget *parent)
{
    if (patientId.isEmpty() || told().contains(patientId))
        return;
    told().insert(patientId);
    zui::messageBox(PatientRemovedText(patientId), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

} // namespace zshared
