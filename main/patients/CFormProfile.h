#pragma once

#include "main/shell/CFormHost.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace zshared {
class ProfileFile;
class ReportRequestBlock;
}

// The current patient's profile: never shown. The main view loads the
// current patient into it (SetupID) and has it write the mail-merge names
// file (Start Word), print the profile through the outside report program
// (Print Profile) or make a sheet of the patient's labels (Print Label).
class CFormProfile : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 134, IDC_TITLE = 1029, IDC_PRINT = 1032, IDC_TABLE = 1089, IDC_FREE_TEXT = 1124 };

    CFormProfile();
    ~CFormProfile() override;

    // Loads the patient whose ID equals patientId (letter case ignored) into
    // the fields; an empty id or an unknown patient leaves them empty. The
    // commands that follow are for that patient all the same: without the
    // patient's record they refuse (a patient deleted at another
    // workstation is told as such), never writing a record of nobody.
    void SetupID(const QString &patientId) override;
    // Start Word, Print Profile and Print Label of the main view.
    void OnScreenCommand(ScreenCommand command, int argument = 0) override;

    // Writes the loaded patient's profile file (".zta") and profile PDF into
    // "PDFReport" and stores the profile file's path in the shared block.
    // Returns the PDF's full path, or the empty text when no PDF was made
    // (told; also when the patient's row is not there: no blank profile).
    // written, when given, receives the files written (the profile record too).
    QString WriteProfile(QStringList *written = nullptr);
    // Print Profile: the profile PDF, handed to the outside report program;
    // without that program, opened with the desktop's PDF viewer.
    void PrintWithTabrix();
    // Start Word: the mail-merge names file with the loaded patient. False
    // (after the user was told where there is something to tell) when the
    // file could not be written: the templates are then not offered.
    bool WriteNamesFile();
    // Print Label: asks for the doctor and the date of surgery, then writes
    // the sheet of labels and opens it.
    void PrintLabel();
    // Writes the label sheet of the loaded patient; returns its full path.
    // Throws zpdf::PdfReportError (the user was told), or
    // zshared::NoPatientError with no patient loaded (not told).
    QString WriteLabelPdf();

    // The loaded patient (PatientInformation columns of the same names).
    QString m_strID;
    QString m_strLastName;
    QString m_strMI;
    QString m_strFirstName;
    QString m_strHomeAddress;
    QString m_strHomeAddressCity;
    QString m_strHomeAddressState;
    QString m_strHomeAddressZipCode;
    QString m_strHomePhoneNumber;
    QString m_strDateofBirth;
    QString m_strSocialSecurityNumber;
    QString m_strDriverLicense;
    QString m_strEmail;
    QString m_strSex;
    QString m_strMaritalStatus;
    QString m_strAge;
    QString m_strOccupation;
    QString m_strEmployer;
    QString m_strEmployerAddress;
    QString m_strWorkPhoneNumber;
    QString m_strWorkPhoneExtNumber;
    QString m_strEmergencyContact;
    QString m_strReferralSource;
    QString m_strDoctor;
    QString m_strPager;
    QString m_strCellPhone;
    QString m_strEntryDate;
    // The date of surgery chosen for the labels.
    QString m_strSurgeryDate;

protected:
    void OnInitialUpdate() override;
    // Shows the fields in the form's controls.
    void DoDataExchange();

private:
    bool WriteNamesFileOnce();
    // Whether a patient is loaded for the command; false after the user was
    // told why not: no patient chosen, the patient deleted at another
    // workstation (its windows emptied), or the record not read.
    bool HasPatient();

    // The patient SetupID was given: the commands' patient, also when its
    // record was not found.
    QString m_strPatientId;
    struct FieldBinding
    {
        int controlId;
        const char *column;
        QString CFormProfile::*field;
    };
    static constexpr int FieldCount = 27;
    static const FieldBinding Fields[FieldCount];

    zshared::ReportRequestBlock *reportBlock() const;
    // The office's free text for the profile sheet; false (after the
    // message) when it cannot be read.
    bool ReadProfileText(QString *text) const;

    // The hidden edit that lends the profile sheet its font, and the label
    // of each field (as Fields orders them).
    QPlainTextEdit *m_pFreeText = nullptr;
    QLabel *m_pFieldLabels[FieldCount] = {};
};
