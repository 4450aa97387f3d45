#pragma once

#include <QStringList>

#include <functional>
#include <utility>

namespace zpdf {

// The records a long document is drawn from (the recipients of the mass
// letters, the address labels, the rows of the tracking report), handed to
// the writer one at a time, first to last: a caller with many makes each
// record's texts when the writer comes to it, from what it holds in its own
// compact form, rather than one flat list of every text of every record
// (some 400 bytes a letter, which grew with the mailing while the writer's
// own memory did not).
class PdfRecords
{
public:
    // count records; texts(i) gives those of record i (0 .. count - 1), in
    // the writer's order, asked once each and in order. A text past the
    // end of a record reads as empty.
    PdfRecords(int count, std::function<QStringList(int)> texts)
        : m_count(count < 0 ? 0 : count)
        , m_texts(std::move(texts))
    {
    }

    // The records of a flat list, perRecord texts each, one after the
    // other; an incomplete last record is left out.
    static PdfRecords fromList(const QStringList &list, int perRecord)
    {
        return PdfRecords(int(list.size() / perRecord),
                          [list, perRecord](int i) { return list.mid(qsizetype(perRecord) * i, perRecord); });
    }

    int count() const { return m_count; }
    QStringList at(int i) const { return m_texts(i); }

private:
    int m_count;
    std::function<QStringList(int)> m_texts;
};

} // namespace zpdf
