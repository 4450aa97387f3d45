#include "main/billing/ElectronicHcfaImage.h"

#include "main/billing/HcfaClaim.h"
#include "platform/db/Currency.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/ReplaceFile.h"
#include "platform/text/AnsiText.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/pdf/TextLines.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

namespace {

using C = HcfaClaim;

const QByteArray Tab("\t");
const QByteArray LineEnd("\r\n");

// One form line being built: 100 blanks to insert the fields into.
class FormLine
{
public:
    FormLine()
        : m_bytes(ElectronicHcfaImage::LineWidth, ' ')
    {
    }

    // The field at column, pushing what stands there to the right. A field
    // longer than the room before its right-aligned end starts at column 0
    // rather than be lost.
    FormLine &field(int column, const QByteArray &bytes)
    {
        m_bytes.insert(std::max(column, 0), bytes);
        return *this;
    }
    FormLine &field(int column, const QString &text) { return field(column, ztext::toAnsi(text)); }

    // An "x" at the column of the group's first ticked box; nothing when
    // none is ticked.
    FormLine &mark(int marked, std::initializer_list<int> columns)
    {
        if (marked >= 0 && marked < int(columns.size()))
            field(*(columns.begin() + marked), QByteArrayLiteral("x"));
        return *this;
    }

    // An amount whose last character stands at column end - 1.
    FormLine &rightAligned(int end, const QByteArray &bytes) { return field(end - int(bytes.size()), bytes); }

    // The line without its trailing blanks, its TAB and its line ends.
    QByteArray finish(int lineEnds) const
    {
        QByteArray out = m_bytes;
        while (!out.isEmpty() && QChar::isSpace(uchar(out.back())))
            out.chop(1);
        out += Tab;
        for (int i = 0; i < lineEnds; ++i)
            out += LineEnd;
        return out;
    }

private:
    QByteArray m_bytes;
};

QByteArray carrierBlock(const HcfaClaim &claim)
{
    const QByteArray indent(ElectronicHcfaImage::CarrierIndent, ' ');
    QByteArray out = indent + ztext::toAnsi(claim.text(C::CompanyName)) + Tab + LineEnd;
    // Lines are separated by CR LF: an address that ends in a break has an
    // empty last line, which takes its place in the block.
    const QString text = claim.text(C::CarrierAddress);
    const QStringList address = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    for (const QString &line : address)
        out += indent + ztext::toAnsi(line) + Tab + LineEnd;
    // The block takes seven lines while the address has up to five; a
    // longer address is followed by one empty line.
    const int empty = std::max(6 - int(address.size()), 1);
    for (int i = 0; i < empty; ++i)
        out += LineEnd;
    return out;
}

QByteArray serviceLine(const HcfaClaim &claim, int r)
{
    static const int LineColumnsAt[C::LineColumns] = {3, 12, 21, 24, 28, 35, 45};
    static const int ChargeColumnsAt[C::ChargeColumns] = {0, 61, 64, 67, 70, 73};
    FormLine line;
    for (int c = 0; c < C::LineColumns; ++c) {
        const QString cell = claim.lines[r][c];
        line.field(LineColumnsAt[c], c < 2 ? ElectronicHcfaImage::shortDate(cell) : cell);
    }
    // A charge of nothing is left out; its last character at column 59.
    const QByteArray charge = ElectronicHcfaImage::amount(claim.charges[r][0]);
    if (charge != "0.00")
        line.rightAligned(60, charge);
    for (int c = 1; c < C::ChargeColumns; ++c)
        line.field(ChargeColumnsAt[c], claim.charges[r][c]);
    return line.finish(2);
}

} // namespace

QByteArray ElectronicHcfaImage::amount(const QString &shown)
{
    // A text that is no amount is never cut into one ("1e3" is not "e3"):
    // the claim goes without it.
    if (const auto money = zdb::Currency::fromText(shown))
        return money->toString(2).toLatin1();
    return {};
}

QString ElectronicHcfaImage::shortDate(const QString &shown)
{
    QString text = shown;
    text.remove(std::max(int(text.size()) - 4, 0), 2);
    return text;
}

QByteArray ElectronicHcfaImage::build(const HcfaClaim &claim, const QDateTime &writtenAt)
{
    const auto t = [&claim](C::Text text) { return claim.text(text); };
    const auto m = [&claim](C::Group group) { return claim.marks[group]; };

    QByteArray out = carrierBlock(claim);

    // 1, 1a
    out += FormLine().mark(m(C::Coverage), {3, 10, 17, 26, 33, 41, 47}).field(52, t(C::InsuredId)).finish(2);
    // 2, 3, 4: the name as last, first and middle initial were read.
    const QString name = t(C::PatientLastName) + QStringLiteral(", ") + t(C::PatientFirstName) + QLatin1Char(' ')
                         + t(C::PatientMiddleInitial);
    out += FormLine()
               .field(4, name)
               .field(32, t(C::PatientBirthDate))
               .mark(m(C::PatientSex), {44, 49})
               .field(52, t(C::InsuredName))
               .finish(2);
    // 5, 6, 7
    out += FormLine()
               .field(4, t(C::PatientStreet))
               .mark(m(C::Relationship), {34, 40, 44, 49})
               .field(52, t(C::InsuredStreet))
               .finish(2);
    out += FormLine()
               .field(4, t(C::PatientCity))
               .field(28, t(C::PatientState))
               .mark(m(C::MaritalStatus), {36, 42, 49})
               .field(52, t(C::InsuredCity))
               .field(76, t(C::InsuredState))
               .finish(2);
    out += FormLine()
               .field(4, t(C::PatientZip))
               .field(16, t(C::PatientPhone))
               .mark(m(C::Employment), {37, 43, 49})
               .field(52, t(C::InsuredZip))
               .field(66, t(C::InsuredPhone))
               .finish(2);
    // 9, 10, 11
    out += FormLine().field(4, t(C::OtherInsuredName)).field(52, t(C::InsuredPolicyGroup)).finish(2);
    out += FormLine()
               .field(4, t(C::OtherInsuredPolicy))
               .mark(m(C::EmploymentRelated), {37, 43})
               .field(55, t(C::InsuredBirthDate))
               .mark(m(C::InsuredSex), {69, 77})
               .finish(2);
    out += FormLine()
               .field(3, t(C::OtherInsuredBirthDate))
               .mark(m(C::OtherInsuredSex), {20, 26})
               .mark(m(C::AutoAccident), {37, 43})
               .field(47, t(C::AutoAccidentPlace))
               .field(52, t(C::InsuredEmployer))
               .finish(2);
    out += FormLine()
               .field(4, t(C::OtherInsuredEmployer))
               .mark(m(C::OtherAccident), {37, 43})
               .field(52, t(C::InsuredPlan))
               .finish(2);
    out += FormLine()
               .field(4, t(C::OtherInsuredPlan))
               .field(32, t(C::LocalUse10d))
               .mark(m(C::AnotherPlan), {54, 59})
               .finish(3);
    // 12, 13: the date of writing, not the date typed in box 12.
    out += FormLine()
               .field(10, t(C::PatientSignature))
               .field(40, writtenAt.toString(QStringLiteral("MM/dd/yy")))
               .field(57, t(C::InsuredSignature))
               .finish(3);
    // 14 to 23
    out += FormLine()
               .field(4, t(C::CurrentIllnessDate))
               .field(39, t(C::SimilarIllnessDate))
               .field(56, t(C::UnableToWorkFrom))
               .field(69, t(C::UnableToWorkTo))
               .finish(2);
    out += FormLine()
               .field(4, t(C::ReferringPhysician))
               .field(30, t(C::ReferringPhysicianId))
               .field(56, t(C::HospitalizedFrom))
               .field(70, t(C::HospitalizedTo))
               .finish(2);
    out += FormLine()
               .field(4, t(C::LocalUse19))
               .mark(m(C::OutsideLab), {45, 59})
               .field(68, t(C::OutsideLabCharges))
               .finish(2);
    out += FormLine()
               .field(5, claim.diagnoses[0])
               .field(33, claim.diagnoses[2])
               .field(52, t(C::ResubmissionCode))
               .field(64, t(C::OriginalReference))
               .finish(2);
    out += FormLine()
               .field(5, claim.diagnoses[1])
               .field(33, claim.diagnoses[3])
               .field(52, t(C::PriorAuthorization))
               .finish(4);
    // 24: six service lines
    for (int r = 0; r < C::ServiceRows; ++r)
        out += serviceLine(claim, r);
    // 25 to 30: the amounts end at columns 61, 71 and 80.
    out += FormLine()
               .field(4, t(C::FederalTaxId))
               .mark(m(C::TaxIdKind), {19, 21})
               .field(26, t(C::PatientAccount))
               .mark(m(C::AcceptAssignment), {40, 45})
               .rightAligned(62, amount(t(C::TotalCharge)))
               .rightAligned(72, amount(t(C::AmountPaid)))
               .rightAligned(81, amount(t(C::BalanceDue)))
               .finish(1);
    // 31, 32, 33: four lines of each.
    for (int i = 0; i < 4; ++i)
        out += FormLine()
                   .field(4, GetLine(t(C::PhysicianSignature), i))
                   .field(25, GetLine(t(C::Facility), i))
                   .field(52, GetLine(t(C::BillingPhysician), i))
                   .finish(1);
    out += FormLine().field(55, t(C::BillingPin)).field(69, t(C::BillingGroup)).finish(0);
    return out;
}

QString ElectronicHcfaImage::filePath(const QString &dataFolder, const QString &patientId, const QDateTime &writtenAt)
{
    return zshared::electronicClaimFile(dataFolder, patientId, writtenAt);
}

bool ElectronicHcfaImage::write(const QString &path, const QByteArray &bytes, QString *error)
{
    // The folder is made where missing (a link in its place removed) and
    // held while the file is written: the file replaces whatever has its
    // name, a link itself, never what a link points to, also when one is
    // put in the folder's place while the program runs.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const QString dataFolder = folder.absolutePath();
    const zos::NoFollowFolder made = zos::NoFollowFolder::open(dataFolder, folder.fileName(),
                                                               zos::NoFollowFolder::Missing::Create);
    if (!made.isOpen()) {
        if (error)
            *error = zos::folderWriteCause(folder.filePath(), made.error(), dataFolder);
        return false;
    }
    return zos::replaceFileIn(dataFolder, path, bytes, error);
}
