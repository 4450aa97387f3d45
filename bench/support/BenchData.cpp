/*
 * Makes offices full of invented but repeatable rows, keeps them on disk for later runs, hands out
 * throwaway copies of them, and reads queries back through the SQLite C library. An office is set
 * up first, which must leave its databases in the folder; then one generator fills three of them
 * from a single seeded random stream, one transaction each. The finished folder is marked last, so
 * a half-made one is built anew the next time. A round that may change an office works on its own
 * copy, which goes when the round's object does.
 */
#include "bench/support/BenchData.h"
#include "bench/support/BenchTiming.h"

#include "bench/support/BenchRun.h"

#include "platform/db/Database.h"
#include "setup/DataFolderSetup.h"
#include "shared/suite/PhotoFolders.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <stdlib.h>

namespace zbench {

namespace {

// The patients' names are chosen by position, and their initials begin the patients' IDs, so a
// name added, removed or moved changes IDs throughout an office. The text is UTF-8, read as such
// by pick.
const char *const lastNames[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
    "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin",
    "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
    "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts",
    "O'Brien", "Müller", "Núñez", "D'Angelo", "Van der Berg", "McAllister", "Øster", "Kowalski", "Schäfer", "Peña"};
const char *const firstNames[] = {
    "James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda", "David", "Elizabeth",
    "William", "Barbara", "Richard", "Susan", "Joseph", "Jessica", "Thomas", "Sarah", "Charles", "Karen",
    "Christopher", "Lisa", "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Margaret", "Mark", "Sandra",
    "José", "Zoë", "Renée", "André", "Chloé", "Ángel"};
const char *const streets[] = {"Main St", "Oak Ave", "Maple Dr", "Cedar Ln", "Park Blvd", "Elm St", "Pine Rd",
                               "Washington Ave", "Lake Shore Dr", "Sunset Blvd", "Hillcrest Rd", "Broadway"};
// City, state and the first three digits of the ZIP code; patients() adds two drawn digits, so
// "900" and 7 make "90007".
const char *const cities[][3] = {{"Los Angeles", "CA", "900"}, {"San Diego", "CA", "921"}, {"Houston", "TX", "770"},
                                 {"Dallas", "TX", "752"}, {"Miami", "FL", "331"}, {"Orlando", "FL", "328"},
                                 {"New York", "NY", "100"}, {"Chicago", "IL", "606"}, {"Phoenix", "AZ", "850"},
                                 {"Seattle", "WA", "981"}, {"Denver", "CO", "802"}, {"Boston", "MA", "021"}};
const char *const occupations[] = {"Teacher", "Engineer", "Nurse", "Accountant", "Sales Manager", "Retired",
                                   "Student", "Attorney", "Designer", "Electrician", "Chef", "Homemaker"};
const char *const employers[] = {"City Schools", "Acme Corp.", "General Hospital", "First National Bank",
                                 "Self-employed", "State University", "Northwind Traders", "Contoso Ltd."};
const char *const referrals[] = {"Internet", "Friend", "Magazine", "Physician", "Television", "Radio", "Other"};
// Written "Last, First": staff() splits them at the comma for the employee rows, while the other
// tables carry the whole string, so both must keep this form.
const char *const doctors[] = {"Miller, Ann", "Chen, Robert", "Okafor, Grace", "Schmidt, Paul", "Alvarez, Rosa"};
const char *const offices[] = {"Main Office", "Westside Clinic", "Downtown Surgery Center"};
const char *const procedures[] = {"Rhinoplasty", "Blepharoplasty", "Face lift", "Breast augmentation",
                                  "Liposuction", "Abdominoplasty", "Botox injection", "Chemical peel"};
const char *const reasons[] = {"Consultation", "Follow-up", "Pre-op visit", "Post-op visit", "Second opinion"};
const char *const companies[] = {"Blue Shield of California", "Aetna", "Cigna", "United Healthcare", "Humana",
                                 "CareCredit", "Medicare"};
const char *const rooms[] = {"OR 1", "OR 2", "Procedure Room"};
const char *const appointmentTypes[] = {"Consultation", "Follow-up", "Surgery", "Injection", "Post-op"};

// Takes any number and wraps it to the list. Callers mostly pass next(100), which is even for a
// list of 5 but slightly favours the front of one of 7: 100 is 14 times 7 and 2 over, so its first
// two entries come up 15 times in 100, the others 14.
template <size_t N>
QString pick(const char *const (&list)[N], quint32 n)
{
    return QString::fromUtf8(list[n % N]);
}

// The names of patient i, the same wherever they are needed.
QString lastNameOf(int i)
{
    // Computed from the index without a random draw, so any table can name a patient without
    // looking the row up. Patient 0 gives 3, "Brown"; patient 1 gives 7922, which is 2 modulo the
    // 60 names, "Williams". The arithmetic is unsigned, so a large index wraps instead of
    // overflowing.
    return pick(lastNames, quint32(i) * 7919u + 3u);
}

QString firstNameOf(int i)
{
    // Another multiplier and a list of another length keep first and last names from running in
    // step: patient 0 gives 13, "Susan", and patient 1 gives 104742, which is 18 modulo the 36
    // names, "Charles".
    return pick(firstNames, quint32(i) * 104729u + 13u);
}

// Rounds to the nearest whole row, halves up: 3 patients at 0.5 a patient make 1.5 and so 2 rows.
// A rate of 0 makes none.
int rowsFor(int patients, double perPatient)
{
    return int(double(patients) * perPatient + 0.5);
}

// Fills one office. The methods share the random stream, the document counter and the row counts,
// so what a table gets depends on the tables filled before it; run() fixes that order.
class Generator
{
public:
    Generator(const QString &folder, const BenchDataOptions &options)
        : m_folder(folder)
        , m_options(options)
        , m_random(options.seed)
    {
    }

    BenchDataCounts run();

private:
    // Draws from 0 up to, but not including, bound. The draws go through here, and a row's braced
    // list is evaluated from left to right, so a draw added or taken out shifts the values that
    // follow it, in later tables too.
    quint32 next(quint32 bound) { return m_random.bounded(bound); }
    // Any patient of the office.
    int anyPatient() { return int(next(quint32(m_options.patients))); }
    // A patient for a row of billing, appointments or photos. A rowPatients above 0 gathers those
    // rows on the first so many patients: with 50,000 patients and rowPatients 200 they all fall
    // on patients 0 to 199. The smaller of the two numbers is taken, so no row names a patient who
    // does not exist.
    int patient()
    {
        const int among = m_options.rowPatients > 0 ? std::min(m_options.rowPatients, m_options.patients)
                                                    : m_options.patients;
        return int(next(quint32(among)));
    }
    // An amount between the two, both ends possible, as text: the 1 added to the bound lets the
    // highest amount come up.
    QString money(int lowDollars, int highDollars)
    {
        // Whole cents, as invoices carry them.
        const int cents = lowDollars * 100 + int(next(quint32((highDollars - lowDollars) * 100 + 1)));
        // The cents are padded to two digits, so 50005 becomes "500.05" and not "500.5".
        return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    }
    // Any day from 1 January of the first year to 31 December of the last. For 2005 to 2024 the
    // last day is 7,304 days after the first, so the bound is 7,305 and the offsets run from 0 to
    // 7,304.
    QDate dayIn(int fromYear, int toYear)
    {
        const QDate first(fromYear, 1, 1);
        return first.addDays(next(quint32(first.daysTo(QDate(toYear, 12, 31)) + 1)));
    }
    // Area code and exchange lie between 200 and 999, and the last four digits are padded: the
    // draws 5, 80 and 42 give "(205) 280-0042".
    QString phone()
    {
        return QStringLiteral("(%1) %2-%3")
            .arg(200 + next(800))
            .arg(200 + next(800))
            .arg(next(10000), 4, 10, QLatin1Char('0'));
    }
    // Asks row for one row at a time, with its index from 0, and writes it before the next is
    // made, so a large table is never held in memory. The values must stand in the order of
    // columns.
    void add(zdb::Database &db, const QString &table, const QStringList &columns, int rows,
             const std::function<QVariantList(int)> &row)
    {
        for (int r = 0; r < rows; ++r)
            db.addRow(table, columns, row(r));
        // Counts what was added here; rows the set-up may have put into the table are not in it.
        m_counts[table] += rows;
    }

    void staff(zdb::Database &db);
    void lists(zdb::Database &db);
    void patients(zdb::Database &db);
    void visits(zdb::Database &db);
    void billing(zdb::Database &db);
    void appointments(zdb::Database &db);
    void photos(zdb::Database &db);

    QString m_folder;
    BenchDataOptions m_options;
    // One stream for the three databases, started from the options' seed: the same options give
    // the same drawn values.
    QRandomGenerator m_random;
    BenchDataCounts m_counts;
    qint64 m_documents = 0; // "nNumber of Invoices": visits, notes, invoices and quotes share it
};

// The office's staff: the doctors its rows name, as the programs list them
// ("Last, First"), doctors and surgeons, whom the scheduler and the photo
// program need before they show anything (an office without staff opens at
// their set-up). Drawn from no random numbers: the rows that follow are
// those of an office without them.
void Generator::staff(zdb::Database &db)
{
    // Both lists are indexed by the doctor's position without wrapping, so a doctor added to
    // doctors needs a title and a colour here.
    static const char *const titles[] = {"Doctor", "Surgeon", "Doctor", "Surgeon", "Doctor"};
    static const int colours[] = {0xC0E0FF, 0xC0FFC0, 0xFFE0C0, 0xE0C0FF, 0xFFFFC0};
    const QStringList columns = {"ID", "Title", "Last Name", "First Name", "Status", "Color"};
    add(db, QStringLiteral("Employees"), columns, int(std::size(doctors)), [&](int i) {
        const QStringList name = QString::fromUtf8(doctors[i]).split(QStringLiteral(", "));
        // Initials and a number from 1, so "Miller, Ann" in first place becomes "MA000001".
        return QVariantList{QStringLiteral("%1%2%3")
                                .arg(name.value(0).left(1), name.value(1).left(1))
                                .arg(i + 1, 6, 10, QLatin1Char('0'))
                                .toUpper(),
                            QString::fromLatin1(titles[i]),
                            name.value(0),
                            name.value(1),
                            QStringLiteral("Active"),
                            colours[i]};
    });
}

// The office's lists its rows name: the operating rooms (the scheduler's
// rooms view shows none without them, and books nothing), the appointment
// and anesthesia types, the procedures, the offices and the referral
// sources. Drawn from no random numbers, as the staff.
void Generator::lists(zdb::Database &db)
{
    static const int colours[] = {0xC0E0FF, 0xC0FFC0, 0xFFE0C0, 0xE0C0FF, 0xFFFFC0};
    // Wraps round the five colours, so a list may grow longer than they are.
    const auto colourOf = [](int i) { return colours[i % int(std::size(colours))]; };
    // The names come from the same arrays pick draws from, so a room, type, procedure, office or
    // referral source named in a row is found in its list.
    add(db, QStringLiteral("Rooms"), {"Type", "Color"}, int(std::size(rooms)), [&](int i) {
        return QVariantList{QString::fromUtf8(rooms[i]), colourOf(i)};
    });
    add(db, QStringLiteral("VisitType"), {"Type", "Color"}, int(std::size(appointmentTypes)), [&](int i) {
        return QVariantList{QString::fromUtf8(appointmentTypes[i]), colourOf(i)};
    });
    // The one type the operating room bookings name.
    add(db, QStringLiteral("AnesthesiaType"), {"Type", "Color"}, 1, [&](int) {
        return QVariantList{QStringLiteral("General"), colourOf(0)};
    });
    // Codes count from "P001"; the other tables name a procedure by its description.
    add(db, QStringLiteral("Procedures"), {"Code", "Description"}, int(std::size(procedures)), [&](int i) {
        return QVariantList{QStringLiteral("P%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                            QString::fromUtf8(procedures[i])};
    });
    add(db, QStringLiteral("Office"), {"Types"}, int(std::size(offices)),
        [&](int i) { return QVariantList{QString::fromUtf8(offices[i])}; });
    add(db, QStringLiteral("Referrals"), {"Source"}, int(std::size(referrals)),
        [&](int i) { return QVariantList{QString::fromUtf8(referrals[i])}; });
}

void Generator::patients(zdb::Database &db)
{
    // The values returned below stand in exactly this order, so a column added here needs its
    // value at the same place there.
    const QStringList columns = {
        "ID", "LastName", "MI", "FirstName", "HomeAddress", "HomeAddressCity", "HomeAddressState",
        "HomeAddressZipCode", "HomeAddressZipCodeExtension", "HomeAddressCountry", "HomePhoneNumber", "DateofBirth",
        "SocialSecurityNumber", "DriverLicense", "Email", "Sex", "MaritalStatus", "Age", "Occupation", "Employer",
        "EmployerAddress", "WorkPhoneNumber", "WorkPhoneExtNumber", "EmergencyContact", "ReferralSource", "Doctor",
        "Pager", "CellPhone", "EntryDate", "Note"};
    // A fixed day, so that the ages do not change with the day the office is made.
    const QDate today(2024, 6, 1);
    add(db, QStringLiteral("PatientInformation"), columns, m_options.patients, [&](int i) {
        const QString last = lastNameOf(i);
        const QString first = firstNameOf(i);
        // auto makes this a pointer to the row of three texts: city[0] is the city, city[1] the
        // state and city[2] the start of the ZIP code, so the three always belong together.
        const auto city = cities[next(std::size(cities))];
        const QDate born = dayIn(1935, 2005);
        // Two patients in three are female.
        const bool female = next(3) > 0;
        QString mail = first.left(1) + last;
        mail.remove(QLatin1Char(' ')).remove(QLatin1Char('\''));
        // In the social security number the index is split over the last two groups: patient
        // 12,345 gets 11 and 2345, as 12,345 / 10,000 is 1 and is added to 10. The first group is
        // drawn and has no part in keeping the numbers apart. The age is counted in years of 365
        // days.
        return QVariantList{
            benchPatientId(i), last, QString(QChar(u'A' + char16_t(next(26)))), first,
            QStringLiteral("%1 %2").arg(100 + next(9900)).arg(pick(streets, next(100))),
            QString::fromUtf8(city[0]), QString::fromUtf8(city[1]),
            QString::fromUtf8(city[2]) + QStringLiteral("%1").arg(next(100), 2, 10, QLatin1Char('0')),
            next(4) == 0 ? QStringLiteral("%1").arg(next(10000), 4, 10, QLatin1Char('0')) : QString(),
            QStringLiteral("USA"), phone(), born.toString(QStringLiteral("MM/dd/yyyy")),
            // Unique: the patient's number in the serial part.
            QStringLiteral("%1-%2-%3").arg(100 + next(800)).arg(10 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')),
            QStringLiteral("D%1").arg(next(10000000), 7, 10, QLatin1Char('0')),
            mail.toLower() + QStringLiteral("%1@example.com").arg(i % 100),
            female ? QStringLiteral("Female") : QStringLiteral("Male"),
            next(2) ? QStringLiteral("Married") : QStringLiteral("Single"),
            QString::number(born.daysTo(today) / 365), pick(occupations, next(100)), pick(employers, next(100)),
            QStringLiteral("%1 %2").arg(1 + next(999)).arg(pick(streets, next(100))), phone(),
            next(3) == 0 ? QString::number(100 + next(900)) : QString(),
            pick(firstNames, next(100)) + QLatin1Char(' ') + last + QStringLiteral(", ") + phone(),
            pick(referrals, next(100)), pick(doctors, next(100)), QString(), phone(),
            QStringLiteral("%1/%2/%3").arg(1 + next(12)).arg(1 + next(28)).arg(2004 + next(20)),
            next(4) == 0 ? QStringLiteral("Prefers morning appointments.") : QString()};
    });
}

void Generator::visits(zdb::Database &db)
{
    const QStringList visitColumns = {
        "ID", "Number", "Office", "Doctor", "Consultant", "Payment Type", "Reason For Consultation",
        "Date of Initial Consultation", "Diagnosis# 1", "Date of Procedure Booked", "Procedure# 1",
        "First  Follow up Note", "Status", "Notes"};
    // The patient of a visit comes from the whole office: rowPatients does not narrow visits or
    // progress notes.
    add(db, QStringLiteral("VisitInformation"), visitColumns, rowsFor(m_options.patients, m_options.visitsPerPatient),
        [&](int) {
            const QString id = benchPatientId(anyPatient());
            const QDate seen = dayIn(2005, 2024);
            // The visit's number is the patient's ID and the shared document number, padded to six
            // digits: "BS000001-000001" if the first visit falls on patient 0. The procedure is
            // booked 14 to 73 days after the consultation. Dates here are text with spaces between
            // the parts, unlike the slashes of the progress notes.
            return QVariantList{
                id, id + QStringLiteral("-%1").arg(++m_documents, 6, 10, QLatin1Char('0')), pick(offices, next(100)),
                pick(doctors, next(100)), pick(doctors, next(100)), next(2) ? QStringLiteral("Cash") : QStringLiteral("Insurance"),
                pick(reasons, next(100)), seen.toString(QStringLiteral("MM dd yyyy")),
                QStringLiteral("V50.%1").arg(next(10)), seen.addDays(14 + next(60)).toString(QStringLiteral("MM dd yyyy")),
                pick(procedures, next(100)), QStringLiteral("Patient doing well."), QStringLiteral("Active"),
                QStringLiteral("Discussed options and expected recovery.")};
        });
    const QStringList noteColumns = {"ID", "Visit Number", "Visit Date", "Doctor Name", "Visit Type", "Visit Reason",
                                     "Doctor Note", "Office"};
    // The notes go on from the visits' last document number, here without padding: after 5,000
    // visits the first ends in "-VIS5001".
    add(db, QStringLiteral("VisitHistory"), noteColumns, rowsFor(m_options.patients, m_options.progressNotesPerPatient),
        [&](int) {
            const QString id = benchPatientId(anyPatient());
            return QVariantList{id, id + QStringLiteral("-VIS") + QString::number(++m_documents),
                                dayIn(2005, 2024).toString(QStringLiteral("MM/dd/yyyy")), pick(doctors, next(100)),
                                pick(appointmentTypes, next(100)), pick(reasons, next(100)),
                                QStringLiteral("Healing as expected; sutures removed. Next visit in %1 weeks.").arg(1 + next(8)),
                                pick(offices, next(100))};
        });
}

void Generator::billing(zdb::Database &db)
{
    const QStringList invoiceColumns = {
        "ID", "Invoice Date", "Invoice Number", "Service1 Date", "Service1 Procedure", "Service1 Doctor",
        "Service1 Amount", "Surgeon Fee", "OR Fee", "Anesthesia Fee", "SubTotal", "Payment Date", "Payment Amount",
        "Due Date", "Due Amount", "BillTo"};
    // Makes a row maker for cash invoices or for quotes, which differ in the middle of their
    // number. The infix is copied into the inner function, so that it does not depend on the
    // caller's string staying alive.
    const auto invoice = [&](const QString &numberInfix) {
        return [&, numberInfix](int) {
            const int p = patient();
            const QString id = benchPatientId(p);
            const QDate day = dayIn(2005, 2024);
            // Drawn once and used twice, as the service's amount and as the surgeon's fee. The
            // subtotal, payment and due amounts are drawn on their own and are not sums of the
            // fees, so no benchmark can expect the figures of a row to add up.
            const QString fee = money(500, 9000);
            return QVariantList{id, day.toString(QStringLiteral("MM/dd/yyyy")),
                                id + numberInfix + QString::number(++m_documents), day, pick(procedures, next(100)),
                                pick(doctors, next(100)), fee, fee, money(200, 2500), money(100, 1500),
                                money(800, 14000), day.addDays(next(30)), money(100, 5000), day.addDays(30),
                                money(0, 5000), lastNameOf(p) + QStringLiteral(", ") + firstNameOf(p)};
        };
    };
    add(db, QStringLiteral("ChargesHistory"), invoiceColumns, rowsFor(m_options.patients, m_options.cashInvoicesPerPatient),
        invoice(QStringLiteral("-INV")));
    QStringList quoteColumns = invoiceColumns;
    quoteColumns.removeLast(); // quotes have no bill-to
    add(db, QStringLiteral("PriceQuotes"), quoteColumns, rowsFor(m_options.patients, m_options.quotesPerPatient),
        [&](int r) {
            // Makes a whole invoice row and drops its last value, the bill-to, to match the
            // shortened column list. A column added to invoices must therefore go before "BillTo",
            // or both removals take the wrong one.
            QVariantList row = invoice(QStringLiteral("-QOT-"))(r);
            row.removeLast();
            return row;
        });

    const QStringList insuranceColumns = {
        "Patient ID", "Invoice date", "Invoice Number", "Company Name", "Type", "Date of Verification",
        "Diagnosis Code 1", "Procedure Code 1", "Service# 1 Date", "Service# 1 Amount", "Bill Submitted Date",
        "Bill Submitted Amount", "Payment Recieved Date", "Payment Recieved Amount", "Balance Due Amount"};
    add(db, QStringLiteral("PatientFinancial"), insuranceColumns,
        rowsFor(m_options.patients, m_options.insuranceInvoicesPerPatient), [&](int) {
            const QString id = benchPatientId(patient());
            const QDate day = dayIn(2005, 2024);
            // The number is padded to six digits, "-INV000123", where a cash invoice has
            // "-INV123"; both take it from the one counter, so no number is given twice. The bill
            // goes out 3 days after the service and is paid 40 days after it.
            return QVariantList{id, day.toString(QStringLiteral("MM/dd/yyyy")),
                                id + QStringLiteral("-INV%1").arg(++m_documents, 6, 10, QLatin1Char('0')),
                                pick(companies, next(100)), QStringLiteral("Primary Insurance"), day,
                                QStringLiteral("V50.%1").arg(next(10)), QStringLiteral("15%1").arg(800 + next(100)),
                                day, money(300, 6000), day.addDays(3), money(300, 6000), day.addDays(40),
                                money(100, 4000), money(0, 2000)};
        });

    const QStringList companyColumns = {"Patient ID", "Type", "Company Name", "Company Address", "Company Phone",
                                        "Insured Name", "Insured Policy#", "Insured Group#", "Relationship to Patient"};
    // Every fifth row, those with index 4, 9, 14 and so on, is a secondary insurance and the
    // others primary. The patient is drawn for each row, so a patient may have a secondary company
    // without a primary one.
    add(db, QStringLiteral("FinancialCompanies"), companyColumns,
        rowsFor(m_options.patients, m_options.companiesPerPatient), [&](int r) {
            const int p = patient();
            return QVariantList{benchPatientId(p),
                                r % 5 == 4 ? QStringLiteral("Secondary Insurance") : QStringLiteral("Primary Insurance"),
                                pick(companies, next(100)), QStringLiteral("P.O. Box %1").arg(1000 + next(9000)),
                                phone(), firstNameOf(p) + QLatin1Char(' ') + lastNameOf(p),
                                QStringLiteral("XG%1").arg(next(100000000), 8, 10, QLatin1Char('0')),
                                QString::number(10000 + next(90000)), QStringLiteral("Self")};
        });

    add(db, QStringLiteral("PastDue"), {"ID", "Cash Base Amount", "Cash Base Date", "Company Base Amount", "Company Base Date"},
        rowsFor(m_options.patients, m_options.pastDuePerPatient), [&](int) {
            // One day serves both the cash and the company base date.
            const QDate day = dayIn(2015, 2024);
            return QVariantList{benchPatientId(patient()), money(0, 3000), day.toString(QStringLiteral("MM/dd/yyyy")),
                                money(0, 3000), day.toString(QStringLiteral("MM/dd/yyyy"))};
        });
}

void Generator::appointments(zdb::Database &db)
{
    const QStringList personal = {"Personal Name", "Date", "Start Time", "Duration", "Appointment Type",
                                  "Appointment Reason", "Appointment Name", "Appointment Phone", "Appointment Email",
                                  "Comments", "Age", "Sex", "Alarm", "BackColor", "ForeColor", "Event",
                                  "Appointment ID", "Priroity", "Name", "Notes", "CheckedIn", "Confirmation"};
    // Counts on from the personal appointments into the room bookings, so an appointment ID is
    // used once across both tables.
    int serial = 0;
    // Day, start and length, read by position as when[0] to when[2]. Starts fall on quarter hours
    // from 8:00 to 16:45, the highest draw of 35 being 525 minutes after 8:00, and lengths run
    // from 15 to 120 minutes. Nothing keeps two appointments of a doctor from overlapping.
    const auto common = [&] {
        return QVariantList{dayIn(2018, 2025), QTime(8, 0).addSecs(60 * 15 * int(next(36))), 15 * (1 + int(next(8)))};
    };
    add(db, QStringLiteral("Personal"), personal, rowsFor(m_options.patients, m_options.appointmentsPerPatient),
        [&](int) {
            const int p = patient();
            const QString name = lastNameOf(p) + QStringLiteral(", ") + firstNameOf(p);
            const QVariantList when = common();
            // The three states are equally likely.
            static const char *const states[] = {"NotConfirmed", "Confirmed", "Canceled"};
            return QVariantList{pick(doctors, next(100)), when[0], when[1], when[2], pick(appointmentTypes, next(100)),
                                pick(reasons, next(100)), name, phone(), QString(), QString(),
                                QString::number(20 + next(60)), next(3) ? QStringLiteral("Female") : QStringLiteral("Male"),
                                false, 64250, 0, false, ++serial, 0, benchPatientId(p), QString(), int(next(2)),
                                pick(states, next(3))};
        });
    const QStringList operating = {"Room", "Personal Name", "Date", "Start Time", "Duration", "Appointment Reason",
                                   "Appointment Name", "Anesthesiologist", "Anesthetic Type", "Alarm", "BackColor",
                                   "ForeColor", "Event", "Appointment ID", "Priroity", "Name", "CheckedIn",
                                   "Confirmation"};
    add(db, QStringLiteral("OperatingRooms"), operating, rowsFor(m_options.patients, m_options.roomBookingsPerPatient),
        [&](int) {
            const int p = patient();
            const QVariantList when = common();
            // Takes only the day and the start from common(); the length is drawn anew, from 60 to
            // 210 minutes in steps of 30. The quarter-hour length is drawn all the same and has
            // its place in the random stream.
            return QVariantList{pick(rooms, next(100)), pick(doctors, next(100)), when[0], when[1], 60 + 30 * int(next(6)),
                                pick(procedures, next(100)), lastNameOf(p) + QStringLiteral(", ") + firstNameOf(p),
                                pick(doctors, next(100)), QStringLiteral("General"), false, 16777215, 0, false,
                                ++serial, 0, benchPatientId(p), 0, QStringLiteral("Confirmed")};
        });
}

void Generator::photos(zdb::Database &db)
{
    // Writes rows with paths only; no picture files are made here, so a benchmark that shows
    // photos has to supply them.
    add(db, QStringLiteral("Photos"), {"ID", "Date", "Procedure", "Photo", "ThumbNail", "Doctor", "Note"},
        rowsFor(m_options.patients, m_options.photosPerPatient), [&](int r) {
            const QString id = benchPatientId(patient());
            // The row's index keeps the names apart when a patient has several photos:
            // "BS000001_0.jpg", with the thumbnail "BS000001_0.jpg.bmp".
            const QString file = QStringLiteral("%1_%2.jpg").arg(id).arg(r);
            return QVariantList{id, dayIn(2010, 2024).toString(QStringLiteral("MM/dd/yyyy")), pick(procedures, next(100)),
                                QDir(zshared::patientPhotoFolder(m_folder, id)).filePath(file),
                                QDir(zshared::thumbnailFolder(m_folder)).filePath(file + QStringLiteral(".bmp")),
                                pick(doctors, next(100)), QStringLiteral("Before")};
        });
}

BenchDataCounts Generator::run()
{
    {
        // Each database has a block of its own, so its transaction and connection are gone before
        // the next one is opened.
        zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_DataBase.mdb"));
        // One transaction round all the rows: SQLite would otherwise commit each insert by itself,
        // which is far slower.
        zdb::Transaction tx(db);
        // The order of patients, visits and billing settles which random values and document
        // numbers each gets. staff and lists draw nothing and could stand anywhere before the
        // commit.
        patients(db);
        visits(db);
        billing(db);
        staff(db);
        lists(db);
        // Must follow visits and billing, which raise m_documents: the configuration then holds
        // the last number given out.
        db.exec(QStringLiteral("UPDATE \"Configuration\" SET \"nNumber of Patients\" = ?, \"nNumber of Invoices\" = ?"),
                {m_options.patients, m_documents});
        tx.commit();
    }
    {
        zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("Scheduler_DataBase.mdb"));
        zdb::Transaction tx(db);
        appointments(db);
        tx.commit();
    }
    {
        zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_Photo_DataBase.mdb"));
        zdb::Transaction tx(db);
        photos(db);
        tx.commit();
    }
    return m_counts;
}

} // namespace

// Initials in capitals and the index plus 1 in six digits: patient 0, Susan Brown, is "BS000001".
// The number alone tells patients apart, as many share their initials.
QString benchPatientId(int i)
{
    return (lastNameOf(i).left(1) + firstNameOf(i).left(1)).toUpper()
           + QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}

// Expects the databases to be in the folder already; makeBenchData sets them up first. A new
// generator for each call starts the random stream from the seed again.
BenchDataCounts fillBenchData(const QString &folder, const BenchDataOptions &options)
{
    return Generator(folder, options).run();
}

QString benchDataRoot()
{
    return qEnvironmentVariable("ZENTA_BENCH_DATA", QDir::tempPath() + QStringLiteral("/zenta-bench-data"));
}

// Returns the office of this name, making it only if it is not there complete. The options are not
// compared with those an existing office was made with, so a caller with other options must give
// another name, or it gets the old data.
QString benchOffice(const QString &name, const BenchDataOptions &options)
{
    const QString folder = QDir(benchDataRoot()).filePath(name);
    // Only the marker's existence counts; the file stays empty.
    const QString done = QDir(folder).filePath(QStringLiteral(".bench-complete"));
    if (QFile::exists(done))
        return folder;
    // The set-up draws the installation's pictures: without a GUI
    // application the office would lack them.
    if (!QCoreApplication::instance() || !QCoreApplication::instance()->inherits("QGuiApplication"))
        throw std::runtime_error("an office is made only by a program with a GUI application");
    // What lies here without the marker is left from a making that did not end, and the rows would
    // be added on top of it.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QElapsedTimer clock;
    clock.start();
    makeBenchData(folder, options);
    // Written only after makeBenchData has returned: if that throws, the folder stays unmarked and
    // is made again next time.
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + done.toStdString());
    qInfo("made the office %s (%d patients) in %.1f s", qPrintable(name), options.patients, clock.elapsed() / 1000.0);
    return folder;
}

// The name holds the number of patients and nothing else. After a change to the default options or
// to the generator, the folders already made are still handed out until they are deleted.
QString benchOffice(int patients)
{
    BenchDataOptions options;
    options.patients = patients;
    return benchOffice(QStringLiteral("patients-%1").arg(patients), options);
}

QList<int> benchSizes()
{
    return sizes("ZENTA_BENCH_PATIENTS", QStringLiteral("5000,50000,200000"));
}

QList<int> letterSizes()
{
    // The first size is the one the letter benchmarks measure the growth of peak memory against,
    // so the smallest belongs in front.
    return sizes("ZENTA_BENCH_LETTERS", QStringLiteral("4000,40000,200000"));
}

QString mailCity()
{
    // The default is one of the cities patients() draws from, so it finds recipients in a
    // generated office.
    return qEnvironmentVariable("ZENTA_BENCH_MAIL_CITY", QStringLiteral("Boston"));
}

BenchDataCounts makeBenchData(const QString &folder, const BenchDataOptions &options)
{
    zsetup::DataFolderSetup setup(folder);
    // The first login given here is the one benchProgramEnvironment puts into ZENTA_LOGIN; the two
    // must be changed together.
    setup.run(zsetup::Logins{QStringLiteral("admin"), QStringLiteral("admin-pass"), QStringLiteral("user"),
                             QStringLiteral("user-pass"), QStringLiteral("erase-pass")});
    return fillBenchData(folder, options);
}

// Starts from this process's environment and changes only the copy. An empty home leaves HOME and
// the configuration folder as they are, and an empty driver leaves a ZENTA_UI_DRIVER already set
// in place.
QProcessEnvironment benchProgramEnvironment(const QString &runtime, const QString &driver, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) {
        // The caches stay the machine's (fonts, shaders): they are no
        // settings, and building them again is no part of a start.
        if (!env.contains(QStringLiteral("XDG_CACHE_HOME")))
            env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir::homePath() + QStringLiteral("/.cache"));
        // Home and configuration folder are moved together, since an inherited XDG_CONFIG_HOME
        // would otherwise still lead to the user's own settings.
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("ZENTA_LOGIN"), QStringLiteral("admin:admin-pass"));
    env.insert(QStringLiteral("ZENTA_MESSAGE_LOG"), QDir(runtime).filePath(QStringLiteral("messages.log")));
    if (!driver.isEmpty())
        env.insert(QStringLiteral("ZENTA_UI_DRIVER"), driver);
    // Without a platform chosen by the caller the program runs offscreen and needs no display.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

namespace {

// Copies a folder whole (modes and times kept) into another that exists.
void copyFolder(const QString &from, const QString &to)
{
    QProcess cp;
    cp.setProcessChannelMode(QProcess::ForwardedChannels);
    // The "/." copies what is in the folder, hidden files included, rather than the folder itself
    // into the target. With --reflink=auto cp shares blocks where it can and makes a plain copy
    // elsewhere.
    cp.start(QStringLiteral("cp"),
             {QStringLiteral("-a"), QStringLiteral("--reflink=auto"), from + QStringLiteral("/."), to});
    // Waits without a limit, as a large office on a slow disk may take long.
    if (!cp.waitForFinished(-1) || cp.exitStatus() != QProcess::NormalExit || cp.exitCode() != 0)
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
}

} // namespace

// Puts the run's marker into the names of its copies, so that they can be told from another run's:
// a marker of 7 gives "round-7-", none gives "round-".
QString roundFolderPrefix()
{
    const QString run = qEnvironmentVariable(RunMarkerVariable);
    return run.isEmpty() ? QStringLiteral("round-") : QStringLiteral("round-%1-").arg(run);
}

FreshRound::FreshRound(const QString &office)
{
    // Beside the offices: on the same file system, so a copy may share
    // their blocks where the file system can.
    QDir().mkpath(benchDataRoot());
    // mkdtemp writes the name it chose over the six X in this buffer, so the buffer must be
    // writable, and the path is read back from it afterwards.
    QByteArray buffer = QFile::encodeName(
        QDir(benchDataRoot()).filePath(roundFolderPrefix() + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a folder under " + benchDataRoot().toStdString());
    m_root = QFile::decodeName(buffer);
    m_folder = QDir(m_root).filePath(QStringLiteral("office"));
    m_home = QDir(m_root).filePath(QStringLiteral("home"));
    // If a constructor throws, the object's destructor does not run, so the folder made above has
    // to be removed here.
    try {
        // copyFolder needs a target that exists.
        QDir().mkpath(m_folder);
        QDir().mkpath(QDir(m_home).filePath(QStringLiteral(".config")));
        copyFolder(office, m_folder);
        // Without a template the round starts with an empty home that has only its .config folder.
        const QString template_ = qEnvironmentVariable("ZENTA_BENCH_HOME");
        if (!template_.isEmpty())
            copyFolder(template_, m_home);
    } catch (...) {
        // A copy that failed half-way goes as a whole one would.
        QDir(m_root).removeRecursively();
        throw;
    }
}

// A destructor should not throw, so a folder that cannot be removed is only reported.
FreshRound::~FreshRound()
{
    if (!QDir(m_root).removeRecursively())
        qWarning("the round's copy %s was not wholly removed", qPrintable(m_root));
}

// The rows of the queries are read with the SQLite C library, their text
// kept as bytes in one block (the least a program that holds them does: no
// string object per cell).
namespace {

// The rows of one query (its ? bound to params) added to kept, each cell's
// end noted; returns the rows read (and, when asked, the query's columns).
int keepRows(sqlite3 *db, const QString &sql, const QStringList &params, std::string &kept,
             std::vector<quint32> &cellEnds, int *columnCount = nullptr)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    // SQLite numbers its parameters from 1. SQLITE_TRANSIENT makes it copy the text at once, which
    // is needed because value is gone at the end of each pass.
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params.at(i).toUtf8();
        sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    const int columns = sqlite3_column_count(st);
    if (columnCount)
        *columnCount = columns;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            kept.append(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c)));
            // A cell begins where the one before it ended: the cells "ab", "" and "cde" give the
            // ends 2, 2 and 5. The ends run on across rows and queries that share the block, and
            // being 32-bit they hold for less than 4 GiB of text.
            cellEnds.push_back(quint32(kept.size()));
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// Read-only, so a missing file ends the benchmark instead of being created empty. The caller
// closes the connection.
sqlite3 *openToRead(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

} // namespace

int benchReadRows(const QString &path, const QString &sql, const QStringList &params)
{
    // The rows are really read and held, then dropped with the temporary object; only their number
    // is returned.
    return BenchRows(path, sql, params).rowCount();
}

BenchRows::BenchRows(const QString &path, const QString &sql, const QStringList &params)
{
    sqlite3 *db = openToRead(path);
    // The text and the ends are the object's own, so the rows stay readable after the connection
    // is closed.
    m_rows = keepRows(db, sql, params, m_kept, m_cellEnds, &m_columns);
    sqlite3_close(db);
}

int benchReadRows(const QString &path, const QStringList &queries)
{
    sqlite3 *db = openToRead(path);
    std::string kept;
    std::vector<quint32> cellEnds;
    int rows = 0;
    // The queries share one connection and one block, so the text of them all is in memory
    // together until the return. They take no parameters.
    for (const QString &sql : queries)
        rows += keepRows(db, sql, {}, kept, cellEnds);
    sqlite3_close(db);
    return rows;
}

} // namespace zbench
