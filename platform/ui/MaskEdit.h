#pragma once

#include "platform/ui/EditMask.h"

#include <QWidget>

class QLineEdit;

namespace zui {

// The masked field the forms take dates, zip codes, phone and social
// security numbers with: "##/##/####", "#####", "(###)###-####",
// "###-##-####" (EditMask tells the mask letters). The user types into the
// places; the literals stand fixed. Without a mask it is a plain field,
// limited to a number of places when one is given.
//
// Events of the forms: 3 changed (the user changed the text), key down
// (key code and shift, both changeable), mouse up (button, shift, x, y).
class MaskEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)

public:
    explicit MaskEdit(QWidget *parent = nullptr);
    ~MaskEdit() override;

    void setMask(const QString &mask);
    QString mask() const { return m_mask.mask(); }
    void setMaxLength(int places);
    void setUppercase(bool on) { m_uppercase = on; }
    void setReadOnly(bool on);
    void setAlignment(Qt::Alignment alignment);

    // The text with the mask's literals ("(555)123-4567"); empty when no
    // place is filled.
    QString text() const;
    // Takes a text with or without the literals.
    void setText(const QString &text);
    // The typed characters alone ("5551234567").
    QString clipText() const;
    void clear();

    // What was typed is settled when the box is left (and before a save):
    // a blank place between the characters typed, or a text in a date's
    // places ("##/##/####") that is no whole date, is refused with a
    // message, and the box shows again what it held before that typing.
    // False when refused.
    bool settle();
    // Whether the typed text would be refused by settle().
    bool hasUnsettledText() const;

    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void changed();
    void keyDown(int &keyCode, int &shift);
    void mouseUp(int button, int shift, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    EditMask m_mask;
    bool m_uppercase = false;
    QString m_settled; // the text the box held before the typing being done
    bool m_bSettling = false;
};

} // namespace zui
