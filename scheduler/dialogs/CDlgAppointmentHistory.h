#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"

#include <QHash>
#include <QRect>
#include <QSize>

namespace zui {
class DataTable;
class PvComboBox;
}

// History > "Patient...": for the patient chosen in its list, every stored
// staff appointment ("Office:", coloured by confirmation) and every
// operating-room booking ("Performed Procedures:"). It only reads; each
// choice of patient reads both tables again.
class CDlgAppointmentHistory : public CDlgModalBase
{
    Q_OBJECT

public:
    enum { IDD = 175 };
    enum ControlId { IDC_PATIENT = 1039, IDC_OFFICE = 1031, IDC_PROCEDURES = 1032, IDC_OK = 1 };

    explicit CDlgAppointmentHistory(QWidget *parent = nullptr);
    ~CDlgAppointmentHistory() override;

    int DoModal() override;
    bool OnInitDialog();
    // The patient list (the appointment dialogs' rows); a failure is told
    // and thrown on.
    void BuildPatientList();
    void OnSelChangePatient();
    void SetupPersonalTable(const QString &patientId, const QString &patientName);
    void ReadORAppointments(const QString &patientId, const QString &patientName);
    // Why the patient's history on show stopped before its end; empty when
    // both tables were read whole.
    QString Stopped() const { return m_strStopped; }

    // The data folder when there is no view (tests); else the view's.
    QString m_strDataFolder;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static const zui::EventTable<CDlgAppointmentHistory> Events;
    QString DataFolder() const;
    void keepStop(const QString &cause);

    zui::PvComboBox *m_pPatient = nullptr;
    zui::DataTable *m_pOffice = nullptr;
    zui::DataTable *m_pProcedures = nullptr;
    QWidget *m_pProceduresLabel = nullptr;
    QString m_strStopped;
    QSize m_baseSize;
    QHash<QWidget *, QRect> m_baseGeometry;
};
