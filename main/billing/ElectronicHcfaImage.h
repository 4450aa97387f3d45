#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct HcfaClaim;

// The electronic claim image: a plain 8-bit text file (code page 1252,
// lines ended by CR LF) that lays a claim out as the HCFA 1500 form prints
// it, each box's text at a fixed column of a fixed line and check marks as
// the letter x, for the office to upload to a billing site. The files go
// to the folder "ElectronicForms" of the data folder.
//
// Layout. The carrier block: 42 blanks, the company's name, TAB, CR LF;
// then each line of the carrier address the same way; then CR LF pairs up
// to 7 lines (at least one). Then 28 form lines. A form line starts as 100
// blanks; each field is inserted at its column in order, moving what stands
// from that column on to the right (so a field longer than the room to the
// next one carries that one inside it); trailing blanks are removed and a
// TAB ends the line, followed by its CR LF pairs (the last line has none).
// See the .cpp for the columns of each line.
class ElectronicHcfaImage
{
public:
    static constexpr int LineWidth = 100;
    static constexpr int CarrierIndent = 42;

    // The file's bytes for a claim written at writtenAt (line 11 carries
    // that date, whatever box 12 says).
    static QByteArray build(const HcfaClaim &claim, const QDateTime &writtenAt);

    // <data folder>/ElectronicForms/<patient>_<mm-dd-yy-HHMM>_HCFAImage.txt;
    // a claim written twice within one minute replaces the earlier file. The
    // patient's part is the identifier as the patient's files name it
    // (zshared::electronicClaimFile), so the file stays in its folder and
    // goes with the patient.
    static QString filePath(const QString &dataFolder, const QString &patientId, const QDateTime &writtenAt);

    // Writes the bytes in one piece, making the folder when it is missing.
    // The file appears only when it is complete: a failure leaves no file
    // (and an earlier file of that name as it was). A link in the place of
    // the file or its folder is replaced, what it points to never written.
    // The folder's folder is the data folder. False with the reason in
    // plain words (zos::fileWriteCause).
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // An amount as the image writes it, from the text its money field or
    // cell shows ("$1,234.50" gives "1234.50", "-$10.00" gives "-10.00");
    // empty for a text that is no amount.
    static QByteArray amount(const QString &shown);
    // A service date shortened to two year digits ("01/15/2007" gives
    // "01/15/07"): two characters out from four before the end.
    static QString shortDate(const QString &shown);
};
