#pragma once

#include <QAbstractTableModel>

#include <memory>

class CComboRows;

// A list of some columns over compact rows (CComboRows), for the list
// controls that take an item model: a cell's text is made only when the
// control draws or asks for it. A list of 200,000 patients then costs its
// text once, however many lists show it, instead of an item object for
// every cell of every list. Read-only: a new set of rows replaces the old
// one whole (setRows), as the owner reads the table again.
class CComboRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CComboRowsModel(int columns, QObject *parent = nullptr);
    ~CComboRowsModel() override;

    // Shows rows (none: an empty list) in place of the rows before, as a
    // reset of the model.
    void setRows(std::shared_ptr<const CComboRows> rows);
    const std::shared_ptr<const CComboRows> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The rows have no titles: a list that shows them under headings gives
    // its own, never the numbers of the columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The exact matches of a text in one column (Qt::MatchFixedString, letter
    // case ignored unless Qt::MatchCaseSensitive), compared in the rows' own
    // UTF-8: looking a patient up in a long list makes no text of the rows
    // it passes. Other flags are answered as the base class does.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

private:
    std::shared_ptr<const CComboRows> m_rows;
    int m_nColumns;
};
