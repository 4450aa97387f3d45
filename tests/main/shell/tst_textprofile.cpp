/*
 * Checks how a web-form mail is turned into a numbered-slot record, and how its date of birth is
 * put into month/day/year form. The tests build a whole mail text, change one detail of it, parse
 * it with a fixed date as today, and look at the result flag and the slots. Table-driven tests
 * come in pairs: the function ending in _data fills the rows, and its partner runs once per row
 * and fetches the columns by name. The date and digit helpers are also called directly, so their
 * edge cases need no mail around them.
 */
#include "main/shell/TextProfile.h"
#include "tests/support/TestRunner.h"
#include "platform/text/LiteralBytes.h"

#include <QTest>

using zshared::ProfileFile;

namespace {
// Fixed so that the two-digit-year results don't change with the clock: with 2025 as the current
// year, 25 gives 2025 and 26 gives 1926.
const QDate Today(2025, 6, 1);

// One key and its value. Both are plain C strings, so a value ends at its first NUL, and the
// buffer behind a pointer must outlive the call to profileText, which copies the bytes.
struct Line
{
    const char *key;
    const char *value;
};

// A web-form text with every key in order, lines ended as given.
QByteArray profileText(const QByteArray &eol = "\r\n", const QList<Line> &replace = {})
{
    // The order matters, as the parser rejects a text whose keys are swapped. Tests that edit the
    // finished text also search for these exact values, so changing one here can turn such an edit
    // into a no-op.
    QList<Line> lines = {
        {"LastName", "Smith"}, {"MI", "J"}, {"FirstName", "Ann"}, {"HomeAddress", "12 Oak Street"},
        {"HomeAddressCity", "Springfield"}, {"HomeAddressState", "IL"},
        {"HomeAddressZipCode", "62704"}, {"HomePhoneNumber", "(217) 555-0134"},
        {"DateofBirth", "7/4/65"}, {"Email", "ann@example.com"}, {"Sex", "Female"}, {"Age", "60"},
        {"CellPhone", "(217) 555-0177"},
    };
    // Replaces values only and keeps the order of the keys. A key that isn't in the list is
    // ignored without warning, so a misspelt one leaves the standard text in place.
    for (const Line &r : replace)
        for (Line &l : lines)
            if (qstrcmp(l.key, r.key) == 0)
                l.value = r.value;
    // Mail headers and a blank line come before the keys, and a signature after them, so each
    // parse also has to pass over lines that hold no key.
    QByteArray text = "From: webform@example.com" + eol + "Subject: New patient" + eol + eol;
    for (const Line &l : lines)
        text += QByteArray(l.key) + ": " + l.value + eol;
    return text + "-- " + eol + "Sent from the office web site" + eol;
}
} // namespace

class tst_TextProfile : public QObject
{
    Q_OBJECT

private slots:
    void wholeProfileFillsItsSlots()
    {
        const TextProfile::Result r = TextProfile::parse(profileText(), Today);
        QVERIFY(r.ok);
        QVERIFY(!r.dateOfBirthInvalid);
        const ProfileFile &p = r.record;
        QVERIFY(p.typeText().isEmpty());
        const QMap<int, QString> expected = {
            {1, "Smith"}, {2, "J"}, {3, "Ann"}, {4, "12 Oak Street"}, {5, "Springfield"}, {6, "IL"},
            {7, "62704"}, {10, "(217) 555-0134"}, {11, "07/04/1965"}, {14, "ann@example.com"},
            {15, "Female"}, {17, "60"}, {27, "(217) 555-0177"},
        };
        // Goes through all slots, not just the filled ones: for a number missing from the map,
        // value() returns an empty string, so a value landing in the wrong slot fails here too.
        for (int s = 0; s < ProfileFile::SlotCount; ++s)
            QCOMPARE(p.slot(s), expected.value(s));
    }

    void textsThatAreOrAreNotProfiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("value");

        QTest::newRow("CR LF lines") << profileText() << true << 1 << "Smith";
        // Looks at slot 27, the last key, so all the lines before it must have been split
        // correctly on the carriage return alone.
        QTest::newRow("CR-only lines") << profileText("\r") << true << 27 << "(217) 555-0177";
        QTest::newRow("LF-only lines") << profileText("\n") << false << 0 << "";
        // Blanks and tabs go at both ends, while the blank between the two names stays.
        QTest::newRow("blanks around the value are dropped")
            << profileText("\r\n", {{"FirstName", "   Ann Marie \t "}}) << true << 3 << "Ann Marie";
        QTest::newRow("empty value") << profileText("\r\n", {{"MI", ""}}) << true << 2 << "";
        // Only the first colon separates key from value; the second one belongs to the value.
        QTest::newRow("colon in the value") << profileText("\r\n", {{"Age", "60: sixty"}}) << true << 17
                                            << "60: sixty";

        // MI is looked for at the start of a line, not inside SMITH.
        QTest::newRow("key letters inside a value")
            << profileText("\r\n", {{"LastName", "SMITH"}}) << true << 2 << "J";
        QByteArray inValue = profileText();
        inValue.replace("Subject: New patient", "Subject: LastName: Mallory, FirstName: Eve");
        QTest::newRow("whole key inside a value") << inValue << true << 1 << "Smith";
        QByteArray indented = profileText();
        indented.replace("\r\nLastName", "\r\n   LastName");
        QTest::newRow("blanks before the key") << indented << true << 1 << "Smith";

        QByteArray outOfOrder = profileText();
        outOfOrder.replace("MI: J\r\nFirstName: Ann\r\n", "FirstName: Ann\r\nMI: J\r\n");
        QTest::newRow("keys out of order") << outOfOrder << false << 0 << "";
        QByteArray missing = profileText();
        missing.replace("Sex: Female\r\n", "");
        QTest::newRow("key missing") << missing << false << 0 << "";
        // With its own line gone, HomeAddress is still the beginning of HomeAddressCity,
        // HomeAddressState and HomeAddressZipCode. None of these may stand in for it.
        QByteArray noCity = profileText();
        noCity.replace("HomeAddress: 12 Oak Street\r\n", "");
        QTest::newRow("key only as the start of a longer key") << noCity << false << 0 << "";
        QByteArray noColon = profileText();
        noColon.replace("Email: ", "Email ");
        QTest::newRow("line without colon") << noColon << false << 0 << "";
        QByteArray lastUnended = profileText();
        // The last key line is 25 characters long, so keeping 24 stops inside the phone number and
        // leaves neither a carriage return nor the signature behind it.
        lastUnended.truncate(lastUnended.indexOf("CellPhone") + 24);
        QTest::newRow("last line without carriage return") << lastUnended << false << 0 << "";
        QByteArray withNul = profileText();
        // bytesOf keeps the bytes after the NUL; a plain literal would be cut there and the text
        // would just read "Spring".
        withNul.replace("Springfield", ztext::bytesOf("Spring\0field"));
        QTest::newRow("NUL in a key line") << withNul << false << 0 << "";
        QTest::newRow("empty file") << QByteArray() << false << 0 << "";

        // The two sides of the length limit: 255 characters are kept whole, and one more rejects
        // the text instead of shortening the value.
        const QByteArray v255(255, 'v');
        const QByteArray v256(256, 'v');
        QTest::newRow("value of 255") << profileText("\r\n", {{"HomeAddress", v255.constData()}}) << true
                                      << 4 << QString::fromLatin1(v255);
        QTest::newRow("value of 256") << profileText("\r\n", {{"HomeAddress", v256.constData()}}) << false
                                      << 0 << "";
        // Key, ": ", 240 blanks and 240 letters: the value fits, the line does not.
        const QByteArray wide = QByteArray(240, ' ') + QByteArray(240, 'w') + QByteArray(30, ' ');
        QTest::newRow("line over 499") << profileText("\r\n", {{"HomeAddress", wide.constData()}}) << false
                                       << 0 << "";
        // The key and ": " take 13 characters, and 220 + 255 + 10 bring the line to 498, or 499
        // with its carriage return. The value without its blanks is exactly 255 long, so both
        // limits are met at once.
        const QByteArray fits = QByteArray(220, ' ') + QByteArray(255, 'w') + QByteArray(10, ' ');
        QTest::newRow("line of 499") << profileText("\r\n", {{"HomeAddress", fits.constData()}}) << true
                                     << 4 << QString(255, QLatin1Char('w'));
    }
    void textsThatAreOrAreNotProfiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(int, slot);
        QFETCH(QString, value);
        const TextProfile::Result r = TextProfile::parse(text, Today);
        QCOMPARE(r.ok, ok);
        // Rejected rows carry 0 and an empty string only to fill the columns; these are not
        // compared.
        if (ok)
            QCOMPARE(r.record.slot(slot), value);
    }

    // A text that is valid UTF-8 throughout is read as UTF-8; any other as
    // 8-bit text in the offices' code page. The whole file decides, so a
    // letter elsewhere in the mail settles how the names are read.
    void namesInEitherEncoding_data()
    {
        QTest::addColumn<QByteArray>("lastName");
        QTest::addColumn<QByteArray>("elsewhere"); // a line of the mail before the keys
        QTest::addColumn<QString>("read");
        const QString muller = QStringLiteral("M\u00fcller");
        QTest::newRow("UTF-8") << QByteArray("M\xc3\xbcller") << QByteArray() << muller;
        QTest::newRow("Latin-1") << QByteArray("M\xfcller") << QByteArray() << muller;
        // The literal is split because "e" is a hex digit and would otherwise be taken into the
        // \x9a escape. The bytes 8A and 9A are letters in code page 1252 but control characters in
        // Latin-1, so this row tells the two apart.
        QTest::newRow("code page 1252 letters") << QByteArray("\x8a\x9a"
                                                              "er")
                                                << QByteArray() << QStringLiteral("\u0160\u0161er");
        QTest::newRow("UTF-8 beyond the code page")
            << QByteArray("\xc5\x81uczak \xce\xa9mega \xd0\x96\xd1\x83\xd0\xba") << QByteArray()
            << QStringLiteral("\u0141uczak \u03a9mega \u0416\u0443\u043a");
        // FC can't occur in UTF-8, so the whole mail is read as 8-bit text and the bytes C3 BC of
        // the name become two letters instead of one.
        QTest::newRow("UTF-8 name, an 8-bit letter elsewhere")
            << QByteArray("M\xc3\xbcller") << QByteArray("Gr\xfc\xdf Gott") << QStringLiteral("M\u00c3\u00bcller");
        QTest::newRow("UTF-8 name, a UTF-8 letter elsewhere")
            << QByteArray("M\xc3\xbcller") << QByteArray("Gr\xc3\xbc\xc3\x9f Gott") << muller;
    }
    void namesInEitherEncoding()
    {
        QFETCH(QByteArray, lastName);
        QFETCH(QByteArray, elsewhere);
        QFETCH(QString, read);
        QByteArray text = profileText("\r\n", {{"LastName", lastName.constData()}});
        text.replace("Subject: New patient", "Subject: " + elsewhere);
        const TextProfile::Result r = TextProfile::parse(text, Today);
        QVERIFY(r.ok);
        QCOMPARE(r.record.slot(ProfileFile::LastNameSlot), read);
        QCOMPARE(r.record.slot(ProfileFile::FirstNameSlot), QStringLiteral("Ann"));
        // A value typed into the record afterwards keeps to its encoding.
        ProfileFile record = r.record;
        // Matters most for the row with letters beyond the code page: they survive here only if
        // the record goes on storing text as Unicode after the parse.
        record.setSlot(5, read);
        QCOMPARE(record.slot(5), read);
    }

    void badDateOfBirthIsMarkedAndTheRestRead()
    {
        // A one-digit year spoils the date but not the profile: month and day are kept, the year
        // becomes four blanks, and the later phone number is still read.
        const TextProfile::Result r = TextProfile::parse(profileText("\r\n", {{"DateofBirth", "7/4/6"}}), Today);
        QVERIFY(r.ok);
        QVERIFY(r.dateOfBirthInvalid);
        QCOMPARE(r.record.slot(11), QStringLiteral("07/04/    "));
        QCOMPARE(r.record.slot(27), QStringLiteral("(217) 555-0177"));
    }

    void datesOfBirth_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("7/4/65") << QByteArray("7/4/65") << Today << QByteArray("07/04/1965") << true;
        QTest::newRow("12-25-1980") << QByteArray("12-25-1980") << Today << QByteArray("12/25/1980") << true;
        QTest::newRow("3.9.05") << QByteArray("3.9.05") << Today << QByteArray("03/09/2005") << true;
        QTest::newRow("1/2/2007") << QByteArray("1/2/2007") << Today << QByteArray("01/02/2007") << true;
        QTest::newRow("07/04/1965") << QByteArray("07/04/1965") << Today << QByteArray("07/04/1965") << true;
        QTest::newRow("7/4/6") << QByteArray("7/4/6") << Today << QByteArray("07/04/    ") << false;

        // Two-digit years: this century up to this year, the last after it.
        QTest::newRow("10 is 2010") << QByteArray("1/1/10") << Today << QByteArray("01/01/2010") << true;
        QTest::newRow("this year") << QByteArray("1/1/25") << Today << QByteArray("01/01/2025") << true;
        QTest::newRow("next year is last century") << QByteArray("1/1/26") << Today
                                                   << QByteArray("01/01/1926") << true;
        QTest::newRow("00") << QByteArray("1/1/00") << Today << QByteArray("01/01/2000") << true;
        QTest::newRow("99") << QByteArray("1/1/99") << Today << QByteArray("01/01/1999") << true;
        // The same 30 would give 1930 with the usual date of 2025, so this row shows that the
        // limit comes from the date passed in.
        QTest::newRow("pivot moves with the year") << QByteArray("1/1/30") << QDate(2031, 1, 1)
                                                   << QByteArray("01/01/2030") << true;
        QTest::newRow("two digits then text") << QByteArray("1/2/65 approx") << Today
                                              << QByteArray("01/02/1965") << true;

        QTest::newRow("empty") << QByteArray() << Today << QByteArray("  /  /    ") << false;
        QTest::newRow("no digit first") << QByteArray("x/4/65") << Today << QByteArray("  /  /    ") << false;
        // Two digits are taken as the month, and the third stands where a separator is due.
        // Reading stops there, and the parts not reached stay blank in the ten-character layout.
        QTest::newRow("three-digit month") << QByteArray("123/4/65") << Today << QByteArray("12/  /    ")
                                           << false;
        QTest::newRow("no day") << QByteArray("7//65") << Today << QByteArray("07/  /    ") << false;
        QTest::newRow("three-digit day") << QByteArray("7/123/65") << Today << QByteArray("07/12/    ")
                                         << false;
        QTest::newRow("letter in the year") << QByteArray("7/4/x5") << Today << QByteArray("07/04/    ")
                                            << false;
        QTest::newRow("three-digit year") << QByteArray("1/2/200") << Today << QByteArray("01/02/    ")
                                          << false;
        // The year has four characters but only two digits, and it isn't cut down to 20 and read
        // as 2020. Compare "65 approx", where a blank follows the two digits.
        QTest::newRow("letters in a long year") << QByteArray("1/2/20ab") << Today
                                                << QByteArray("01/02/    ") << false;
        QTest::newRow("no year") << QByteArray("7/4") << Today << QByteArray("07/04/    ") << false;
        // Digits in their places but no day of the calendar.
        QTest::newRow("February 30") << QByteArray("02/30/2026") << Today << QByteArray("02/30/2026") << false;
        QTest::newRow("thirteenth month") << QByteArray("13/01/2026") << Today << QByteArray("13/01/2026") << false;
    }
    void datesOfBirth()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDate, today);
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const TextProfile::DateOfBirth dob = TextProfile::normaliseDateOfBirth(value, today);
        QCOMPARE(dob.text, text);
        QCOMPARE(dob.valid, valid);
    }

    void digitCharsLookAtTheLowByteOnly_data()
    {
        QTest::addColumn<int>("c");
        QTest::addColumn<bool>("digit");
        QTest::newRow("0") << int('0') << true;
        QTest::newRow("9") << int('9') << true;
        // The slash and the colon are the direct neighbours of 0 and 9 in ASCII, so these rows
        // catch a range that is one too wide.
        QTest::newRow("/") << int('/') << false;
        QTest::newRow(":") << int(':') << false;
        // The value is 0x1235, whose low byte 0x35 is the character 5.
        QTest::newRow("high bits ignored") << (0x1200 | '5') << true;
        // Where char is signed this is a negative int, but its low byte is still B5. Masking with
        // seven bits instead of eight would turn it into 0x35 and wrongly make it a digit.
        QTest::newRow("negative char") << int(char(0xB5)) << false;
    }
    void digitCharsLookAtTheLowByteOnly()
    {
        QFETCH(int, c);
        QFETCH(bool, digit);
        QCOMPARE(IsDigitChar(c), digit);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file; without it the class's meta-object code would be missing at link time.
ZENTA_TEST_CLASS(tst_TextProfile)
#include "tst_textprofile.moc"
