#include "main/office/MIRCalAbstractRecord.h"

#include "platform/db/DateText.h"
#include "platform/text/AnsiText.h"

#include <QRegularExpression>

namespace {

constexpr MIRCalAbstractRecord::Place FieldPlaces[MIRCalAbstractRecord::FieldCount] = {
    {0, 6},    // A facility identifier
    {6, 12},   // B abstract record number
    {18, 9},   // 6 social security number
    {27, 5},   // 5 zip code
    {32, 8},   // 1 date of birth
    {40, 1},   // 2 sex
    {41, 2},   // 3 race
    {43, 2},   // 4 ethnicity
    {45, 8},   // 7 service date
    {53, 2},   // 14 disposition of patient
    {55, 2},   // 15 expected source of payment
    {372, 10}, // national provider identifier
};

// Each list: the principal code's place, then the others one after another.
struct ListPlace
{
    int principal;
    int others;
    int width;
    int rows;
};
constexpr ListPlace ListPlaces[] = {
    {57, 64, 7, MIRCalAbstractRecord::DiagnosisRows},
    {232, 239, 7, MIRCalAbstractRecord::ECodeRows},
    {267, 272, 5, MIRCalAbstractRecord::ProcedureRows},
};

} // namespace

MIRCalAbstractRecord::Place MIRCalAbstractRecord::place(Field field)
{
    return FieldPlaces[field];
}

MIRCalAbstractRecord::Place MIRCalAbstractRecord::place(CodeList list, int row)
{
    const ListPlace &l = ListPlaces[list];
    return {row == 0 ? l.principal : l.others + l.width * (row - 1), l.width};
}

int MIRCalAbstractRecord::rowCount(CodeList list)
{
    return ListPlaces[list].rows;
}

MIRCalAbstractRecord::MIRCalAbstractRecord()
    : m_bytes(RecordSize, ' ')
{
    m_bytes[RecordSize - 2] = '\r';
    m_bytes[RecordSize - 1] = '\n';
}

void MIRCalAbstractRecord::put(Place place, const QString &text)
{
    const QByteArray data = ztext::toAnsi(text).left(place.width);
    char *at = m_bytes.data() + place.offset;
    for (int i = 0; i < place.width; ++i)
        at[i] = i < data.size() ? data.at(i) : ' ';
}

QString MIRCalAbstractRecord::take(Place place) const
{
    return ztext::fromAnsi(QByteArrayView(m_bytes).sliced(place.offset, place.width));
}

void MIRCalAbstractRecord::setField(Field field, const QString &text)
{
    put(place(field), text);
}

void MIRCalAbstractRecord::setDate(Field field, const QString &shownDate)
{
    put(place(field), centuryDate(shownDate));
}

void MIRCalAbstractRecord::setCode(CodeList list, int row, const QString &code)
{
    if (row < 0 || row >= rowCount(list))
        return;
    put(place(list, row), code);
}

QString MIRCalAbstractRecord::field(Field field) const
{
    return take(place(field));
}

QString MIRCalAbstractRecord::code(CodeList list, int row) const
{
    return take(place(list, row));
}

QString MIRCalAbstractRecord::centuryDate(const QString &shownDate)
{
    static const QRegularExpression shown(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    if (shownDate.isEmpty())
        return {};
    if (shown.match(shownDate).hasMatch())
        return shownDate.right(4) + shownDate.left(2) + shownDate.mid(3, 2);
    // A date box shows its dates in full; a date kept as the patient's
    // record holds it may lack the leading zeros.
    const QDateTime date = zdb::parseDateText(shownDate);
    if (date.isValid() && date.date() != zdb::dayZero())
        return date.date().toString(QStringLiteral("yyyyMMdd"));
    return shownDate.right(4) + shownDate.left(2) + shownDate.mid(3, 2);
}
