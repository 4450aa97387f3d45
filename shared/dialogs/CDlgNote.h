#pragma once

#include "shared/dialogs/CDataExchangeDialog.h"

#include "platform/ui/ShownState.h"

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
    // The fields shown are where the user starts from.
    bool OnInitDialog() override;

private:
    // What the dialog shows against what it opened with: Save, Cancel,
    // Escape, the close box and the program's close ask by it.
    zui::ShownState m_shown{this};
    // Set while the dialog shows the caller's text, which is kept whole.
    bool m_bSettingText = false;
};
