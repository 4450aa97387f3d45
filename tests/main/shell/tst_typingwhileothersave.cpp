// A clerk types into the screens of the main program and into its patient
// selector, with real keys and clicks on an X server of the test's own under
// a window manager, while another workstation (a process of its own) saves
// other patients and the shown patient every few seconds and the program's
// refresh timer reads their changes at its own pace. The walk is random
// from a fixed seed (ZENTA_KEYWALK_SEED another one, ZENTA_KEYWALK_SEQUENCES
// its number of steps, ZENTA_KEYWALK_MINUTES its minutes, steps unbounded
// unless both are set). After every step:
// - no question or message came that the step did not cause: typing, a
//   pause and a selector typed in cause none; a save, a way out of a screen
//   and a patient chosen may ask and tell;
// - every word typed is still in its field, or was stored by the walk's own
//   save (looked up right after it), or thrown away by the walk's own No;
// - nothing is stored that the walk did not save: a word still typed, or
//   thrown away, is nowhere in the database;
// - what the other workstation stored stays, unless the walk's own save
//   stored a word of its typing over it: no save here undoes it;
// - a selector typed in keeps its text, caret and selection over the
//   reloads that come meanwhile.

#include "main/app/CMainProgramScreens.h"
#include "main/billing/CFormFinance.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/CImageButton.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/main/shell/TwoStationOffice.h"
#include "tests/support/DesktopWindows.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/RealInput.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Made before the application object: the server must stand when Qt
// connects to it.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

const QString MainDatabase = ztest::TwoStationOffice::MainDatabase;

struct OfficePatient
{
    const char *id, *last, *first;
};
// Names that begin alike, so that a selector's typing has several to match.
const OfficePatient Patients[] = {{"SA000042", "Smith", "Anna"},  {"BC000007", "Baker", "Carl"},
                                  {"IM000011", "Irwin", "Mark"},  {"DL000013", "Davis", "Linda"},
                                  {"BD000008", "Barnes", "Dora"}, {"SJ000015", "Sims", "Joan"}};

// Every patient has a visit, a progress note, a quote, a cash and an
// insurance invoice and an insurance company stored, so that each screen
// shows a stored record to type into.
void fillOffice(zdb::Database &db, const QString &)
{
    db.addRow(
        QStringLiteral("Employees"),
        {QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("First Name")},
        {QStringLiteral("JR000001"), QStringLiteral("Doctor"), QStringLiteral("Jones"), QStringLiteral("Robert")});
    for (const OfficePatient &p : Patients) {
        const QString id = QLatin1String(p.id);
        db.addRow(QStringLiteral("PatientInformation"),
                  {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                   QStringLiteral("HomeAddress"), QStringLiteral("HomeAddressCity")},
                  {id, QLatin1String(p.last), QLatin1String(p.first), QStringLiteral("12 Elm Street"),
                   QStringLiteral("Peoria")});
        db.addRow(QStringLiteral("VisitInformation"),
                  {QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Office"), QStringLiteral("Notes")},
                  {id, id + QStringLiteral("-000001"), QStringLiteral("Main Office"), QStringLiteral("first visit")});
        db.addRow(QStringLiteral("VisitHistory"),
                  {QStringLiteral("ID"), QStringLiteral("Visit Number"), QStringLiteral("Visit Date"),
                   QStringLiteral("Doctor Name"), QStringLiteral("Doctor Note")},
                  {id, id + QStringLiteral("-VIS1"), QStringLiteral("01/15/2026"), QStringLiteral("Jones, Robert"),
                   QStringLiteral("seen")});
        const QStringList line{QStringLiteral("ID"),
                               QStringLiteral("Invoice Date"),
                               QStringLiteral("Invoice Number"),
                               QStringLiteral("Service1 Date"),
                               QStringLiteral("Service1 Procedure"),
                               QStringLiteral("Service1 Doctor"),
                               QStringLiteral("Service1 Amount"),
                               QStringLiteral("Due Date")};
        const QVariantList values{id,
                                  QStringLiteral("01/15/2026"),
                                  QString(),
                                  QStringLiteral("01/15/2026"),
                                  QStringLiteral("30400"),
                                  QStringLiteral("Jones, Robert"),
                                  QStringLiteral("100"),
                                  QStringLiteral("02/15/2026")};
        QVariantList quote = values;
        quote[2] = id + QStringLiteral("-QOT-1");
        db.addRow(QStringLiteral("PriceQuotes"), line, quote);
        QVariantList invoice = values;
        invoice[2] = id + QStringLiteral("-INV2");
        db.addRow(QStringLiteral("ChargesHistory"), line, invoice);
        db.addRow(QStringLiteral("PatientFinancial"),
                  {QStringLiteral("Patient ID"), QStringLiteral("Invoice date"), QStringLiteral("Invoice Number"),
                   QStringLiteral("Company Name"), QStringLiteral("Type"), QStringLiteral("Service# 1 Date"),
                   QStringLiteral("Service# 1 Amount"), QStringLiteral("Bill Submitted Date"),
                   QStringLiteral("Bill Submitted Amount")},
                  {id, QStringLiteral("01/15/2026"), id + QStringLiteral("-INV000003"), QStringLiteral("Acme Health"),
                   QStringLiteral("Primary Insurance"), QStringLiteral("01/15/2026"), QStringLiteral("100"),
                   QStringLiteral("01/20/2026"), QStringLiteral("100")});
        db.addRow(QStringLiteral("FinancialCompanies"),
                  {QStringLiteral("Patient ID"), QStringLiteral("Type"), QStringLiteral("Company Name")},
                  {id, QStringLiteral("Primary Insurance"), QStringLiteral("Acme Health")});
    }
}

// A place the walk types into: a box, or a cell of a grid.
struct Field
{
    int id;
    int row = -1;
    int column = 0;
};

// The screens walked: how the view's buttons show each, where the walk
// types, its Save (none: the screen keeps what is typed until it is left),
// and the table its save stores in, by the patient's column.
struct WalkedScreen
{
    const char *name;
    CHalvexView::Screen screen;
    int category; // the view's button of its row (Send Mail: the screen itself)
    int tab;      // its sub-button; -1 for none
    QList<Field> fields;
    int save;
    const char *table;
    const char *patientColumn;
};

const QList<WalkedScreen> &walkedScreens()
{
    static const QList<WalkedScreen> screens{
        {"patient information",
         CHalvexView::PatientInformation,
         CHalvexView::ID_PATIENT,
         0,
         {{1048}, {1049}, {1050}, {1016}, {1067}},
         1052,
         "PatientInformation",
         "ID"},
        {"visit history", CHalvexView::VisitInfo, CHalvexView::ID_PATIENT, 1, {{1073}}, 1052, "VisitInformation", "ID"},
        {"progress notes",
         CHalvexView::VisitInfoModule,
         CHalvexView::ID_PATIENT,
         2,
         {{1097}},
         1052,
         "VisitHistory",
         "ID"},
        {"price quote", CHalvexView::Quotes, CHalvexView::ID_PATIENT, 3, {{1073}}, 1052, "PriceQuotes", "ID"},
        {"insurance and finance",
         CHalvexView::Finance,
         CHalvexView::ID_BILLING,
         0,
         {{CFormFinance::IDC_GRID, 0, 0}, {CFormFinance::IDC_GRID, 4, 0}, {CFormFinance::IDC_GRID, 8, 0}},
         1052,
         "FinancialCompanies",
         "Patient ID"},
        {"cash invoice",
         CHalvexView::Charges,
         CHalvexView::ID_BILLING,
         1,
         {{1073}, {1074}, {1352}},
         1052,
         "ChargesHistory",
         "ID"},
        {"insurance invoice",
         CHalvexView::ChargesCompany,
         CHalvexView::ID_BILLING,
         2,
         {{1073}},
         1052,
         "PatientFinancial",
         "Patient ID"},
        {"claim", CHalvexView::HCFA, CHalvexView::ID_BILLING, 3, {{1163}, {1203}}, 0, nullptr, nullptr},
        {"mail", CHalvexView::Mail, CHalvexView::ID_SENDMAIL, -1, {{1080}, {1099}}, 0, nullptr, nullptr},
    };
    return screens;
}

// The columns of the shown patient's row that the other workstation
// changes (some of them typed into here too), and of the other patients'.
const QStringList ShownPatientColumns{"HomeAddressCity", "Occupation",       "Employer",
                                      "HomeAddress",     "EmergencyContact", "Email"};
const QStringList OtherPatientColumns{"FirstName", "HomeAddress", "Email"};

// A word typed, where, and what became of it.
struct Word
{
    QString text;
    int screen; // index in walkedScreens()
    int field;
    enum State { Typed, Stored, Dropped } state = Typed;
};

// What sqlite3 reads of the database. The other workstation writes at any
// moment: a read waits for its write to end, where a read refused by its
// lock would come out short and a word seem to be nowhere.
QString query(const QString &database, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".timeout 30000"), database, sql});
    if (!p.waitForFinished(ztest::Patience) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("sqlite3 did not read %s: %s", qPrintable(database), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

class Walk
{
public:
    Walk(quint32 seed, int steps)
        : m_rng(seed)
        , m_seed(seed)
        , m_steps(steps)
    {
    }

    // Runs the walk; the first fault, with the seed, the step and what led
    // to it; empty when none.
    QString run();

private:
    // ---- the office and the other workstation
    void startOtherWorkstation();
    void changeElsewhere();
    // While held, the other workstation starts no change (one under way
    // is waited for): the walk's save is looked up undisturbed.
    void holdOtherWorkstation(bool hold);

    // ---- the steps
    bool typeWord();
    bool typeInSelector();
    bool pause();
    bool save();
    bool otherScreen();
    // Shows the screen with the view's buttons, clicked on the display.
    bool show(int screen);
    void click(QWidget *widget, const QPoint &at);
    bool settle();

    // ---- the oracle
    bool check(const QString &step);
    bool fail(const QString &what);
    QString typedText(int screen, const Field &field) const;
    CHostedForm *form(int screen) const;
    int shownScreen() const;
    QString storedOf(int screen, const QString &patientId) const;
    QString nextWord();

    QRandomGenerator m_rng;
    quint32 m_seed;
    int m_steps;
    int m_step = 0;
    QStringList m_log;
    QString m_fault;

    std::unique_ptr<ztest::DesktopWindows> m_desktop;
    std::unique_ptr<ztest::TwoStationOffice> m_office;
    std::unique_ptr<ztest::RealInput> m_input;
    QList<Word> m_words;
    int m_wordCount = 0;

    // The boxes shown: whether the step may cause one, the walk's answer
    // to its questions, and those that came; the patient on show when the
    // step began (a Yes stores the typing under that patient).
    bool m_mayAsk = false;
    QString m_patientAtStep;
    int m_answer = zui::IdYes;
    QStringList m_boxes;
    QStringList m_unasked;
    QList<int> m_answers;

    // The other workstation.
    QTimer m_otherTimer;
    QProcess m_other;
    bool m_holdOther = false;
    // Its last value of each field it changed (by patient, table, key and
    // column), and the change under way.
    struct TheirChange
    {
        QString table;
        QString keyColumn;
        QString key;
        QString column;
        QString value;
    };
    QMap<QString, TheirChange> m_theirs;
    TheirChange m_underWay;
    int m_changes = 0;
    int m_changesOfTheShown = 0;

    // What the walk did: a walk that did nothing proves nothing.
    int m_ticks = 0;
    int m_ticksOverTyping = 0;
    int m_stored = 0;
    int m_selectorTicks = 0;
};

QString Walk::nextWord()
{
    // Letters only (some boxes take no digits), all of one length and
    // beginning alike: no word is part of another, and the other
    // workstation's values ("Else" and digits) are none of them.
    QString word = QStringLiteral("zq");
    int n = m_wordCount++;
    for (int i = 0; i < 4; ++i) {
        word += QChar(QLatin1Char(char('a' + n % 26)));
        n /= 26;
    }
    return word + QLatin1Char(char('a' + int(m_seed % 26)));
}

CHostedForm *Walk::form(int screen) const
{
    return m_office->view->form(walkedScreens().at(screen).screen);
}

int Walk::shownScreen() const
{
    for (int s = 0; s < walkedScreens().size(); ++s) {
        const CHostedForm *f = form(s);
        if (f && m_office->view->slot(walkedScreens().at(s).screen).shown == 1 && f->isVisible())
            return s;
    }
    return -1;
}

QString Walk::typedText(int screen, const Field &field) const
{
    ztest::DialogDriver d(form(screen));
    return field.row >= 0 ? d.cellText(field.id, field.row, field.column) : d.text(field.id);
}

QString Walk::storedOf(int screen, const QString &patientId) const
{
    const WalkedScreen &s = walkedScreens().at(screen);
    return query(m_office->folder.filePath(MainDatabase),
                 QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = '%3'")
                     .arg(QLatin1String(s.table), QLatin1String(s.patientColumn), patientId));
}

bool Walk::fail(const QString &what)
{
    if (m_fault.isEmpty())
        m_fault = QStringLiteral("seed %1, step %2: %3\nsteps: %4")
                      .arg(m_seed)
                      .arg(m_step)
                      .arg(what, m_log.join(QStringLiteral("; ")));
    return false;
}

void Walk::click(QWidget *widget, const QPoint &at)
{
    m_input->click(widget->mapToGlobal(at));
    // The manager holds a click on a window it manages until it has seen
    // it; keys sent meanwhile would come first.
    m_desktop->waitForManager();
}

bool Walk::settle()
{
    return m_input->settle(m_office->frame.get());
}

// ---- the other workstation

void Walk::startOtherWorkstation()
{
    m_otherTimer.setSingleShot(true);
    QObject::connect(&m_otherTimer, &QTimer::timeout, [this] { changeElsewhere(); });
    QObject::connect(&m_other, &QProcess::finished, [this] {
        if (m_other.exitCode() == 0) {
            ++m_changes;
            const TheirChange &c = m_underWay;
            m_theirs.insert(QStringList{c.table, c.keyColumn, c.key, c.column}.join(QLatin1Char('|')), c);
        } else {
            fail(QStringLiteral("the other workstation's change failed: ")
                 + QString::fromUtf8(m_other.readAllStandardError()));
        }
        m_otherTimer.start(1000 + int(m_rng.bounded(3000)));
    });
    m_otherTimer.start(500);
}

void Walk::changeElsewhere()
{
    if (m_holdOther || m_other.state() != QProcess::NotRunning) {
        m_otherTimer.start(300);
        return;
    }
    const QString shown = m_office->view->currentPatientId;
    // Of its own kind: no value is part of another, and none a word typed.
    const QString value = QStringLiteral("Else%1x").arg(m_changes + 1);
    QString patient;
    QString table;
    QString keyColumn;
    QString key;
    QString column;
    const int kind = int(m_rng.bounded(10));
    if (kind < 5 || shown.isEmpty()) {
        // Another patient: the selectors' lists change.
        QList<QString> others;
        for (const OfficePatient &p : Patients)
            if (QLatin1String(p.id) != shown)
                others << QLatin1String(p.id);
        patient = others.at(int(m_rng.bounded(int(others.size()))));
        column = OtherPatientColumns.at(int(m_rng.bounded(int(OtherPatientColumns.size()))));
    } else if (kind < 8) {
        // The shown patient's own row, also a field typed into here.
        patient = shown;
        column = ShownPatientColumns.at(int(m_rng.bounded(int(ShownPatientColumns.size()))));
        ++m_changesOfTheShown;
    } else {
        // The shown patient's visit, the field typed into here.
        patient = shown;
        table = QStringLiteral("VisitInformation");
        keyColumn = QStringLiteral("Number");
        key = shown + QStringLiteral("-000001");
        column = kind == 8 ? QStringLiteral("Notes") : QStringLiteral("Office");
        ++m_changesOfTheShown;
    }
    if (table.isEmpty())
        m_underWay = {QStringLiteral("PatientInformation"), QStringLiteral("ID"), patient, column, value};
    else
        m_underWay = {table, keyColumn, key, column, value};
    m_log << QStringLiteral("(elsewhere: %1 %2 %3)")
                 .arg(patient, table.isEmpty() ? QStringLiteral("patient") : table, column);
    m_other.start(ztest::patientChangerPath(),
                  ztest::patientChangerArguments(m_office->folder.path(), ztest::otherStation(), patient, table,
                                                 keyColumn, key, {{column, value}}));
}

void Walk::holdOtherWorkstation(bool hold)
{
    m_holdOther = hold;
    if (hold && m_other.state() != QProcess::NotRunning)
        m_other.waitForFinished(ztest::Patience);
}

// ---- the steps

bool Walk::show(int screen)
{
    const WalkedScreen &s = walkedScreens().at(screen);
    CHalvexView *view = m_office->view;
    zshared::CImageButton *category = view->button(s.category);
    click(category, category->rect().center());
    if (!settle())
        return fail(QStringLiteral("the program did not take the click on its button"));
    if (s.tab >= 0 && shownScreen() != screen) {
        zshared::CImageButton *tab = view->button(CHalvexView::ID_SUB1 + s.tab);
        if (tab->isEnabled()) {
            click(tab, tab->rect().center());
            if (!settle())
                return fail(QStringLiteral("the program did not take the click on its tab"));
        }
    }
    QCoreApplication::processEvents();
    return true;
}

bool Walk::typeWord()
{
    const int screen = shownScreen();
    if (screen < 0)
        return true;
    const WalkedScreen &s = walkedScreens().at(screen);
    const int f = int(m_rng.bounded(int(s.fields.size())));
    const Field &field = s.fields.at(f);
    const QString word = nextWord();
    m_log << QStringLiteral("type %1 into %2 %3").arg(word, QLatin1String(s.name)).arg(field.id);
    ztest::DialogDriver d(form(screen));
    QWidget *target = d.widget(field.id);
    if (!target || !target->isVisible())
        return fail(QStringLiteral("the field %1 of %2 is not there").arg(field.id).arg(QLatin1String(s.name)));
    if (field.row >= 0) {
        auto *grid = d.as<zui::DataTable>(field.id);
        click(grid->view()->viewport(), d.cellRect(field.id, field.row, field.column).center());
        // Typing on the cell begins its edit, over what it held; Return ends it.
        m_input->type(word);
        m_input->key(QStringLiteral("Return"));
    } else {
        QLineEdit *line = target->findChild<QLineEdit *>();
        click(target, (line ? line->geometry().center() : target->rect().center()));
        m_input->key(QStringLiteral("ctrl+a"));
        m_input->type(word);
    }
    if (!settle())
        return fail(QStringLiteral("the program did not take the keys"));
    // The words typed before into this field are typed over.
    for (Word &w : m_words)
        if (w.screen == screen && w.field == f && w.state == Word::Typed)
            w.state = Word::Dropped;
    m_words.append({word, screen, f});
    if (!typedText(screen, field).contains(word))
        return fail(QStringLiteral("%1 typed into %2's field %3 shows \"%4\"")
                        .arg(word, QLatin1String(s.name))
                        .arg(field.id)
                        .arg(typedText(screen, field)));
    return true;
}

bool Walk::pause()
{
    // Until the refresh timer has ticked, once or twice: its reload meets
    // whatever the screen holds.
    const int ticks = 1 + int(m_rng.bounded(2));
    m_log << QStringLiteral("pause %1 ticks").arg(ticks);
    QSignalSpy polled(m_office->view->poller(), &zshared::ChangePoller::polled);
    for (int i = 0; i < ticks; ++i)
        if (!polled.wait(ztest::Patience))
            return fail(QStringLiteral("the refresh timer did not tick"));
    return true;
}

bool Walk::typeInSelector()
{
    CMultiColumnCombo *names = m_office->view->selector(CHalvexView::IDC_BYNAME);
    // The beginning of a name of the list, one to three letters.
    const OfficePatient &p = Patients[m_rng.bounded(int(std::size(Patients)))];
    const QString begun = QString::fromLatin1(p.last).left(1 + int(m_rng.bounded(3)));
    m_log << QStringLiteral("selector: %1").arg(begun);
    click(names->lineEdit(), names->lineEdit()->rect().center());
    m_input->key(QStringLiteral("ctrl+a"));
    m_input->type(begun);
    if (!settle())
        return fail(QStringLiteral("the program did not take the keys"));
    QLineEdit *edit = names->lineEdit();
    const auto state = [&] {
        return QStringLiteral("\"%1\" caret %2 selected \"%3\" %4")
            .arg(edit->text())
            .arg(edit->cursorPosition())
            .arg(edit->selectedText(), names->GetDroppedState() ? QStringLiteral("dropped") : QStringLiteral("closed"));
    };
    const QString typed = state();
    // The letters typed, the caret and where the completion begins stay; the
    // completion itself follows its patient, whom another workstation may
    // have renamed meanwhile.
    const auto typedPart = [&] {
        const QString dropped = names->GetDroppedState() ? QStringLiteral("dropped") : QStringLiteral("closed");
        if (edit->hasSelectedText())
            return QStringLiteral("\"%1\" then a completion %2")
                .arg(edit->text().left(edit->selectionStart()), dropped);
        return QStringLiteral("\"%1\" caret %2 %3").arg(edit->text()).arg(edit->cursorPosition()).arg(dropped);
    };
    if (!edit->text().startsWith(begun, Qt::CaseInsensitive))
        return fail(QStringLiteral("the selector took \"%1\" as %2").arg(begun, typed));
    QSignalSpy polled(m_office->view->poller(), &zshared::ChangePoller::polled);
    const QString typedBefore = typedPart();
    if (!polled.wait(ztest::Patience))
        return fail(QStringLiteral("the refresh timer did not tick"));
    ++m_selectorTicks;
    if (typedPart() != typedBefore)
        return fail(QStringLiteral("the selector typed in showed %1, then %2 after a reload").arg(typed, state()));
    if (!check(QStringLiteral("typing in the selector")))
        return false;
    // Chosen with Return (another patient: the screens may ask), or left
    // for the screen (a name not chosen is told).
    holdOtherWorkstation(true);
    m_mayAsk = true;
    m_answer = m_rng.bounded(2) == 0 ? zui::IdYes : zui::IdNo;
    m_log << QStringLiteral("Return, %1").arg(m_answer == zui::IdYes ? "Yes" : "No");
    m_input->key(QStringLiteral("Return"));
    if (!settle())
        return fail(QStringLiteral("the program did not take the keys"));
    QCoreApplication::processEvents();
    // A name not chosen stays in the selector until it is left: the walk
    // leaves it for the screen's first field.
    if (QApplication::focusWidget() == edit
        && names->GetWindowText() != m_office->view->GetPatientName(m_office->view->currentPatientId)) {
        if (const int screen = shownScreen(); screen >= 0) {
            const Field &first = walkedScreens().at(screen).fields.constFirst();
            ztest::DialogDriver d(form(screen));
            if (first.row >= 0)
                click(d.as<zui::DataTable>(first.id)->view()->viewport(),
                      d.cellRect(first.id, first.row, first.column).center());
            else
                click(d.widget(first.id), d.widget(first.id)->rect().center());
            settle();
        }
    }
    const bool held = check(QStringLiteral("a patient chosen"));
    holdOtherWorkstation(false);
    return held;
}

bool Walk::save()
{
    const int screen = shownScreen();
    if (screen < 0 || walkedScreens().at(screen).save == 0)
        return true;
    const WalkedScreen &s = walkedScreens().at(screen);
    m_log << QStringLiteral("save %1").arg(QLatin1String(s.name));
    holdOtherWorkstation(true);
    m_mayAsk = true;
    m_answer = zui::IdYes;
    QWidget *button = ztest::DialogDriver(form(screen)).widget(s.save);
    click(button, button->rect().center());
    if (!settle())
        return fail(QStringLiteral("the program did not take the click on Save"));
    QCoreApplication::processEvents();
    const QString patient = m_office->view->currentPatientId;
    m_log << (form(screen)->HasUnsavedChanges() ? QStringLiteral("kept: %1").arg(m_boxes.join(QLatin1Char('|')))
                                                : QStringLiteral("stored"));
    if (!form(screen)->HasUnsavedChanges()) {
        const QString stored = storedOf(screen, patient);
        for (Word &w : m_words) {
            if (w.screen != screen || w.state != Word::Typed)
                continue;
            if (!stored.contains(w.text))
                return fail(QStringLiteral("Save of %1 left out %2: %3").arg(QLatin1String(s.name), w.text, stored));
            w.state = Word::Stored;
            ++m_stored;
        }
    }
    const bool held = check(QStringLiteral("save"));
    holdOtherWorkstation(false);
    return held;
}

bool Walk::otherScreen()
{
    int screen = int(m_rng.bounded(int(walkedScreens().size())));
    if (screen == shownScreen())
        screen = (screen + 1) % int(walkedScreens().size());
    m_mayAsk = true;
    m_answer = m_rng.bounded(2) == 0 ? zui::IdYes : zui::IdNo;
    m_log << QStringLiteral("show %1, %2")
                 .arg(QLatin1String(walkedScreens().at(screen).name), m_answer == zui::IdYes ? "Yes" : "No");
    holdOtherWorkstation(true);
    const bool shown = show(screen);
    const bool held = shown && check(QStringLiteral("another screen"));
    holdOtherWorkstation(false);
    return held;
}

// ---- the oracle

bool Walk::check(const QString &step)
{
    QCoreApplication::processEvents();
    if (!m_fault.isEmpty())
        return false;
    if (!m_unasked.isEmpty())
        return fail(QStringLiteral("while %1 nothing was to ask or tell, yet came: %2")
                        .arg(step, m_unasked.join(QStringLiteral(" | "))));
    if (QWidget *modal = QApplication::activeModalWidget())
        return fail(QStringLiteral("a window waits for an answer: %1").arg(modal->windowTitle()));
    // The words still typed: in their fields, or settled by the step that
    // may ask (stored on Yes, thrown away on No).
    for (int s = 0; s < walkedScreens().size(); ++s) {
        CHostedForm *f = form(s);
        bool typed = false;
        for (const Word &w : std::as_const(m_words))
            typed = typed || (w.screen == s && w.state == Word::Typed);
        if (!typed)
            continue;
        const WalkedScreen &screen = walkedScreens().at(s);
        if (f && f->HasUnsavedChanges()) {
            for (const Word &w : std::as_const(m_words))
                if (w.screen == s && w.state == Word::Typed
                    && !typedText(s, screen.fields.at(w.field)).contains(w.text))
                    return fail(QStringLiteral("%1 typed into %2's field %3 is gone while %4: it shows \"%5\"")
                                    .arg(w.text, QLatin1String(screen.name))
                                    .arg(screen.fields.at(w.field).id)
                                    .arg(step, typedText(s, screen.fields.at(w.field))));
            continue;
        }
        if (!m_mayAsk)
            return fail(QStringLiteral("the typing on %1 is gone while %2").arg(QLatin1String(screen.name), step));
        // Settled by the step's answers: Yes stores every word, No throws
        // them away.
        const bool yes = m_answers.contains(zui::IdYes) && screen.save != 0;
        const QString stored = yes ? storedOf(s, m_patientAtStep) : QString();
        for (Word &w : m_words) {
            if (w.screen != s || w.state != Word::Typed)
                continue;
            if (yes && !stored.contains(w.text))
                return fail(QStringLiteral("Yes to %1's question while %2 left out %3: %4")
                                .arg(QLatin1String(screen.name), step, w.text, stored));
            w.state = yes ? Word::Stored : Word::Dropped;
            if (yes)
                ++m_stored;
        }
    }
    // Nothing is stored that the walk did not save; what it saved is, as
    // long as no other workstation wrote over it since.
    const QString all = query(m_office->folder.filePath(MainDatabase), QStringLiteral(".dump"));
    for (const Word &w : std::as_const(m_words))
        if (w.state != Word::Stored && all.contains(w.text))
            return fail(QStringLiteral("%1, %2 on %3, is stored though the walk never saved it")
                            .arg(w.text,
                                 w.state == Word::Typed ? QStringLiteral("still typed") : QStringLiteral("thrown away"),
                                 QLatin1String(walkedScreens().at(w.screen).name)));
    for (const TheirChange &c : std::as_const(m_theirs)) {
        if (all.contains(c.value))
            continue;
        // Not in the dump: the field holds a word the walk stored over it,
        // or a later change of the other workstation's that the walk has
        // not counted yet.
        const QString now = query(m_office->folder.filePath(MainDatabase),
                                  QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = '%4'")
                                      .arg(c.column, c.table, c.keyColumn, c.key))
                                .trimmed();
        const bool typedHere = std::any_of(m_words.cbegin(), m_words.cend(), [&](const Word &w) {
            return w.state == Word::Stored && now.contains(w.text);
        });
        const bool later = now.startsWith(QLatin1String("Else")) && now.endsWith(QLatin1Char('x'))
                           && now.mid(4).chopped(1).toInt() > c.value.mid(4).chopped(1).toInt();
        if (now != c.value && !typedHere && !later)
            return fail(QStringLiteral("the other workstation's %1 in %2 %3 of %4 is undone while %5: it holds \"%6\"")
                            .arg(c.value, c.table, c.column, c.key, step, now));
    }
    m_boxes.clear();
    m_answers.clear();
    m_mayAsk = false;
    return true;
}

QString Walk::run()
{
    m_desktop = std::make_unique<ztest::DesktopWindows>();
    if (!m_desktop->problem().isEmpty())
        return m_desktop->problem();
    ztest::StandInOpener opener;
    m_office = std::make_unique<ztest::TwoStationOffice>(QLatin1String(Patients[0].id), fillOffice);
    m_input = std::make_unique<ztest::RealInput>();
    const zui::MessageResponder before = zui::setMessageResponder([this](const zui::MessageRecord &box) {
        const bool question = (box.type & 0xF) == zui::MbYesNo || (box.type & 0xF) == zui::MbYesNoCancel;
        m_boxes << box.text;
        if (!m_mayAsk) {
            m_unasked << box.text;
            return zui::defaultAnswer(box.type);
        }
        if (!question)
            return int(zui::IdOk);
        // The claim's question prints on Yes (a dialog of its own): the walk
        // lets the claim go.
        const int answer = box.text.startsWith(QLatin1String("The claim")) ? int(zui::IdNo) : m_answer;
        m_answers << answer;
        return answer;
    });
    QString why;
    if (!m_desktop->activate(m_office->frame.get(), &why)) {
        zui::setMessageResponder(before);
        return why;
    }
    QObject::connect(m_office->view->poller(), &zshared::ChangePoller::polled, [this] {
        ++m_ticks;
        for (const Word &w : std::as_const(m_words))
            if (w.state == Word::Typed && w.screen == shownScreen()) {
                ++m_ticksOverTyping;
                break;
            }
    });
    startOtherWorkstation();
    m_log << QStringLiteral("start");
    // The patient's own screen first, read for the patient chosen.
    if (show(0))
        check(QStringLiteral("the first screen"));
    QElapsedTimer clock;
    clock.start();
    const qint64 until = qint64(envInt("ZENTA_KEYWALK_MINUTES", 0)) * 60 * 1000;
    for (m_step = 1; (m_steps == 0 || m_step <= m_steps) && (until == 0 || clock.elapsed() < until) && m_fault.isEmpty();
         ++m_step) {
        m_patientAtStep = m_office->view->currentPatientId;
        const int kind = int(m_rng.bounded(100));
        bool done = false;
        if (shownScreen() < 0 || kind < 12)
            done = otherScreen();
        else if (kind < 50)
            done = typeWord() && check(QStringLiteral("typing"));
        else if (kind < 65)
            done = pause() && check(QStringLiteral("a pause"));
        else if (kind < 77)
            done = typeInSelector();
        else
            done = save();
        if (!done)
            break;
    }
    // The walk ends with its typing saved.
    if (m_fault.isEmpty()) {
        m_patientAtStep = m_office->view->currentPatientId;
        save();
    }
    m_otherTimer.stop();
    holdOtherWorkstation(true);
    ztest::saveWholeScreen(QStringLiteral("typingwhileothersave_%1").arg(m_seed));
    zui::setMessageResponder(before);
    m_office.reset();
    if (!m_fault.isEmpty())
        return m_fault;
    // A walk that met nothing proves nothing.
    if (m_changes < 3 || m_changesOfTheShown < 1 || m_ticksOverTyping < 1 || m_stored < 1 || m_ticks < 2)
        return QStringLiteral("seed %1: the walk met too little: %2 changes elsewhere (%3 of the shown patient), "
                              "%4 ticks (%5 over typing), %6 words stored, %7 ticks over a selector typed in\n")
                   .arg(m_seed)
                   .arg(m_changes)
                   .arg(m_changesOfTheShown)
                   .arg(m_ticks)
                   .arg(m_ticksOverTyping)
                   .arg(m_stored)
                   .arg(m_selectorTicks)
               + m_log.join(QStringLiteral("; "));
    if (qEnvironmentVariableIsSet("ZENTA_KEYWALK_LOG"))
        qInfo("%s", qPrintable(m_log.join(QStringLiteral("\n"))));
    qInfo("seed %u: %d changes elsewhere (%d of the shown patient), %d ticks (%d over typing), %d words stored, "
          "%d ticks over a selector typed in",
          m_seed, m_changes, m_changesOfTheShown, m_ticks, m_ticksOverTyping, m_stored, m_selectorTicks);
    return QString();
}

} // namespace

class tst_TypingWhileOtherSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void walk_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        const int steps = envInt("ZENTA_KEYWALK_SEQUENCES", qEnvironmentVariableIsSet("ZENTA_KEYWALK_MINUTES") ? 0 : 24);
        if (const int seed = envInt("ZENTA_KEYWALK_SEED", 0)) {
            QTest::addRow("seed %d", seed) << quint32(seed) << steps;
            return;
        }
        for (quint32 seed : {11u, 29u})
            QTest::addRow("seed %u", seed) << seed << steps;
    }
    void walk()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        Walk walk(seed, steps);
        const QString fault = walk.run();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_TypingWhileOtherSave, g_display)

#include "tst_typingwhileothersave.moc"
