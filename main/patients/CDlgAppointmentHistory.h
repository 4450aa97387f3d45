#pragma once

#include <QDialog>
#include <QString>

// The patient's appointments with the office's staff and the procedures
// booked for the patient in the operating rooms, read from the scheduler's
// database. The caller sets the patient's identifier and display name, then
// runs it modally.
class CDlgAppointmentHistory : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 178 };

    explicit CDlgAppointmentHistory(QWidget *parent = nullptr);
    ~CDlgAppointmentHistory() override;

    int DoModal();

    QString m_strPatientId;
    QString m_strPatientName;

protected:
    bool OnInitDialog();
};
