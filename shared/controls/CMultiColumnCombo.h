#pragma once

#include <functional>

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CComboRows;
class QFrame;
class QStyleOptionComboBox;
class QLineEdit;
class QAbstractItemView;
class QTableView;
class CComboListModel;

// The editable drop-down the forms pick a patient, a doctor, a code or any
// other record with by typing: each row carries up to kColumnCapacity()
// text cells, the dropped list shows several cells side by side in fixed
// columns, and typing narrows the list to the rows whose first cell begins
// with the typed text. The form fills the rows, reads back the chosen row's
// cells and hears the control's notifications through command().
//
// The rows are kept as UTF-8 text (CComboRows), a row only up to its last
// cell that is not empty; the dropped list draws the rows it shows straight
// from there, and typing finds the matching rows without a copy of any
// text (by halving the range where the first cells are in order).
//
// Row indexes are full-size integers: a patient list may hold far more than
// 32767 rows.
class CMultiColumnCombo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ GetWindowText WRITE SetWindowText)

    // What a row is known by while its rows are given anew: the text of its
    // key cell (byKey), or all its cells.
    struct RowIdentity
    {
        bool byKey = false;
        QList<QByteArray> cells;
    };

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
    // Shows the given rows in place of those it had (as RemoveAllRows and an
    // AddRow for each): cell i of a row is the rows' column columns[i], or
    // column i when columns is empty. Several combos may show one set of
    // rows, which nobody changes once given: a later AddRow or DeleteRow
    // changes a copy of this combo's own.
    void SetRows(std::shared_ptr<const CComboRows> rows, const QList<int> &columns = {});
    // Room for that many rows in all, before a fill whose count is known:
    // a long list then grows without being moved about.
    void ReserveRows(int count);
    // The cell that names the record a row stands for (a patient's
    // identifier); -1, as made: none. A row pointed at in the dropped list
    // while the rows are given anew is followed by that cell, under
    // whatever name and wherever the new rows put it (KeptTyping); a row
    // whose key cell is empty, and every row of a box without a key, is
    // known by all its cells.
    void SetKeyColumn(int column);
    int GetKeyColumn() const { return m_nKeyColumn; }
    void AddString(const QString &text);
    void DeleteRow(int row);
    void RemoveAllRows();
    // Refills the list with every row, selects the remembered row (with
    // none, the edit text stays as it is) and the whole edit text; also
    // what the control does when it gets the focus. A text typed that no
    // row begins with stays when the list closes and the focus leaves: the
    // form tells whether it takes such a text.
    void FillList();
    // The row of the selected list item (of item 0 when none is selected);
    // -1 when the list is empty.
    int GetCurSelData() const;
    int GetRowCount() const;
    // Remembers the row, selects its list item and notifies CbnSelChange.
    void SetCurRow(int row);
    // Shows a text the form keeps, without telling it of a choice: the row
    // whose first cell is exactly that text is remembered and selected; a
    // text of no row (a stored name no longer listed, an empty one) is
    // shown with no row chosen. What a box that takes only its rows shows
    // again when it refused a text typed.
    void ShowRowText(const QString &text);
    // The same for a row given by its index (-1: none, the box empty).
    void ShowRow(int row);
    // A box that takes only the rows of its list, as it is left: a text
    // other than the kept row's (typed, or completed by the list and not
    // chosen) is told, and the box shows the kept row again (-1: none), the
    // caret at its start when caretAtStart. noSuch words why for a text that
    // is no row's name (typedButNotChosenText for one that is). False when a
    // text was told. Another row of the kept row's very text pointed at (two
    // patients of one name) is no text to tell, but the box remembers the
    // kept row again, which the list shows when it drops.
    bool KeepChosenRow(int row, const std::function<QString(const QString &typed)> &noSuch,
                       bool caretAtStart = false);
    QString GetCellText(int row, int column) const;
    // Column 0 of row n, or of the selected row (GetCurSelData) when n is
    // negative; empty for a row that is not there.
    QString GetRowText(int n) const;
    // The first row whose cell equals the text, both lower-cased; -1 when none.
    int FindRow(int column, const QString &text) const;
    // The first row whose cell is exactly the text; -1 when none.
    int FindExactRow(int column, const QString &text) const;
    // The first row whose cell equals the text with letter case ignored
    // (QString::compare with Qt::CaseInsensitive); -1 when none.
    int FindRowIgnoringCase(int column, const QString &text) const;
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
    int GetCount() const { return listCount(); }
    int GetCurSel() const { return m_nListSel; }
    // The row a list item shows; -1 for an item that is not there.
    int GetItemRow(int item) const { return item >= 0 && item < listCount() ? listRow(item) : -1; }
    QString GetLBText(int item) const;
    bool GetDroppedState() const;
    void ShowDropDown(bool show = true);
    // Selects characters start to end of the edit text (-1: to the end).
    void SetEditSel(int start, int end);

    // While the user types in the box (its edit holds the window's focus, or
    // its list is dropped), what the program does to the box meanwhile (its
    // rows given anew, a row chosen for it: a list read again because
    // another workstation saved) leaves the typing as it is: the text, the
    // caret and the selection stay, and the list keeps what the typing
    // matches of the new rows. The row pointed at in the list (gone to with
    // the arrows or the mouse, the first match the typing filled in, the row
    // the dropped list stands on) stays pointed at by what it stands for
    // (SetKeyColumn), not by its text: renamed to a name that still begins
    // with what was typed, the box shows its new name and Return chooses
    // it; gone from the list (deleted, or renamed to what the typing no
    // longer matches), nothing is pointed at and the box keeps only what was
    // typed, and until the user types or moves in the list again, the list
    // closing chooses nothing and fills in no row (IsPointedRowGone): not
    // another row of the same or the old name, nor the first one left.
    // With nothing pointed at otherwise, Return chooses the list's first
    // row.
    // Made around such a change; a box not typed in is left to it.
    class KeptTyping
    {
    public:
        explicit KeptTyping(CMultiColumnCombo *combo);
        ~KeptTyping();
        KeptTyping(const KeptTyping &) = delete;
        KeptTyping &operator=(const KeptTyping &) = delete;

    private:
        QPointer<CMultiColumnCombo> m_combo;
        bool m_kept = false;
        QString m_text;
        int m_cursor = 0;
        int m_selectionStart = -1;
        int m_selectionLength = 0;
        int m_lastTextLen = 0;
        bool m_narrowed = false;
        bool m_pointed = false;
        RowIdentity m_pointedRow;
        // The row under the mouse in the dropped list, where it is another.
        bool m_hovered = false;
        RowIdentity m_hoveredRow;
        bool m_typed = false;
        bool m_pointedGone = false;
    };
    // The user is typing in the box: its edit holds the focus of its window,
    // or its list is dropped.
    bool IsTypedIn() const;
    // The row pointed at in the dropped list went from it as its rows were
    // given anew, and the user has neither typed, moved in the list nor
    // dropped it anew since (KeptTyping): Return, or the list closing
    // otherwise, chooses nothing.
    bool IsPointedRowGone() const { return m_bPointedGone; }

    // The columns the dropped list draws; set by the form before Init.
    int m_nColumns = 0;
    int m_colWidths[kMaxColumnCapacity] = {};

    QColor m_clrText{0, 0, 0};
    QColor m_clrOtherColumns{0, 128, 0};
    QColor m_clrSelBack{255, 255, 0};

    QLineEdit *lineEdit() const { return m_edit; }
    // The dropped list.
    QAbstractItemView *listView() const;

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

    // While the parent hears of a choice (a row picked in the list, by the
    // mouse or by Enter; the row the list closes up on; a row the program
    // sets), the box shows that choice, which the parent has not taken yet
    // and may refuse. The focus leaving the box meanwhile is told once the
    // parent has decided (endTellingChoice), with what the box shows then:
    // never the choice as a text typed and left in the box.
    class TellingChoice;
    void endTellingChoice();

    void resetList();                 // empties the list
    void refillAll();                 // list item k = row k
    int listCount() const { return m_listRanged ? m_listCount : int(m_listRows.size()); }
    int listRow(int item) const { return m_listRanged ? m_listFirst + item : m_listRows[size_t(item)]; }
    QString listText(int item) const;
    // A cell of a row of the rows the list was filled from.
    QString listCellText(int row, int column) const;
    // The rows, to change: a copy when others show them too (the list
    // keeps showing what it showed until it is filled again, unless only
    // rows are appended).
    CComboRows &writableRows(bool appending);
    // The rows whose first cell begins with the folded key, of the rows'
    // range [first, first + count) or of the list items; into the list.
    void matchRange(const std::u32string &key, int first, int count);
    void matchItems(const std::u32string &key);
    bool firstCellsInOrder() const;
    void setListSel(int item);        // the list selection, with the edit text
    // What the row of a list item is known by; the list item whose row is
    // known so (-1: none).
    RowIdentity itemIdentity(int item) const;
    int findItem(const RowIdentity &identity) const;
    void notify(int code);
    void showPopup();
    void hidePopup();
    bool popupKey(QKeyEvent *event);
    // A click that closed the dropped list is the list's, whole: a choice
    // on an entry (doubleClick), with the second click of a double click,
    // which lands where the list stood once it has gone (within the time
    // and the distance of a double click); a click beside the list, with
    // its release. Neither reaches a control there.
    void swallowClickRest(const QPoint &global, bool doubleClick);
    bool isClickRest(const QEvent *event) const;
    // Holds the rest off wherever it lands (an event filter of the
    // application's while a rest may come).
    class ClickRestFilter;
    ClickRestFilter *m_clickRest = nullptr;
    void layoutEdit();
    QStyleOptionComboBox styleOption() const;
    int itemHeight() const;
    void DrawItem(QPainter *painter, const QRect &rect, int item, bool selected) const;

    std::shared_ptr<const CComboRows> m_rows;
    QList<int> m_columns;             // cell -> column of m_rows (empty: the same)
    mutable int m_nInOrder = -1;      // first cells in folded order: -1 not known yet

    // The list: the rows it was filled from, and its items, either a range
    // of those rows or a row for each item.
    std::shared_ptr<const CComboRows> m_listSource;
    QList<int> m_listColumns;
    bool m_listRanged = true;
    int m_listFirst = 0;
    int m_listCount = 0;
    std::vector<int> m_listRows;
    int m_nItemCount = 0;
    int m_nLastTextLen = 0;
    // The list holds what the typing matched (not every row).
    bool m_bNarrowed = false;
    int m_nCurSel = 0;
    int m_nKeyColumn = -1;
    bool m_bSplitAtTab = false;
    int m_nDisplayValue = 0;
    QFont m_font;
    QList<QString> m_cells;           // the last added row's cells
    const int m_nCapacity;
    int m_nListSel = -1;
    int m_nItemHeight = 0;
    bool m_bClosingUp = false;
    // The row pointed at went from the list as the rows were given anew
    // (IsPointedRowGone).
    bool m_bPointedGone = false;
    bool m_bArrowDown = false;
    int m_nTellingChoice = 0;         // choices being told, nested
    bool m_bLeftWhileTelling = false; // the focus went while one was told
    // The click that closed the list: where, and since when its rest is held off.
    QPoint m_closingClick;
    QElapsedTimer m_sinceClosingClick;
    bool m_bSwallowing = false;
    bool m_bSwallowDoubleClick = false;
    // The user typed in the box (or moved in its list) since the program
    // last set what it shows.
    bool m_bTyped = false;

    QLineEdit *m_edit;
    QFrame *m_popup;
    QTableView *m_view;
    CComboListModel *m_model;
};
