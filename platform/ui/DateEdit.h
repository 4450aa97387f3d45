#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QCalendarWidget;

namespace zui {

// The date field of the forms: a date shown "MM/DD/YYYY" that the user types
// or picks from a drop-down calendar, and that can be empty. Up and Down
// step the month, day or year under the cursor.
//
// Events of the forms: 3 changed (any change of the date, also by the
// program, also to the same date), 6 dateChanged (the user changed the
// date), 2 dropDown (the calendar is about to open); edited tells each of
// the user's keystrokes.
class DateEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QDate value READ value WRITE setValue NOTIFY changed)

public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    // A null date when the field is empty.
    QDate value() const { return m_date; }
    QDateTime dateTime() const { return m_date.isValid() ? QDateTime(m_date, QTime(0, 0)) : QDateTime(); }
    void setValue(const QDate &date);
    void setValue(const QDateTime &dateTime) { setValue(dateTime.date()); }
    bool isEmpty() const { return !m_date.isValid(); }
    void clear() { setValue(QDate()); }

    // "MM/DD/YYYY", empty when there is no date.
    QString text() const;
    // An empty text clears; a text that is no date leaves the field empty.
    void setText(const QString &text);

    int day() const { return m_date.day(); }
    int month() const { return m_date.month(); }
    int year() const { return m_date.year(); }
    // The other parts stay (a day past the month's end becomes its last).
    void setDay(int day);
    void setMonth(int month);
    void setYear(int year);

    // What the user typed is settled before the date is used: a text that is
    // no whole date ("02/29/2001", "13/45/1990", "12/05/20") is refused with
    // invalidDateMessage(), the field shows the date it keeps (or none) and
    // takes the focus again with it selected. Runs when the field is left; a
    // form calls it before a save. False when the typed text was refused.
    bool settle();
    // Typed digits that are not the field's date.
    bool hasUnsettledText() const;
    // A text shown "MM/DD/YYYY" (blanks for places not typed) that is empty
    // or a whole valid date.
    static bool isEmptyOrWholeDate(const QString &shown);
    static QString invalidDateMessage();

    void setReadOnly(bool on);
    QLineEdit *lineEdit() const { return m_edit; }

public slots:
    void showCalendar();

signals:
    void changed();
    void dateChanged();
    void dropDown();
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QDate &date);
    void userSet(const QDate &date);
    void typed();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QCalendarWidget *m_calendar = nullptr;
    QWidget *m_popup = nullptr;
    QDate m_date;
    bool m_bSettling = false;
};

} // namespace zui
