#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QStyleOptionComboBox;
class QLineEdit;
class QListView;
class CComboListModel;

// One row of a multi-column combo: its texts up to the last one that is not
// empty (the cells after it read as empty), at most kColumnCapacity().
using ComboRow = QList<QString>;
using CComboRowList = QList<ComboRow>;

// The editable drop-down the forms pick a patient, a doctor, a code or any
// other record with by typing: each row carries up to kColumnCapacity()
// text cells, the dropped list shows several cells side by side in fixed
// columns, and typing narrows the list to the rows whose first cell begins
// with the typed text. The form fills the rows, reads back the chosen row's
// cells and hears the control's notifications through command().
//
// Row indexes are full-size integers: a patient list may hold far more than
// 32767 rows.
class CMultiColumnCombo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ GetWindowText WRITE SetWindowText)

public:
    // The notifications passed to the parent, with the codes the forms'
    // event tables use.
    enum Notification {
        CbnSelChange = 1,   // only from SetCurRow
        CbnSetFocus = 3,
        CbnKillFocus = 4,
        CbnEditChange = 5,
        CbnCloseUp = 8,
        CbnSelEndOk = 9,
    };

    static constexpr int kMaxColumnCapacity = 20;
    // Cells per row in this program: 20, 15 in the marketing program.
    static int kColumnCapacity();

    explicit CMultiColumnCombo(QWidget *parent = nullptr);
    ~CMultiColumnCombo() override;

    // Takes the place of the combo box control of that id in the parent
    // (m_nColumns and m_colWidths set first). splitAtTab makes AddString
    // split its text at the first tab. displayValue is kept for the forms
    // that pass one; it changes nothing.
    bool Init(int controlId, QWidget *parentWindow, bool splitAtTab, int displayValue = 0);

    // Appends a row: with column -1 cells 0 to n-1 of the array, with a
    // column c only cell c; the other cells keep what the last added row had.
    void AddRow(const QString *cells, int n, int column = -1);
    void AddRow(const QStringList &cells, int column = -1);
    // Room for that many rows in all, before a fill whose count is known:
    // a long list then grows without being moved about.
    void ReserveRows(int count);
    void AddString(const QString &text);
    void DeleteRow(int row);
    void RemoveAllRows();
    // Refills the list with every row, selects the remembered row and the
    // whole edit text; also what the control does when it gets the focus.
    void FillList();
    // The row of the selected list item (of item 0 when none is selected);
    // -1 when the list is empty.
    int GetCurSelData() const;
    int GetRowCount() const;
    // Remembers the row, selects its list item and notifies CbnSelChange.
    void SetCurRow(int row);
    QString GetCellText(int row, int column) const;
    // Column 0 of row n, or of the selected row (GetCurSelData) when n is
    // negative; empty for a row that is not there.
    QString GetRowText(int n) const;
    // The first row whose cell equals the text, both lower-cased; -1 when none.
    int FindRow(int column, const QString &text) const;
    static bool StartsWithNoCase(const QString &text, const QString &prefix);

    // Row look-ups of the photo program.
    // Copies the kColumnCapacity() cells of row n into cells; FALSE when n is out of range.
    bool GetRow(int n, QString *cells) const;
    // Cell resultColumn of the first row whose cell keyColumn equals value
    // (letter case ignored); empty when none does.
    QString LookupCell(int keyColumn, const QString &value, int resultColumn) const;
    // The first row whose cell column equals value (letter case ignored):
    // copies its cells 0 to 9 into cells and returns its index; -1 when none.
    int FindRowIndex(int column, const QString &value, QString *cells) const;

    // What the forms use of the combo box itself.
    QString GetWindowText() const;
    void SetWindowText(const QString &text);
    int GetCount() const { return int(m_items.size()); }
    int GetCurSel() const { return m_nListSel; }
    QString GetLBText(int item) const;
    bool GetDroppedState() const;
    void ShowDropDown(bool show = true);
    // Selects characters start to end of the edit text (-1: to the end).
    void SetEditSel(int start, int end);

    // The columns the dropped list draws; set by the form before Init.
    int m_nColumns = 0;
    int m_colWidths[kMaxColumnCapacity] = {};

    QColor m_clrText{0, 0, 0};
    QColor m_clrOtherColumns{0, 128, 0};
    QColor m_clrSelBack{255, 255, 0};

    QLineEdit *lineEdit() const { return m_edit; }
    QListView *listView() const { return m_view; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The notification codes above, passed to the parent as they happen.
    void command(int notificationCode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class CComboListModel;
    friend class CComboItemDelegate;

    void OnEditChange();
    void OnKillFocus();
    void OnCloseUp();
    void OnSelEndOk(int item);

    void resetList();                 // empties the list
    void refillAll();                 // list item k = row k
    void setListSel(int item);        // the list selection, with the edit text
    void notify(int code);
    void showPopup();
    void hidePopup();
    bool popupKey(QKeyEvent *event);
    void layoutEdit();
    QStyleOptionComboBox styleOption() const;
    int itemHeight() const;
    void DrawItem(QPainter *painter, const QRect &rect, int item, bool selected) const;

    CComboRowList m_rows;
    QList<int> m_rowMap;              // list item -> row
    QStringList m_items;              // list item texts
    int m_nItemCount = 0;
    int m_nLastTextLen = 0;
    int m_nCurSel = 0;
    bool m_bSplitAtTab = false;
    int m_nDisplayValue = 0;
    QFont m_font;
    ComboRow m_cells;
    const int m_nCapacity;
    int m_nListSel = -1;
    int m_nItemHeight = 0;
    bool m_bClosingUp = false;
    bool m_bArrowDown = false;

    QLineEdit *m_edit;
    QFrame *m_popup;
    QListView *m_view;
    CComboListModel *m_model;
};
