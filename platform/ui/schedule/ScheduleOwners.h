#pragma once

#include <QList>
#include <QString>

namespace zui {

class ScheduleModel;

// The owner columns of the schedule (a staff member, a room, the business
// center). Columns stand in the order of their positions, owners of equal
// position in the order added; positions need not follow each other. An
// item stands in the column whose name equals its owner text exactly.
class ScheduleOwners
{
public:
    void Clear();
    // A name that already has a column is not added again.
    void Add(const QString &name, long position);
    int Count() const { return int(m_owners.size()); }
    // The columns in order, from 0.
    QString Name(int index) const;
    long Position(int index) const;
    // The column of a name, -1 when it has none.
    int indexOf(const QString &name) const;

private:
    friend class ScheduleModel;
    explicit ScheduleOwners(ScheduleModel *model) : m_model(model) {}

    struct Owner
    {
        QString name;
        long position = 0;
    };
    ScheduleModel *m_model;
    QList<Owner> m_owners;
};

} // namespace zui
