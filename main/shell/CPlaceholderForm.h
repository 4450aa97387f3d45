#pragma once

#include "main/shell/CHostedForm.h"

// The face of a screen whose controls are not in this program yet: the
// screen's title, for a patient-bound screen the patient it was given, and
// a line of its own. It keeps the contract (nothing on it can be changed,
// so it has nothing to save) and stands where the real screen will stand.
class CPlaceholderForm : public CHostedForm
{
    Q_OBJECT

public:
    CPlaceholderForm(const QString &title, bool patientBound, QWidget *parent = nullptr);
    ~CPlaceholderForm() override;

    void SetupID(const QString &patientId) override;

    QString title() const { return m_title; }
    // The patient of the last SetupID.
    QString patientId() const { return m_patientId; }
    QString note() const { return m_note; }

protected:
    void SetNote(const QString &note);
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_bPatientBound;
    QString m_patientId;
    QString m_patientName;
    QString m_note;
};
