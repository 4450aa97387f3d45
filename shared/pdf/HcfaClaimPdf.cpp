#include "shared/pdf/HcfaClaimPdf.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "shared/pdf/HcfaFieldArray.h"
#include "shared/pdf/PdfReportError.h"
#include "shared/pdf/TextLines.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <QPointF>

namespace zpdf {

namespace {

// Places on the form, in 1/300 inch from the bottom-left corner of an
// 8.5 x 11 inch sheet.
constexpr double FormWidth = 2550;
constexpr double FormHeight = 3300;

using namespace HcfaFieldArray;

struct Place
{
    int value;
    double x;
    double y;
    bool rightAligned = false;
};

// Every single-line value of the claim but the service lines, box by box
// (a row of the form per line).
// clang-format off
const Place Places[] = {
    // box 1 kinds of coverage; 1a insured's ID number
    {Medicare, 115, 2830}, {Medicaid, 325, 2830}, {Champus, 535, 2830}, {Champva, 800, 2830},
    {GroupHealthPlan, 1005, 2830}, {FecaBlackLung, 1250, 2830}, {OtherCoverage, 1430, 2830},
    {InsuredId, 1600, 2830},
    // box 3 birth date and sex; 4 insured's name
    {PatientBirthDate, 1035, 2735}, {PatientMale, 1340, 2735}, {PatientFemale, 1490, 2735},
    {InsuredName, 1600, 2735},
    // box 5 address; 6 relationship to insured; 7 insured's address
    {PatientStreet, 130, 2635}, {RelationSelf, 1065, 2635}, {RelationSpouse, 1220, 2635},
    {RelationChild, 1340, 2635}, {RelationOther, 1490, 2635}, {InsuredStreet, 1600, 2635},
    // city, state; box 8 patient status; insured's city, state
    {PatientCity, 130, 2535}, {PatientState, 860, 2535}, {Single, 1125, 2535}, {Married, 1310, 2535},
    {OtherStatus, 1490, 2535}, {InsuredCity, 1580, 2535}, {InsuredState, 2290, 2535},
    // zip code, telephone; employment and student status; insured's zip code, telephone
    {PatientZip, 130, 2435}, {PatientPhone, 540, 2435}, {Employed, 1130, 2435}, {FullTimeStudent, 1310, 2435},
    {PartTimeStudent, 1490, 2435}, {InsuredZip, 1600, 2435}, {InsuredPhone, 2040, 2435},
    // box 9 other insured's name; 11 insured's policy group
    {OtherInsuredName, 130, 2335}, {InsuredPolicyGroup, 1600, 2335},
    // 9a; 10a yes, no; 11a insured's birth date and sex
    {OtherInsuredPolicy, 130, 2235}, {EmploymentYes, 1130, 2235}, {EmploymentNo, 1310, 2235},
    {InsuredBirthDate, 1730, 2235}, {InsuredMale, 2115, 2235}, {InsuredFemale, 2330, 2235},
    // 9b; 10b auto accident yes, no, place; 11b
    {OtherInsuredBirthDate, 165, 2135}, {OtherInsuredMale, 620, 2135}, {OtherInsuredFemale, 795, 2135},
    {AutoAccidentYes, 1130, 2135}, {AutoAccidentNo, 1310, 2135}, {AutoAccidentPlace, 1440, 2135},
    {InsuredEmployer, 1600, 2135},
    // 9c; 10c other accident yes, no; 11c
    {OtherInsuredEmployer, 130, 2035}, {OtherAccidentYes, 1130, 2035}, {OtherAccidentNo, 1310, 2035},
    {InsuredPlan, 1600, 2035},
    // 9d; 10d; 11d yes, no
    {OtherInsuredPlan, 130, 1935}, {LocalUse10d, 980, 1935}, {AnotherPlanYes, 1635, 1935},
    {AnotherPlanNo, 1785, 1935},
    // box 12 signature and date; 13 insured's signature
    {PatientSignature, 260, 1745}, {PatientSignatureDate, 1180, 1745}, {InsuredSignature, 1740, 1745},
    // box 14; 15; 16 from, to
    {CurrentIllnessDate, 165, 1635}, {SimilarIllnessDate, 1230, 1635}, {UnableToWorkFrom, 1740, 1635},
    {UnableToWorkTo, 2150, 1635},
    // box 17 referring physician; 17a; 18 from, to
    {ReferringPhysician, 130, 1535}, {ReferringPhysicianId, 940, 1535}, {HospitalizedFrom, 1740, 1535},
    {HospitalizedTo, 2150, 1535},
    // box 19; 20 outside lab yes, no, charges
    {LocalUse19, 130, 1440}, {OutsideLabYes, 1635, 1440}, {OutsideLabNo, 1785, 1440},
    {OutsideLabCharges, 2200, 1440, true},
    // box 21 diagnoses 1 and 3; 22 resubmission code and reference number
    {Diagnosis1, 170, 1335}, {Diagnosis3, 995, 1335}, {ResubmissionCode, 1600, 1335},
    {OriginalReference, 1950, 1335},
    // box 21 diagnoses 2 and 4; 23 prior authorization
    {Diagnosis2, 170, 1240}, {Diagnosis4, 995, 1240}, {PriorAuthorization, 1600, 1240},
    // box 25 tax ID, SSN, EIN; 26 account number; 27 accept assignment; 28 total; 29 paid; 30 balance
    {FederalTaxId, 130, 440}, {TaxIdSsn, 590, 440}, {TaxIdEin, 650, 440}, {PatientAccount, 780, 440},
    {AcceptAssignmentYes, 1220, 440}, {AcceptAssignmentNo, 1365, 440}, {TotalCharge, 1800, 440, true},
    {AmountPaid, 2095, 440, true}, {BalanceDue, 2370, 440, true},
    // box 31 signature and date
    {PhysicianSignature, 130, 230}, {PhysicianSignatureDate, 500, 230},
    // box 33 PIN and GRP
    {BillingPin, 1640, 185}, {BillingGroup, 2080, 185},
};
// clang-format on

// Box 24: the columns of a service line, then of its charges (the charge
// right-aligned).
const double LineColumnX[LineColumns] = {140, 395, 650, 740, 850, 1040, 1340};
const double ChargeColumnX[ChargeColumns] = {1735, 1850, 1935, 2030, 2115, 2200};

// A right-aligned value starts 22.5 units left of its mark for every
// character past the third, so amounts end near the mark.
double alignedX(const Place &p, const QString &text)
{
    return p.rightAligned ? p.x - (text.size() - 3) * 22.5 : p.x;
}

// The resolution a JPEG file states in its JFIF header, in dots per inch;
// 0 when it states none.
double jfifDotsPerInch(const QString &path)
{
    QFile file(path);
    if (!zos::openFolderFile(file, QString()))
        return 0;
    const QByteArray head = file.read(20);
    if (head.size() < 18 || quint8(head[0]) != 0xff || quint8(head[1]) != 0xd8 || quint8(head[2]) != 0xff
        || quint8(head[3]) != 0xe0 || !head.mid(6, 5).startsWith(QByteArrayLiteral("JFIF\0")))
        return 0;
    const int units = quint8(head[13]);
    const int density = (quint8(head[14]) << 8) | quint8(head[15]);
    if (density <= 0)
        return 0;
    if (units == 1)
        return density;
    if (units == 2)
        return density * 2.54;
    return 0;
}

// The pixel size of a JPEG file; invalid when it is none, with why: what
// its open answered, or that it holds no JPEG picture.
QSize jpegSize(const QString &path, QString *why)
{
    QFile file(path);
    if (!zos::openFolderFile(file, QString())) {
        *why = zos::fileReadCause(path, errno);
        return {};
    }
    QImageReader reader(&file, "jpeg");
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid())
        *why = QStringLiteral("\"%1\" holds no JPEG picture").arg(path);
    return size;
}

} // namespace

QSizeF hcfaPageSize(const QString &imagePath, QSize pixelSize)
{
    const double dpi = jfifDotsPerInch(imagePath);
    const double scale = dpi > 0 ? 72.0 / dpi : 1.0;
    return QSizeF(pixelSize.width() * scale, pixelSize.height() * scale);
}

void drawHcfa1500(PdfDocument &doc, const QStringList &values, const QString &imagePath, bool fullForm,
                  double xMargin, double yMargin)
{
    doc.addPages(1);
    // Only the full form carries the picture; the values alone take its size.
    HPDF_Image image = nullptr;
    QSize pixels;
    if (fullForm) {
        image = doc.loadJpeg(imagePath);
        pixels = QSize(int(HPDF_Image_GetWidth(image)), int(HPDF_Image_GetHeight(image)));
        doc.check();
    } else {
        QString why;
        pixels = jpegSize(imagePath, &why);
        if (!pixels.isValid())
            throw PdfReportError(PdfReportError::Library, why);
    }
    const QSizeF size = hcfaPageSize(imagePath, pixels);
    HPDF_Page page = doc.page(0);
    HPDF_Page_SetWidth(page, HPDF_REAL(size.width()));
    HPDF_Page_SetHeight(page, HPDF_REAL(size.height()));
    doc.check();

    // The reader opens the claim fitted to the width of the window.
    HPDF_Destination dest = HPDF_Page_CreateDestination(page);
    doc.check();
    HPDF_Destination_SetFitH(dest, HPDF_Page_GetHeight(page));
    HPDF_SetOpenAction(doc.handle(), dest);
    doc.check();

    if (fullForm) {
        xMargin = 0;
        yMargin = 0;
        doc.drawImage(image, 0, 0, size.width(), size.height());
    } else {
        // The set-up's offsets count pixels of the form picture: on a page
        // scaled from the picture they are scaled with it.
        xMargin *= size.width() / pixels.width();
        yMargin *= size.height() / pixels.height();
    }

    const double sx = size.width() / FormWidth;
    const double sy = size.height() / FormHeight;
    const auto place = [&](double x, double y) { return QPointF(x * sx + xMargin, y * sy + yMargin); };
    const auto value = [&values](int i) { return values.value(i); };
    const auto draw = [&](const Place &p) {
        const QString text = value(p.value);
        const QPointF at = place(alignedX(p, text), p.y);
        doc.text(at.x(), at.y(), text);
    };

    doc.setFontSize(9);
    doc.setFill(Black);

    // Carrier name and address.
    const QPointF carrier = place(1500, 3165);
    doc.textLines(carrier.x(), carrier.y(), 9, QStringList{value(CompanyName)} + GetLines(value(CarrierAddress)));

    // Box 2: last name, first name and, when given, the middle initial.
    QString name = value(PatientLastName) + QLatin1Char(',') + value(PatientFirstName);
    if (!value(PatientMiddleInitial).isEmpty())
        name += QStringLiteral(", ") + value(PatientMiddleInitial);
    const QPointF nameAt = place(130, 2735);
    doc.text(nameAt.x(), nameAt.y(), name);

    for (const Place &p : Places)
        draw(p);

    // Box 24: all service lines, then all their charges.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < LineColumns; ++c)
            draw(Place{serviceLine(r, LineColumn(c)), LineColumnX[c], 1040 - 98.0 * r});
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < ChargeColumns; ++c)
            draw(Place{serviceCharge(r, ChargeColumn(c)), ChargeColumnX[c], 1040 - 98.0 * r, c == ChargeAmount});

    // Box 32 facility, box 33 physician: their lines, the first 9 points
    // below the mark.
    const QPointF facility = place(780, 370);
    doc.textLines(facility.x(), facility.y(), 9, GetLines(value(Facility)));
    const QPointF physician = place(1590, 375);
    doc.textLines(physician.x(), physician.y(), 9, GetLines(value(BillingPhysician)));
}

} // namespace zpdf
