/*
 * Finds a form's controls by id and collects the faults met in wiring them. A fault goes to the
 * innermost living ExpectWiringProblems or, with none alive, to the process-wide list and the log.
 * One mutex guards that list and the pointer to the innermost object.
 */
#include "platform/ui/EventTable.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace zui {

namespace {

struct Registry
{
    QMutex mutex;
    QList<WiringProblem> problems;
    ExpectWiringProblems *expected = nullptr;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

QString WiringProblem::text() const
{
    return QStringLiteral("%1: control %2 %3").arg(form).arg(id).arg(problem);
}

QObject *findControl(const QWidget *root, int id, const QMetaObject &controlClass, QString *problem)
{
    problem->clear();
    // A control's object name is its id in decimal; the search covers all levels below root.
    QObject *control = root ? root->findChild<QObject *>(QString::number(id)) : nullptr;
    if (!control) {
        *problem = QStringLiteral("has no control");
        return nullptr;
    }
    // Subclasses pass too; bindControl() relies on this check for its static_cast.
    if (!control->metaObject()->inherits(&controlClass)) {
        *problem = QStringLiteral("is a %1, not a %2")
                       .arg(QLatin1String(control->metaObject()->className()),
                            QLatin1String(controlClass.className()));
        return nullptr;
    }
    return control;
}

void reportWiringProblem(const WiringProblem &problem)
{
    Registry &r = registry();
    {
        // Released before logging, since a message handler calling wiringProblems() would
        // otherwise block on this non-recursive mutex.
        QMutexLocker lock(&r.mutex);
        if (r.expected) {
            r.expected->m_problems << problem;
            return;
        }
        r.problems << problem;
    }
    qCritical("event table or control binding: %s", qPrintable(problem.text()));
    Q_ASSERT_X(false, "zui::connectEvents", qPrintable(problem.text()));
}

// The null signal and method match every connection from a descendant to owner; connections to
// other objects stay.
void disconnectControls(QObject *owner)
{
    const QList<QObject *> descendants = owner->findChildren<QObject *>();
    for (QObject *control : descendants)
        QObject::disconnect(control, nullptr, owner, nullptr);
}

QList<WiringProblem> wiringProblems()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.problems;
}

// Scopes nest through m_outer, so they must end in reverse order of creation.
ExpectWiringProblems::ExpectWiringProblems()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    m_outer = r.expected;
    r.expected = this;
}

ExpectWiringProblems::~ExpectWiringProblems()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.expected = m_outer;
}

} // namespace zui
