// The main window's patient selectors while other workstations rename, add
// and delete patients between the clerk's keys, typed through a real X
// server of the test's own (offscreen, a dropped list takes the keyboard
// from its window, which no desktop does): a walk drawn from a seed
// (ZENTA_KEYWALK_SEED another one, ZENTA_KEYWALK_SEQUENCES its number of
// steps). The clerk types in the name selector, goes up and down its
// dropped list, shortens, moves the caret, chooses with Return, closes the
// list with Escape or a click beside it and leaves the box with Tab;
// another workstation renames the
// patients (also to a name another patient has), adds some and deletes
// some, most often the very patient the clerk points at, and the refresh
// reads the list again. After every step:
// - the identifier selector, the number selector and the screen name the
//   same patient, or none (a patient deleted there counts as none);
// - the name selector, once the clerk is not in it, names that patient too;
// - the row pointed at in the name selector's list is the patient the clerk
//   pointed at, whatever the other workstation did to the name: still
//   listed, it is pointed at and the box names it as the list now does;
//   gone from the list, nothing is pointed at;
// - Return chooses the patient pointed at, loads it and shows it in every
//   selector; with nothing pointed at, the list's first patient; where the
//   patient pointed at went from the list as it was read (deleted, renamed
//   to what the typing no longer matches) and the clerk did nothing since,
//   or the list is empty, it chooses nobody and the box keeps its letters
//   (ztest::ListClosingOracle);
// - Escape, Tab and a click beside the list choose nobody: the list closes
//   on the patient pointed at, on its first one with none, or, where the
//   patient pointed at went from it, on the letters typed.
// And a case of its own: of two patients of one name, the other one gone
// to and left is no choice of it.

#include "tests/main/shell/HalvexViewFixture.h"

#include "shared/suite/ChangePoller.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/GridWalk.h"
#include "tests/support/RealInput.h"
#include "tests/support/TypingState.h"
#include "tests/support/VirtualDisplay.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include <optional>

using namespace halvexview;

namespace {

// Made before the application object: the server must stand when Qt
// connects to it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

const QString OtherStation = QStringLiteral("AA:BB:CC:DD:EE:FF");

// Names alike, so that the typing matches several and a rename may give a
// patient the name of another.
const QStringList LastNames{"Smith", "Smyth", "Sims", "Simms", "Baker", "Barnes", "Miller", "Mills"};
const QStringList FirstNames{"Anna", "Ann", "Bea", "Carl"};

class SelectorWalk
{
public:
    SelectorWalk(quint32 seed, int steps)
        : m_rng(seed)
        , m_seed(seed)
        , m_steps(steps)
    {
    }

    // The first fault, with the seed and the steps that led to it; empty
    // when none.
    QString run();

private:
    // ---- the office
    QString database() const { return m_f.folder.filePath(MainDatabase); }
    void changeElsewhere();
    // Another workstation's change and the refresh that reads it, checked
    // against the clerk's typing and pointing as they stood.
    bool refreshStep(const ztest::ScriptedMessages &messages);

    // ---- the clerk
    void pressKey();
    void intoTheBox();
    void send(const QString &key);
    // A key that closes the dropped list choosing nobody (Escape, Tab, a
    // click beside the list), checked against the oracle.
    void closeWithout(const QString &how);

    // ---- the oracle
    bool check(const QString &step);
    bool fail(const QString &what);
    QString idOfRow(int row) const;
    QString listedName(const QString &id) const;
    QString screenPatient() const;
    bool inDatabase(const QString &id) const;
    QString pointedId() const;
    // The clerk's own letters stand in the name box, naming no patient (none
    // begins so, or they were shortened).
    bool ownText() const;

    QRandomGenerator m_rng;
    quint32 m_seed;
    int m_steps;
    Fixture m_f;
    CHalvexView *m_view = nullptr;
    ztest::RealInput m_input;
    CMultiColumnCombo *m_names = nullptr;
    std::optional<ztest::ListClosingOracle> m_oracle;
    QStringList m_log;
    QString m_fault;
    int m_added = 0;
    QSet<QString> m_gone;
    // The patient the clerk points at in the name selector's list, as the
    // step before left it.
    QString m_pointed;
    // The clerk's last keys typed letters or took some away, and moved the
    // caret at most: the box holds what they typed, where they left off.
    bool m_typing = false;
    // What the walk met: a walk that met nothing proves nothing.
    int m_pointedRenamed = 0;
    int m_typedOver = 0;
    int m_followed = 0;
    int m_lost = 0;
    int m_chosen = 0;
    int m_firstChosen = 0;
    int m_noneChosen = 0;
    // Return after the patient pointed at went from the list.
    int m_goneReturns = 0;
};

bool SelectorWalk::fail(const QString &what)
{
    if (m_fault.isEmpty()) {
        // The whole walk on the log, its last steps with the fault.
        qInfo("seed %u, every step: %s", m_seed, qPrintable(m_log.join(QStringLiteral("; "))));
        m_fault = QStringLiteral("seed %1: %2\nlast steps: %3")
                      .arg(m_seed)
                      .arg(what, m_log.mid(std::max<qsizetype>(0, m_log.size() - 24)).join(QStringLiteral("; ")));
    }
    return false;
}

QString SelectorWalk::idOfRow(int row) const
{
    return m_names->GetCellText(row, 1);
}

QString SelectorWalk::listedName(const QString &id) const
{
    const int row = id.isEmpty() ? -1 : m_names->FindExactRow(1, id);
    return row < 0 ? QString() : m_names->GetCellText(row, 0);
}

QString SelectorWalk::screenPatient() const
{
    // The screen on view is the patient's own; one deleted elsewhere shows
    // nobody's record any more.
    const auto *form = qobject_cast<const CFormPatienInformation *>(shownScreen(m_view));
    const QString id = form ? form->patientId() : QString();
    return inDatabase(id) ? id : QString();
}

bool SelectorWalk::inDatabase(const QString &id) const
{
    return !id.isEmpty() && !m_gone.contains(id);
}

QString SelectorWalk::pointedId() const
{
    return m_names->GetCurSel() >= 0 ? idOfRow(m_names->GetCurSelData()) : QString();
}

bool SelectorWalk::ownText() const
{
    const QString text = m_names->GetWindowText();
    return m_typing && !text.isEmpty() && m_names->FindExactRow(0, text) < 0;
}

// ---- the office

void SelectorWalk::changeElsewhere()
{
    QStringList ids = ztest::sqlite(database(), QStringLiteral("SELECT ID FROM PatientInformation ORDER BY ID"))
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Most often the patient pointed at.
    const QString patient = !m_pointed.isEmpty() && ids.contains(m_pointed) && m_rng.bounded(4) != 0
                                ? m_pointed
                                : ids.value(int(m_rng.bounded(int(ids.size()))));
    // Renamed half the time; the patient pointed at is deleted more often
    // than another.
    const int kind = int(m_rng.bounded(10));
    const int added = patient == m_pointed ? 7 : 8;
    if (kind < 5 && !patient.isEmpty()) {
        m_pointedRenamed += patient == m_pointed ? 1 : 0;
        const bool last = m_rng.bounded(3) != 0;
        const QString name = last ? LastNames.at(int(m_rng.bounded(int(LastNames.size()))))
                                  : FirstNames.at(int(m_rng.bounded(int(FirstNames.size()))));
        ztest::sqlite(database(),
                      QStringLiteral("UPDATE PatientInformation SET %1 = '%2' WHERE ID = '%3'")
                          .arg(last ? QStringLiteral("LastName") : QStringLiteral("FirstName"), name, patient));
        m_log << QStringLiteral("(elsewhere: %1 renamed %2)").arg(patient, name);
    } else if (kind < added || ids.size() <= 3 || patient.isEmpty()) {
        const QString id = QStringLiteral("NW%1").arg(++m_added, 6, 10, QLatin1Char('0'));
        const QString last = LastNames.at(int(m_rng.bounded(int(LastNames.size()))));
        const QString first = FirstNames.at(int(m_rng.bounded(int(FirstNames.size()))));
        addPatients(m_f.folder.path(),
                    {{qPrintable(id), qPrintable(last), qPrintable(first), "",
                      qPrintable(QStringLiteral("900-00-%1").arg(m_added, 4, 10, QLatin1Char('0')))}});
        m_log << QStringLiteral("(elsewhere: %1 %2, %3 added)").arg(id, last, first);
    } else {
        ztest::sqlite(database(), QStringLiteral("DELETE FROM PatientInformation WHERE ID = '%1'").arg(patient));
        m_gone << patient;
        m_log << QStringLiteral("(elsewhere: %1 deleted)").arg(patient);
    }
    zshared::NetworkMonitorFile::raise(m_f.folder.path(), OtherStation, {}, {zshared::PatientChangeMain});
}

bool SelectorWalk::refreshStep(const ztest::ScriptedMessages &messages)
{
    changeElsewhere();
    // The row the clerk points at in the dropped list.
    const bool dropped = m_names->GetDroppedState();
    const QString pointed = dropped ? pointedId() : QString();
    // Letters typed that name no patient, the caret perhaps in the middle
    // of them.
    QLineEdit *edit = m_names->lineEdit();
    const bool ownText = this->ownText() && m_names->IsTypedIn();
    const auto typing = [edit] {
        return QStringLiteral("\"%1\" caret %2 selected \"%3\"")
            .arg(edit->text())
            .arg(edit->cursorPosition())
            .arg(edit->selectedText());
    };
    const QString typedBefore = typing();
    const int toldBefore = messages.count();
    m_log << QStringLiteral("refresh");
    m_oracle->beforeReload();
    m_view->poller()->tick();
    m_oracle->afterReload();
    if (ownText && typing() != typedBefore)
        return fail(QStringLiteral("the typing %1 became %2 at the refresh").arg(typedBefore, typing()));
    m_typedOver += ownText && edit->cursorPosition() < edit->text().size() ? 1 : 0;
    if (messages.count() != toldBefore)
        return fail(QStringLiteral("the refresh told %1").arg(messages.lastText()));
    if (dropped && !m_names->GetDroppedState())
        return fail(QStringLiteral("the refresh closed the list"));
    if (pointed.isEmpty())
        return true;
    // Still listed (the list holds what the typing matches): it is pointed
    // at; otherwise nothing is.
    bool listed = false;
    for (int k = 0; k < m_names->GetCount() && !listed; ++k)
        listed = idOfRow(m_names->GetItemRow(k)) == pointed;
    if (listed && pointedId() != pointed)
        return fail(QStringLiteral("%1 pointed at is listed, but %2 is pointed at after the refresh")
                        .arg(pointed, pointedId().isEmpty() ? QStringLiteral("nothing") : pointedId()));
    if (!listed && m_names->GetCurSel() >= 0)
        return fail(
            QStringLiteral("%1 pointed at is gone, but %2 is pointed at after the refresh").arg(pointed, pointedId()));
    ++(listed ? m_followed : m_lost);
    return true;
}

// ---- the clerk

void SelectorWalk::send(const QString &key)
{
    m_log << key;
    m_input.key(key);
    if (!m_input.settle(m_view->window()))
        fail(QStringLiteral("the program did not take %1").arg(key));
}

void SelectorWalk::intoTheBox()
{
    // A click into the box, as a person goes back to it.
    if (m_names->lineEdit()->hasFocus() || m_names->GetDroppedState())
        return;
    m_log << QStringLiteral("click into the name box");
    m_input.click(m_names->lineEdit()->mapToGlobal(m_names->lineEdit()->rect().center()));
    if (!m_input.settle(m_view->window()))
        fail(QStringLiteral("the program did not take the click"));
    m_oracle->keyPressed(true);
}

void SelectorWalk::closeWithout(const QString &how)
{
    const bool dropped = m_names->GetDroppedState();
    const QString shown = m_oracle->closingShows();
    // A patient deleted elsewhere counts as none (the next act tells it).
    const auto current = [this] { return inDatabase(m_view->currentPatientId) ? m_view->currentPatientId : QString(); };
    const QString before = current();
    if (how == QLatin1String("click")) {
        // Beside the list, on the view's header left of the selectors: the
        // click closes the list and reaches nothing there.
        m_log << QStringLiteral("click beside the list");
        m_input.click(m_view->mapToGlobal(QPoint(40, 12)));
        if (!m_input.settle(m_view->window()))
            fail(QStringLiteral("the program did not take the click"));
    } else {
        send(how);
    }
    // A patient deleted elsewhere is told at the clerk's next act: the
    // message takes that click, and the list stays as it was.
    m_oracle->keyPressed(false);
    QCoreApplication::processEvents();
    if (!dropped || m_names->GetDroppedState())
        return;
    ++m_noneChosen;
    if (current() != before)
        fail(QStringLiteral("%1 on the list chose %2 over %3").arg(how, current(), before));
    // Tab leaves the box, which then shows the chosen patient (check()).
    else if (how != QLatin1String("Tab") && m_names->GetWindowText() != shown)
        fail(QStringLiteral("%1 on the list shows \"%2\", not \"%3\"").arg(how, m_names->GetWindowText(), shown));
}

void SelectorWalk::pressKey()
{
    intoTheBox();
    bool typing = false;
    const auto typed = qScopeGuard([&] { m_typing = typing; });
    // Letters that name nobody: often the caret goes back into them.
    const bool ownText = this->ownText();
    // A patient pointed at in the list: often chosen.
    const bool pointing = m_names->GetDroppedState() && !pointedId().isEmpty();
    int what = int(m_rng.bounded(100));
    if (ownText && m_rng.bounded(3) == 0)
        what = 60;
    else if (pointing && m_rng.bounded(6) == 0)
        what = 99;
    else if (!pointing && m_names->GetDroppedState() && m_names->GetCount() > 0 && m_rng.bounded(4) == 0)
        what = 99; // Return on no row pointed at, or on one gone

    else if (m_names->GetDroppedState() && m_names->GetCount() == 0 && m_rng.bounded(2) == 0)
        what = 55; // letters no name begins with: some taken back
    if (what < 25) {
        // Mostly the first letters of the names.
        const QString letters = QStringLiteral("ssmmbbiiaoy");
        send(letters.at(int(m_rng.bounded(int(letters.size())))));
        typing = true;
        m_oracle->keyPressed(true);
    } else if (what < 53) {
        // In an empty list they move nowhere.
        const bool moves = m_names->GetCount() > 0;
        send(what < 47 ? QStringLiteral("Down") : QStringLiteral("Up"));
        m_oracle->keyPressed(moves);
    } else if (what < 59) {
        // At the start of the box with nothing selected it deletes nothing.
        const QLineEdit *edit = m_names->lineEdit();
        const bool deletes = edit->hasSelectedText() || edit->cursorPosition() > 0;
        send(QStringLiteral("BackSpace"));
        typing = true;
        m_oracle->keyPressed(deletes);
    } else if (what < 65) {
        // Mid-word: the caret inside what was typed.
        send(QStringLiteral("Left"));
        typing = m_typing;
        m_oracle->keyPressed(false);
    } else if (what < 68) {
        send(QStringLiteral("F4"));
        m_oracle->keyPressed(true);
    } else if (what < 71) {
        closeWithout(QStringLiteral("Escape"));
    } else if (what < 74 && m_names->GetDroppedState()) {
        closeWithout(QStringLiteral("click"));
    } else if (what < 77) {
        // Leaves the box: a text not chosen is told, and the box shows the
        // patient chosen again.
        closeWithout(QStringLiteral("Tab"));
    } else if (!m_names->GetDroppedState()) {
        // The list dropped first, as the clerk goes on to choose.
        send(QStringLiteral("F4"));
        m_oracle->keyPressed(true);
    } else {
        // Return chooses the patient pointed at; with none, the list's first
        // one; nobody where the one pointed at went from the list.
        const QString expected = m_oracle->returnChooses();
        const bool first = m_oracle->pointedKey().isEmpty();
        m_goneReturns += m_oracle->pointedGone() ? 1 : 0;
        const QString text = m_names->GetWindowText();
        const QString before = inDatabase(m_view->currentPatientId) ? m_view->currentPatientId : QString();
        send(QStringLiteral("Return"));
        m_oracle->keyPressed(true);
        QCoreApplication::processEvents();
        if (!expected.isEmpty()) {
            ++(first ? m_firstChosen : m_chosen);
            if (m_view->currentPatientId != expected)
                fail(QStringLiteral("Return on %1%2 chose \"%3\"")
                         .arg(expected, first ? QStringLiteral(" (the first row)") : QString(),
                              m_view->currentPatientId));
            else if (m_names->GetWindowText() != listedName(expected))
                fail(QStringLiteral("%1 chosen, the name selector shows \"%2\"")
                         .arg(expected, m_names->GetWindowText()));
        } else {
            // Nothing chosen: the patient stays, and the box keeps its letters.
            ++m_noneChosen;
            const QString now = inDatabase(m_view->currentPatientId) ? m_view->currentPatientId : QString();
            if (now != before)
                fail(QStringLiteral("Return on nothing chose %1 over %2").arg(now, before));
            else if (m_names->GetWindowText() != text)
                fail(QStringLiteral("Return on nothing shows \"%1\" for \"%2\"").arg(m_names->GetWindowText(), text));
        }
    }
}

// ---- the oracle

bool SelectorWalk::check(const QString &step)
{
    QCoreApplication::processEvents();
    if (!m_fault.isEmpty())
        return false;
    // The identifier and number selectors and the screen: one patient, or none.
    const QString byId = m_view->selector(CHalvexView::IDC_BYID)->GetWindowText();
    const QString screen = screenPatient();
    const QString current = inDatabase(m_view->currentPatientId) ? m_view->currentPatientId : QString();
    if (byId != current || screen != current)
        return fail(QStringLiteral("after %1 the identifier selector shows \"%2\", the screen %3, the chosen patient "
                                   "is %4")
                        .arg(step, byId, screen, current));
    const int ssnRow = current.isEmpty() ? -1 : m_view->selector(CHalvexView::IDC_BYSSN)->FindExactRow(1, current);
    const QString ssn = ssnRow < 0 ? QString() : m_view->selector(CHalvexView::IDC_BYSSN)->GetCellText(ssnRow, 0);
    if (m_view->selector(CHalvexView::IDC_BYSSN)->GetWindowText() != ssn)
        return fail(QStringLiteral("after %1 the number selector shows \"%2\", not %3's \"%4\"")
                        .arg(step, m_view->selector(CHalvexView::IDC_BYSSN)->GetWindowText(), current, ssn));
    // The name selector, once the clerk is out of it, names that patient,
    // and remembers that row.
    if (!m_names->IsTypedIn()) {
        if (m_names->GetWindowText() != listedName(current))
            return fail(QStringLiteral("after %1 the name selector shows \"%2\" for %3 (\"%4\")")
                            .arg(step, m_names->GetWindowText(), current, listedName(current)));
        if (m_names->GetCurSel() >= 0 && pointedId() != current)
            return fail(
                QStringLiteral("after %1 the name selector left holds %2 for %3").arg(step, pointedId(), current));
    }
    // The row pointed at is the one the clerk pointed at, named as the list
    // names it now, as long as the list has it.
    const QString pointed = pointedId();
    if (m_names->GetCurSel() >= 0 && m_names->GetLBText(m_names->GetCurSel()) != m_names->GetWindowText()
        && m_names->GetDroppedState())
        return fail(QStringLiteral("after %1 the list points at \"%2\" (%3), the box shows \"%4\"")
                        .arg(step, m_names->GetLBText(m_names->GetCurSel()), pointed, m_names->GetWindowText()));
    return true;
}

QString SelectorWalk::run()
{
    addPatients(m_f.folder.path(), Office);
    addPatients(m_f.folder.path(),
                {{"SB000060", "Sims", "Bea", "", "333-11-2222"}, {"BD000008", "Barnes", "Dora", "", "444-55-6666"}});
    zshared::NetworkMonitorFile::resetAndRegister(m_f.folder.path(), QStringLiteral("2007.1"), m_f.app.StationId);
    m_view = m_f.showMainWindow();
    if (!m_input.problem().isEmpty())
        return m_input.problem();
    m_names = m_view->selector(CHalvexView::IDC_BYNAME);
    m_oracle.emplace(m_names);
    // The refreshes are the walk's own.
    m_view->poller()->setPeriod(24 * 3600 * 1000);
    m_view->poller()->start();
    m_view->window()->activateWindow();
    if (!ztest::waitForActive(m_view->window()))
        return QStringLiteral("the main window did not become active");
    // Whatever is told (a name typed and not chosen, a patient deleted
    // there) is answered and counted; the refresh tells nothing.
    ztest::ScriptedMessages messages;
    intoTheBox();
    m_input.type(QStringLiteral("Bak"));
    send(QStringLiteral("Return"));
    if (m_view->currentPatientId != QLatin1String("BC000007"))
        return QStringLiteral("the walk could not choose its first patient");
    if (!qobject_cast<const CFormPatienInformation *>(shownScreen(m_view)))
        return QStringLiteral("the patient's screen is not on view");
    for (int step = 1; step <= m_steps && m_fault.isEmpty(); ++step) {
        // Most often while the clerk points at a patient in the list, or
        // stands in letters typed that name nobody.
        const bool pointing = m_names->GetDroppedState() && !pointedId().isEmpty();
        if (m_rng.bounded(pointing || ownText() ? 2 : 4) == 0) {
            if (!refreshStep(messages) || !check(QStringLiteral("a refresh")))
                break;
        } else {
            pressKey();
            if (!check(QStringLiteral("a key")))
                break;
        }
        m_pointed = m_names->GetDroppedState() ? pointedId() : QString();
    }
    if (!m_fault.isEmpty())
        return m_fault;
    // Each walk meets a patient pointed at that another workstation renamed
    // or deleted, among the rest.
    if (m_pointedRenamed + m_lost < 1 || m_followed < 1 || m_chosen < 1 || m_firstChosen < 1 || m_noneChosen < 1
        || m_goneReturns < 1 || m_typedOver < 1)
        return QStringLiteral("seed %1: the walk met too little: %2 refreshes over typing mid-word, %3 patients "
                              "pointed at renamed, %4 rows followed, %5 lost, %6 chosen, %7 first rows chosen, %8 "
                              "closings on nobody, %9 Returns after the patient pointed at went\n%10")
            .arg(m_seed)
            .arg(m_typedOver)
            .arg(m_pointedRenamed)
            .arg(m_followed)
            .arg(m_lost)
            .arg(m_chosen)
            .arg(m_firstChosen)
            .arg(m_noneChosen)
            .arg(m_goneReturns)
            .arg(m_log.join(QStringLiteral("; ")));
    qInfo("seed %u: %d refreshes over typing mid-word, %d patients pointed at renamed, %d rows pointed at followed "
          "over a refresh, %d gone, %d chosen, %d first rows chosen, %d closings on nobody, %d Returns after the "
          "patient pointed at went",
          m_seed, m_typedOver, m_pointedRenamed, m_followed, m_lost, m_chosen, m_firstChosen, m_noneChosen,
          m_goneReturns);
    return QString();
}

} // namespace

class tst_HalvexViewSelectors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Two patients of one name: the name selector gone down to the other
    // one, closed with Escape (it shows the same name) and left, remembers
    // the patient chosen, not the other, and drops its list on them again.
    void aNameOfTwoLeftOnTheOtherKeepsTheChosen()
    {
        Fixture f;
        addPatients(f.folder.path(), Office);
        CHalvexView *view = f.showMainWindow();
        view->window()->activateWindow();
        QVERIFY(ztest::waitForActive(view->window()));
        ztest::RealInput input;
        QVERIFY2(input.problem().isEmpty(), qPrintable(input.problem()));
        ztest::ScriptedMessages messages;
        CMultiColumnCombo *names = view->selector(CHalvexView::IDC_BYNAME);
        const auto key = [&](const QString &name) {
            input.key(name);
            QVERIFY(input.settle(view->window()));
        };
        const auto pointed = [names] {
            return names->GetCurSel() >= 0 ? names->GetCellText(names->GetCurSelData(), 1) : QString();
        };
        const QPoint box = names->lineEdit()->mapToGlobal(names->lineEdit()->rect().center());
        input.click(box);
        QVERIFY(input.settle(view->window()));
        input.type(QStringLiteral("Smith"));
        key(QStringLiteral("Return"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        key(QStringLiteral("F4"));
        QVERIFY(names->GetDroppedState());
        QCOMPARE(pointed(), QStringLiteral("SA000042"));
        key(QStringLiteral("Down"));
        QCOMPARE(pointed(), QStringLiteral("SA000050"));
        key(QStringLiteral("Escape"));
        QCOMPARE(names->GetWindowText(), QStringLiteral("Smith, Anna J"));
        key(QStringLiteral("Tab"));
        QVERIFY(!names->lineEdit()->hasFocus());
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(pointed(), QStringLiteral("SA000042"));
        input.click(box);
        QVERIFY(input.settle(view->window()));
        key(QStringLiteral("F4"));
        QCOMPARE(pointed(), QStringLiteral("SA000042"));
        key(QStringLiteral("Return"));
        QCOMPARE(view->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(selectorText(view, CHalvexView::IDC_BYSSN), QStringLiteral("111-22-3333"));
    }

    void pointedPatientsFollowedOverRefreshes_data() { ztest::addSeedRows(7, 4); }
    void pointedPatientsFollowedOverRefreshes()
    {
        QFETCH(quint32, seed);
        SelectorWalk walk(seed, ztest::keyWalkSequences(250));
        const QString fault = walk.run();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_HalvexViewSelectors, g_display)
#include "tst_halvexviewselectors.moc"
