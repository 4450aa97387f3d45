#pragma once

#include "main/office/CMailForm.h"

#include "platform/ui/EventTable.h"

class QPlainTextEdit;

// The send mail screen: a letter (a PDF opened with the desktop's viewer)
// or an e-mail to the patient chosen in the main view, with the body typed
// or taken from a stored mail type.
class CFormMail : public CMailForm
{
    Q_OBJECT

public:
    enum { IDD = 136 };
    enum ControlId {
        IDC_PATIENT_NAME = 1298,
        IDC_ADDRESS = 1124,
        IDC_UNUSED = 1075,
    };

    CFormMail();
    ~CFormMail() override;

    // Loads the patient's name, address and e-mail (an empty id empties
    // the form); a typed subject and body stay, and for the patient on show
    // an address typed stays too.
    void SetupID(const QString &patientId) override;

    // Writes the letter and opens it.
    void OnClickPrint();
    // Sends the body to the patient's e-mail address.
    void OnClickSendEmail();
    // Writes the letter: "PDFReport/<PatientId>_Mail.pdf" of the data folder.
    QString WriteLetterPdf();

    QString patientId() const { return m_strPatientId; }
    QString patientEmail() const { return m_strEmail; }
    QString patientName() const { return m_strName; }
    QString address() const { return m_strAddress; }

protected:
    void OnInitialUpdate() override;
    bool AddressChanged() const override;
    void MarkMailUnchanged() override;

private:
    static const zui::EventTable<CFormMail> Events;

    void TakeFormTexts();
    void ShowFormTexts();

    QString m_strPatientId;
    QString m_strName;
    QString m_strAddress;
    QString m_strEmail;
    // The address as the screen last showed it for the patient.
    QString m_strShownAddress;
    zui::Text3DLabel *m_pName = nullptr;
    QPlainTextEdit *m_pAddress = nullptr;
};
