#pragma once

#include <QColor>
#include <QWidget>

namespace zui {

// The 3-D text label the forms show their titles and warnings with: a
// caption drawn raised (a light edge above left, a shadow below right) in a
// colour and font of the form's choice.
class Text3DLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString text READ caption WRITE setCaption)

public:
    explicit Text3DLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);
    bool isBold() const { return font().bold(); }
    void setBold(bool bold);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace zui
