#include "platform/ui/CurrencyEdit.h"

#include "platform/ui/DisplayFormat.h"
#include "platform/ui/VirtualKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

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
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        double v = 0;
        if (!DisplayFormat::readNumber(t, &v))
            v = 0;
        v = cents(v);
        if (v != m_value) {
            m_value = v;
            emit changed();
        }
    });
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { m_edit->setText(format(m_value)); });
}

QString CurrencyEdit::format(double value)
{
    return DisplayFormat::text(cents(value), QStringLiteral("$#,##0.00"));
}

void CurrencyEdit::setValue(double value)
{
    m_value = cents(value);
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
