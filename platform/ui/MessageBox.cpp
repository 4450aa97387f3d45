#include "platform/ui/MessageBox.h"

#include "platform/ui/EarlyInputGuard.h"
#include "platform/ui/RemoteDriver.h"
#include "platform/ui/TitleButtons.h"
#include "platform/ui/WindowOwner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSpacerItem>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zui {

namespace {
MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}
} // namespace

namespace {
// The UnaskedBoxes that live on the user-interface thread, and how many of
// them the user has answered a window of (the innermost first).
struct UnaskedState
{
    int depth = 0;
    int answered = 0;
};
UnaskedState &unasked()
{
    static UnaskedState state;
    return state;
}

// A question's answer chooses what the program does next (Yes stores,
// and a refusal of what was stored follows): the boxes that come of it are
// the person's doing. A notice's OK chooses nothing: a box after it is as
// unasked as the notice was, and a Return pressed twice must not answer it.
bool choosesWhatFollows(unsigned type)
{
    return (type & 0xf) != MbOk;
}
} // namespace

UnaskedBoxes::UnaskedBoxes()
    : m_answeredBefore(unasked().answered)
{
    ++unasked().depth;
}

UnaskedBoxes::~UnaskedBoxes()
{
    --unasked().depth;
    unasked().answered = std::min(m_answeredBefore, unasked().depth);
}

bool UnaskedBoxes::active()
{
    return unasked().depth > unasked().answered;
}

void UnaskedBoxes::answered()
{
    unasked().answered = unasked().depth;
}

UnaskedBoxes::Answering::Answering()
    : m_saved(unasked().answered)
{
    unasked().answered = unasked().depth;
}

UnaskedBoxes::Answering::~Answering()
{
    unasked().answered = m_saved;
}

namespace {
QString &ownCaption()
{
    static QString caption;
    return caption;
}
} // namespace

QString messageCaption()
{
    return ownCaption().isEmpty() ? QApplication::applicationName() : ownCaption();
}

void setMessageCaption(const QString &caption)
{
    ownCaption() = caption;
}

MessageResponder setMessageResponder(MessageResponder r)
{
    MessageResponder old = std::move(responder());
    responder() = std::move(r);
    return old;
}

int defaultAnswer(unsigned type)
{
    const unsigned buttons = type & 0xf;
    const int def = (type & MbDefButton3) ? 2 : (type & MbDefButton2) ? 1 : 0;
    switch (buttons) {
    case MbOkCancel: return def == 0 ? IdOk : IdCancel;
    case MbYesNoCancel: return def == 0 ? IdYes : def == 1 ? IdNo : IdCancel;
    case MbYesNo: return def == 0 ? IdYes : IdNo;
    case MbRetryCancel: return def == 0 ? IdRetry : IdCancel;
    default: return IdOk;
    }
}

int answerFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("ok")) return IdOk;
    if (n == QLatin1String("cancel")) return IdCancel;
    if (n == QLatin1String("yes")) return IdYes;
    if (n == QLatin1String("no")) return IdNo;
    if (n == QLatin1String("retry")) return IdRetry;
    return 0;
}

namespace {

// A box whose answers are Yes and No only asks a question the program
// cannot answer for the user: neither Escape nor the close box picks an
// answer (No would throw away what the question is about), only the two
// buttons do, and its title bar offers no close box. A box with Cancel
// takes Escape and its close box as Cancel; a box of one button as that
// button. No box is minimized or maximized.
class AnswerBox : public QMessageBox
{
public:
    AnswerBox(QWidget *owner, bool mustChoose)
        : QMessageBox(owner)
        , m_mustChoose(mustChoose)
    {
        setTitleButtons(this, buttons());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        askForTitleButtons(this, buttons());
    }
    void changeEvent(QEvent *event) override
    {
        QMessageBox::changeEvent(event);
        // A desktop may minimize the box all the same (openbox keeps that
        // button on every dialog), and with it the window it belongs to:
        // the question and the program would be gone from the screen while
        // the program waits for the answer. It comes back at once.
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
            QTimer::singleShot(0, this, [this] {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                show();
                raise();
                activateWindow();
            });
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_mustChoose && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void done(int result) override
    {
        // Its buttons' answers and the program's ending of it close it; the
        // guard holds back only the desktop's close.
        const EarlyInputGuard::ProgramCloses closing;
        QMessageBox::done(result);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_mustChoose) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    TitleButtons buttons() const { return m_mustChoose ? TitleButtons::None : TitleButtons::Close; }

    bool m_mustChoose;
};

// A box of a short text is narrower than its caption with the desktop's
// title-bar buttons beside it, and the desktop then cuts the caption down to
// a letter or two. Windows sized such a box to its caption; so do we, up to
// two thirds of the screen. QMessageBox fixes its own size when shown, so
// the width goes in as a spacer across its layout.
void widenToCaption(QMessageBox *box, const QString &caption)
{
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid || caption.isEmpty())
        return;
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // The window's icon and its three buttons, each about a text line
    // square, their gaps and the frame's margins.
    int width = metrics.horizontalAdvance(caption) + 8 * metrics.height();
    if (const QScreen *screen = box->screen())
        width = qMin(width, screen->availableGeometry().width() * 2 / 3);
    const QMargins margins = grid->contentsMargins();
    width -= margins.left() + margins.right();
    if (width > 0)
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// A run of characters with no space in it (a data folder's path, a file's
// name) cannot be wrapped, and a long one ran off the box's edge. The text
// shown may break such a run after each slash, and anywhere in a part
// still longer than a line: a zero-width space marks each place. The text
// itself (what the box records and what is copied from it) stays as it is.
QString breakableText(const QString &text)
{
    constexpr int Longest = 40;
    static const QRegularExpression runs(QStringLiteral("\\S{%1,}").arg(Longest + 1));
    const QChar breakHere(0x200B);
    QString shown;
    qsizetype from = 0;
    for (auto it = runs.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch run = it.next();
        shown += QStringView(text).mid(from, run.capturedStart() - from);
        int part = 0;
        const QString word = run.captured();
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QChar c = word.at(i);
            shown += c;
            ++part;
            const bool last = i + 1 == word.size();
            if (last || c.isHighSurrogate())
                continue;
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || part >= Longest) {
                shown += breakHere;
                part = 0;
            }
        }
        from = run.capturedEnd();
    }
    shown += QStringView(text).mid(from);
    return shown;
}

// A text taller than half the screen (hundreds of patients named in one
// message) made a box taller than the screen, its OK button out of reach:
// such a text scrolls inside the box, the box half the screen's height.
void scrollTallText(QMessageBox *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    const QScreen *screen = box->screen();
    if (!label || !grid || !screen)
        return;
    // The width QMessageBox wraps a long text at.
    const QRect room = screen->availableGeometry();
    const int width = std::min(room.width() / 2, 500);
    const int tall = room.height() / 2;
    label->setWordWrap(true);
    if (label->heightForWidth(width) <= tall)
        return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto *area = new QScrollArea(box);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its lines clear of the scroll bar.
    label->setContentsMargins(0, 0, label->fontMetrics().averageCharWidth(), 0);
    area->setWidget(label);
    area->setMinimumSize(width + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent), tall);
    grid->addWidget(area, row, column, rows, columns);
}

} // namespace

static int showBox(const MessageRecord &record, QWidget *parent)
{
    struct Choice { QMessageBox::StandardButton button; int answer; };
    QList<Choice> choices;
    switch (record.type & 0xf) {
    case MbOkCancel: choices = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}}; break;
    case MbYesNoCancel:
        choices = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
        break;
    case MbYesNo: choices = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}}; break;
    case MbRetryCancel: choices = {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}}; break;
    default: choices = {{QMessageBox::Ok, IdOk}}; break;
    }
    const bool canEscape = std::any_of(choices.begin(), choices.end(),
                                       [](const Choice &c) { return c.answer == IdCancel; });
    const bool mustChoose = !canEscape && choices.size() > 1;
    // Above the window it belongs to, so that a click on that window never
    // hides it. Made on the heap: should that window go while the box is
    // open (the program ending), it takes the box with it.
    QPointer<AnswerBox> box = new AnswerBox(ownerWindow(parent), mustChoose);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowTitle(record.caption);
    box->setText(breakableText(record.text));
    switch (record.type & 0xf0) {
    case MbIconStop:
        box->setIcon(QMessageBox::Critical);
        break;
    case MbIconQuestion:
        box->setIcon(QMessageBox::Question);
        break;
    case MbIconExclamation:
        box->setIcon(QMessageBox::Warning);
        break;
    case MbIconInformation:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons all;
    for (const Choice &c : choices)
        all |= c.button;
    box->setStandardButtons(all);
    const int def = defaultAnswer(record.type);
    for (const Choice &c : choices)
        if (c.answer == def)
            box->setDefaultButton(c.button);
    if (!canEscape && choices.size() == 1)
        box->setEscapeButton(choices.first().button);
    widenToCaption(box, record.caption);
    scrollTallText(box);
    if (record.unasked)
        guardAgainstEarlyInput(box);
    {
        const UnaskedBoxes::Answering answering;
        box->exec();
    }
    if (record.unasked && choosesWhatFollows(record.type))
        UnaskedBoxes::answered();
    // Ended without a choice (by the program, never by the user): Cancel
    // where there is one, else the only button, else No.
    int answer = canEscape ? IdCancel : choices.size() == 1 ? choices.first().answer : IdNo;
    if (box) {
        const auto clicked = box->standardButton(box->clickedButton());
        for (const Choice &c : choices)
            if (c.button == clicked)
                answer = c.answer;
        delete box;
    }
    return answer;
}

int messageBox(const QString &text, unsigned type, const QString &caption, QWidget *parent)
{
    MessageRecord record{text, caption.isEmpty() ? messageCaption() : caption, type, UnaskedBoxes::active()};
    if (!responder())
        return showBox(record, parent);
    const int answer = responder()(record);
    if (record.unasked && choosesWhatFollows(record.type))
        UnaskedBoxes::answered();
    return answer;
}

namespace {

// The file of ZENTA_MESSAGE_LOG, held open for appending from the program's
// start to its end. Every program of a test appends to the same file: each
// line goes in one write, whole.
class MessageLog
{
public:
    explicit MessageLog(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        if (!m_path.isEmpty())
            m_fd = openLog();
    }
    ~MessageLog()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    void write(const QByteArray &line)
    {
        if (m_path.isEmpty())
            return;
        // Not there at the start (its folder made later): opened now.
        if (m_fd < 0)
            m_fd = openLog();
        if (m_fd < 0)
            return;
        for (qsizetype done = 0; done < line.size();) {
            const ssize_t wrote = ::write(m_fd, line.constData() + done, size_t(line.size() - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return;
            done += wrote;
        }
    }

private:
    int openLog() const
    {
        int fd;
        do {
            fd = ::open(m_path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }

    QByteArray m_path;
    int m_fd = -1;
};

} // namespace

void installResponderFromEnvironment()
{
    installDriverFromEnvironment();
    const QString logPath = qEnvironmentVariable("ZENTA_MESSAGE_LOG");
    const bool hasAnswers = qEnvironmentVariableIsSet("ZENTA_MESSAGE_ANSWERS");
    if (logPath.isEmpty() && !hasAnswers)
        return;
    auto answers = std::make_shared<QStringList>();
    for (const QString &a : qEnvironmentVariable("ZENTA_MESSAGE_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        answers->append(a.trimmed());
    // Opened once, now: a box shown where no file can be opened any more
    // (the account's limit of open files reached, the very failure the box
    // tells) is logged all the same.
    auto log = std::make_shared<MessageLog>(logPath);
    setMessageResponder([log, answers](const MessageRecord &record) {
        int answer = 0;
        if (!answers->isEmpty())
            answer = answerFromName(answers->takeFirst());
        if (answer == 0)
            answer = defaultAnswer(record.type);
        // One line per box: caption, TAB, text with its line breaks as "\n".
        QString text = record.text;
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        log->write((record.caption + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
        return answer;
    });
}

} // namespace zui
