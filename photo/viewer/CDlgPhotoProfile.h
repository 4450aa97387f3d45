#pragma once

#include "photo/store/PhotoDescription.h"
#include "platform/ui/ShownState.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QDialog>

class QPlainTextEdit;

// "Profile": one photo's patient, procedure and doctor, and its note, which
// OK stores in the photo's row of Photos. The photo's patient (the
// description's identifier) deleted at another workstation: the profile is
// refused at opening, its OK stores nothing and tells so, and the reload
// closes it.
class CDlgPhotoProfile : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 140, IDC_NOTE = 1016, IDC_PROCEDURE = 1023, IDC_DOCTOR = 1026, IDC_LASTNAME = 1038, IDC_MI = 1039,
        IDC_FIRSTNAME = 1040, IDC_DOB = 1041,
    };
    static constexpr int NoteLimit = 1024;

    CDlgPhotoProfile(const QString &dataFolder, const QString &photoPath, const PhotoDescription &description,
                     QWidget *parent = nullptr);

    QString m_strNote;
    // Runs the dialog; Rejected, after its message, when the photo's row
    // could not be read or its patient is gone.
    int DoModal();
    void accept() override;
    // Cancel: asks first when the note was changed, as Escape does.
    void OnCancel();

private:
    zui::ShownState m_shown{this};
    // The note as read and as shown: OK stores what was typed over the note
    // as it is stored then, and tells when another workstation changed it.
    zshared::RowAsRead m_noteAsRead;
    QString m_strDataFolder;
    QString m_strPhotoPath;
    QString m_strPatientId;
    QPlainTextEdit *m_pNote = nullptr;
};
