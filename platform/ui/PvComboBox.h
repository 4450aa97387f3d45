#pragma once

#include <QWidget>

class QAbstractItemModel;
class QComboBox;
class QStandardItemModel;
class QTreeView;

namespace zui {

// The drop-down list with an edit field that the forms choose mail types,
// appointment types, times, companies and codes with. An entry may have
// several columns (a name and a colour, a code and a description); the
// field shows the first. Positions count from 0; a negative position means
// no entry is chosen (the forms use -5).
//
// Events of the forms: 19 selectionChanged (the chosen entry changed, by
// the user or the program), 14 keyDown (key code and shift, both changeable
// by the handler), 17 focusLeft (the field lost the focus); closeUp tells
// that the list closed, editChanged that the user typed.
class PvComboBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY selectionChanged)

public:
    explicit PvComboBox(QWidget *parent = nullptr);
    ~PvComboBox() override;

    // False: a list to choose from without typing.
    void setEditable(bool on);
    bool isEditable() const;

    // Columns of the drop-down list; there is always at least one.
    int columnCount() const;
    int addColumn(int width = 100, const QString &heading = QString());
    void setColumnWidth(int column, int width);
    void setColumnHeading(int column, const QString &heading);

    int count() const;
    int addItem(const QString &text);
    int insertItem(int position, const QString &text);
    void removeItem(int position);
    void clear();
    QString itemText(int position, int column = 0) const;
    void setItemText(int position, int column, const QString &text);
    // The first entry from position 'from' whose column equals the text;
    // -1 when none. Letter case counts only when asked for.
    int findItem(const QString &text, int column = 0, int from = 0,
                 Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    int currentIndex() const;
    void setCurrentIndex(int position);
    QString text() const;
    void setText(const QString &text);
    // Goes back to the entry chosen before the user's last choice, without
    // telling the form again.
    void dropChoice();

    // Shows the rows of a model of the owner's in place of its own entries:
    // a long list (every patient of an office) kept compactly elsewhere,
    // perhaps shown by several lists at once. The entries are then the
    // model's: adding, removing and changing them is the model's business
    // (those calls change nothing), clear() goes back to the list's own
    // entries, empty. Nothing is chosen afterwards. nullptr: the own
    // entries again.
    void setRowModel(QAbstractItemModel *model);
    QAbstractItemModel *rowModel() const { return m_rowModel; }

    QComboBox *comboBox() const { return m_combo; }

signals:
    void selectionChanged();
    void keyDown(int &keyCode, int &shift);
    void focusLeft();
    void closeUp();
    void editChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchLine();
    void showStart();
    void keepStartInView();
    void updateView();

    QComboBox *m_combo;
    // The entries shown: the owner's rows, or the list's own.
    QAbstractItemModel *model() const;

    QStandardItemModel *m_model;
    QAbstractItemModel *m_rowModel = nullptr;
    QTreeView *m_tree = nullptr;
    QList<int> m_widths;
    int m_lastStable = -1;
    int m_beforeChoice = -1;
    bool m_firstColumnFree = true;
};

} // namespace zui
