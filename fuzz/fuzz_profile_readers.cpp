// Feeds arbitrary bytes to both readers of patient profiles: the profile
// file record (".zta") and the text or e-mail profile. Profile files come
// from other offices and from the web, so no input may make a reader leave
// its buffers, and what a reader accepts must keep the record's rules.

#include "main/shell/TextProfile.h"
#include "shared/profile/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using zshared::ProfileFile;

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRecord(const ProfileFile &record)
{
    require(record.bytes().size() == ProfileFile::RecordSize);
    require(record.typeText().size() <= ProfileFile::HeadSize);
    for (int s = 0; s < ProfileFile::SlotCount; ++s) {
        const QByteArray bytes = record.slotBytes(s);
        require(bytes.size() <= ProfileFile::MaxValueBytes);
        require(!bytes.contains('\0'));
        // A text reads back as the bytes it came from: one character a byte
        // in the 8-bit code page, the same bytes again as UTF-8.
        const QString text = record.slot(s);
        if (record.textEncoding() == ProfileFile::TextEncoding::Utf8 && bytes.isValidUtf8())
            require(text.toUtf8() == bytes);
        else
            require(text.size() == bytes.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));

    // The profile file reader.
    const ProfileFile record = ProfileFile::fromBytes(input);
    checkRecord(record);
    require((record.textEncoding() == ProfileFile::TextEncoding::Utf8) == record.textsAreUtf8());
    const ProfileFile::Kind kind = record.kind();
    require((kind == ProfileFile::Kind::NotAProfile) == !record.isProfile());
    const bool proper = ProfileFile::isProperProfile(input);
    require(!proper || (size == size_t(ProfileFile::RecordSize) && record.isWellFormed()));
    if (proper) {
        // A proper record survives being written back slot by slot.
        ProfileFile copy;
        copy.setTypeText(record.typeText());
        for (int s = 0; s < ProfileFile::SlotCount; ++s)
            copy.setSlotBytes(s, record.slotBytes(s));
        for (int s = 0; s < ProfileFile::SlotCount; ++s)
            require(copy.slotBytes(s) == record.slotBytes(s));
        require(copy.kind() == kind);
        // And as texts, in the encoding the record was read in.
        ProfileFile texts;
        texts.setTextEncoding(record.textEncoding());
        for (int s = 0; s < ProfileFile::SlotCount; ++s)
            texts.setSlot(s, record.slot(s));
        for (int s = 0; s < ProfileFile::SlotCount; ++s)
            require(texts.slotBytes(s) == record.slotBytes(s));
    }

    // The text profile reader, with a fixed day so runs repeat.
    const TextProfile::Result text = TextProfile::parse(input, QDate(2025, 6, 1));
    checkRecord(text.record);
    require(text.record.typeText().isEmpty());
    require((text.record.textEncoding() == ProfileFile::TextEncoding::Utf8)
            == QUtf8StringView(input.data(), input.size()).isValidUtf8());
    if (text.ok)
        require(text.record.slotBytes(ProfileFile::LastNameSlot).size() <= TextProfile::MaxValueLength);

    // The date-of-birth rule on its own, on the first bytes.
    const TextProfile::DateOfBirth dob =
        TextProfile::normaliseDateOfBirth(input.first(qMin<qsizetype>(input.size(), 64)), QDate(2025, 6, 1));
    require(dob.text.size() == 10);
    require(dob.text.at(2) == '/' && dob.text.at(5) == '/');
    if (dob.valid)
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
            require(IsDigitChar(dob.text.at(i)));
    return 0;
}
