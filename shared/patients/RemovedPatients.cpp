#include "shared/patients/RemovedPatients.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/os/FolderFile.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <numeric>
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

QString PatientsRemovedText(const QStringList &patientIds)
{
    if (patientIds.size() == 1)
        return PatientRemovedText(patientIds.first());
    const QString named = patientIds.mid(0, patientIds.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
                          + patientIds.last();
    // What happened first, then every patient (a long list scrolls in its
    // box).
    return QStringLiteral("%1 patients were removed at another workstation.\nWhat this workstation showed of them "
                          "has been cleared; nothing more can be saved, printed or exported for them:\n%2.")
        .arg(patientIds.size())
        .arg(named);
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
                              const std::function<QStringList()> &write, const std::function<void()> &undo,
                              bool *lookedAgain)
{
    RequirePatient(dataFolder, patientId);
    const QStringList paths = write();
    if (lookedAgain)
        *lookedAgain = true;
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
        if (lookedAgain)
            *lookedAgain = false;
    }
    if (gone) {
        for (const QString &path : paths)
            zos::removeFolderEntry(dataFolder, path);
        if (undo)
            undo();
        throw PatientRemovedError(patientId);
    }
    return paths;
}

namespace {

// The distinct identifiers of a long list in one block of text, sorted, for
// one walk over the stored identifiers that marks those found: some twenty
// bytes an identifier, where a set of strings took some eighty.
class IdentifierSet
{
public:
    IdentifierSet(int count, const std::function<QString(int)> &patientId)
    {
        std::vector<qsizetype> starts;
        for (int i = 0; i < count; ++i) {
            const QString id = patientId(i);
            if (id.isEmpty())
                continue;
            starts.push_back(m_text.size());
            m_text += id;
        }
        starts.push_back(m_text.size());
        std::vector<int> order(starts.size() - 1);
        std::iota(order.begin(), order.end(), 0);
        const auto view = [&](int k) {
            return QStringView(m_text).sliced(starts[size_t(k)], starts[size_t(k) + 1] - starts[size_t(k)]);
        };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return view(a) < view(b); });
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && view(order[i]) == view(order[i - 1]))
                continue;
            m_ids.push_back({starts[size_t(order[i])], view(order[i]).size()});
        }
        m_found.assign(m_ids.size(), false);
    }

    // The place of the identifier among the distinct ones; -1 when it is
    // not one of them.
    int indexOf(QStringView id) const
    {
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id,
                                         [this](const Id &a, QStringView b) { return view(a) < b; });
        return it != m_ids.end() && view(*it) == id ? int(it - m_ids.begin()) : -1;
    }
    void markFound(int index) { m_found[size_t(index)] = true; }
    bool found(int index) const { return m_found[size_t(index)]; }

private:
    struct Id
    {
        qsizetype start;
        qsizetype size;
    };
    QStringView view(const Id &id) const { return QStringView(m_text).sliced(id.start, id.size); }

    QString m_text;
    std::vector<Id> m_ids;
    std::vector<bool> m_found;
};

} // namespace

QStringList GonePatients(const QString &dataFolder, const QStringList &patientIds)
{
    return GonePatients(dataFolder, int(patientIds.size()), [&patientIds](int i) { return patientIds.at(i); });
}

QStringList GonePatients(const QString &dataFolder, int count, const std::function<QString(int)> &patientId)
{
    QStringList gone;
    zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
    // A long list (a mailing's thousands) is looked up in one walk over
    // every identifier, not one look per patient.
    if (count > 100) {
        IdentifierSet ids(count, patientId);
        zdb::RowReader rows(db, QStringLiteral("SELECT ID FROM PatientInformation WHERE ID IS NOT NULL"));
        while (rows.next()) {
            const int index = ids.indexOf(rows.text(0));
            if (index >= 0)
                ids.markFound(index);
        }
        QSet<QString> told;
        for (int i = 0; i < count; ++i) {
            const QString id = patientId(i);
            if (id.isEmpty() || told.contains(id))
                continue;
            const int index = ids.indexOf(id);
            if (index >= 0 && !ids.found(index)) {
                told.insert(id);
                gone << id;
            }
        }
        return gone;
    }
    for (int i = 0; i < count; ++i) {
        const QString id = patientId(i);
        if (!id.isEmpty() && !gone.contains(id) && !PatientExists(db, id))
            gone << id;
    }
    return gone;
}

QStringList WritePatientsDocument(const QString &dataFolder, const QString &path, int count,
                                  const std::function<QString(int)> &patientId,
                                  const std::function<void(const QList<int> &kept)> &write, QWidget *parent)
{
    const auto goneOf = [&](int n, const std::function<QString(int)> &id) {
        try {
            return GonePatients(dataFolder, n, id);
        } catch (const std::exception &) {
            return QStringList();
        }
    };
    QStringList gone = goneOf(count, patientId);
    const auto tell = qScopeGuard([&] { PatientWatch::PatientsGone(gone, parent); });
    bool written = false;
    for (;;) {
        const QSet<QString> left(gone.cbegin(), gone.cend());
        QList<int> kept;
        for (int i = 0; i < count; ++i)
            if (left.isEmpty() || !left.contains(patientId(i)))
                kept << i;
        try {
            write(kept);
        } catch (...) {
            // The last document written holds patients gone since.
            if (written)
                zos::removeFolderEntry(dataFolder, path);
            throw;
        }
        written = true;
        const QStringList meanwhile = goneOf(int(kept.size()), [&](int i) { return patientId(kept.at(i)); });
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
    TellAll(onView, parent);
    return gone;
}

void PatientWatch::PatientsGone(const QStringList &patientIds, QWidget *parent)
{
    // Emptied first, so that the message stands over windows that no longer
    // show the patient.
    for (const QString &id : patientIds)
        EmptyWindowsOf(id);
    TellAll(patientIds, parent);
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

void PatientWatch::TellAll(const QStringList &patientIds, QWidget *parent)
{
    // One box for all of them (a mailing, or a look at the windows on view,
    // may meet hundreds), each patient told once in the program.
    QStringList news;
    for (const QString &id : patientIds) {
        if (id.isEmpty() || told().contains(id) || news.contains(id))
            continue;
        news << id;
    }
    if (news.size() <= 1) {
        for (const QString &id : news)
            Tell(id, parent);
        return;
    }
    for (const QString &id : news)
        told().insert(id);
    zui::messageBox(PatientsRemovedText(news), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

void PatientWatch::Tell(const QString &patientId, QWidget *parent)
{
    if (patientId.isEmpty() || told().contains(patientId))
        return;
    told().insert(patientId);
    zui::messageBox(PatientRemovedText(patientId), zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

} // namespace zshared
