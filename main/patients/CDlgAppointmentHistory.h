#pragma once

#include "platform/ui/EventTable.h"

#include <QDialog>
#include <QString>

namespace zui {
class DataTable;
}

// The patient's appointments with the office's staff and the procedures
// booked for the patient in the operating rooms, read from the scheduler's
// database (which this program never writes). The caller sets the data
// folder, the patient's identifier and display name, then runs it modally.
class CDlgAppointmentHistory : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 178 };
    enum { IDC_OFFICE = 1031, IDC_PROCEDURES = 1032, IDC_PATIENTS = 1112 };

    explicit CDlgAppointmentHistory(QWidget *parent = nullptr);
    ~CDlgAppointmentHistory() override;

    int DoModal();

    QString m_strDataFolder;
    QString m_strPatientId;
    QString m_strPatientName;

    // Fill one grid each from the scheduler's tables: the staff appointments
    // (Personal) and the operating-room bookings (OperatingRooms).
    void SetupPersonalTable(const QString &patientId, const QString &patientName);
    void ReadORAppointments(const QString &patientId, const QString &patientName);

    // Why a grid stopped before its end; empty when both were read whole.
    QString Stopped() const { return m_strStopped; }

    zui::DataTable *officeGrid() const { return m_pOffice; }
    zui::DataTable *proceduresGrid() const { return m_pProcedures; }

protected:
    bool OnInitDialog();

private:
    static const zui::EventTable<CDlgAppointmentHistory> Events;

    void keepStop(const QString &cause);

    zui::DataTable *m_pOffice = nullptr;
    zui::DataTable *m_pProcedures = nullptr;
    QString m_strStopped;
};
