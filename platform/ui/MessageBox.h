#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zui {

// Box kinds and answers keep the numbers the suite's routines were written
// with, so "Yes/No" reads the same everywhere.
enum MessageBoxType : unsigned {
    MbOk = 0x0,
    MbOkCancel = 0x1,
    MbYesNoCancel = 0x3,
    MbYesNo = 0x4,
    MbRetryCancel = 0x5,
    MbIconStop = 0x10,
    MbIconQuestion = 0x20,
    MbIconExclamation = 0x30,
    MbIconInformation = 0x40,
    MbDefButton2 = 0x100,
    MbDefButton3 = 0x200,
};

enum MessageBoxAnswer : int {
    IdOk = 1,
    IdCancel = 2,
    IdRetry = 4,
    IdYes = 6,
    IdNo = 7,
};

// The one function every program calls for every message and question.
// caption: empty for the program's own name. Returns one of MessageBoxAnswer.
int messageBox(const QString &text, unsigned type = MbOk, const QString &caption = {},
               QWidget *parent = nullptr);

// The program's name as message boxes show it: the one set here, else the
// application's name. (Not the application's display name: the desktop
// would add that to every window title, "Zenta Marketing -2007.1 —
// Zenta Marketing".)
QString messageCaption();
void setMessageCaption(const QString &caption);

// What a responder sees of one box.
struct MessageRecord
{
    QString text;
    QString caption;
    unsigned type = MbOk;
    // Shown without the person asking for it (UnaskedBoxes).
    bool unasked = false;
};

// A box the person did not ask for: one that comes of the refresh timer's
// poll (a patient deleted at another workstation, a list that could not be
// read again), of the console's close request (the questions about typing
// nobody saved), of any other timer or of work done in the background.
// While one of these lives, every box shown is such a box: it takes no key
// or click that may have been meant for what the person was typing when it
// came (EarlyInputGuard.h tells the rule). A box the person asked for (a
// Save's question, a refusal of what was typed) takes the keys at once, as
// any window does; so does every box shown while the person answers an
// unasked one, and every box after the person has answered an unasked
// question (not a notice), until the scope ends: they come of the person's
// answer (Yes stores, and a refusal of what was stored follows).
class UnaskedBoxes
{
public:
    UnaskedBoxes();
    ~UnaskedBoxes();
    UnaskedBoxes(const UnaskedBoxes &) = delete;
    UnaskedBoxes &operator=(const UnaskedBoxes &) = delete;

    // Whether a box shown now would be one.
    static bool active();
    // The person has answered an unasked question or dialog: what follows
    // in the scopes that live is the person's doing.
    static void answered();

    // While one lives, boxes are the person's own again (the person
    // answers an unasked window).
    class Answering
    {
    public:
        Answering();
        ~Answering();
        Answering(const Answering &) = delete;
        Answering &operator=(const Answering &) = delete;

    private:
        int m_saved;
    };

private:
    int m_answeredBefore;
};

// A responder answers boxes in place of a person (tests, unattended runs).
using MessageResponder = std::function<int(const MessageRecord &)>;
// Installs a responder (an empty one restores the real boxes); returns the old one.
MessageResponder setMessageResponder(MessageResponder responder);

// The answer a box gives when nobody chooses: its default button.
int defaultAnswer(unsigned type);
// "OK", "Yes", "No", "Cancel", "Retry" to an answer; 0 when unknown.
int answerFromName(const QString &name);

// Reads ZENTA_MESSAGE_LOG (a file that receives each caption and text) and
// ZENTA_MESSAGE_ANSWERS (answers to give, in order, separated by commas) and
// installs a responder when either is set. Called once by every program at
// start; without the variables nothing changes. Also connects the test
// driver of ZENTA_UI_DRIVER (RemoteDriver.h).
void installResponderFromEnvironment();

} // namespace zui
