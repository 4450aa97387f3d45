/*
 * Checks the fixed-length binary record of a patient's profile: its byte layout, its text
 * encoding, how it is recognised, written and read back, and what its file is called. The layout
 * is a 512-byte head holding the type text, then slots of 256 bytes, each ending in a zero. Tests
 * put values in through the slot setters, then look at the raw bytes, the decoded texts, or a file
 * that was written and read again. Offsets are often spelled out as numbers, so a change of layout
 * shows up here. Each test builds its own records and folders, so none depends on another having
 * run.
 */
#include "platform/db/Database.h"
#include "shared/profile/ProfileFile.h"
#include "shared/profile/ProfileFileBuilder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KnownPatient.h"
#include "tests/support/TestDataFolder.h"
#include "platform/text/LiteralBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

using zshared::ProfileFile;
using ztest::addCompany;
using ztest::storeKnownPatient;

namespace {
// The golden files are read from the source tree, not from beside the test program, so
// ZENTA_SOURCE_DIR has to be set by whoever starts the test. Without it the path is taken from the
// working directory.
QString goldenPath(const QString &name)
{
    return QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tests/shared/profile/golden/") + name);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers therefore
// compare the size or the full content, which turns a missing file into a failed check.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data is not a test but
// fills the table for the slot of the same name, which then runs once for each row.
class tst_ProfileFile : public QObject
{
    Q_OBJECT

private slots:
    // Ties the whole chain, from database rows through the builder to the bytes on disk, to a
    // stored file. An intended change of the layout or of the builder's output needs the golden
    // file changed with it.
    void knownPatientMatchesGoldenFile()
    {
        ztest::TestDataFolder folder;
        QVERIFY(folder.isValid());
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        storeKnownPatient(db);
        const ProfileFile record = zshared::ProfileFileBuilder::forPatient(db, QStringLiteral("SA000042"));

        // The path is made from the names in the record, not from literals, so the two checks
        // below also prove that the builder filled the name slots.
        const QString path = ProfileFile::filePath(folder.path(), record.slot(ProfileFile::LastNameSlot),
                                                   record.slot(ProfileFile::FirstNameSlot));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Smith_Ann.zta"));
        QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("PDFReport"));
        QString error;
        QVERIFY2(record.write(path, &error), qPrintable(error));

        const QByteArray golden = readAll(goldenPath(QStringLiteral("known_patient.zta")));
        // Catches a golden file that was not found, which would otherwise make the loop below run
        // zero times and pass. The matching check on the written file keeps its at(i) within
        // range.
        QCOMPARE(golden.size(), ProfileFile::RecordSize);
        const QByteArray written = readAll(path);
        QCOMPARE(written.size(), ProfileFile::RecordSize);
        // Reports the position of the first difference, which leads to the field: from byte 512
        // on, the slot is (i - 512) / 256. Byte 7700, for example, is (7700 - 512) / 256 = 28, so
        // slot 28, at offset 20 within it.
        for (int i = 0; i < golden.size(); ++i) {
            if (written.at(i) != golden.at(i))
                QFAIL(qPrintable(QStringLiteral("first difference at byte %1").arg(i)));
        }
    }

    void writtenFileReadsBackFieldForField()
    {
        QTemporaryDir dir;
        ProfileFile record;
        record.setTypeText(ProfileFile::typeTextFull());
        // Every data slot gets a different text, so a slot stored at another one's place is
        // noticed. The two characters beyond ASCII also make the reader settle on the encoding the
        // writer used.
        for (int s = 0; s <= ProfileFile::LastDataSlot; ++s)
            record.setSlot(s, QStringLiteral("value of slot %1 \u00e9\u20ac").arg(s));
        const QString path = dir.filePath(QStringLiteral("round.zta"));
        QVERIFY(record.write(path));

        ProfileFile read;
        QCOMPARE(ProfileFile::readFile(path, &read), ProfileFile::ReadStatus::Ok);
        QCOMPARE(read.typeText(), QByteArray("Zenta Profile   "));
        QCOMPARE(read.kind(), ProfileFile::Kind::Full);
        for (int s = 0; s <= ProfileFile::LastDataSlot; ++s)
            QCOMPARE(read.slot(s), QStringLiteral("value of slot %1 \u00e9\u20ac").arg(s));
        // The slots after the last data slot were never set; they still belong to the record and
        // must come back empty.
        for (int s = ProfileFile::LastDataSlot + 1; s < ProfileFile::SlotCount; ++s)
            QVERIFY(read.slotBytes(s).isEmpty());
        QCOMPARE(read, record);

        // Written again over a longer file: the file is one record long.
        QFile longer(path);
        QVERIFY(longer.open(QIODevice::WriteOnly));
        // 40000 bytes is more than a record, so a write that only overwrote the start would leave
        // a tail of 'x' behind, and a file of the wrong length is not a proper profile.
        longer.write(QByteArray(40000, 'x'));
        longer.close();
        QVERIFY(record.write(path));
        QCOMPARE(QFileInfo(path).size(), qint64(ProfileFile::RecordSize));
    }

    void aWriteThatFailsLeavesTheEarlierFile()
    {
        // The disk fills up in the middle of the record: the file size
        // limit of this process stands in for it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.zta"));
        ProfileFile earlier;
        earlier.setTypeText(ProfileFile::typeTextFull());
        earlier.setSlot(ProfileFile::LastNameSlot, QStringLiteral("Earlier"));
        QVERIFY(earlier.write(path));
        ProfileFile next = earlier;
        next.setSlot(ProfileFile::LastNameSlot, QStringLiteral("Next"));

        QString error;
        bool written = false;
        {
            // 4096 bytes lies past the head and inside the slots, so the write breaks off with
            // part of the record done. The block ends the limit before the checks, which read and
            // compare files under normal conditions.
            const ztest::FileSizeLimit limit(4096);
            written = next.write(path, &error);
        }

        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path), earlier.bytes());
        // Hidden files are listed too, so a temporary file left by the failed write would show
        // even if its name began with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.zta")});
        // A new file is not left as a part of one either.
        const QString fresh = dir.filePath(QStringLiteral("fresh.zta"));
        bool freshWritten = false;
        {
            const ztest::FileSizeLimit limit(4096);
            freshWritten = next.write(fresh);
        }
        QVERIFY(!freshWritten);
        QVERIFY(!QFile::exists(fresh));
    }

    void headAndEmptyBlocksAreZero()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        db.addRow(QStringLiteral("PatientInformation"), {"ID", "LastName", "FirstName"},
                  {"DJ000001", "Doe", "Jane"});
        const QByteArray bytes = zshared::ProfileFileBuilder::forPatient(db, "DJ000001").bytes();
        QCOMPARE(bytes.size(), ProfileFile::RecordSize);
        // The type text is 13 letters and blanks plus 3 padding blanks, so 16 bytes, and the zero
        // is the 17th. bytesOf keeps the zero written inside the literal, where a QByteArray made
        // from a plain char pointer would stop before it.
        QCOMPARE(bytes.left(17), ztext::bytesOf("Zenta Profile   \0"));
        QCOMPARE(bytes.mid(17, 512 - 17), QByteArray(512 - 17, '\0'));
        // No FinancialCompanies row: everything from slot 28 on is zero.
        QCOMPARE(bytes.mid(7680), QByteArray(ProfileFile::RecordSize - 7680, '\0'));
    }

    // A slot holds 255 bytes of text at most, because its last byte is kept for the terminating
    // zero; longer values are cut without an error.
    void valueLengthsAtTheSlotEdge_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        QTest::newRow("254") << 254 << 254;
        QTest::newRow("255 fills the slot up to its terminator") << 255 << 255;
        QTest::newRow("256 is cut to 255") << 256 << 255;
        QTest::newRow("1000 is cut to 255") << 1000 << 255;
    }
    void valueLengthsAtTheSlotEdge()
    {
        QFETCH(int, length);
        QFETCH(int, stored);
        ProfileFile record;
        // The following slot is filled first, so that a value of slot 4 running over its end would
        // damage it and be seen in the last check.
        record.setSlot(5, QStringLiteral("next"));
        record.setSlot(4, QString(length, QLatin1Char('a')));
        QCOMPARE(record.slotBytes(4), QByteArray(stored, 'a'));
        // The last byte of slot 4, 512 + 1024 + 255 = 1791; slot 5 begins at 1792.
        QCOMPARE(record.bytes().at(512 + 256 * 4 + 255), '\0');
        QCOMPARE(record.slot(5), QStringLiteral("next"));
    }

    // An empty value clears its slot, whatever holds it: a view of nothing
    // (no pointer at all), an empty array, the empty text in either encoding.
    void emptyValuesClearTheSlot_data()
    {
        // The rows carry a name instead of the value itself, since the values are of different
        // types (view, byte array, text) and go in through two different setters.
        QTest::addColumn<QString>("kind");
        QTest::newRow("null view") << "null view";
        QTest::newRow("null byte array") << "null array";
        QTest::newRow("empty byte array") << "empty array";
        QTest::newRow("null text, code page") << "null text ansi";
        QTest::newRow("empty text, UTF-8") << "empty text utf8";
    }
    void emptyValuesClearTheSlot()
    {
        QFETCH(QString, kind);
        ProfileFile record;
        // The encoding is chosen before the first text goes in, so that both slots are filled
        // under the same one.
        if (kind.endsWith(QLatin1String("utf8")))
            record.setTextEncoding(ProfileFile::TextEncoding::Utf8);
        record.setSlot(3, QStringLiteral("Jane"));
        record.setSlot(4, QStringLiteral("Doe"));
        if (kind == QLatin1String("null view"))
            record.setSlotBytes(4, QByteArrayView());
        else if (kind == QLatin1String("null array"))
            record.setSlotBytes(4, QByteArray());
        else if (kind == QLatin1String("empty array"))
            record.setSlotBytes(4, QByteArray(""));
        else if (kind == QLatin1String("null text ansi"))
            record.setSlot(4, QString());
        else
            record.setSlot(4, QStringLiteral(""));
        QCOMPARE(record.slotBytes(4), QByteArray());
        // All 256 bytes must be zero, not just the first. A lone zero at the start would already
        // read as empty, yet leave "oe" of the earlier "Doe" in the file.
        QCOMPARE(record.bytes().mid(ProfileFile::HeadSize + ProfileFile::SlotSize * 4, ProfileFile::SlotSize),
                 QByteArray(ProfileFile::SlotSize, '\0'));
        QCOMPARE(record.slot(3), QStringLiteral("Jane"));
    }

    // A record's texts are read as UTF-8 when every one of them is valid
    // UTF-8, else in the 8-bit code page the offices' files were written in;
    // what is put into it afterwards is written the same way, so that its
    // texts never mix the two.
    void textsAreReadInTheRecordsEncoding_data()
    {
        QTest::addColumn<QByteArray>("lastName");  // the bytes of slot 1
        QTest::addColumn<QByteArray>("firstName"); // the bytes of slot 3
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("readLast");
        QTest::addColumn<QString>("readFirst");
        const QString muller = QStringLiteral("M\u00fcller");
        QTest::newRow("UTF-8 umlaut") << QByteArray("M\xc3\xbcller") << QByteArray("Zo\xc3\xab") << true << muller
                                      << QStringLiteral("Zo\u00eb");
        QTest::newRow("code-page umlaut")
            << QByteArray("M\xfcller") << QByteArray("Zo\xeb") << false << muller << QStringLiteral("Zo\u00eb");
        QTest::newRow("UTF-8 beyond the code page") << QByteArray("\xc5\x81uczak") << QByteArray("\xce\xa9mega") << true
                                                    << QStringLiteral("\u0141uczak") << QStringLiteral("\u03a9mega");
        QTest::newRow("Cyrillic in UTF-8")
            << QByteArray("\xd0\x96\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2") << QByteArray("Anna") << true
            << QStringLiteral("\u0416\u0443\u043a\u043e\u0432") << QStringLiteral("Anna");
        // One text that is no UTF-8 makes the whole record 8-bit.
        QTest::newRow("mixed: read in the code page")
            << QByteArray("M\xc3\xbcller") << QByteArray("Zo\xeb") << false << QStringLiteral("M\u00c3\u00bcller")
            << QStringLiteral("Zo\u00eb");
        // Plain ASCII is valid UTF-8, so such a record counts as UTF-8, and the city put in
        // further down keeps its Polish letters.
        QTest::newRow("plain ASCII") << QByteArray("Smith") << QByteArray("Ann") << true << QStringLiteral("Smith")
                                     << QStringLiteral("Ann");
    }
    void textsAreReadInTheRecordsEncoding()
    {
        QFETCH(QByteArray, lastName);
        QFETCH(QByteArray, firstName);
        QFETCH(bool, utf8);
        QFETCH(QString, readLast);
        QFETCH(QString, readFirst);
        ProfileFile written;
        written.setTypeText(ProfileFile::typeTextFull());
        // The bytes go in raw, without conversion, so that the encoding is decided only by
        // fromBytes looking at the finished record.
        written.setSlotBytes(ProfileFile::LastNameSlot, lastName);
        written.setSlotBytes(ProfileFile::FirstNameSlot, firstName);
        const ProfileFile record = ProfileFile::fromBytes(written.bytes());
        QCOMPARE(record.textsAreUtf8(), utf8);
        QCOMPARE(record.textEncoding(), utf8 ? ProfileFile::TextEncoding::Utf8 : ProfileFile::TextEncoding::Ansi);
        QCOMPARE(record.slot(ProfileFile::LastNameSlot), readLast);
        QCOMPARE(record.slot(ProfileFile::FirstNameSlot), readFirst);

        // A text put in is written in the record's encoding and reads back
        // the same; one the code page cannot hold becomes '?' there only.
        ProfileFile changed = record;
        const QString city = QStringLiteral("\u0141\u00f3d\u017a");
        changed.setSlot(5, city);
        QCOMPARE(changed.slot(5), utf8 ? city : QStringLiteral("?\u00f3d?"));
        // The literal is split because a hex escape takes in every hex digit that follows: "\xf3d"
        // would be read as one number, not as the letter 0xf3 followed by 'd'.
        QCOMPARE(changed.slotBytes(5), utf8 ? city.toUtf8()
                                            : QByteArray("?\xf3"
                                                         "d?"));
        // The new text must not change how the older ones are read: a record taken as 8-bit stays
        // 8-bit.
        QCOMPARE(changed.slot(ProfileFile::LastNameSlot), readLast);
        // The encoding is not carried along here but found anew from the bytes, so this shows that
        // the changed record is still recognised as the same kind.
        QCOMPARE(ProfileFile::fromBytes(changed.bytes()).slot(5), changed.slot(5));
    }

    // A UTF-8 text longer than a slot is cut before the character that
    // does not fit whole: the record stays valid UTF-8.
    void utf8TextsAreCutWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        // The sizes are the largest multiple of the letter's length within 255 bytes: 127 * 2 =
        // 254, 85 * 3 = 255 and 63 * 4 = 252. In the last row 254 letters 'a' leave one byte, too
        // little for the two of the final letter, so it is dropped whole.
        QTest::newRow("two-byte letters") << QString(200, QChar(0x00fc)) << 254;
        QTest::newRow("three-byte letters") << QString(100, QChar(0x20ac)) << 255;
        QTest::newRow("four-byte letters") << QString::fromUcs4(std::u32string(100, U'\U0001F600').c_str(), 100) << 252;
        QTest::newRow("a letter across the edge") << QString(254, QLatin1Char('a')) + QChar(0x00fc) << 254;
    }
    void utf8TextsAreCutWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        ProfileFile record;
        record.setTextEncoding(ProfileFile::TextEncoding::Utf8);
        record.setSlot(5, QStringLiteral("next"));
        record.setSlot(4, text);
        QCOMPARE(record.slotBytes(4).size(), stored);
        QVERIFY(record.slotBytes(4).isValidUtf8());
        // The text read back is a true beginning of the original, with no replacement character at
        // the cut.
        QVERIFY(text.startsWith(record.slot(4)));
        QCOMPARE(record.slot(5), QStringLiteral("next"));
    }

    void recognitionAndKind_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("kind");
        QTest::newRow("full") << QByteArray("Zenta Profile   ") << int(ProfileFile::Kind::Full);
        QTest::newRow("full without blanks") << QByteArray("Zenta Profile") << int(ProfileFile::Kind::Full);
        QTest::newRow("web form") << QByteArray("Zenta Profile-webform") << int(ProfileFile::Kind::WebForm);
        QTest::newRow("web form with blanks") << QByteArray("Zenta Profile-webform   ")
                                              << int(ProfileFile::Kind::WebForm);
        // The words may stand after others: such a record is still a profile, only of no known
        // kind. Upper and lower case do matter, as the next row shows.
        QTest::newRow("other words before") << QByteArray("Old Zenta Profile") << int(ProfileFile::Kind::Other);
        QTest::newRow("other case") << QByteArray("ZENTA PROFILE") << int(ProfileFile::Kind::NotAProfile);
        QTest::newRow("empty") << QByteArray() << int(ProfileFile::Kind::NotAProfile);
    }
    void recognitionAndKind()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, kind);
        ProfileFile record;
        record.setTypeText(type);
        QCOMPARE(int(record.kind()), kind);
        QCOMPARE(record.isProfile(), kind != int(ProfileFile::Kind::NotAProfile));
    }

    void properProfileFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("proper");
        ProfileFile good;
        good.setTypeText(ProfileFile::typeTextFull());
        good.setSlot(1, QStringLiteral("Smith"));
        const QByteArray g = good.bytes();
        QTest::newRow("one record") << g << true;
        QTest::newRow("short") << g.left(1000) << false;
        QTest::newRow("one byte short") << g.left(ProfileFile::RecordSize - 1) << false;
        QTest::newRow("long") << g + QByteArray("x") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QByteArray noHeadEnd = g;
        // The 14 bytes repeated 37 times make 518, cut to 512: the head is filled to its last byte
        // with a fitting type text but has no terminating zero.
        noHeadEnd.replace(0, 512, QByteArray("Zenta Profile ").repeated(37).left(512));
        QTest::newRow("type text without end") << noHeadEnd << false;
        QByteArray unterminated = g;
        // Replaces exactly 256 bytes with 256, so the record keeps its length and only the missing
        // zero in slot 7 can cause the refusal.
        unterminated.replace(512 + 256 * 7, 256, QByteArray(256, 'z'));
        QTest::newRow("slot without end") << unterminated << false;
        QByteArray lastSlot = g;
        lastSlot.replace(ProfileFile::RecordSize - 256, 256, QByteArray(256, 'z'));
        QTest::newRow("last slot without end") << lastSlot << false;
        QTest::newRow("text") << QByteArray(ProfileFile::RecordSize, 'a') << false;
    }
    void properProfileFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, proper);
        // A check on the table itself: a row marked proper has to be exactly one record long.
        QCOMPARE(content.size() == ProfileFile::RecordSize || !proper, true);
        QCOMPARE(ProfileFile::isProperProfile(content), proper);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zta"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ProfileFile read;
        // A mark put in beforehand shows whether the reader touched its target. A refused file
        // must leave it as it was; a proper one replaces the whole record, and slot 2 is then
        // empty because the good record never set it.
        read.setSlot(2, QStringLiteral("untouched"));
        const ProfileFile::ReadStatus status = ProfileFile::readFile(path, &read);
        QCOMPARE(status, proper ? ProfileFile::ReadStatus::Ok : ProfileFile::ReadStatus::NotAProperProfile);
        QCOMPARE(read.slot(2), proper ? QString() : QStringLiteral("untouched"));
    }

    void readersStopAtTheFieldEnd()
    {
        // Whatever a record holds, no read leaves its field.
        QByteArray bytes(ProfileFile::RecordSize, 'q');
        const ProfileFile record = ProfileFile::fromBytes(bytes);
        // Without a zero the type text runs to the end of the head, all 512 bytes. A slot, by
        // contrast, gives at most 255 of its 256 bytes even when the last one is not zero.
        QCOMPARE(record.typeText().size(), ProfileFile::HeadSize);
        QVERIFY(!record.isProfile());
        QCOMPARE(record.slotBytes(99), QByteArray(255, 'q'));
        // Slot numbers run from 0 to 99; one outside that range reads as empty instead of reaching
        // past the record.
        QVERIFY(record.slotBytes(100).isEmpty());
        QVERIFY(record.slotBytes(-1).isEmpty());
        // A shorter input leaves the rest of the record zero.
        const ProfileFile shortOne = ProfileFile::fromBytes(ztext::bytesOf("Zenta Profile\0abc"));
        QCOMPARE(shortOne.bytes().size(), ProfileFile::RecordSize);
        QCOMPARE(shortOne.bytes().mid(17), QByteArray(ProfileFile::RecordSize - 17, '\0'));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("name");
        QTest::newRow("names") << "Smith" << "Ann" << "Smith_Ann.zta";
        QTest::newRow("blank kept") << "Van Dyke" << "Ann" << "Van Dyke_Ann.zta";
        QTest::newRow("no last name") << "" << "Ann" << "_Ann.zta";
        QTest::newRow("no names") << "" << "" << "_.zta";
        // The suite's file-name rule: the file stays in the report folder.
        QTest::newRow("slash") << "../../etc" << "Ann" << "___.._etc_Ann.zta";
        QTest::newRow("backslash") << "a\\b" << "Ann" << "a_b_Ann.zta";
        // An invisible character that reverses the display order could make a name look like
        // another one, so it becomes '_' like a path separator.
        QTest::newRow("right-to-left override") << QString(QChar(0x202e)) + "piz" << "Ann" << "_piz_Ann.zta";
    }
    void fileNames()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, name);
        QCOMPARE(ProfileFile::fileName(last, first), name);
        const QString path = ProfileFile::filePath(QStringLiteral("/data"), last, first);
        QCOMPARE(path, name.isEmpty() ? QString() : QStringLiteral("/data/PDFReport/") + name);
        // No name at all cannot be written.
        if (name.isEmpty())
            QVERIFY(!ProfileFile().write(path));
    }

    void longNamesAreShortened_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("path");    // "": none fits
        const QString w240(240, QLatin1Char('W'));
        QTest::newRow("fits") << "/data" << "Smith" << "/data/PDFReport/Smith_Ann.zta";
        // "/data/PDFReport/" takes 16 bytes, 235 letters and ".zta" another 239, together 255. The
        // cut is made before the extension, so ".zta" survives while the first name is lost with
        // the end of the long last name.
        QTest::newRow("long name") << "/data" << w240 << "/data/PDFReport/" + w240.left(235) + ".zta";
        // Here the folder part takes 100 + 11 = 111 bytes, which leaves 144 of the 255: 140
        // letters and the extension.
        QTest::newRow("long name in a deep folder") << "/" + QString(99, QLatin1Char('d')) << w240
                                                    << "/" + QString(99, QLatin1Char('d')) + "/PDFReport/"
                                                           + w240.left(140) + ".zta";
        // The file name alone may take 239 bytes: 117 letters of two bytes and ".zta" make 238,
        // and one more letter would make 240.
        QTest::newRow("accented letters count twice in the file name")
            << "/data" << QString(200, QChar(0x00e9)) << "/data/PDFReport/" + QString(117, QChar(0x00e9)) + ".zta";
        // The whole path counts in bytes, as the block holds it: a Greek
        // letter of the folder takes two.
        QTest::newRow("Greek folder counts in bytes")
            << "/" + QString(99, QChar(0x03A9)) << w240
            << "/" + QString(99, QChar(0x03A9)) + "/PDFReport/" + w240.left(41) + ".zta";
        // A folder that leaves no room for a name in the whole path: the name
        // keeps to the path from the data folder on, which the report program
        // finds from the data folder it runs in.
        QTest::newRow("folder too deep for any name")
            << "/" + QString(250, QLatin1Char('d')) << "Smith"
            << "/" + QString(250, QLatin1Char('d')) + "/PDFReport/Smith_Ann.zta";
        // The folder takes 601 bytes by itself, so only the path from the data folder on is
        // measured: "PDFReport/" with 239 bytes of name is 249. The limit that cuts the name here
        // is the one on the file name.
        QTest::newRow("folder too deep, long name")
            << "/" + QString(300, QChar(0x03A9)) << w240
            << "/" + QString(300, QChar(0x03A9)) + "/PDFReport/" + w240.left(235) + ".zta";
    }
    void longNamesAreShortened()
    {
        QFETCH(QString, folder);
        QFETCH(QString, last);
        QFETCH(QString, path);
        const QString made = ProfileFile::filePath(folder, last, QStringLiteral("Ann"));
        QCOMPARE(made, path);
        if (!made.isEmpty()) {
            const QString fromFolder = QDir(folder).relativeFilePath(made);
            // The full path must fit unless the folder leaves no room for even the shortest name.
            // The 16 is that minimum: 11 bytes for "/PDFReport/", one letter and 4 for ".zta".
            // Only then is it enough that the path from the data folder on fits.
            QVERIFY(made.toUtf8().size() <= ProfileFile::MaxPathLength
                    || (folder.toUtf8().size() + 16 > ProfileFile::MaxPathLength
                        && fromFolder.toUtf8().size() <= ProfileFile::MaxPathLength));
            QVERIFY(QFileInfo(made).fileName().toUtf8().size() <= 255 - 16);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_ProfileFile)
#include "tst_profilefile.moc"
