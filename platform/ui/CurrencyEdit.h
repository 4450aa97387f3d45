#pragma once

#include <QWidget>

class QLineEdit;

namespace zui {

// The money field of the forms: an amount shown "$1,250.00" ("$0.00" when
// nothing was entered), typed as the user likes ("1250", "$1,250.5"), at
// most zdb::LargestTypedAmount either side of zero.
//
// Events of the forms: 3 changed (the user changed the amount), key down
// (key code and shift, both changeable).
class CurrencyEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)

public:
    explicit CurrencyEdit(QWidget *parent = nullptr);
    ~CurrencyEdit() override;

    double value() const { return m_value; }
    // Rounded to cents, as money is kept.
    void setValue(double value);
    QString text() const;
    void setText(const QString &text);
    void clear() { setValue(0); }
    void setReadOnly(bool on);

    QLineEdit *lineEdit() const { return m_edit; }

    // The typed text is settled when the field is left (or Return), and
    // before a save: false when it was refused (or could not be told yet).
    bool settle();

    static QString format(double value);
    // An amount beyond zdb::LargestTypedAmount, or digits that read as no
    // amount ("1,2,3"), are refused where they are typed: leaving the field
    // (or Return) tells the user with tooLargeMessage(), puts back the
    // amount the field had before that entry and gives the field the focus
    // again.
    static bool withinTypedRange(double value);
    static QString tooLargeMessage();

signals:
    void changed();
    void keyDown(int &keyCode, int &shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    double m_value = 0;
    double m_settled = 0;       // the amount before the entry being typed
    bool m_bTooLarge = false;   // the typed text is refused: no amount, or one too large
};

} // namespace zui
