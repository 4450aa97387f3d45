/*
 * Writes the mail-merge folder (names file, data source description, starting letters) and the
 * profile text. The parts are tied together by names: the letters' fields name a table and its
 * columns, the description offers that table from the names file, and each letter holds the
 * address of the description. The documents are built as XML text in memory, and writeNewFile then
 * puts them in place. The folder has to be made first, and the address of the description has to
 * be known before a letter can be built.
 */
#include "setup/InstallationFiles.h"
#include "setup/StoredZipWriter.h"

#include "shared/profile/MailMergeNamesFile.h"

#include <QDir>
#include <QFile>
#include <QUrl>

using zshared::MailMergeNamesFile;

namespace zsetup {

namespace {

// Used both to write the description and to build the address in the letters, so the two cannot
// drift apart.
const QString DataSourceFile = QStringLiteral("zenta_names.odb");
// The table is the names file without its extension. The same word stands as plain text in the
// table filter of dataSourceDescription and has to be changed together with this one, or the
// fields name a table the data source does not offer.
const QString TableName = QStringLiteral("zenta_names");

// The data source: the names file of the folder the description lies in
// ("../" from inside the package), TAB-separated, the first line naming the
// columns, in the offices' 8-bit code page.
QByteArray dataSourceDescription()
{
    // The tab is written as &#x09; because an XML reader turns a bare tab inside an attribute into
    // a blank. The empty db:string means that no quote character encloses the values. The
    // extension txt is given twice, on the file-based database and as the Extension setting, and
    // both have to fit the names file. The include filter lists a single table, so another text
    // file in the folder is not offered as one.
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content"
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:db=\"urn:oasis:names:tc:opendocument:xmlns:database:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">"
        "<office:body><office:database><db:data-source>"
        "<db:connection-data><db:database-description>"
        "<db:file-based-database xlink:href=\"../\" db:media-type=\"text/csv\" db:extension=\"txt\"/>"
        "</db:database-description><db:login db:is-password-required=\"false\"/></db:connection-data>"
        "<db:driver-settings db:system-driver-settings=\"\" db:base-dn=\"\" db:parameter-name-substitution=\"false\">"
        "<db:delimiter db:field=\"&#x09;\" db:string=\"\" db:decimal=\".\" db:thousand=\",\"/>"
        "<db:font-charset db:encoding=\"windows-1252\"/></db:driver-settings>"
        "<db:application-connection-settings db:is-table-name-length-limited=\"false\""
        " db:append-table-alias-name=\"false\">"
        "<db:table-filter><db:table-include-filter><db:table-filter-pattern>zenta_names</db:table-filter-pattern>"
        "</db:table-include-filter></db:table-filter>"
        "<db:data-source-settings><db:data-source-setting db:data-source-setting-is-list=\"false\""
        " db:data-source-setting-name=\"Extension\" db:data-source-setting-type=\"string\">"
        "<db:data-source-setting-value>txt</db:data-source-setting-value></db:data-source-setting>"
        "</db:data-source-settings></db:application-connection-settings>"
        "</db:data-source></office:database></office:body></office:document-content>\n";
    // The media type of the root entry "/" has to be the same as the content of the mimetype entry
    // below. A further file added to the package needs its own line here.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.3\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.base\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";
    StoredZipWriter zip;
    // The package format wants mimetype as the first entry, so that a reader can tell the kind of
    // document from the first bytes of the file.
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.base");
    zip.add(QStringLiteral("content.xml"), content);
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest);
    return zip.archive();
}

// The text of one starting letter, as plain words without markup. It holds only pointers, so what
// they point to has to outlive it; the string literals in letters() do.
struct Letter
{
    // Read as Latin-1 when the path is built, while the title and the paragraphs are read as
    // UTF-8.
    const char *fileName;
    const char *title;
    // Each entry becomes a paragraph of its own, in this order, between the greeting and
    // "Sincerely,".
    QList<const char *> paragraphs;
};

// The office's starting letters. Each addresses the patient of the names
// file; the office adds its own letterhead and words.
const QList<Letter> &letters()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // good. Words in square brackets are plain text for the office to replace, not merge fields.
    // Literals without a comma between them join into one paragraph: the reminder has two
    // paragraphs made from four literals, and a lost comma would run them together.
    static const QList<Letter> all = {
        {"Zenta_Letter.fodt", "Letter to a patient",
         {"Thank you for choosing our office. [Write your letter here.]"}},
        {"Zenta_Appointment_Reminder.fodt", "Appointment reminder",
         {"This is a friendly reminder of your upcoming appointment with our office on "
          "[date] at [time].",
          "Please bring your insurance card, a photo identification and a list of the medications "
          "you take. If you cannot keep this appointment, please call us at least 24 hours ahead "
          "so that we can offer the time to another patient."}},
        {"Zenta_Surgery_Information.fodt", "Information before your surgery",
         {"Your surgery is scheduled for [date] at [time]. Please arrive one hour early to complete "
          "your registration.",
          "Follow the instructions your surgeon gave you about eating, drinking and your medications "
          "before the surgery, and arrange for an adult to drive you home afterwards.",
          "Please call our office with any questions."}},
    };
    return all;
}

// Turns &, <, > and the double quote into entities that XML knows too, so the result fits into
// element text. Text that is markup already must not pass through here, or its tags would show as
// words.
QString escaped(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

// One merge field. Fields that a patient leaves empty hold a single blank,
// which the word processor's text import may read as the number 0: the
// data styles show that as nothing (and a ZIP code with its leading zeros).
QString field(const QString &dataSourceUrl, const QString &column, const char *dataStyle = "ZentaText")
{
    // The column goes in twice, as the attribute that is looked up and as the words shown until
    // the merge: "First Name" shows as <First Name>. All four values are filled in by a single arg
    // call, so a percent sequence in the address, such as %25 for a percent sign in a folder's
    // name, is not taken for a place marker.
    return QStringLiteral("<text:database-display text:table-name=\"%1\" text:table-type=\"table\""
                          " text:column-name=\"%2\" style:data-style-name=\"%3\">"
                          "<form:connection-resource xlink:href=\"%4\"/>&lt;%2&gt;</text:database-display>")
        .arg(TableName, column, QLatin1String(dataStyle), dataSourceUrl.toHtmlEscaped());
}

// Builds the visible paragraphs first and then sets them into a complete single-file document with
// its styles. The column names used here have to match the header line of the names file letter
// for letter, since the fields find their values by them.
QByteArray letterDocument(const Letter &letter, const QString &dataSourceUrl)
{
    // Spares each call the address, which is the same for all fields of a letter.
    const auto f = [&](const char *column, const char *style = "ZentaText") {
        return field(dataSourceUrl, QLatin1String(column), style);
    };
    // Collects finished markup: results of f go in as they are, while the letter's own words go
    // through escaped first.
    QString body;
    body += QStringLiteral("<text:p text:style-name=\"ZentaTitle\">%1</text:p>\n").arg(escaped(letter.title));
    // The date element holds no stored value, so the word processor fills in the current date.
    body += QStringLiteral("<text:p text:style-name=\"ZentaDate\"><text:date style:data-style-name=\"ZentaLongDate\"/>"
                           "</text:p>\n");
    body += QStringLiteral("<text:p>%1 %2 %3</text:p>\n").arg(f("First Name"), f("Middle Name"), f("Last Name"));
    body += QStringLiteral("<text:p>%1</text:p>\n").arg(f("Address"));
    // The ZIP code takes the style with at least five digits: 2139, read as a number, shows as
    // 02139.
    body += QStringLiteral("<text:p>%1, %2 %3</text:p>\n").arg(f("City"), f("State"), f("Zip", "ZentaZip"));
    body += QStringLiteral("<text:p text:style-name=\"ZentaReference\">Patient ID: %1</text:p>\n").arg(f("ID"));
    body += QStringLiteral("<text:p text:style-name=\"ZentaBody\">Dear %1 %2,</text:p>\n")
                .arg(f("First Name"), f("Last Name"));
    for (const char *paragraph : letter.paragraphs)
        body += QStringLiteral("<text:p text:style-name=\"ZentaBody\">%1</text:p>\n").arg(escaped(paragraph));
    body += QStringLiteral("<text:p text:style-name=\"ZentaBody\">Sincerely,</text:p>\n"
                           "<text:p/><text:p/>\n<text:p>[Doctor's name]</text:p>\n");

    // The style names in the body are defined here, so renaming one means changing both places.
    // ZentaText and ZentaZip hand a value of 0 to ZentaNothing, whose text is empty; other numbers
    // show without decimals, 4711 as 4711. The Standard master page ties the text to the page
    // layout: 8.5 inches wide less two margins of 1 inch leaves lines of 6.5 inches. The title is
    // used here for the document's properties and a second time inside the body as the heading.
    const QString document = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
        " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:meta><dc:title>%1</dc:title></office:meta>\n"
        "<office:font-face-decls><style:font-face style:name=\"Liberation Serif\""
        " svg:font-family=\"'Liberation Serif'\" style:font-family-generic=\"roman\"/></office:font-face-decls>\n"
        "<office:styles>\n"
        "<style:default-style style:family=\"paragraph\"><style:text-properties style:font-name=\"Liberation Serif\""
        " fo:font-size=\"12pt\" fo:language=\"en\" fo:country=\"US\"/></style:default-style>\n"
        "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>\n"
        "<style:style style:name=\"ZentaTitle\" style:family=\"paragraph\"><style:paragraph-properties"
        " fo:margin-bottom=\"0.3in\"/><style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\""
        " fo:color=\"#0c4256\"/></style:style>\n"
        "<style:style style:name=\"ZentaDate\" style:family=\"paragraph\"><style:paragraph-properties"
        " fo:margin-bottom=\"0.3in\"/></style:style>\n"
        "<style:style style:name=\"ZentaReference\" style:family=\"paragraph\"><style:paragraph-properties"
        " fo:margin-top=\"0.2in\"/><style:text-properties fo:font-size=\"10pt\"/></style:style>\n"
        "<style:style style:name=\"ZentaBody\" style:family=\"paragraph\"><style:paragraph-properties"
        " fo:margin-top=\"0.15in\" fo:text-align=\"justify\"/></style:style>\n"
        "</office:styles>\n"
        "<office:automatic-styles>\n"
        "<style:page-layout style:name=\"ZentaLetterPage\"><style:page-layout-properties fo:page-width=\"8.5in\""
        " fo:page-height=\"11in\" fo:margin-top=\"1in\" fo:margin-bottom=\"1in\" fo:margin-left=\"1in\""
        " fo:margin-right=\"1in\"/></style:page-layout>\n"
        "<number:number-style style:name=\"ZentaNothing\"><number:text/></number:number-style>\n"
        "<number:number-style style:name=\"ZentaText\"><number:number number:decimal-places=\"0\""
        " number:min-integer-digits=\"1\"/><style:map style:condition=\"value()=0\""
        " style:apply-style-name=\"ZentaNothing\"/></number:number-style>\n"
        "<number:number-style style:name=\"ZentaZip\"><number:number number:decimal-places=\"0\""
        " number:min-integer-digits=\"5\"/><style:map style:condition=\"value()=0\""
        " style:apply-style-name=\"ZentaNothing\"/></number:number-style>\n"
        "<number:date-style style:name=\"ZentaLongDate\"><number:month number:style=\"long\""
        " number:textual=\"true\"/><number:text> </number:text><number:day/><number:text>, </number:text>"
        "<number:year number:style=\"long\"/></number:date-style>\n"
        "</office:automatic-styles>\n"
        "<office:master-styles><style:master-page style:name=\"Standard\""
        " style:page-layout-name=\"ZentaLetterPage\"/></office:master-styles>\n"
        "<office:body><office:text>\n%2</office:text></office:body>\n"
        "</office:document>\n")
                                 .arg(escaped(letter.title), body);
    // Has to stay UTF-8, which the XML declaration at the top of the document promises.
    return document.toUtf8();
}

} // namespace

// Can be run again: files already there stay, and missing ones are added. An exception from one
// file ends the run, so those after it are not written until the next one.
void installMailMergeDocuments(const QString &folder)
{
    makeInstallFolder(folder, QLatin1String(MailMergeNamesFile::FolderName));
    const QDir documents(QDir(folder).filePath(QLatin1String(MailMergeNamesFile::FolderName)));
    // The programs only ever replace the content of the names file: it is
    // made here, with its header line.
    writeNewFile(documents.filePath(QLatin1String(MailMergeNamesFile::FileName)), MailMergeNamesFile::headerLine());
    writeNewFile(documents.filePath(DataSourceFile), dataSourceDescription());
    // The letters hold the full address of the description, not one relative to themselves: a
    // letter written earlier keeps the address of the folder as it was then. A relative folder is
    // resolved against the current directory.
    const QString dataSourceUrl = QUrl::fromLocalFile(documents.absoluteFilePath(DataSourceFile)).toString();
    for (const Letter &letter : letters())
        writeNewFile(documents.filePath(QLatin1String(letter.fileName)), letterDocument(letter, dataSourceUrl));
}

// The text goes straight into the data folder, so no folder is made for it here.
void installProfileText(const QString &folder)
{
    // The first three literals join into one long line; the text has just two lines, each ended by
    // a carriage return and a line feed.
    writeNewFile(QDir(folder).filePath(QStringLiteral("ProfileText.txt")),
                 "I authorize the release of any medical information necessary to process my insurance "
                 "claims and assign the benefits of my insurance to the office. I understand that I am "
                 "responsible for any amount my insurance does not pay.\r\n"
                 "The information on this profile is correct to the best of my knowledge.\r\n");
}

} // namespace zsetup
