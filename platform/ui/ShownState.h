#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>

#include <functional>

class QWidget;

namespace zui {

// What a screen or dialog shows that its user can change, read from the
// controls themselves: the text of every box that takes typing, the choice
// of every list, every tick, and every grid's rows with the cell still in
// its editor as typed. A screen has unsaved changes exactly when this
// differs from what it showed when it was loaded or last stored, however
// the typing came there (keys, the mouse, a paste, a list's choice): no
// event has to reach the screen for its changes to count. Every way out of
// a screen and every dialog's close asks through it.
class ShownState
{
public:
    explicit ShownState(QWidget *root = nullptr);

    void setRoot(QWidget *root);
    QWidget *root() const { return m_root; }

    // A control that chooses what is shown rather than holds it (a patient
    // selector, a search box, a history list, a view switch): what it shows
    // is no change of the record. Its children are left out with it.
    void leaveOut(QWidget *control);

    // What the screen shows that no control holds as text (a colour chosen
    // for a row or a button, photos chosen for a save): read and compared
    // with the controls.
    void alsoRead(std::function<QVariant()> reading);

    // What is shown now is what was loaded or stored.
    void markUnchanged();
    // Forgets the mark: until the next markUnchanged, nothing counts as
    // changed (a screen that shows nothing of its own yet).
    void clear();
    bool isMarked() const { return m_bMarked; }

    // Whether what is shown differs from the mark; false before any mark.
    bool isChanged() const;

    // What is shown now, as compared.
    QVariantList current() const;

    // The same reading for any window: what its controls show, less the
    // controls named and theirs.
    static QVariantList read(const QWidget *root, const QList<QPointer<QWidget>> &leftOut = {});

private:
    QPointer<QWidget> m_root;
    QList<QPointer<QWidget>> m_leftOut;
    QList<std::function<QVariant()>> m_readings;
    QVariantList m_marked;
    bool m_bMarked = false;
};

} // namespace zui
