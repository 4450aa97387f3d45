#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <tuple>
#include <utility>
#include <initializer_list>
#include <vector>

namespace zui {

// The event table of a form or dialog: which control (by its id in the
// resource table), which event (a signal of the control's class), which
// handler (a member of the form). It stands below the resource table, in
// the form's .cpp, and is connected once after the controls are built:
//
//   using F = CFormPatienInformation;
//   static const zui::EventTable<F> Events{
//       {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnSave},
//       {F::IDC_REFERRAL, &zui::PvComboBox::keyDown, &F::OnReferralKeyDown},
//   };
//   ...
//   zui::DialogBuilder::build(this, Patient131);
//   zui::connectEvents(this, Events);
//
// A handler takes the event's arguments or fewer (the first ones), as a
// Qt slot does; a key handler that takes its key code by reference may
// change it for the control.
//
// An id without a control, or a control of another class than the event's,
// is a fault of the form: it is never skipped silently. The connect step
// reports it (reportWiringProblem below): a debug build stops at once, and
// every form test fails on it (ztest checks wiringProblems() at the end).
//
// A handler runs only while its form is whole. A control still tells of
// focus loss, a finished edit or a changed text while the form's window
// goes (a dialog hides in ~QDialog, a widget clears its focus in
// ~QWidget), when the form's own part is already destroyed: the event is
// then dropped, never handed to a handler that would reach members gone.
namespace detail {
template<class Form, class Handler, class Tuple, std::size_t... I>
void callHandler(Form *form, Handler handler, const Tuple &args, std::index_sequence<I...>)
{
    (form->*handler)(std::get<I>(args)...);
}
} // namespace detail

template<class Form>
class Event
{
public:
    template<class Control, class... Args, class Handler>
    Event(int id, void (Control::*signal)(Args...), Handler handler)
        : m_id(id)
        , m_controlClass(&Control::staticMetaObject)
        , m_connect([signal, handler](QObject *control, Form *form) {
            QObject *receiver = form;
            return QObject::connect(static_cast<Control *>(control), signal, form, [receiver, handler](Args... args) {
                // While the form is being destroyed its dynamic type is
                // already one of its bases: the cast then finds no form.
                Form *whole = dynamic_cast<Form *>(receiver);
                if (!whole)
                    return;
                constexpr int taken = QtPrivate::FunctionPointer<Handler>::ArgumentCount;
                static_assert(taken >= 0 && taken <= int(sizeof...(Args)),
                              "a handler takes the event's arguments or fewer");
                detail::callHandler(whole, handler, std::forward_as_tuple(args...),
                                    std::make_index_sequence<size_t(taken)>{});
            });
        })
    {
    }

    int id() const { return m_id; }
    const QMetaObject *controlClass() const { return m_controlClass; }
    QMetaObject::Connection connect(QObject *control, Form *form) const { return m_connect(control, form); }

private:
    int m_id;
    const QMetaObject *m_controlClass;
    std::function<QMetaObject::Connection(QObject *, Form *)> m_connect;
};

template<class Form>
using EventTable = std::vector<Event<Form>>;

// One fault in tying a form to its controls.
struct WiringProblem
{
    QString form;       // the form's class
    int id = -1;        // the control id
    QString problem;    // "no control", "is a QLineEdit, not a zui::MaskEdit"

    QString text() const;
};

// The control of an id, when it is of the class asked for; an empty problem
// then. Otherwise nullptr and what is wrong.
QObject *findControl(const QWidget *root, int id, const QMetaObject &controlClass, QString *problem);

// Tells of a fault: kept for wiringProblems(), written to the log, and in a
// debug build a stop; unless a test expects it (ExpectWiringProblems).
void reportWiringProblem(const WiringProblem &problem);
// Every fault reported in this process so far.
QList<WiringProblem> wiringProblems();

// While one lives, faults are expected (a test of the check itself): they
// are kept here only, neither stop the program nor count for
// wiringProblems().
class ExpectWiringProblems
{
public:
    ExpectWiringProblems();
    ~ExpectWiringProblems();
    ExpectWiringProblems(const ExpectWiringProblems &) = delete;
    ExpectWiringProblems &operator=(const ExpectWiringProblems &) = delete;

    QList<WiringProblem> problems() const { return m_problems; }

private:
    friend void reportWiringProblem(const WiringProblem &problem);
    QList<WiringProblem> m_problems;
    ExpectWiringProblems *m_outer = nullptr;
};

// Connects every event of the table to the form's handler. Returns the
// faults found (also reported as above); an empty list when all is well.
template<class Form>
QList<WiringProblem> connectEvents(Form *form, const EventTable<Form> &table)
{
    QList<WiringProblem> problems;
    for (const Event<Form> &event : table) {
        QString problem;
        if (QObject *control = findControl(form, event.id(), *event.controlClass(), &problem)) {
            event.connect(control, form);
            continue;
        }
        const WiringProblem p{QString::fromLatin1(form->metaObject()->className()), event.id(), problem};
        reportWiringProblem(p);
        problems << p;
    }
    return problems;
}

// For a form or control that connects its controls' signals to itself
// directly (not through an event table), in its destructor: every
// connection from one of its descendants to it is cut. The controls still
// tell of focus loss, finished edits and closed lists while the window
// goes, when this object's own part is already destroyed.
void disconnectControls(QObject *owner);

// Typed pointers to controls, taken once after building: pointer gets the
// control of the id. A missing control, or one of another class, is
// reported as above and leaves pointer null.
template<class T>
bool bindControl(QWidget *root, int id, T *&pointer)
{
    QString problem;
    pointer = static_cast<T *>(findControl(root, id, T::staticMetaObject, &problem));
    if (!pointer)
        reportWiringProblem({QString::fromLatin1(root->metaObject()->className()), id, problem});
    return pointer != nullptr;
}

// The same for a list of id and pointer pairs of one class.
template<class T>
bool bindControls(QWidget *root, std::initializer_list<std::pair<int, T **>> controls)
{
    bool all = true;
    for (const auto &[id, pointer] : controls)
        all = bindControl(root, id, *pointer) && all;
    return all;
}

} // namespace zui
