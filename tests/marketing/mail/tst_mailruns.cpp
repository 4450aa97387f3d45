#include "marketing/mail/MailRecipients.h"
#include "marketing/mail/MailRuns.h"
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ProcedureReport.h"
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/PatientTrackingReport.h"

#include "shared/patients/RemovedPatients.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "tests/marketing/MarketingData.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>

using zshared::MailMergeNamesFile;
using ztest::MarketingData;

namespace {

// A generated office for the selection rules: every patient row as it was
// written (NULL as an invalid QVariant), the invoices, and the texts the
// category box may hold.
struct GeneratedOffice
{
    // Patient rows by MailPatient's fields; LastName is "P<row>", which
    // tells the row in a selection.
    QList<QVariantList> patients;
    struct Invoice
    {
        QVariant id, procedure, date;
    };
    QList<Invoice> invoices;
    QStringList categories; // typed into the category box: values in other cases and blanks, "all categories"
    QStringList procedures;
};

QVariant pick(QRandomGenerator &random, const QVariantList &pool)
{
    return pool.at(int(random.bounded(quint32(pool.size()))));
}

// Values of the category columns: one value in several letter cases and
// blanks, letters whose case folds beyond ASCII, a private-use sign and a
// letter beyond the sixteen-bit plane (whose order by code unit and by
// code point differ), an empty text and NULL.
const QVariantList &categoryValues()
{
    static const QVariantList values{QStringLiteral("Boston"),
                                     QStringLiteral("boston"),
                                     QStringLiteral(" Boston"),
                                     QStringLiteral("BOSTON "),
                                     QStringLiteral("Austin"),
                                     QStringLiteral("austin"),
                                     QStringLiteral("B_oston"),
                                     QStringLiteral("Bo"),
                                     QString::fromUtf8("Ürümqi"),
                                     QString::fromUtf8("ÜRÜMQI"),
                                     QString::fromUtf8("ürümqi "),
                                     QString(QChar(0xE000)) + QStringLiteral("ville"),
                                     QString::fromUtf8("\U0001D538ville"),
                                     QString::fromUtf8("\U0001D538VILLE"),
                                     QString::fromUtf8("Straße"),
                                     QStringLiteral("STRASSE"),
                                     QString(""),
                                     QVariant()};
    return values;
}

GeneratedOffice generateOffice(MarketingData &data, quint32 seed)
{
    QRandomGenerator random(seed);
    GeneratedOffice office;
    // Identifiers: most of their own, some shared by two patients, some in
    // another letter case, some empty or NULL.
    QVariantList ids;
    for (int i = 0; i < 70; ++i)
        ids << QStringLiteral("ID%1").arg(i, 3, 10, QLatin1Char('0'));
    const QVariantList emails{QStringLiteral("a@x.org"), QStringLiteral("@x.org"), QStringLiteral("nobody"),
                              QString(""), QVariant()};
    constexpr int Patients = 90;
    for (int row = 0; row < Patients; ++row) {
        QVariant id = row < 70 ? ids.at(row) : pick(random, ids);
        const quint32 odd = random.bounded(20u);
        if (odd == 0)
            id = QVariant();
        else if (odd == 1)
            id = QString("");
        else if (odd == 2)
            id = id.toString().toLower();
        QVariantList values(MailPatient::FieldCount);
        values[MailPatient::Id] = id;
        values[MailPatient::LastName] = QStringLiteral("P%1").arg(row);
        values[MailPatient::FirstName] = QStringLiteral("F%1").arg(row);
        for (int f : {int(MailPatient::City), int(MailPatient::State), int(MailPatient::ZipCode),
                      int(MailPatient::ReferralSource)})
            values[f] = pick(random, categoryValues());
        values[MailPatient::Email] = pick(random, emails);
        QVariantMap row_;
        for (int f = 0; f < MailPatient::FieldCount; ++f)
            if (values.at(f).isValid())
                row_.insert(MailPatient::columnNames().at(f), values.at(f));
        data.add(QStringLiteral("PatientInformation"), row_);
        office.patients << values;
    }
    // Invoices: of patients in any letter case, of nobody, without a
    // patient; procedures in letter-case and blank variants.
    const QVariantList procedures{QStringLiteral("Knee"),
                                  QStringLiteral("knee"),
                                  QStringLiteral(" knee"),
                                  QStringLiteral("KNEE "),
                                  QStringLiteral("Hip"),
                                  QString::fromUtf8("Épaule"),
                                  QString(""),
                                  QVariant()};
    const QVariantList dates{QStringLiteral("2024-03-05"), QStringLiteral("2024-03-31"), QStringLiteral("2024-04-01"),
                             QVariant()};
    for (int i = 0; i < 80; ++i) {
        QVariant id = pick(random, ids);
        const quint32 odd = random.bounded(10u);
        if (odd == 0)
            id = QStringLiteral("ZZ999");
        else if (odd == 1)
            id = QVariant();
        else if (odd == 2)
            id = QString("");
        else if (odd == 3)
            id = id.toString().toLower();
        GeneratedOffice::Invoice invoice{id, pick(random, procedures), pick(random, dates)};
        QVariantMap row;
        if (invoice.id.isValid())
            row.insert(QStringLiteral("ID"), invoice.id);
        if (invoice.procedure.isValid())
            row.insert(QStringLiteral("Service1 Procedure"), invoice.procedure);
        if (invoice.date.isValid())
            row.insert(QStringLiteral("Service1 Date"), invoice.date);
        row.insert(QStringLiteral("Invoice Number"), QStringLiteral("INV%1").arg(i));
        data.add(QStringLiteral("ChargesHistory"), row);
        office.invoices << invoice;
    }
    // The procedure report's list (identifier in column 0, procedure in 4).
    data.procedureList.setColumnCount(5);
    for (int i = 0; i < 30; ++i) {
        const GeneratedOffice::Invoice &invoice = office.invoices.at(int(random.bounded(80u)));
        data.procedureList.addRow({invoice.id, QVariant(), QVariant(), QVariant(), invoice.procedure});
    }
    // The report: identifiers in both reports' columns, the total row somewhere.
    data.report.setColumnCount(PatientTrackingReport::ColumnCount);
    for (int r = 0; r < 40; ++r) {
        QVariant id = pick(random, ids);
        if (random.bounded(8u) == 0)
            id = QStringLiteral("ZZ999");
        else if (random.bounded(8u) == 0)
            id = id.toString().toLower();
        QVariantList cells(PatientTrackingReport::ColumnCount);
        cells[patientIdColumn(ReportPatientTracking)] = id;
        cells[patientIdColumn(ReportCashAging)] = id;
        data.report.addRow(cells);
    }
    data.report.setRowHeading(int(random.bounded(40u)), zmarketing::TotalRowHeader);
    // What the boxes may hold.
    for (const QVariant &value : categoryValues())
        if (value.isValid() && !value.toString().trimmed().isEmpty())
            office.categories << value.toString() << (QStringLiteral("  ") + value.toString().toUpper());
    office.categories << QStringLiteral("All Categories") << QStringLiteral("ALL CATEGORIES")
                      << QStringLiteral("Chicago");
    for (const QVariant &value : procedures)
        if (value.isValid() && !value.toString().isEmpty())
            office.procedures << value.toString();
    office.procedures << QStringLiteral("All Categories") << QStringLiteral("Elbow");
    return office;
}

// The rules as the selections have always worked them out, over every
// patient row in table order: the rows each selection takes, in its order.
class SelectionRules
{
public:
    SelectionRules(const GeneratedOffice &office, const zui::DataTable &report, const zui::DataTable &procedureList)
        : m_office(office)
        , m_report(report)
        , m_procedureList(procedureList)
    {
        for (int r = 0; r < office.patients.size(); ++r) {
            const QVariant id = office.patients.at(r).at(MailPatient::Id);
            if (id.isValid() && !id.toString().isEmpty())
                m_byId[id.toString().toLower()] << r;
        }
    }

    QList<int> select(MailRecipients::Purpose purpose, int type, const QString &category) const
    {
        using P = MailRecipients::Purpose;
        const bool email = purpose == P::Email;
        QList<int> out;
        if (isCategoryReport(type)) {
            const QString chosen = CategoryReport::groupKey(category);
            const int field = type == ReportZipCode ? MailPatient::ZipCode
                              : type == ReportCity  ? MailPatient::City
                              : type == ReportState ? MailPatient::State
                                                    : MailPatient::ReferralSource;
            QList<int> order(m_office.patients.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const QVariant va = m_office.patients.at(a).at(field), vb = m_office.patients.at(b).at(field);
                if (va.isValid() != vb.isValid())
                    return !va.isValid();
                return va.toString().compare(vb.toString(), Qt::CaseInsensitive) < 0;
            });
            for (int r : order) {
                const QVariant value = m_office.patients.at(r).at(field);
                if (!value.isValid())
                    continue;
                if (chosen == QLatin1String("all categories") ? !email || !value.toString().isEmpty()
                                                              : CategoryReport::groupKey(value.toString()) == chosen)
                    out << r;
            }
        } else if (type == ReportProcedures) {
            QString chosen = category.toLower();
            if (purpose == P::Letters || purpose == P::NamesFile)
                chosen = chosen.trimmed();
            const bool all = chosen == QLatin1String("all categories");
            if (purpose == P::NamesFile && !all) {
                for (int r = 0; r < m_procedureList.rowCount(); ++r) {
                    const QVariant procedure = m_procedureList.value(r, 4);
                    const QVariant id = m_procedureList.value(r, 0);
                    if (zmarketing::isBlank(id) || !procedure.isValid() || procedure.isNull()
                        || procedure.toString().trimmed().toLower() != chosen)
                        continue;
                    out << first(id.toString());
                }
                out.removeAll(-1);
                return out;
            }
            for (const GeneratedOffice::Invoice &invoice : m_office.invoices) {
                const QString procedure = invoice.procedure.toString();
                const bool idMissing = !invoice.id.isValid() || (email && invoice.id.toString().isEmpty());
                bool taken = invoice.procedure.isValid() && !(email && procedure.isEmpty()) && !idMissing;
                if (taken && !all)
                    taken = (purpose == P::Letters ? procedure.toLower().trimmed() : procedure.toLower()) == chosen;
                if (taken && purpose == P::NamesFile)
                    taken = zmarketing::dateInRange(zmarketing::storedDate(invoice.date), QDate(2024, 3, 1),
                                                    QDate(2024, 3, 31));
                if (taken)
                    out << first(invoice.id.toString());
            }
            out.removeAll(-1);
        } else {
            const int column = patientIdColumn(type);
            const bool everyMatch = purpose == P::Letters || purpose == P::Labels;
            for (int r = 0; r < m_report.rowCount(); ++r) {
                if (zmarketing::isTotalRow(m_report, r))
                    continue;
                const QString id = m_report.text(r, column);
                const QList<int> rows = id.isEmpty() ? QList<int>() : m_byId.value(id.toLower());
                out << (everyMatch ? rows : rows.mid(0, 1));
            }
        }
        return out;
    }

private:
    int first(const QString &id) const
    {
        const QList<int> rows = id.isEmpty() ? QList<int>() : m_byId.value(id.toLower());
        return rows.isEmpty() ? -1 : rows.first();
    }

    const GeneratedOffice &m_office;
    const zui::DataTable &m_report;
    const zui::DataTable &m_procedureList;
    QHash<QString, QList<int>> m_byId;
};

} // namespace

// The mail dialog's runs without the dialog: which patients each way
// selects, and the letters, labels and mail-merge file written for them.
class tst_MailRuns : public QObject
{
    Q_OBJECT

    static MailRecipients::Request request(MarketingData &data, int type, const QString &category = QString())
    {
        MailRecipients::Request r;
        r.dataFolder = data.path();
        r.reportType = type;
        r.category = category;
        r.report = &data.report;
        r.procedureList = &data.procedureList;
        r.startDate = QDate(2024, 3, 1);
        r.endDate = QDate(2024, 3, 31);
        r.progress = &data.progress;
        return r;
    }

    static QStringList lastNames(const MailRecipients &recipients)
    {
        QStringList names;
        for (const MailPatient &p : recipients.patients())
            names << p.text(MailPatient::LastName);
        return names;
    }

    // Cities of four patients: two Boston spellings apart in the sort, one
    // with a leading blank, and one Austin.
    static void cities(MarketingData &data)
    {
        data.addPatient("AA000001", "Able", "Ann", {{"HomeAddressCity", "Boston"}, {"Email", "ann@example.org"}});
        data.addPatient("BB000002", "Baker", "Bob", {{"HomeAddressCity", "Austin"}, {"Email", "@example.org"}});
        data.addPatient("CC000003", "Cole", "Cid", {{"HomeAddressCity", "BOSTON"}, {"Email", "cid@example.org"}});
        data.addPatient("DD000004", "Dean", "Dot", {{"HomeAddressCity", " boston"}, {"Email", "dot@example.org"}});
        data.addPatient("EE000005", "Eady", "Eve", {{"HomeAddressCity", ""}});
    }

    // An office of 120,000 patients, each with a long address: held at once
    // they take some 45 MB, more than the limit below leaves; the city of
    // Boston's 20 take little. Made once for every row of the test.
    static MarketingData &largeOffice()
    {
        static MarketingData *data = [] {
            auto *made = new MarketingData;
            made->mainDb().exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
                "INSERT INTO PatientInformation (ID, LastName, FirstName, HomeAddress, HomeAddressCity, "
                "HomeAddressCountry, Email) "
                "SELECT printf('LP%06d', i), 'Lake' || i, 'Pat', printf('%d Elm Street', i), "
                "CASE WHEN i % 6000 = 0 THEN 'Boston' ELSE 'Austin' END, substr(hex(zeroblob(150)), 1, 300), "
                "printf('pat%d@example.org', i) FROM n"));
            QDir(made->path()).mkpath(QStringLiteral("PDFReport"));
            ztest::writeContent(made->filePath(QStringLiteral("ZentaDocuments/zenta_names.txt")), QByteArray());
            return made;
        }();
        return *data;
    }

    // A mail dialog's run of that kind (letters, labels, names, email) for a
    // category of the report by city: whether it made its file or list.
    static bool mailRun(const QString &kind, const MailRecipients::Request &r)
    {
        if (kind == QLatin1String("letters"))
            return !MailRuns::printLetters(r, QStringLiteral("We moved."), QDate(2024, 6, 15)).isEmpty();
        if (kind == QLatin1String("labels"))
            return !MailRuns::printLabels(r).isEmpty();
        if (kind == QLatin1String("names"))
            return MailRuns::writeNamesFile(r);
        try {
            return MailRuns::emailList(r).has_value();
        } catch (const std::exception &) {
            return false;
        }
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

private slots:
    void usableAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "ann@example.org" << true;
        QTest::newRow("one letter first") << "a@" << true;
        QTest::newRow("starts with @") << "@example.org" << false;
        QTest::newRow("no @") << "ann.example.org" << false;
        QTest::newRow("empty") << "" << false;
    }
    void usableAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, usable);
        QCOMPARE(MailRecipients::isUsableAddress(address), usable);
    }

    void byCategory_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("expected");
        const int email = int(MailRecipients::Purpose::Email);
        const int letters = int(MailRecipients::Purpose::Letters);
        QTest::newRow("e-mail: the report's group, case and blanks ignored")
            << email << "boston" << QStringList{"Dean", "Able", "Cole"};
        QTest::newRow("letters: blanks around ignored") << letters << " Boston " << QStringList{"Dean", "Able", "Cole"};
        QTest::newRow("e-mail: all categories leaves out an empty city")
            << email << "ALL CATEGORIES" << QStringList{"Dean", "Baker", "Able", "Cole"};
        QTest::newRow("letters: all categories takes an empty city")
            << letters << "All Categories" << QStringList{"Eady", "Dean", "Baker", "Able", "Cole"};
        QTest::newRow("no such city") << letters << "Chicago" << QStringList();
    }
    void byCategory()
    {
        QFETCH(int, purpose);
        QFETCH(QString, category);
        QFETCH(QStringList, expected);
        MarketingData data;
        cities(data);
        MailRecipients recipients;
        QCOMPARE(recipients.select(MailRecipients::Purpose(purpose), request(data, ReportCity, category)),
                 MailRecipients::Outcome::Selected);
        QCOMPARE(lastNames(recipients), expected);
    }

    void emptyCategoryBox()
    {
        MarketingData data;
        cities(data);
        ztest::ScriptedMessages messages;
        MailRecipients recipients;
        QCOMPARE(recipients.select(MailRecipients::Purpose::Email, request(data, ReportCity)),
                 MailRecipients::Outcome::NoCategory);
        QCOMPARE(recipients.select(MailRecipients::Purpose::Labels, request(data, ReportProcedures)),
                 MailRecipients::Outcome::NoCategory);
        QCOMPARE(messages.texts(),
                 (QStringList{"Please select a category first.", "Please select a Procedure Category first."}));
    }

    void emailAddresses()
    {
        MarketingData data;
        cities(data);
        const auto list = MailRuns::emailList(request(data, ReportCity, "all categories"));
        QVERIFY(list);
        QCOMPARE(list->addresses, (QStringList{"dot@example.org", "ann@example.org", "cid@example.org"}));
        QVERIFY(list->badAddress);
    }

    void byProcedure_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("letters: twice for two invoices, trimmed")
            << int(MailRecipients::Purpose::Letters) << "knee" << QStringList{"Able", "Able", "Cole"};
        QTest::newRow("labels: a leading blank counts")
            << int(MailRecipients::Purpose::Labels) << "knee" << QStringList{"Able", "Able"};
        QTest::newRow("e-mail: all with a procedure")
            << int(MailRecipients::Purpose::Email) << "All Categories" << QStringList{"Able", "Able", "Cole", "Baker"};
    }
    void byProcedure()
    {
        QFETCH(int, purpose);
        QFETCH(QString, category);
        QFETCH(QStringList, expected);
        MarketingData data;
        cities(data);
        const auto invoice = [&](const QVariant &id, const QVariant &procedure) {
            data.add("ChargesHistory", {{"ID", id}, {"Service1 Procedure", procedure}, {"Service1 Date", "2024-03-05"}});
        };
        invoice("AA000001", "Knee");
        invoice("aa000001", "KNEE");
        invoice("CC000003", " knee");
        invoice("ZZ999999", "Knee");          // no such patient
        invoice(QVariant(), "Knee");          // no patient at all
        invoice("BB000002", "Hip");
        invoice("DD000004", QVariant());
        MailRecipients recipients;
        QCOMPARE(recipients.select(MailRecipients::Purpose(purpose), request(data, ReportProcedures, category)),
                 MailRecipients::Outcome::Selected);
        QCOMPARE(lastNames(recipients), expected);
    }

    // Every way and purpose over generated offices (fixed seeds, and the
    // seed of ZENTA_MAILRUNS_SEED besides): the patients each selection
    // takes, in its order, as the rules give them over every patient row
    // read. The patients are read once and only those a selection can take
    // are kept; what is taken and its order are the rules' all the same.
    void selectionsFollowTheRules_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
        if (qEnvironmentVariableIsSet("ZENTA_MAILRUNS_SEED"))
            QTest::newRow("seed of ZENTA_MAILRUNS_SEED")
                << quint32(qEnvironmentVariableIntValue("ZENTA_MAILRUNS_SEED"));
    }
    void selectionsFollowTheRules()
    {
        QFETCH(quint32, seed);
        MarketingData data;
        const GeneratedOffice office = generateOffice(data, seed);
        const SelectionRules rules(office, data.report, data.procedureList);
        using P = MailRecipients::Purpose;
        int selections = 0;
        for (const P purpose : {P::Email, P::Letters, P::Labels, P::NamesFile}) {
            QList<std::pair<int, QString>> asked;
            for (int type : {int(ReportZipCode), int(ReportCity), int(ReportState), int(ReportReferral)})
                for (const QString &category : office.categories)
                    asked << std::make_pair(type, category);
            for (const QString &procedure : office.procedures)
                asked << std::make_pair(int(ReportProcedures), procedure);
            asked << std::make_pair(int(ReportPatientTracking), QString())
                  << std::make_pair(int(ReportCashAging), QString());
            for (const auto &[type, category] : asked) {
                MailRecipients recipients;
                QCOMPARE(recipients.select(purpose, request(data, type, category)), MailRecipients::Outcome::Selected);
                QStringList expected;
                for (int r : rules.select(purpose, type, category))
                    expected << office.patients.at(r).at(MailPatient::LastName).toString();
                const QStringList got = lastNames(recipients);
                if (got != expected)
                    qWarning("seed %u, purpose %d, report type %d, category \"%s\"", seed, int(purpose), type,
                             qPrintable(category));
                QCOMPARE(got, expected);
                // Each patient's fields as stored, NULL told apart from empty.
                for (const MailPatient &p : recipients.patients()) {
                    const QVariantList &values = office.patients.at(p.text(MailPatient::LastName).mid(1).toInt());
                    for (int f = 0; f < MailPatient::FieldCount; ++f) {
                        QCOMPARE(p.isNull(f), !values.at(f).isValid());
                        QCOMPARE(p.text(f), values.at(f).toString());
                    }
                }
                ++selections;
            }
        }
        QVERIFY(selections > 100);
    }

    void fromReportSkipsOnlyTheTotalRow_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("whole report") << 0 << QStringList{"Able", "Cole", "Dean"};
        // A build cut short has no total row: its last row is a patient.
        QTest::newRow("build cut short") << 3 + 6 + 3 + 3 << QStringList{"Able", "Cole"};
    }
    void fromReportSkipsOnlyTheTotalRow()
    {
        QFETCH(int, cancelAt);
        QFETCH(QStringList, expected);
        MarketingData data;
        cities(data);
        for (const char *id : {"AA000001", "CC000003", "DD000004"})
            data.add("ChargesHistory", {{"ID", id}, {"Invoice Number", QString(id) + "-INV1"},
                                        {"Service1 Date", "2024-03-05"}, {"Service1 Doctor", "Lee"},
                                        {"SubTotal", "50"}, {"Due Date", "2024-03-05"}});
        data.progress = SilentProgress(cancelAt);
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        CashAgingReport::BuildCashAgingReport(context);
        QCOMPARE(data.report.rowCount(), cancelAt ? 2 : 4);
        data.progress = SilentProgress();
        MailRecipients recipients;
        recipients.select(MailRecipients::Purpose::Letters, request(data, ReportCashAging));
        QCOMPARE(lastNames(recipients), expected);
    }

    void letters()
    {
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        data.addPatient("SA000001", "Smith", "Anne",
                        {{"HomeAddress", "12 Elm St"}, {"HomeAddressCity", "Boston"}, {"HomeAddressState", "MA"},
                         {"HomeAddressZipCode", "02134"}});
        data.addPatient("JB000002", "Jones", "Bob", {{"HomeAddressCity", "boston "}});
        const QString path = MailRuns::printLetters(request(data, ReportCity, "Boston"),
                                                    "We moved.\n\nSee you soon.", QDate(2024, 6, 15));
        QCOMPARE(path, QDir(data.path()).filePath("PDFReport/Marketing_MaillZones.pdf"));
        ZTEST_VERIFY_PDF(path, 2);
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains("Dear: Anne"));
        QVERIFY(text.contains("Dear: Bob"));
        QVERIFY(text.contains("06/15/24"));
        QVERIFY(text.contains(QRegularExpression("Boston, MA,\\s+02134")));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(ztest::pdfWordAt(w, "We", 60, 430));
        QVERIFY(ztest::pdfWordAt(w, "See", 60, 410));
        const QJsonObject json = QJsonDocument::fromJson(ztest::qpdfJson(path)).object();
        const QJsonObject root = json.value("outlines").toArray().first().toObject();
        QCOMPARE(root.value("title").toString(), QStringLiteral("letters"));
        QCOMPARE(root.value("kids").toArray().first().toObject().value("title").toString(), QStringLiteral("Smith,Anne"));
        QVERIFY(!data.progress.isOpen());
    }

    // A click stops the run and writes nothing, also one that comes while
    // the patients are read: the popup takes one waiting mouse event a look
    // (a move before the press takes a look of its own), and the read of
    // a large office is most of the run, however few patients it takes.
    void lettersCancelledWriteNothing_data()
    {
        QTest::addColumn<int>("look"); // the look that finds the press
        QTest::newRow("first look") << 1;
        QTest::newRow("while the patients are read") << 5;
    }
    void lettersCancelledWriteNothing()
    {
        QFETCH(int, look);
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        data.addPatient("SA000001", "Smith", "Anne", {{"HomeAddressCity", "Boston"}});
        for (int i = 2; i <= 10; ++i)
            data.addPatient(QStringLiteral("AB%1").arg(i, 6, 10, QLatin1Char('0')), "Other", "Ann",
                            {{"HomeAddressCity", "Austin"}});
        data.progress = SilentProgress(look);
        QCOMPARE(MailRuns::printLetters(request(data, ReportCity, "Boston"), "Hi", QDate(2024, 6, 15)), QString());
        QVERIFY(!QFile::exists(QDir(data.path()).filePath("PDFReport/Marketing_MaillZones.pdf")));
    }

    void labelsByCategoryReadTheWholeTable()
    {
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        cities(data);
        const QString path = MailRuns::printLabels(request(data, ReportCity, "boston"));
        QCOMPARE(path, QDir(data.path()).filePath("PDFReport/Marketing_Labels.pdf"));
        ZTEST_VERIFY_PDF(path, 1);
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains("Dean,Dot"));
        QVERIFY(text.contains("Able,Ann"));
        QVERIFY(text.contains("Cole,Cid"));
        QVERIFY(!text.contains("Baker"));
    }

    // Labels whose file cannot be written are told in one box: by
    // procedure the run's line first and the writer's words after it, by
    // category the writer's words alone; a full disk is told as such, and
    // nothing to print as such.
    void labelsThatCannotBeWrittenAreToldOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("diskFull"); // else a folder stands in the file's place
        QTest::addColumn<QString>("told");  // %1 the file
        const QString procedureLine = QStringLiteral("Unhandle exceptions\n\n");
        const QString folderInItsPlace = QStringLiteral("\"%1\" is a folder, not a file.");
        const QString diskFull = QStringLiteral("The disk that holds \"%1\" is full.\n") + CPdfReport::MakeRoomMessage;
        QTest::newRow("by procedure") << int(ReportProcedures) << "knee"
                                      << "Marketing_LabelsProcedures.pdf" << false << procedureLine + folderInItsPlace;
        QTest::newRow("by procedure, disk full")
            << int(ReportProcedures) << "knee"
            << "Marketing_LabelsProcedures.pdf" << true << procedureLine + diskFull;
        QTest::newRow("by category") << int(ReportCity) << "boston"
                                     << "Marketing_Labels.pdf" << false << folderInItsPlace;
        QTest::newRow("by category, disk full") << int(ReportCity) << "boston"
                                                << "Marketing_Labels.pdf" << true << diskFull;
        QTest::newRow("by procedure, nobody")
            << int(ReportProcedures) << "hip"
            << "Marketing_LabelsProcedures.pdf" << false << CPdfReport::NothingToPrintMessage;
    }
    void labelsThatCannotBeWrittenAreToldOnce()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(QString, file);
        QFETCH(bool, diskFull);
        QFETCH(QString, told);
        if (diskFull)
            ZTEST_WHERE_DISKS_MOUNT();
        MarketingData data;
        cities(data);
        data.add("ChargesHistory",
                 {{"ID", "AA000001"}, {"Service1 Procedure", "Knee"}, {"Service1 Date", "2024-03-05"}});
        data.add("ChargesHistory",
                 {{"ID", "ZZ999999"}, {"Service1 Procedure", "Hip"}, {"Service1 Date", "2024-03-05"}});
        std::unique_ptr<ztest::FullDisk> full;
        if (!diskFull) {
            // Something that is no file stands where the labels go.
            QVERIFY(QDir(data.path()).mkpath(QStringLiteral("PDFReport/") + file + QStringLiteral("/held")));
        } else {
            full = std::make_unique<ztest::FullDisk>(QDir(data.path()).filePath(QStringLiteral("PDFReport")));
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            QVERIFY(full->fill());
        }
        ztest::ScriptedMessages messages;
        QCOMPARE(MailRuns::printLabels(request(data, type, category)), QString());
        QCOMPARE(messages.texts(),
                 QStringList{told.contains(QLatin1String("%1"))
                                 ? told.arg(QDir(data.path()).filePath(QStringLiteral("PDFReport/") + file))
                                 : told});
    }

    // A large office's mailing under a limit of the address space (a small
    // office computer, a shared server's limits), set so that the office's
    // patients cannot all be held at once while one city's and the writer's
    // own work can: nothing is set aside for the office's size, so the
    // city's mailing is made; the mailing to every patient fails where
    // memory runs out, told once in its own words, the earlier file or list
    // whole and nothing else left beside it.
    void mailingUnderAnAddressSpaceLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("told"); // empty: made
        const QString noMemory = QStringLiteral(
            "There is not enough memory for it (closing other programs makes room).");
        const QStringList told{CPdfReport::NoMemoryMessage, CPdfReport::NoMemoryMessage,
                               QStringLiteral("zenta_names.txt could not be written.\n\n") + noMemory
                                   + QStringLiteral("\n\nIt still holds the list it held before, whole."),
                               QStringLiteral("Unhandle exceptions\n\n") + noMemory};
        const QStringList kinds{"letters", "labels", "names", "email"};
        for (int k = 0; k < kinds.size(); ++k) {
            QTest::addRow("%s, one city", qPrintable(kinds.at(k))) << kinds.at(k) << "Boston" << QString();
            QTest::addRow("%s, every patient", qPrintable(kinds.at(k)))
                << kinds.at(k) << "All Categories" << told.at(k);
        }
    }
    void mailingUnderAnAddressSpaceLimit()
    {
        QFETCH(QString, kind);
        QFETCH(QString, category);
        QFETCH(QString, told);
        if (!ztest::AddressSpaceLimit::isAvailable())
            QSKIP(qPrintable(ztest::AddressSpaceLimit::why()));
        MarketingData &data = largeOffice();
        const QString file = kind == QLatin1String("letters")  ? data.filePath("PDFReport/Marketing_MaillZones.pdf")
                             : kind == QLatin1String("labels") ? data.filePath("PDFReport/Marketing_Labels.pdf")
                                                               : data.filePath("ZentaDocuments/zenta_names.txt");
        // The city's run without a limit first: the file as an earlier run
        // left it, and the fonts and the like a run loads once, loaded.
        {
            ztest::ScriptedMessages none;
            QVERIFY(mailRun(kind, request(data, ReportCity, "Boston")));
            QCOMPARE(none.texts(), QStringList());
        }
        const QByteArray before = contentOf(file);
        const QStringList beside = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
        ztest::ScriptedMessages messages;
        bool made = false;
        {
            const ztest::AddressSpaceLimit limit(24 << 20);
            made = mailRun(kind, request(data, ReportCity, category));
        }
        QCOMPARE(messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(made, told.isEmpty());
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), beside);
        if (told.isEmpty() && kind != QLatin1String("email")) {
            // The city's patients, and no other.
            const QString after = kind == QLatin1String("names") ? QString::fromLatin1(contentOf(file))
                                                                 : ztest::pdfText(file);
            QVERIFY2(after.contains("Lake6000") && after.contains("Lake120000") && !after.contains("Lake1\t")
                         && !after.contains("Lake1,"),
                     qPrintable(after.left(400)));
        } else {
            QCOMPARE(contentOf(file), before);
        }
    }

    void namesFileBytes()
    {
        MarketingData data;
        QDir(data.path()).mkpath("ZentaDocuments");
        const QString names = QDir(data.path()).filePath("ZentaDocuments/zenta_names.txt");
        // An earlier list longer than the new one: nothing of it stays.
        QByteArray earlier = MailMergeNamesFile::headerLine();
        for (int i = 0; i < 40; ++i)
            earlier += MailMergeNamesFile::patientLine({"Earlier", "Pat", "", "", "Austin", "", "", "EP0000"});
        ztest::writeContent(names, earlier);
        data.addPatient("SA000001", "Smith", "Anne",
                        {{"MI", ""}, {"HomeAddress", "12 Elm St\r\nApt 4"}, {"HomeAddressCity", "Boston"},
                         {"HomeAddressState", "MA"}, {"HomeAddressZipCode", "02134"}, {"DateofBirth", "04/12/1961"},
                         {"Age", "63"}, {"Sex", "F"}});
        data.addPatient("JB000002", "Jones", "Bob", {{"HomeAddressCity", "Boston"}});
        QVERIFY(MailRuns::writeNamesFile(request(data, ReportCity, "BOSTON")));
        QFile file(names);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("Last Name\tFirst Name\tMiddle Name\tAddress\tCity\tState\tZip\tID\tDOB\tAge\tSex\r\n"
                            "Smith\tAnne\t\t12 Elm St  Apt 4\tBoston\tMA\t02134\tSA000001\t04/12/1961\t63\tF\r\n"
                            "Jones\tBob\t \t \tBoston\t \t \tJB000002\t \t \t \r\n"));
    }

    // A names file that cannot be written is told in one box: the line the
    // office knows ("zenta_names.txt file was not found." where it could not
    // be opened), then why: none there, a folder in its place, another
    // program holding it, this account not allowed to write it (and what the
    // administrator does), a full disk. A file held or refused keeps what it
    // held, and so does one the disk has no room for: the list it held before
    // is whole, and the box says so.
    void namesFileFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("where");
        // %1 the file, %2 the data folder, %3 the account, %4 its group, %5 the
        // set-up beside this program.
        QTest::addColumn<QString>("told");
        const QString notFound = QStringLiteral("zenta_names.txt file was not found.\n\n");
        QTest::newRow("missing") << "missing" << notFound + QStringLiteral("There is no file \"%1\".");
        QTest::newRow("a folder in its place") << "folder"
                                               << notFound + QStringLiteral("\"%1\" is a folder, not a file.");
        QTest::newRow("held by another program")
            << "held" << notFound + QStringLiteral("Another program or workstation is using \"%1\".");
        QTest::newRow("not this account's to write")
            << "readonly"
            << notFound
                   + QStringLiteral("\"%1\" cannot be written by this account (%3): ask the administrator to give "
                                    "the office's group write permission back\n(%5 %2 --group %4).");
        QTest::newRow("disk full")
            << "full"
            << QStringLiteral("zenta_names.txt could not be written.\n\nThe disk that holds \"%1\" is full.\n\nIt "
                              "still holds the list it held before, whole.");
    }
    void namesFileFailuresSayWhy()
    {
        QFETCH(QString, where);
        QFETCH(QString, told);
        if (where == QLatin1String("readonly"))
            ZTEST_AS_ORDINARY_USER();
        if (where == QLatin1String("full"))
            ZTEST_WHERE_DISKS_MOUNT();
        MarketingData data;
        data.addPatient("SA000001", "Smith", "Anne", {{"HomeAddressCity", "Boston"}});
        const QString folder = QDir(data.path()).filePath("ZentaDocuments");
        const QString names = QDir(folder).filePath("zenta_names.txt");
        const QByteArray before("Last Name\r\nJones\r\n");
        std::unique_ptr<ztest::FullDisk> full;
        ztest::HolderProcess holder;
        QFile::remove(names);
        if (where == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(names));
        } else if (where == QLatin1String("full")) {
            full = std::make_unique<ztest::FullDisk>(folder, 64);
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            // A list longer than the room the old content gives back.
            for (int i = 0; i < 300; ++i)
                data.addPatient(QStringLiteral("BP%1").arg(i, 6, 10, QLatin1Char('0')), "Boston", "Pat",
                                {{"HomeAddressCity", "Boston"}, {"HomeAddress", QString(40, QLatin1Char('x'))}});
        }
        if (where != QLatin1String("missing") && where != QLatin1String("folder")) {
            QFile file(names);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(before), before.size());
        }
        if (where == QLatin1String("full"))
            QVERIFY(full->fill());
        else if (where == QLatin1String("held"))
            QVERIFY(holder.holdFile(names));
        else if (where == QLatin1String("readonly"))
            QVERIFY(QFile::setPermissions(names, QFile::ReadOwner | QFile::ReadGroup));
        ztest::ScriptedMessages messages;
        QVERIFY(!MailRuns::writeNamesFile(request(data, ReportCity, "Boston")));
        const QString dataFolder = QDir::toNativeSeparators(data.path());
        QCOMPARE(messages.texts(),
                 QStringList{told.arg(names, dataFolder, ztest::accountName(),
                                      ztest::groupName(QFileInfo(data.path()).groupId()),
                                      QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("zenta-setup")))});
        if (where == QLatin1String("held") || where == QLatin1String("readonly") || where == QLatin1String("full")) {
            QFile file(names);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    // A names file the system stops part-way (a limit of a file's size, as
    // an administrator sets one; the file system could not say beforehand
    // that it had no room): the file keeps the earlier list, whole, as the
    // word processor merges it, the box says so, and nothing is left beside
    // it.
    void namesFileStoppedPartWayKeepsTheEarlierList()
    {
        MarketingData data;
        const QString names = data.filePath("ZentaDocuments/zenta_names.txt");
        for (int i = 0; i < 300; ++i)
            data.addPatient(QStringLiteral("BP%1").arg(i, 6, 10, QLatin1Char('0')), "Boston", "Pat",
                            {{"HomeAddressCity", "Boston"}, {"HomeAddress", QString(40, QLatin1Char('x'))}});
        const QByteArray before("Last Name\r\nJones\r\n");
        ztest::writeContent(names, before);
        ztest::ScriptedMessages messages;
        {
            const ztest::FileSizeLimit limit(1000);
            QVERIFY(!MailRuns::writeNamesFile(request(data, ReportCity, "Boston")));
        }
        QCOMPARE(contentOf(names), before);
        QCOMPARE(ztest::writersTemporaryFiles(QFileInfo(names).path()), QStringList());
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("zenta_names.txt could not be written.\n\nThe file would be larger than "
                                            "this account may write (\"%1\").\n\nIt still holds the list it held "
                                            "before, whole.")
                                 .arg(names)});
        // With the limit gone, the new list takes its place whole.
        messages.clear();
        QVERIFY(MailRuns::writeNamesFile(request(data, ReportCity, "Boston")));
        QCOMPARE(contentOf(names).count('\n'), 301);
        QCOMPARE(messages.texts(), QStringList());
    }

    void namesFileByProcedure_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QByteArray>("ids");
        QTest::newRow("all: invoices in range") << "All Categories" << QByteArray("SA000001 SA000001 JB000002");
        QTest::newRow("one procedure: the report's invoices") << " knee " << QByteArray("SA000001 SA000001");
    }
    void namesFileByProcedure()
    {
        QFETCH(QString, category);
        QFETCH(QByteArray, ids);
        MarketingData data;
        QDir(data.path()).mkpath("ZentaDocuments");
        const QString names = QDir(data.path()).filePath("ZentaDocuments/zenta_names.txt");
        ztest::writeFile(names);
        data.addPatient("SA000001", "Smith", "Anne");
        data.addPatient("JB000002", "Jones", "Bob");
        const auto invoice = [&](const QString &id, const QString &procedure, const QVariant &date) {
            data.add("ChargesHistory", {{"ID", id}, {"Service1 Procedure", procedure}, {"Service1 Date", date}});
        };
        invoice("SA000001", "Knee", "2024-03-31");
        invoice("SA000001", "KNEE", "2024-03-01");
        invoice("JB000002", "Hip", "2024-03-02");
        invoice("JB000002", "Knee", "2024-04-01");   // the day after the range
        invoice("JB000002", "Knee", QVariant());
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31));
        ProcedureReport::BuildProcedureReport(context);
        QVERIFY(MailRuns::writeNamesFile(request(data, ReportProcedures, category)));
        QFile file(names);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArrayList written;
        for (const QByteArray &line : file.readAll().split('\n').mid(1))
            if (!line.isEmpty())
                written << line.split('\t').value(7);
        QCOMPARE(written.join(' '), ids);
    }

    // Patients deleted at another workstation (a process of its own) once
    // the patients are read, before the letters or labels are written: the
    // document leaves them out, and the user is told once, in one box that
    // names them all. Each way of selecting (the labels by procedure show no
    // progress to hook the delete on; they go the same way).
    void lettersAndLabelsOfAPatientDeletedMeanwhile_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("deleted"); // others in each row: a program tells of a patient once
        QTest::newRow("letters by category") << false << int(ReportCity) << "Boston" << QStringList{"JG000002"};
        QTest::newRow("letters by procedure") << false << int(ReportProcedures) << "Knee" << QStringList{"JC000002"};
        QTest::newRow("letters from the report") << false << int(ReportCashAging) << "" << QStringList{"JD000002"};
        QTest::newRow("labels by category") << true << int(ReportCity) << "Boston" << QStringList{"JE000002"};
        QTest::newRow("labels from the report") << true << int(ReportCashAging) << "" << QStringList{"JF000002"};
        QTest::newRow("letters by category, three deleted")
            << false << int(ReportCity) << "Boston" << QStringList{"JH000002", "JH000003", "JH000004"};
        QTest::newRow("labels from the report, two deleted")
            << true << int(ReportCashAging) << "" << QStringList{"JI000002", "JI000003"};
    }
    void lettersAndLabelsOfAPatientDeletedMeanwhile()
    {
        QFETCH(bool, labels);
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(QStringList, deleted);
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        const QStringList ids = QStringList{"SA000001"} + deleted + QStringList{"KC000003"};
        for (int i = 0; i < ids.size(); ++i) {
            const QString name = i == 0                ? QStringLiteral("Smith")
                                 : i == ids.size() - 1 ? QStringLiteral("King")
                                                       : QStringLiteral("Jones%1").arg(i);
            data.addPatient(ids.at(i), name, "Ann", {{"HomeAddressCity", "Boston"}});
            data.add("ChargesHistory", {{"ID", ids.at(i)},
                                        {"Invoice Number", ids.at(i) + "-INV1"},
                                        {"Service1 Procedure", "Knee"},
                                        {"Service1 Date", "2024-03-05"},
                                        {"Service1 Doctor", "Lee"},
                                        {"SubTotal", "50"},
                                        {"Due Date", "2024-03-05"}});
        }
        if (type == ReportCashAging) {
            ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
            CashAgingReport::BuildCashAgingReport(context);
            QCOMPARE(data.report.rowCount(), ids.size() + 1);
        }
        // The deletes come at the first sign of the run once the patients
        // are read: a step of the list, or the letters' "Making PDF Mails".
        struct DeletingProgress : SilentProgress
        {
            std::function<void()> now;
            void deleteNow()
            {
                if (const auto remove = std::exchange(now, nullptr))
                    remove();
            }
            void draw(int total, int done) override
            {
                deleteNow();
                SilentProgress::draw(total, done);
            }
            void setMessage(const QString &message) override
            {
                deleteNow();
                SilentProgress::setMessage(message);
            }
        } progress;
        int removed = 0;
        progress.now = [&] {
            for (const QString &id : deleted)
                removed += ztest::removePatientElsewhere(data.path(), ztest::otherStation(), id) ? 1 : 0;
        };
        MailRecipients::Request r = request(data, type, category);
        r.progress = &progress;
        ztest::ScriptedMessages messages;
        const QString path = labels ? MailRuns::printLabels(r)
                                    : MailRuns::printLetters(r, "We moved.", QDate(2024, 6, 15));
        QCOMPARE(removed, deleted.size());
        QVERIFY(!path.isEmpty());
        const QString text = ztest::pdfText(path);
        QVERIFY2(text.contains("Smith,Ann") && text.contains("King,Ann") && !text.contains("Jones"), qPrintable(text));
        QCOMPARE(messages.texts(), QStringList{zshared::PatientsRemovedText(deleted)});
        if (deleted.size() > 1)
            QCOMPARE(messages.texts().constFirst(),
                     QStringLiteral("%1 patients were removed at another workstation.\nWhat this workstation "
                                    "showed of them has been cleared; nothing more can be saved, printed or exported "
                                    "for them:\n%2.")
                         .arg(deleted.size())
                         .arg(deleted.size() == 2 ? "JI000002 and JI000003" : "JH000002, JH000003 and JH000004"));
    }

    // A patient deleted at another workstation (a process of its own) while
    // the list is made: the names file, written for the patients read
    // before, keeps only the others' lines, and the user is told once. The
    // delete has taken the patient's line out of the file before the list
    // was written; no line of the patient is left after it.
    void namesFileOfAPatientDeletedMeanwhile()
    {
        MarketingData data;
        QDir(data.path()).mkpath("ZentaDocuments");
        const QString names = QDir(data.path()).filePath("ZentaDocuments/zenta_names.txt");
        ztest::writeFile(names);
        data.addPatient("SA000001", "Smith", "Anne", {{"HomeAddressCity", "Boston"}});
        data.addPatient("JB000002", "Jones", "Bob", {{"HomeAddressCity", "Boston"}});
        data.addPatient("KC000003", "King", "Cy", {{"HomeAddressCity", "Boston"}});
        // The delete comes once the patients are read, at the list's first step.
        struct DeletingProgress : SilentProgress
        {
            std::function<void()> atFirstStep;
            void draw(int total, int done) override
            {
                if (const auto deleteNow = std::exchange(atFirstStep, nullptr))
                    deleteNow();
                SilentProgress::draw(total, done);
            }
        } progress;
        bool deleted = false;
        progress.atFirstStep = [&] {
            deleted = ztest::removePatientElsewhere(data.path(), ztest::otherStation(), "JB000002");
        };
        MailRecipients::Request r = request(data, ReportCity, "Boston");
        r.progress = &progress;
        ztest::ScriptedMessages messages;
        QVERIFY(MailRuns::writeNamesFile(r));
        QVERIFY(deleted);
        QFile file(names);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY2(!content.contains("JB000002") && !content.contains("Jones"), content.constData());
        QVERIFY2(content.contains("\tSA000001\t") && content.contains("\tKC000003\t"), content.constData());
        QVERIFY(content.startsWith("Last Name\t"));
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText("JB000002")});
    }
};

ZENTA_TEST_MAIN(tst_MailRuns)
#include "tst_mailruns.moc"
