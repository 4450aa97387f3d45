#pragma once

#include <QDial>

namespace zui {

// A round knob that sets a number within a range by turning.
// Event of the forms: 3 changed (the user turned it).
class Dial : public QDial
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    explicit Dial(QWidget *parent = nullptr);

    QString text() const { return QString::number(value()); }

signals:
    void changed();
};

} // namespace zui
