#pragma once

#include <QByteArray>
#include <QString>

// One ambulatory-surgery abstract as the state's MIRCal file takes it: a
// line of exactly 384 bytes of 8-bit text, fixed-width fields left-aligned
// and filled with blanks (a longer text is cut to the field's width, a field
// without text is all blanks), ending in CR LF. Offices send these files to
// the state, so the layout is the state's and is written byte for byte.
//
// Layout (positions from 0):
//     0  6  A  facility identifier          53  2  14 disposition of patient
//     6 12  B  abstract record number        55  2  15 expected source of payment
//    18  9  6  social security number        57  7  principal diagnosis
//    27  5  5  zip code                      64  7  other diagnoses 1-24 (7 each)
//    32  8  1  date of birth, CCYYMMDD      232  7  principal E-code
//    40  1  2  sex                          239  7  other E-codes 1-4 (7 each)
//    41  2  3  race                         267  5  principal procedure
//    43  2  4  ethnicity                    272  5  other procedures 1-20 (5 each)
//    45  8  7  service date, CCYYMMDD       372 10  national provider identifier
//                                           382  2  CR LF
class MIRCalAbstractRecord
{
public:
    static constexpr int RecordSize = 384;

    // The single fields, in the order of the layout.
    enum Field {
        FacilityId,
        AbstractRecordNumber,
        SocialSecurityNumber,
        ZipCode,
        DateOfBirth,
        Sex,
        Race,
        Ethnicity,
        ServiceDate,
        Disposition,
        PaymentSource,
        NationalProviderId,
        FieldCount
    };

    // The code lists: rows 0 (principal) to count - 1, each a slot of width bytes.
    enum CodeList { Diagnoses, ECodes, Procedures };
    static constexpr int DiagnosisRows = 25;
    static constexpr int ECodeRows = 5;
    static constexpr int ProcedureRows = 21;

    struct Place
    {
        int offset;
        int width;
    };
    static Place place(Field field);
    static Place place(CodeList list, int row);
    static int rowCount(CodeList list);

    // 384 blanks with CR LF at the end: every field empty.
    MIRCalAbstractRecord();

    // The text of a field: cut to its width, filled with blanks. Characters
    // the 8-bit code page lacks become '?'.
    void setField(Field field, const QString &text);
    // A date field from a date as a date box shows it ("MM/DD/YYYY"); see
    // centuryDate.
    void setDate(Field field, const QString &shownDate);
    // A code of a list's row; rows outside the list are ignored.
    void setCode(CodeList list, int row, const QString &code);

    // A field or code slot as written, blanks included.
    QString field(Field field) const;
    QString code(CodeList list, int row) const;

    const QByteArray &bytes() const { return m_bytes; }

    // CCYYMMDD of a date shown "MM/DD/YYYY": its last four characters, its
    // first two, then its fourth and fifth ("01/05/2007" gives "20070105").
    // A date written otherwise ("1/5/2007", "2007-01-05") gives the same
    // digits of the date it names; an empty text gives an empty one.
    static QString centuryDate(const QString &shownDate);

private:
    void put(Place place, const QString &text);
    QString take(Place place) const;

    QByteArray m_bytes;
};
