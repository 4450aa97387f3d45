#include "platform/ui/CurrencyEdit.h"

#include "platform/ui/KeyRefusal.h"
#include "platform/db/Currency.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace zui {

static double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

CurrencyEdit::CurrencyEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\(?-?\\$?-?[0-9,]*\\.?[0-9]{0,2}\\)?$")), m_edit));
    m_edit->setText(format(0));
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    tellRefusedTyping(m_edit);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        // A text without a digit is no amount typed: nothing ("", "$", "-").
        // One with digits that reads as no amount ("1,2,3": commas out of
        // their places) is refused when the field is left, as is an amount
        // no office can mean; neither is taken as some other amount.
        const bool hasDigit = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
        const QVariant read = DisplayFormat::parse(t, QStringLiteral("$#,##0.00"));
        double v = 0;
        if (hasDigit) {
            if (read.typeId() != QMetaType::Double) {
                m_bTooLarge = true;
                return;
            }
            v = read.toDouble();
        }
        v = cents(v);
        m_bTooLarge = !withinTypedRange(v);
        if (m_bTooLarge)
            return;
        if (v != m_value) {
            m_value = v;
            emit changed();
        }
    });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (canTellRefusal(this))
            settle();
    });
}

CurrencyEdit::~CurrencyEdit()
{
    // The line loses the focus while the widget goes (and tells it is
    // finished): nothing of this object may be reached from it by then.
    disconnectControls(this);
}

bool CurrencyEdit::withinTypedRange(double value)
{
    const std::optional<zdb::Currency> amount = zdb::Currency::fromDouble(value);
    return amount && zdb::isWithinTypedRange(*amount);
}

QString CurrencyEdit::tooLargeMessage()
{
    return QStringLiteral(" Invalid amount entered. Please reenter a proper amount ");
}

bool CurrencyEdit::settle()
{
    if (m_bTooLarge) {
        // Refused where it was typed: the field goes back to the amount it
        // had before this entry (the digits typed on the way to the refused
        // amount are no amount the user meant either). The user is told and
        // the field takes the focus back for another amount.
        m_bTooLarge = false;
        if (m_value != m_settled) {
            m_value = m_settled;
            emit changed();
        }
        m_edit->setText(format(m_value));
        tellRefusedText(this, tooLargeMessage());
        return false;
    }
    m_settled = m_value;
    m_edit->setText(format(m_value));
    return true;
}

QString CurrencyEdit::format(double value)
{
    return DisplayFormat::text(cents(value), QStringLiteral("$#,##0.00"));
}

void CurrencyEdit::setValue(double value)
{
    m_bTooLarge = false;
    m_value = cents(value);
    m_settled = m_value;
    m_edit->setText(format(m_value));
}

QString CurrencyEdit::text() const
{
    return format(m_value);
}

void CurrencyEdit::setText(const QString &text)
{
    double v = 0;
    setValue(DisplayFormat::readNumber(text, &v) ? v : 0);
}

void CurrencyEdit::setReadOnly(bool on)
{
    m_edit->setReadOnly(on);
}

bool CurrencyEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        if (VirtualKey::hook(m_edit, static_cast<QKeyEvent *>(event),
                             [this](int &code, int &shift) { emit keyDown(code, shift); }))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zui
