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
    // Whether the box held the person's own text and kept it itself over
    // the refill (its edit had the focus of its window, or its list was
    // dropped): nothing of the program's is to be shown over it.
    bool keptByBox() const { return m_held && m_keptByBox; }
    // After the refill: the text, caret and selection as they were, or,
    // in a box the person stands in, the caret and selection; without the
    // box hearing of it as typing. A box typed in when the refill came kept
    // its typing itself (CMultiColumnCombo::KeptTyping, as its rows were
    // given), and with it the patient pointed at in its list under the name
    // the list now has: what it shows stays.
    void restore() const;

private:
    QPointer<CMultiColumnCombo> m_combo;
    QString m_text;
    int m_cursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    bool m_held = false;
    bool m_standing = false;
    bool m_keptByBox = false;
};
