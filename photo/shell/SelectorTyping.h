#pragma once

#include <QPointer>
#include <QString>

class CMultiColumnCombo;

// What the person has in a patient selector of the photo program (the
// view's search list, the add/modify dialog's "Patient Select"), kept over
// a refill of its rows that another workstation's change brings: the
// refill reads the patients again, but a text being typed, its caret and
// its selection stay as the person left them, and the row chosen is not
// shown over them. A box the person only stands in shows the chosen
// patient as the list now names them, the caret and selection where they
// were (the whole name selected stays so). Taken before the refill, put
// back after it.
class SelectorTyping
{
public:
    // chosenText: what the box shows of the row chosen in it, the text it
    // would show were nothing typed there.
    SelectorTyping(CMultiColumnCombo *combo, const QString &chosenText);

    // Whether the box held the person's own text: its list dropped, or a
    // text other than the row chosen.
    bool held() const { return m_held; }
    // After the refill: the text, caret and selection as they were, or,
    // in a box the person stands in, the caret and selection; without the
    // box hearing of it as typing.
    void restore() const;

private:
    QPointer<CMultiColumnCombo> m_combo;
    QString m_text;
    int m_cursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    bool m_held = false;
    bool m_standing = false;
};
