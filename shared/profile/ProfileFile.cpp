/*
 * Holds one patient's profile as a single byte array of fixed size and moves it between text
 * values and a file on disk. Reading goes through readFile, which accepts the bytes with
 * isProperProfile and passes them to fromBytes, where the text encoding is settled that slot() and
 * setSlot() then follow. For writing, setTypeText and setSlot fill the array and write hands it
 * whole to zos::replaceFileIn. A new record has an empty head, so without a type text the written
 * file would be refused by readFile. The last functions derive the paths of the record and its
 * printed PDF from the patient's names.
 */
#include "shared/profile/ProfileFile.h"

#include "platform/os/FolderFile.h"
#include "platform/os/ReplaceFile.h"
#include "platform/text/AnsiText.h"
#include "shared/pdf/ReportFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace zshared {

namespace {
// Slot 1 starts at 512 + 256 = 768; slot 99 starts at 25856 and ends at 26112, exactly RecordSize.
// The slot is not checked here, so callers test validSlot first or loop below SlotCount.
constexpr int slotOffset(int slot)
{
    return ProfileFile::HeadSize + ProfileFile::SlotSize * slot;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < ProfileFile::SlotCount;
}

// The text of a field of the record: up to its first NUL, at most limit bytes.
QByteArray fieldText(const QByteArray &bytes, int offset, int width, int limit)
{
    const char *start = bytes.constData() + offset;
    // The search stops at width, so a field without a NUL never runs into the next one. Such a
    // slot has length 256 and is cut to the limit of 255, while the head, whose limit equals its
    // width, comes back with all 512 bytes.
    const void *nul = std::memchr(start, 0, size_t(width));
    const int length = nul ? int(static_cast<const char *>(nul) - start) : width;
    return QByteArray(start, qMin(length, limit));
}
} // namespace

// An entry's index is its slot number: "DateofBirth" is at index 11, which is DateOfBirthSlot.
// Reordering the list would break that match.
const QStringList &ProfileFile::patientColumns()
{
    static const QStringList columns = {
        QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("MI"),
        QStringLiteral("FirstName"), QStringLiteral("HomeAddress"),
        QStringLiteral("HomeAddressCity"), QStringLiteral("HomeAddressState"),
        QStringLiteral("HomeAddressZipCode"), QStringLiteral("HomeAddressZipCodeExtension"),
        QStringLiteral("HomeAddressCountry"), QStringLiteral("HomePhoneNumber"),
        QStringLiteral("DateofBirth"), QStringLiteral("SocialSecurityNumber"),
        QStringLiteral("DriverLicense"), QStringLiteral("Email"), QStringLiteral("Sex"),
        QStringLiteral("MaritalStatus"), QStringLiteral("Age"), QStringLiteral("Occupation"),
        QStringLiteral("Employer"), QStringLiteral("EmployerAddress"),
        QStringLiteral("WorkPhoneNumber"), QStringLiteral("WorkPhoneExtNumber"),
        QStringLiteral("EmergencyContact"), QStringLiteral("ReferralSource"),
        QStringLiteral("Doctor"), QStringLiteral("Pager"), QStringLiteral("CellPhone"),
    };
    return columns;
}

// Index i belongs to slot base + i + 1, since the columns count from 1: "Type" is in slots 28 and
// 57, "Insured Employer Phone" (index 28) in slots 56 and 85.
const QStringList &ProfileFile::insuranceColumns()
{
    static const QStringList columns = {
        QStringLiteral("Type"), QStringLiteral("Company Name"), QStringLiteral("Company Address"),
        QStringLiteral("Company Phone"), QStringLiteral("Company Fax"),
        QStringLiteral("Company Email"), QStringLiteral("Pre-Cert Phone"),
        QStringLiteral("Pre-Cert Fax"), QStringLiteral("Account Rep"),
        QStringLiteral("Insured Name"), QStringLiteral("Insured Address"),
        QStringLiteral("Insured City"), QStringLiteral("Insured State"),
        QStringLiteral("Insured ZipCode"), QStringLiteral("Insured Phone"),
        QStringLiteral("Insured Fax"), QStringLiteral("Insured SSN"), QStringLiteral("Insured DOB"),
        QStringLiteral("Insured Sex"), QStringLiteral("Relationship to Patient"),
        QStringLiteral("Insured Policy#"), QStringLiteral("Insured Group#"),
        QStringLiteral("Insured Plan#"), QStringLiteral("Insured ID#"),
        QStringLiteral("Insurance Plan Name"), QStringLiteral("Another Health Plan"),
        QStringLiteral("Insured Employer"), QStringLiteral("Insured Employer Address"),
        QStringLiteral("Insured Employer Phone"),
    };
    return columns;
}

// The array has RecordSize bytes from the start and no method changes its length, which is why the
// others use offsets into it without checking the size.
ProfileFile::ProfileFile()
    : m_bytes(RecordSize, '\0')
{
}

ProfileFile ProfileFile::fromBytes(QByteArrayView data)
{
    ProfileFile record;
    const qsizetype n = qMin<qsizetype>(data.size(), RecordSize);
    if (n > 0)
        std::memcpy(record.m_bytes.data(), data.data(), size_t(n));
    // Must follow the copy, because it judges the bytes now in the record. Plain ASCII is valid
    // UTF-8, so an ASCII record is marked Utf8, and an accented name set in it later is stored as
    // UTF-8.
    record.m_encoding = record.textsAreUtf8() ? TextEncoding::Utf8 : TextEncoding::Ansi;
    return record;
}

// One invalid text decides for the whole record: a single byte E9 followed by a letter is not
// UTF-8, so all the texts are then read in the code page.
bool ProfileFile::textsAreUtf8() const
{
    if (!typeText().isValidUtf8())
        return false;
    for (int s = 0; s < SlotCount; ++s)
        if (!slotBytes(s).isValidUtf8())
            return false;
    return true;
}

QByteArray ProfileFile::typeText() const
{
    return fieldText(m_bytes, 0, HeadSize, HeadSize);
}

void ProfileFile::setTypeText(QByteArrayView text)
{
    char *head = m_bytes.data();
    std::memset(head, 0, HeadSize);
    // Keeping one byte back leaves the head's last byte zero, the terminator that isProfile and
    // isWellFormed look for. A text of 600 bytes keeps its first 511.
    const qsizetype n = qMin<qsizetype>(text.size(), HeadSize - 1);
    if (n > 0)
        std::memcpy(head, text.data(), size_t(n));
}

bool ProfileFile::isProfile() const
{
    // typeText() also returns text for a head with no NUL, so the terminator has to be tested
    // separately.
    if (!std::memchr(m_bytes.constData(), 0, HeadSize))
        return false;
    return typeText().contains(recognitionText());
}

ProfileFile::Kind ProfileFile::kind() const
{
    if (!isProfile())
        return Kind::NotAProfile;
    // Only trailing blanks are dropped: the stored "Zenta Profile   " then equals the recognition
    // text and gives Full. Words before or after it that match neither type give Other.
    QByteArray type = typeText();
    while (type.endsWith(' '))
        type.chop(1);
    if (type == recognitionText())
        return Kind::Full;
    if (type == typeTextWebForm())
        return Kind::WebForm;
    return Kind::Other;
}

bool ProfileFile::isWellFormed() const
{
    const char *data = m_bytes.constData();
    if (!std::memchr(data, 0, HeadSize))
        return false;
    for (int s = 0; s < SlotCount; ++s) {
        if (!std::memchr(data + slotOffset(s), 0, SlotSize))
            return false;
    }
    return true;
}

bool ProfileFile::isProperProfile(QByteArrayView fileContent)
{
    // The size is tested before fromBytes, which would fill a short input with zeros and cut a
    // long one, hiding the wrong length from the checks below.
    if (fileContent.size() != RecordSize)
        return false;
    const ProfileFile record = fromBytes(fileContent);
    return record.isProfile() && record.isWellFormed();
}

QByteArray ProfileFile::slotBytes(int slot) const
{
    // A slot number out of range reads as empty, which a caller cannot tell from an empty slot.
    if (!validSlot(slot))
        return {};
    return fieldText(m_bytes, slotOffset(slot), SlotSize, MaxValueBytes);
}

QString ProfileFile::slot(int slot) const
{
    const QByteArray bytes = slotBytes(slot);
    // The slot is tested again because setSlotBytes and setTextEncoding accept bytes and encoding
    // without checking that they agree.
    if (m_encoding == TextEncoding::Utf8 && bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return ztext::fromAnsi(bytes);
}

void ProfileFile::setSlotBytes(int slot, QByteArrayView value)
{
    if (!validSlot(slot))
        return;
    char *field = m_bytes.data() + slotOffset(slot);
    // Clearing the whole slot supplies the terminator and removes the old tail: "Ann" over
    // "Joanna" would otherwise leave "na" behind the NUL. The value must not be a view of this
    // same slot, as it is read after this.
    std::memset(field, 0, SlotSize);
    // An empty value (a null view among them, whose data is no pointer at
    // all) leaves the slot empty: the C library's byte functions take no
    // null pointer, whatever the length.
    qsizetype n = qMin<qsizetype>(value.size(), MaxValueBytes);
    if (n <= 0)
        return;
    if (const void *nul = std::memchr(value.data(), 0, size_t(n)))
        n = static_cast<const char *>(nul) - value.data();
    if (n > 0)
        std::memcpy(field, value.data(), size_t(n));
}

void ProfileFile::setSlot(int slot, const QString &value)
{
    if (m_encoding == TextEncoding::Ansi) {
        setSlotBytes(slot, ztext::toAnsi(value));
        return;
    }
    QByteArray bytes = value.toUtf8();
    if (bytes.size() > MaxValueBytes) {
        // Back to the first byte of the character that does not fit.
        qsizetype end = MaxValueBytes;
        // Continuation bytes have the form 10xxxxxx. With 254 ASCII letters and then a two-byte
        // "é", byte 255 is a continuation, so end steps back to 254 and the character is dropped
        // whole. Half a character would make the slot invalid UTF-8, and fromBytes would then read
        // the whole record in the code page.
        while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    setSlotBytes(slot, bytes);
}

bool ProfileFile::write(const QString &dataFolder, const QString &path, QString *error) const
{
    // Written beside the file and renamed over it once whole: a full disk
    // or a crash leaves the earlier file (or none), never a part of one. A
    // link in its place is replaced itself: what it points to is never
    // written.
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("the profile file has no name");
        return false;
    }
    return zos::replaceFileIn(dataFolder, path, m_bytes, error);
}

bool ProfileFile::write(const QString &path, QString *error) const
{
    return write(QFileInfo(path).absolutePath(), path, error);
}

ProfileFile::ReadStatus ProfileFile::readFile(const QString &path, ProfileFile *record, const QString &dataFolder)
{
    // Only a file of the folder is opened: anything else (a FIFO would hold
    // the program for good, a link or a second name would take an outside
    // file's bytes into a patient's record) is told as such, never opened.
    QFile file(path);
    bool notAFile = false;
    if (!zos::openFolderFile(file, dataFolder, &notAFile))
        return notAFile ? ReadStatus::NotAFile : ReadStatus::CannotOpen;
    QByteArray content(RecordSize + 1, '\0');
    qsizetype total = 0;
    // A read may deliver fewer bytes than asked for, so the loop goes on until the end of the file
    // or a full buffer.
    while (total < content.size()) {
        const qint64 got = file.read(content.data() + total, content.size() - total);
        if (got < 0)
            return ReadStatus::ReadError;
        if (got == 0)
            break;
        total += got;
    }
    // Without this the content would keep its full RecordSize + 1 bytes and no file could pass the
    // size test.
    content.truncate(total);
    if (!isProperProfile(content))
        return ReadStatus::NotAProperProfile;
    // The record is assigned only after the checks have passed; a caller that wants just the
    // status may pass null.
    if (record)
        *record = fromBytes(content);
    return ReadStatus::Ok;
}

QString ProfileFile::fileName(const QString &lastName, const QString &firstName)
{
    return zpdf::safeFileNamePart(lastName + QLatin1Char('_') + firstName) + QStringLiteral(".zta");
}

QString ProfileFile::filePath(const QString &dataFolder, const QString &lastName,
                              const QString &firstName)
{
    const QString name = fileName(lastName, firstName);
    if (name.isEmpty())
        return {};
    const QString extension = QStringLiteral(".zta");
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("PDFReport/"));
    QString stem = name.chopped(extension.size());
    // The report program finds the file by the path in the shared block:
    // the whole path where the folder leaves room for a name, else the path
    // from the data folder on (ReportRequestBlock::profilePathFor).
    const qsizetype wholeLead = QFile::encodeName(folder).size();
    // This choice only sets how many bytes count against MaxPathLength; the returned path has the
    // whole folder either way. A folder of up to 250 bytes leaves room for one byte and ".zta"
    // within 255; from 251 on, only the 10 bytes of "PDFReport/" count.
    const qsizetype lead = wholeLead + 1 + extension.size() <= MaxPathLength ? wholeLead
                                                                             : qsizetype(sizeof("PDFReport/") - 1);
    // Lengths are measured in encoded bytes, not characters, since an accented letter can take
    // more than one byte.
    const auto fits = [&] {
        const qsizetype nameBytes = QFile::encodeName(stem + extension).size();
        return nameBytes <= zpdf::MaxFileNameBytes - zpdf::TemporaryNameRoom && lead + nameBytes <= MaxPathLength;
    };
    while (!fits()) {
        if (stem.size() <= 1)
            return {};
        stem.chop(1);
        // Cutting the low half of a surrogate pair leaves the high half, which is no character
        // alone, so it goes too. The size test above ensures that back() has a character to look
        // at.
        if (stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return folder + stem + extension;
}

QString ProfileFile::pdfPath(const QString &dataFolder, const QString &lastName, const QString &firstName)
{
    QString namePart = lastName + QLatin1Char('_') + firstName;
    // The search runs over the joined name, so a blank in the first name counts when the last name
    // has none: "Lee" and "Mary Ann" become "Lee_Mary-Ann".
    const qsizetype blank = namePart.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        namePart[blank] = QLatin1Char('-');
    return zpdf::reportFilePath(dataFolder, namePart, QStringLiteral("_Profile.pdf"));
}

QStringList ProfileFile::reportFiles(const QString &dataFolder, const QString &lastName, const QString &firstName)
{
    // Passing the names through a new record gives them the form a reader gets back: converted to
    // the code page and cut at 255 bytes. A longer last name therefore leads to the paths made
    // from its stored part. Whether the files exist is not checked.
    ProfileFile record;
    record.setSlot(LastNameSlot, lastName);
    record.setSlot(FirstNameSlot, firstName);
    const QString last = record.slot(LastNameSlot);
    const QString first = record.slot(FirstNameSlot);
    return {filePath(dataFolder, last, first), pdfPath(dataFolder, last, first)};
}

} // namespace zshared
