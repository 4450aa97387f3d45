/*
 * Helps keep the typing in a masked line free of gaps and words the refusal of a character.
 * placesOf reads the input mask into a list of places, and the other functions compare that list
 * with the shown text. A watch on the line pulls the caret back to the end of the typing and
 * closes up the text on Delete and Backspace. Places are worked out afresh at each call, so the
 * mask may change in between.
 */
#include "platform/ui/MaskedTyping.h"

#include "platform/ui/KeyRefusal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVector>

namespace zui {

namespace {

// One place of a line's input mask: where it stands in the shown text and
// the mask letter that says what it takes.
struct Place
{
    int position = 0;
    char letter = 0;
};

// The places of QLineEdit's mask language ("00/00/0000; "); modifiers and
// escaped literals take no place.
QVector<Place> placesOf(const QLineEdit *line)
{
    QVector<Place> places;
    const QString mask = line->inputMask();
    int position = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char(';'))
            break;
        // An escaped character shows as itself: \A00 has its places at columns 1 and 2.
        if (c == QLatin1Char('\\')) {
            ++i;
            ++position;
            continue;
        }
        // A modifier continues the loop without moving position, while places and plain literals
        // go on to the step below: >AA-00 gives places at columns 0, 1, 3 and 4.
        switch (c.unicode()) {
        case '>':
        case '<':
        case '!':
        case '[':
        case ']':
        case '{':
        case '}':
            continue;
        case 'A':
        case 'a':
        case 'N':
        case 'n':
        case 'X':
        case 'x':
        case '9':
        case '0':
        case 'D':
        case 'd':
        case '#':
        case 'H':
        case 'h':
        case 'B':
        case 'b':
            places.append(Place{position, char(c.unicode())});
            break;
        default:
            break;
        }
        ++position;
    }
    return places;
}

bool isDigitPlace(char letter)
{
    return letter == '9' || letter == '0' || letter == 'D' || letter == 'd' || letter == '#' || letter == 'H'
           || letter == 'h' || letter == 'B' || letter == 'b';
}

bool takes(char letter, QChar c)
{
    // A blank passes anywhere, since closeUp moves blanks inside the typing along with the
    // characters.
    if (c == QLatin1Char(' '))
        return true;
    if (isDigitPlace(letter))
        return c.isDigit();
    if (letter == 'A' || letter == 'a')
        return c.isLetter();
    if (letter == 'N' || letter == 'n')
        return c.isLetterOrNumber();
    return c.isPrint();
}

// A column past the shown text counts as not filled. The test rests on the mask's blank being a
// space.
bool filled(const QString &shown, const Place &p)
{
    return p.position < shown.size() && shown.at(p.position) != QLatin1Char(' ');
}

int lastFilled(const QVector<Place> &places, const QString &shown)
{
    for (int k = int(places.size()) - 1; k >= 0; --k)
        if (filled(shown, places.at(k)))
            return k;
    return -1;
}

int positionAfter(const QVector<Place> &places, int last, const QString &shown)
{
    // The next place may lie past a literal: with 12 typed into 00/00/0000, last is 1 and the
    // result is column 3. A whole date ends at min(10, 9 + 1) = 10.
    if (last + 1 < places.size())
        return places.at(last + 1).position;
    return std::min(int(shown.size()), places.at(last).position + 1);
}

// A child of the line, which deletes it; keepMaskedTypingInOrder finds it by its object name.
class MaskedTypingWatch : public QObject
{
public:
    explicit MaskedTypingWatch(QLineEdit *line)
        : QObject(line)
        , m_line(line)
    {
        setObjectName(QStringLiteral("zuiMaskedTypingWatch"));
        line->installEventFilter(this);
        connect(line, &QLineEdit::cursorPositionChanged, this, [this] { keepCaret(); });
        connect(line, &QLineEdit::selectionChanged, this, [this] { keepCaret(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_line || m_line->inputMask().isEmpty() || m_line->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Shift and the keypad make no difference; with Ctrl or Alt the key is left to the
            // line.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && mods == Qt::NoModifier)
                return closeUp(key->key() == Qt::Key_Delete);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The line placed the caret where it was clicked while the
            // button went down; a click past the typing is a click at its end.
            keepCaret();
        }
        return false;
    }

private:
    void keepCaret()
    {
        // Moving the caret would drop a selection, so one is left alone. m_bMoving keeps the
        // signals of the watch's own moves from acting here.
        if (m_bMoving || m_line->inputMask().isEmpty() || m_line->hasSelectedText())
            return;
        const int at = typingPosition(m_line);
        if (m_line->cursorPosition() > at) {
            m_bMoving = true;
            m_line->setCursorPosition(at);
            m_bMoving = false;
        }
    }

    // Takes the places of the selection, or the one place Delete or
    // Backspace is at, out of the line, and moves the characters after them
    // up. False when the key is the line's own business (nothing typed
    // after it, or characters that could not stand in the places before).
    bool closeUp(bool forward)
    {
        const QVector<Place> places = placesOf(m_line);
        const QString shown = m_line->displayText();
        const int last = lastFilled(places, shown);
        int start = m_line->cursorPosition();
        int end = start;
        if (m_line->hasSelectedText()) {
            start = m_line->selectionStart();
            end = start + int(m_line->selectedText().size());
        }
        int first = -1;
        int final = -1;
        for (int k = 0; k < places.size(); ++k) {
            const int p = places.at(k).position;
            // A selection covers the columns from start up to, not including, end. Without one,
            // Delete looks from the caret on and Backspace before it, so both step over literals:
            // Backspace at column 3 of 12/34 takes the 2 at column 1.
            const bool inside = start != end ? (p >= start && p < end) : forward ? p >= start : p < start;
            if (!inside)
                continue;
            if (start == end && !forward) {
                first = final = k; // the last place before the caret
                continue;
            }
            if (first < 0)
                first = k;
            final = k;
            if (start == end)
                break;
        }
        // On an empty line last is -1, so the key is left to the line here too.
        if (first < 0 || final >= last)
            return false;
        QString rest;
        for (int k = final + 1; k <= last; ++k)
            rest += shown.at(places.at(k).position);
        // All characters to be moved are tested before the line is touched, so a refusal leaves
        // the text as it was.
        for (int j = 0; j < rest.size(); ++j)
            if (!takes(places.at(first + j).letter, rest.at(j)))
                return false;
        m_bMoving = true;
        const int from = places.at(first).position;
        // Selecting through the last filled place clears the old tail, and the line skips its
        // literals as rest goes in. Delete at column 0 of 12/34 puts 234 there, giving 23/4 with
        // the last place blank.
        m_line->setSelection(from, places.at(last).position + 1 - from);
        m_line->insert(rest);
        m_line->setCursorPosition(from);
        m_bMoving = false;
        return true;
    }

    QLineEdit *m_line;
    bool m_bMoving = false;
};

} // namespace

void keepMaskedTypingInOrder(QLineEdit *line)
{
    if (line && !line->findChild<QObject *>(QStringLiteral("zuiMaskedTypingWatch"), Qt::FindDirectChildrenOnly))
        new MaskedTypingWatch(line);
}

int typingPosition(const QLineEdit *line)
{
    const QVector<Place> places = placesOf(line);
    const QString shown = line->displayText();
    if (places.isEmpty())
        return int(shown.size());
    const int last = lastFilled(places, shown);
    return last < 0 ? places.first().position : positionAfter(places, last, shown);
}

bool hasBlankInside(const QLineEdit *line)
{
    const QVector<Place> places = placesOf(line);
    const QString shown = line->displayText();
    const int last = lastFilled(places, shown);
    // Blanks after the last filled place do not count, and an empty line, with last at -1, has
    // none inside.
    for (int k = 0; k < last; ++k)
        if (!filled(shown, places.at(k)))
            return true;
    return false;
}

bool typesTheSeparatorPassed(const QLineEdit *line, QChar typed)
{
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QString shown = line->displayText();
    // After 12 the caret already stands at column 3, so a typed slash matches column 2. A letter
    // or digit is not taken for a separator, even where the mask shows one.
    if (at <= 0 || at > shown.size() || shown.at(at - 1) != typed || typed.isLetterOrNumber())
        return false;
    for (const Place &p : placesOf(line))
        if (p.position == at - 1)
            return false; // a place typed into, not one of the mask's own
    return true;
}

QString maskedRefusalAtCaret(const QLineEdit *line, QChar typed)
{
    const QVector<Place> places = placesOf(line);
    const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    // The first place at or after the caret decides: a letter typed at column 2 of a date is
    // answered for the place at column 3.
    for (const Place &p : places) {
        if (p.position < at)
            continue;
        if (takes(p.letter, typed))
            break;
        // maskRefusalText has its own letters: its 'n' means a digit, while 'n' in the line's mask
        // takes letters too.
        if (isDigitPlace(p.letter))
            return maskRefusalText(QLatin1Char('n'));
        if (p.letter == 'A' || p.letter == 'a')
            return maskRefusalText(QLatin1Char('a'));
        if (p.letter == 'N' || p.letter == 'n')
            return QStringLiteral("Only a letter or a digit can be typed here.");
        return QStringLiteral("This character cannot be typed here.");
    }
    return fullBoxText();
}

QString blankInsideMessage()
{
    return QStringLiteral(" Incomplete entry: a place was left blank between the characters typed. "
                          "Please type the missing character or delete the blank ");
}

} // namespace zui
