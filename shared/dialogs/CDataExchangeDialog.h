#pragma once

#include <QDialog>
#include <QString>

#include <functional>

namespace zui {
struct DialogResource;
}

// The base of the suite's small modal dialogs that hold their values in
// text fields: when the dialog opens the fields are shown in the controls
// (OnInitDialog), on OK the controls are read back into the fields (after
// the checks of DoDataExchange), on Cancel the fields keep what they had.
class CDataExchangeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDataExchangeDialog(QWidget *parent = nullptr);

    // Runs the dialog modally; zui::IdOk or zui::IdCancel.
    int DoModal();
    // save: controls into fields (false when a check failed); otherwise
    // fields into controls.
    bool UpdateData(bool save = true);

    void accept() override;
    // The dialog's own ending (its buttons, the program) always closes it,
    // also while it holds back early keys (zui::EarlyInputGuard).
    void done(int result) override;
    void setVisible(bool visible) override;

    // Stores the fields once OK has read them back, before the dialog
    // closes: false when it could not (the store has told the user), and
    // the dialog then stays open with everything typed, for OK again or
    // Cancel. None: OK just closes, and the caller stores.
    std::function<bool()> store;

protected:
    // Builds the dialog's controls from its resource table; buttons 1 (OK)
    // and 2 (Cancel) end the dialog (Cancel after the question Escape asks,
    // where the dialog asks one).
    void BuildResource(const zui::DialogResource &resource);
    // Exchanges each field with its control, in the dialog's order.
    virtual void DoDataExchange(bool save) {}
    // Runs each time the dialog opens, before it shows.
    virtual bool OnInitDialog();

    // One text field with the control of an id (edits, labels, 3-D texts).
    void DDX_Text(bool save, int id, QString &value);
    // A saved text longer than the limit shows the standard message and
    // fails the exchange, keeping the dialog open.
    void DDV_MaxChars(bool save, const QString &value, int maxChars);

private:
    bool m_bExchangeFailed = false;
};
