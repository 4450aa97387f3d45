#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

// The large "Note" editor for a free text of up to 2000 characters.
class CDlgNote : public CDataExchangeDialog
{
    Q_OBJECT

public:
    enum { IDD = 148, NoteId = 1073 };
    static constexpr int MaxChars = 2000;

    explicit CDlgNote(QWidget *parent = nullptr);

    QString m_strNote;

protected:
    void DoDataExchange(bool save) override;

private:
    // Set while the dialog shows the caller's text, which is kept whole.
    bool m_bSettingText = false;
};
