#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace zshared {

// The patient profile file (".zta"): one patient's demographic columns and
// primary and secondary insurance rows, each value as NUL-terminated 8-bit
// text in a fixed 256-byte slot behind a 512-byte head that holds the type
// text. Offices pass these files between installations and the main program
// and the scheduler write them, so every program reads and writes the record
// through this one class.
//
// The texts are 8-bit, in the code page the offices' files were always
// written in (ztext::toAnsi), and every writer of the suite writes them so.
// A record from outside whose texts are all valid UTF-8 (a web form or a
// program of our time writes names that way) is read as UTF-8 instead, and
// what is put into that record is written as UTF-8 too, so that its texts
// never mix the two.
//
// Layout (26112 bytes): type text at 0 (512 bytes); slot s (0 to 99) at
// 512 + 256 * s. Slots 0 to 27: PatientInformation ID to CellPhone; 28 to 56:
// the primary insurance (FinancialCompanies Type to Insured Employer Phone);
// 57 to 85: the secondary insurance; 86 to 99: always zero.
class ProfileFile
{
public:
    static constexpr int RecordSize = 26112;
    static constexpr int HeadSize = 512;
    static constexpr int SlotSize = 256;
    static constexpr int SlotCount = 100;
    static constexpr int MaxValueBytes = SlotSize - 1;

    // Slots of the patient part (the PatientInformation column of the same
    // position) and the two insurance blocks: FinancialCompanies column c
    // (1 = Type to 29 = Insured Employer Phone) is in slot base + c.
    enum Slot {
        IdSlot = 0,
        LastNameSlot = 1,
        MiSlot = 2,
        FirstNameSlot = 3,
        DateOfBirthSlot = 11,
        SocialSecuritySlot = 12,
        CellPhoneSlot = 27,
        PrimaryBase = 27,
        SecondaryBase = 56,
        LastDataSlot = 85,
    };
    static constexpr int PatientSlots = 28;     // slots 0 to 27
    static constexpr int InsuranceColumns = 29;  // columns Type to Insured Employer Phone

    // What the type text says about the record, trailing blanks removed.
    enum class Kind {
        NotAProfile, // the head does not name a profile
        Full,        // "Zenta Profile": slots 1 to 85 carry data
        WebForm,     // "Zenta Profile-webform": only slots 1 to 27 carry data
        Other,       // names a profile in other words: read as a full record
    };

    // The type text every writer of the suite stores ("Zenta Profile" and
    // three blanks) and the one the web form of the office's site stores.
    static QByteArray typeTextFull() { return QByteArrayLiteral("Zenta Profile   "); }
    static QByteArray typeTextWebForm() { return QByteArrayLiteral("Zenta Profile-webform"); }
    static QByteArray recognitionText() { return QByteArrayLiteral("Zenta Profile"); }

    // The PatientInformation columns of slots 0 to 27, and the 29
    // FinancialCompanies columns of each insurance block, in slot order.
    static const QStringList &patientColumns();
    static const QStringList &insuranceColumns();
    static QString primaryInsuranceType() { return QStringLiteral("Primary Insurance"); }
    static QString secondaryInsuranceType() { return QStringLiteral("Secondary Insurance"); }

    // How the record's texts are read and written.
    enum class TextEncoding {
        Ansi, // the offices' 8-bit code page (ztext::toAnsi)
        Utf8,
    };

    // An all-zero record: empty type text and empty slots, its texts in
    // the 8-bit code page.
    ProfileFile();

    // Reading: the record is zeroed and the first 26112 bytes of data are
    // copied into it; a shorter input leaves the rest zero. Its texts are
    // read as UTF-8 when all of them are valid UTF-8 (textsAreUtf8), else
    // in the 8-bit code page.
    static ProfileFile fromBytes(QByteArrayView data);
    // Whether the type text and every slot's text (each up to its NUL) are
    // valid UTF-8; plain ASCII is.
    bool textsAreUtf8() const;
    TextEncoding textEncoding() const { return m_encoding; }
    // For a reader that judged the texts itself (a text profile judges the
    // whole file): how slot() and setSlot() read and write them from now on.
    // The bytes stay as they are.
    void setTextEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // The 26112 bytes of the record.
    const QByteArray &bytes() const { return m_bytes; }

    // The head's text up to its first NUL (the whole head when it has none).
    QByteArray typeText() const;
    // Replaces the head: the text (at most 511 bytes) and zeros after it.
    void setTypeText(QByteArrayView text);
    // The head holds a terminated type text that contains "Zenta Profile".
    bool isProfile() const;
    Kind kind() const;
    // Every text of the record ends inside its own field: a reader can never
    // run from one field into the next. Files from outside that fail this are
    // not proper profiles.
    bool isWellFormed() const;
    // A proper profile file: exactly one record long, recognised and well
    // formed. Every writer of the suite writes exactly that.
    static bool isProperProfile(QByteArrayView fileContent);

    // A slot's bytes up to its first NUL, never more than 255 bytes.
    QByteArray slotBytes(int slot) const;
    // The same as text, read in the record's encoding (a slot of a UTF-8
    // record that is no valid UTF-8 itself is read in the 8-bit code page).
    QString slot(int slot) const;
    // Zeroes the slot and stores the value with its terminator; a value
    // longer than 255 bytes is cut there so it never reaches the next slot.
    // A value that holds a NUL ends at it, as every reader would read it.
    void setSlotBytes(int slot, QByteArrayView value);
    // The text in the record's encoding; a UTF-8 text is cut before the
    // character that would not fit whole.
    void setSlot(int slot, const QString &value);

    // Writing: puts a file holding the record in the place of path, a file
    // of a folder inside dataFolder (a link there is replaced itself, never
    // written through; the folders between are reached without following a
    // link, zos::replaceFileIn). Returns false with the reason in plain words
    // (zos::fileWriteCause) when it cannot.
    bool write(const QString &dataFolder, const QString &path, QString *error = nullptr) const;
    // The same for a file outside the data folder (one the user chose): its
    // own folder is taken as given.
    bool write(const QString &path, QString *error = nullptr) const;

    // How a file was read by readFile().
    enum class ReadStatus { Ok, CannotOpen, ReadError, NotAProperProfile, NotAFile };
    // Reads a profile file: one record's bytes plus one, to tell a file that
    // is longer. A file that is not a proper profile gives NotAProperProfile
    // and leaves record untouched; something other than a regular file (a
    // FIFO, a device, a folder) gives NotAFile and is never opened.
    // Read only as a file of the data folder (zos::openFolderFile): a link,
    // a second name, a FIFO or a folder there is NotAFile, never opened. Its
    // folder is reached from dataFolder without following a link (where it
    // is given; otherwise its own folder is taken as it is).
    static ReadStatus readFile(const QString &path, ProfileFile *record, const QString &dataFolder = QString());

    // The file name of a patient's profile: last name, '_', first name
    // through the suite's file-name rule (zpdf::safeFileNamePart: a path
    // separator or a control character becomes "_"), then ".zta".
    static QString fileName(const QString &lastName, const QString &firstName);
    // <dataFolder>/PDFReport/<fileName>. A
    // long name is shortened (".zta" kept) so that the file's name leaves
    // room for the temporary name it is written under first and the whole
    // path has at most MaxPathLength bytes (UTF-8): the report program finds
    // the file by its path in a field of that size. Where the data folder's
    // own path leaves no room for a name there, the path from the data
    // folder on ("PDFReport/<fileName>") keeps to that size instead. Empty
    // when not even a shortened name fits.
    static QString filePath(const QString &dataFolder, const QString &lastName,
                            const QString &firstName);
    static constexpr int MaxPathLength = 255;
    // <dataFolder>/PDFReport/<last>_<first>_Profile.pdf, the printed
    // profile beside the record, named by the report file rule
    // (zpdf::reportFilePath). The first blank becomes "-" ("Van Dyke" gives
    // "Van-Dyke_Ann_Profile.pdf"): the report program takes the first blank
    // of a name for the end of the file's name.
    static QString pdfPath(const QString &dataFolder, const QString &lastName, const QString &firstName);
    // The files a patient's profile leaves in the report folder (the record
    // and its printed profile), named as the writers name them from the
    // names a record holds: removed with the patient.
    static QStringList reportFiles(const QString &dataFolder, const QString &lastName, const QString &firstName);

    bool operator==(const ProfileFile &other) const
    {
        return m_bytes == other.m_bytes && m_encoding == other.m_encoding;
    }

private:
    QByteArray m_bytes;
    TextEncoding m_encoding = TextEncoding::Ansi;
};

} // namespace zshared
