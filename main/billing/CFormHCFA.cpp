#include "main/billing/CFormHCFA.h"

#include "main/billing/ProgramChangeGuard.h"
#include "main/billing/BillingMoney.h"
#include "main/billing/CDlgHCFASetup.h"
#include "main/billing/CDlgPrintType.h"
#include "main/billing/ElectronicHcfaImage.h"
#include "main/office/CDlgCodes.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/text/PlainText.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/controls/CColorLabel.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/PictureLimits.h"
#include "shared/suite/ReportFailure.h"

#include <QCheckBox>
#include <QDir>
#include <QImageReader>

#include <cerrno>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <optional>

using zui::ControlKind;
using C = HcfaClaim;

namespace {

// A masked text field of the claim; dates and zip codes take their masks.
constexpr auto Text = ControlKind::MaskEdit;
const QString Date = QStringLiteral("##/##/####");
const QString Zip = QStringLiteral("#####");
constexpr auto Check = ControlKind::CheckBox;

} // namespace

// Template 154: the claim's boxes where the form's picture prints them.
// Lists are as high as their dropped part.
static const zui::DialogResource Claim154{
    154,
    QString(),
    491,
    582,
    {
        {1344, ControlKind::Static, QStringLiteral("Select Insurance Company "), 192, 5, 115, 8},
        {1091, ControlKind::ComboBox, QString(), 309, 3, 171, 232},
        {1339, ControlKind::MultiEdit, QString(), 309, 21, 171, 36, zui::WantReturn},
        {1066, ControlKind::PictureButton, QStringLiteral("Setup..."), 61, 4, 73, 23},
        {1032, ControlKind::PictureButton, QStringLiteral("Print"), 61, 28, 73, 23},
        // Box 1, 1a
        {1152, Check, QString(), 20, 80, 8, 8},
        {1153, Check, QString(), 60, 80, 8, 8},
        {1154, Check, QString(), 101, 80, 8, 8},
        {1155, Check, QString(), 155, 80, 8, 8},
        {1156, Check, QString(), 195, 80, 8, 8},
        {1157, Check, QString(), 246, 80, 8, 8},
        {1158, Check, QString(), 282, 80, 8, 8},
        {1162, Text, QString(), 315, 77, 172, 11},
        // 2, 3, 4
        {1163, Text, QString(), 23, 94, 164, 11},
        {1040, Text, Date, 197, 97, 48, 11},
        {1159, Check, QString(), 265, 98, 8, 8},
        {1160, Check, QString(), 295, 98, 8, 8},
        {1171, Text, QString(), 315, 94, 172, 11},
        // 5, 6, 7
        {1174, Text, QString(), 23, 113, 164, 11},
        {1164, Text, QString(), 23, 129, 125, 13},
        {1225, Text, QString(), 169, 131, 19, 11},
        {1226, Text, Zip, 23, 149, 45, 11},
        {1176, Text, QString(), 98, 150, 85, 11},
        {1184, Check, QString(), 210, 116, 8, 8},
        {1185, Check, QString(), 240, 116, 8, 8},
        {1186, Check, QString(), 265, 116, 8, 8},
        {1187, Check, QString(), 295, 116, 8, 8},
        {1172, Text, QString(), 315, 113, 172, 11},
        {1173, Text, QString(), 315, 130, 125, 11},
        {1048, Text, QString(), 459, 131, 20, 11},
        {1175, Text, Zip, 315, 151, 43, 11},
        {1036, Text, QString(), 389, 150, 96, 11},
        // 8
        {1188, Check, QString(), 221, 135, 8, 8},
        {1189, Check, QString(), 257, 136, 8, 8},
        {1190, Check, QString(), 294, 136, 8, 8},
        {1191, Check, QString(), 221, 153, 8, 8},
        {1192, Check, QString(), 257, 153, 8, 8},
        {1193, Check, QString(), 294, 153, 8, 8},
        // 9, 10, 11
        {1165, Text, QString(), 23, 168, 161, 13},
        {1166, Text, QString(), 23, 185, 161, 12},
        {1039, Text, Date, 23, 206, 48, 11},
        {1169, Check, QString(), 119, 208, 11, 8},
        {1170, Check, QString(), 155, 208, 9, 8},
        {1167, Text, QString(), 23, 223, 163, 13},
        {1168, Text, QString(), 23, 241, 163, 12},
        {1194, Check, QString(), 220, 189, 8, 8},
        {1195, Check, QString(), 256, 189, 8, 8},
        {1196, Check, QString(), 220, 208, 8, 8},
        {1197, Check, QString(), 256, 208, 8, 8},
        {1049, Text, QString(), 284, 203, 17, 11},
        {1198, Check, QString(), 220, 227, 8, 8},
        {1199, Check, QString(), 256, 227, 8, 8},
        {1202, Text, QString(), 195, 241, 107, 12},
        {1177, Text, QString(), 319, 168, 172, 11},
        {1041, Text, Date, 335, 187, 48, 11},
        {1178, Check, QString(), 421, 190, 8, 8},
        {1179, Check, QString(), 464, 190, 8, 8},
        {1180, Text, QString(), 316, 203, 172, 11},
        {1181, Text, QString(), 315, 224, 172, 11},
        {1182, Check, QString(), 323, 246, 11, 8},
        {1183, Check, QString(), 354, 246, 9, 8},
        // 12 to 20
        {1210, Text, QString(), 49, 276, 148, 12},
        {1046, Text, Date, 239, 276, 48, 11},
        {1211, Text, QString(), 352, 276, 134, 12},
        {1042, Text, Date, 23, 300, 48, 11},
        {1043, Text, Date, 235, 300, 48, 11},
        {1044, Text, Date, 343, 299, 48, 11},
        {1045, Text, Date, 426, 299, 48, 11},
        {1200, Text, QString(), 23, 315, 154, 11},
        {1201, Text, QString(), 182, 315, 120, 12},
        {1050, Text, Date, 343, 319, 48, 11},
        {1051, Text, Date, 426, 319, 48, 11},
        {1203, Text, QString(), 23, 332, 278, 11},
        {1204, Check, QString(), 322, 337, 11, 8},
        {1205, Check, QString(), 353, 338, 9, 8},
        {1206, ControlKind::CurrencyEdit, QString(), 411, 334, 73, 11},
        // 21, 22, 23
        {1340, ControlKind::ComboBox, QString(), 32, 352, 59, 109},
        {1341, ControlKind::ComboBox, QString(), 32, 367, 59, 109},
        {1342, ControlKind::ComboBox, QString(), 197, 352, 59, 109},
        {1343, ControlKind::ComboBox, QString(), 197, 367, 59, 109},
        {1053, ControlKind::PictureButton, QStringLiteral("Add/Modify Codes"), 104, 355, 79, 21},
        {1207, Text, QString(), 315, 355, 65, 11},
        {1208, Text, QString(), 385, 354, 104, 11},
        {1209, Text, QString(), 315, 372, 172, 11},
        // 24
        {1067, ControlKind::DataTable, QString(), 18, 406, 292, 105},
        {1089, ControlKind::DataTable, QString(), 311, 406, 179, 105},
        // 25 to 33
        {1214, Text, QString(), 23, 518, 83, 11},
        {1215, Check, QString(), 113, 521, 11, 8},
        {1216, Check, QString(), 125, 521, 9, 8},
        {1217, Text, QString(), 151, 518, 83, 11},
        {1218, Check, QString(), 240, 521, 11, 8},
        {1219, Check, QString(), 269, 521, 9, 8},
        {1220, ControlKind::CurrencyEdit, QString(), 320, 518, 57, 11},
        {1221, ControlKind::CurrencyEdit, QString(), 387, 518, 46, 11},
        {1222, ControlKind::CurrencyEdit, QString(), 444, 518, 46, 11},
        {1227, Text, QString(), 19, 559, 73, 11},
        {1052, Text, Date, 96, 559, 48, 11},
        {1124, ControlKind::MultiEdit, QString(), 154, 540, 154, 37, zui::WantReturn},
        {1125, ControlKind::MultiEdit, QString(), 325, 531, 160, 37, zui::WantReturn},
        {1223, Text, QString(), 327, 568, 67, 11},
        {1224, Text, QString(), 416, 568, 67, 11},
        // Kept from the form's earlier life, never shown.
        {1029, ControlKind::Text3D, QStringLiteral("HCFA 1500"), 1, 34, 56, 12, zui::Hidden},
        {1272, ControlKind::Edit, QString(), 1, 529, 16, 11, zui::Hidden},
        {1123, ControlKind::PvComboBox, QString(), 3, 14, 50, 12, zui::Hidden},
        {1126, ControlKind::DropList, QString(), 3, 40, 16, 12, zui::Hidden | zui::Disabled},
        {1127, ControlKind::DropList, QString(), 3, 54, 16, 12, zui::Hidden | zui::Disabled},
        {1128, ControlKind::DropList, QString(), 3, 68, 16, 12, zui::Hidden | zui::Disabled},
        {1129, ControlKind::DropList, QString(), 3, 82, 16, 12, zui::Hidden | zui::Disabled},
    }};

namespace {

QString ChooseTheCompanyAgain()
{
    return QStringLiteral("Please choose the company again in a moment.");
}

// The claim's text boxes: what each holds and its control.
struct TextBox
{
    C::Text text;
    int id;
};
const TextBox TextBoxes[] = {
    {C::CarrierAddress, 1339},
    {C::InsuredId, 1162},
    {C::PatientName, 1163},
    {C::PatientBirthDate, 1040},
    {C::InsuredName, 1171},
    {C::PatientStreet, 1174},
    {C::PatientCity, 1164},
    {C::PatientState, 1225},
    {C::PatientZip, 1226},
    {C::PatientPhone, 1176},
    {C::InsuredStreet, 1172},
    {C::InsuredCity, 1173},
    {C::InsuredState, 1048},
    {C::InsuredZip, 1175},
    {C::InsuredPhone, 1036},
    {C::OtherInsuredName, 1165},
    {C::OtherInsuredPolicy, 1166},
    {C::OtherInsuredBirthDate, 1039},
    {C::OtherInsuredEmployer, 1167},
    {C::OtherInsuredPlan, 1168},
    {C::AutoAccidentPlace, 1049},
    {C::LocalUse10d, 1202},
    {C::InsuredPolicyGroup, 1177},
    {C::InsuredBirthDate, 1041},
    {C::InsuredEmployer, 1180},
    {C::InsuredPlan, 1181},
    {C::PatientSignature, 1210},
    {C::PatientSignatureDate, 1046},
    {C::InsuredSignature, 1211},
    {C::CurrentIllnessDate, 1042},
    {C::SimilarIllnessDate, 1043},
    {C::UnableToWorkFrom, 1044},
    {C::UnableToWorkTo, 1045},
    {C::ReferringPhysician, 1200},
    {C::ReferringPhysicianId, 1201},
    {C::HospitalizedFrom, 1050},
    {C::HospitalizedTo, 1051},
    {C::LocalUse19, 1203},
    {C::OutsideLabCharges, 1206},
    {C::ResubmissionCode, 1207},
    {C::OriginalReference, 1208},
    {C::PriorAuthorization, 1209},
    {C::FederalTaxId, 1214},
    {C::PatientAccount, 1217},
    {C::TotalCharge, 1220},
    {C::AmountPaid, 1221},
    {C::BalanceDue, 1222},
    {C::PhysicianSignature, 1227},
    {C::PhysicianSignatureDate, 1052},
    {C::Facility, 1124},
    {C::BillingPhysician, 1125},
    {C::BillingPin, 1223},
    {C::BillingGroup, 1224},
};

// The boxes a new claim keeps: the three signatures, the two signature
// dates and the outside lab's charges are set by SetupID itself.
bool keptByNewClaim(int id)
{
    switch (id) {
    case 1210:
    case 1211:
    case 1227:
    case 1046:
    case 1052:
    case 1206:
        return true;
    default:
        return false;
    }
}

// The check boxes, group by group, in each group's order.
struct CheckGroup
{
    C::Group group;
    std::initializer_list<int> ids;
};
const CheckGroup CheckGroups[] = {
    {C::Coverage, {1152, 1153, 1154, 1155, 1156, 1157, 1158}},
    {C::PatientSex, {1159, 1160}},
    {C::Relationship, {1184, 1185, 1186, 1187}},
    {C::MaritalStatus, {1188, 1189, 1190}},
    {C::Employment, {1191, 1192, 1193}},
    {C::OtherInsuredSex, {1169, 1170}},
    {C::EmploymentRelated, {1194, 1195}},
    {C::AutoAccident, {1196, 1197}},
    {C::OtherAccident, {1198, 1199}},
    {C::InsuredSex, {1178, 1179}},
    {C::AnotherPlan, {1182, 1183}},
    {C::OutsideLab, {1204, 1205}},
    {C::TaxIdKind, {1215, 1216}},
    {C::AcceptAssignment, {1218, 1219}},
};

bool isMultiLine(int id)
{
    return id == 1339 || id == 1124 || id == 1125;
}

// A date as the date fields take it ("MM/DD/YYYY"), when the text reads as
// one; other texts as they are.
QString dateField(const QString &text)
{
    const QDateTime d = zdb::parseDateText(text);
    return d.isValid() && d.date() != zdb::dayZero() ? d.date().toString(QStringLiteral("MM/dd/yyyy")) : text;
}

// A value of a row, empty when null.
QString rowText(const zdb::Recordset &row, const QString &column)
{
    return row.isNull(column) ? QString() : row.text(column);
}

const QString MainTable = QStringLiteral("PatientInformation");
const QString CompaniesTable = QStringLiteral("FinancialCompanies");
const QString PrintFailed = QStringLiteral("Error in printing the report");
// The second line of the question about a claim typed and not printed.
const QString PrintBeforeTheClose = QStringLiteral("Print the claim before the program closes ?");
const QString PrintBeforeAnother = QStringLiteral("Print the claim before another patient's claim takes its place ?");

// Box 24: where the form's columns fall within each table, in pixels of
// the picture (the table's own frame aside).
const int LineColumnWidths[C::LineColumns] = {82, 75, 26, 35, 55, 91, 74};
const int ChargeColumnWidths[C::ChargeColumns] = {83, 30, 27, 24, 28, 76};

} // namespace

// The claim's page: the form's picture with the boxes' controls over it.
// It scrolls as a whole, so the picture moves with the fields.
class CFormHCFA::ClaimPage : public QWidget
{
public:
    explicit ClaimPage(CFormHCFA *form)
        : QWidget(nullptr)
        , m_form(form)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_form->m_picture.isNull())
            painter.fillRect(rect(), Qt::white);
        else
            painter.drawImage(0, 0, m_form->m_picture);
    }

private:
    CFormHCFA *m_form;
};

namespace {

// The claim scrolls with its bars only: the mouse wheel does nothing, so a
// turn of the wheel never moves the form under the pointer.
class ClaimScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

} // namespace

class CFormHCFA::ProgramChange : public ProgramChangeGuard
{
public:
    explicit ProgramChange(CFormHCFA *form)
        : ProgramChangeGuard(form->m_nProgramChange)
    {
    }
};

// What the claim listens to: control, event, handler.
const zui::EventTable<CFormHCFA> &CFormHCFA::Events()
{
    using F = CFormHCFA;
    static const zui::EventTable<F> events = [] {
        zui::EventTable<F> e{
            {F::IDC_AMOUNT_PAID, &zui::CurrencyEdit::changed, &F::UpdateBalanceDue},
            {F::IDC_PRINT, &zui::PictureButton::mouseUp, &F::OnClickPrint},
            {F::IDC_SETUP, &zui::PictureButton::mouseUp, &F::OnClickSetup},
            {F::IDC_COMPANY_MIRROR, &zui::PvComboBox::selectionChanged, &F::OnSelectInsuredList},
            {F::IDC_CODES, &zui::PictureButton::mouseUp, &F::OnClickCodes},
            {F::IDC_SERVICE_CHARGES, &zui::DataTable::cellChanged, &F::OnChargeChanged},
            {F::IDC_SERVICE_LINES, &zui::DataTable::cellChanged, &F::OnServiceLineChanged},
            {F::IDC_COMPANY_LIST, &CMultiColumnCombo::command, &F::OnCompanyListCommand},
        };
        for (const CheckGroup &g : CheckGroups)
            for (int id : g.ids)
                e.emplace_back(id, &QCheckBox::clicked, &F::OnClickCheckBox);
        return e;
    }();
    return events;
}

CFormHCFA::CFormHCFA() = default;

CFormHCFA::~CFormHCFA() = default;

// ---- set-up

void CFormHCFA::OnInitialUpdate()
{
    m_pScroll = new ClaimScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pScroll);
    m_pPage = new ClaimPage(this);
    zui::DialogBuilder::build(m_pPage, Claim154);
    m_pScroll->setWidget(m_pPage);
    m_pScroll->viewport()->setAutoFillBackground(true);
    m_pScroll->viewport()->setBackgroundRole(QPalette::Base);

    // The lists of companies and diagnoses: a name or code, then its type
    // or description.
    m_pCompanies = new CMultiColumnCombo;
    m_pCompanies->m_nColumns = 2;
    m_pCompanies->m_colWidths[0] = 250;
    m_pCompanies->m_colWidths[1] = 150;
    m_pCompanies->Init(IDC_COMPANY_LIST, m_pPage, true, 400);
    for (int i = 0; i < 4; ++i) {
        auto *list = new CMultiColumnCombo;
        list->m_nColumns = 2;
        list->m_colWidths[0] = 100;
        list->m_colWidths[1] = 250;
        list->Init(IDC_DIAGNOSIS1 + i, m_pPage, true, 400);
        m_pDiagnoses[i] = list;
    }
    m_pSelectLabel = new CColorLabel;
    m_pSelectLabel->Attach(IDC_SELECT_LABEL, m_pPage);
    m_pSelectLabel->SetText(QStringLiteral("Select Insurance Company"))
        .SetBkColor(QColor(255, 255, 255))
        .SetFontBold(true);

    zui::bindControl(this, IDC_COMPANY_MIRROR, m_pCompanyMirror);
    zui::bindControls<zui::DataTable>(this, {{IDC_SERVICE_LINES, &m_pLines}, {IDC_SERVICE_CHARGES, &m_pCharges}});
    zui::bindControls<zui::CurrencyEdit>(this, {{IDC_TOTAL_CHARGE, &m_pTotal},
                                                {IDC_AMOUNT_PAID, &m_pPaid},
                                                {IDC_BALANCE_DUE, &m_pBalance},
                                                {IDC_LAB_CHARGES, &m_pLabCharges}});
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    zui::bindControls<zui::PictureButton>(this,
                                          {{IDC_SETUP, &m_pSetup}, {IDC_PRINT, &m_pPrint}, {IDC_CODES, &m_pCodes}});
    for (const TextBox &box : TextBoxes)
        if (!zui::control(this, box.id))
            zui::reportWiringProblem({QStringLiteral("CFormHCFA"), box.id, QStringLiteral("no control")});
    for (const CheckGroup &g : CheckGroups)
        for (int id : g.ids) {
            QCheckBox *box = nullptr;
            if (!zui::bindControl(this, id, box))
                continue;
            // The form's own square is the box: the mark fills it.
            const int side = std::min(box->width(), box->height()) - 2;
            box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 0px; } QCheckBox::indicator { width: %1px; "
                                              "height: %1px; }")
                                   .arg(side));
        }

    m_pTitle->hide();
    m_pPrint->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Print));
    m_pCompanyMirror->addColumn(150);

    // Box 24: six lines each, no headings (the form prints them), the
    // columns where the form's are.
    const auto setUpTable = [](zui::DataTable *table, int columns, const int *widths) {
        table->setColumnCount(columns);
        table->setRowCount(C::ServiceRows);
        table->setRowHeadingsVisible(false);
        table->setColumnHeadingsVisible(false);
        // The six lines fill the table; the columns share its width as the
        // form's do, the last taking what rounding leaves.
        QTableView *view = table->view();
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const double scale = zui::DialogBuilder::scale();
        const int frame = 2 * view->frameWidth();
        const int inner = table->width() - frame;
        int sum = 0;
        for (int c = 0; c < columns; ++c)
            sum += widths[c];
        int used = 0;
        for (int c = 0; c < columns; ++c) {
            const int width = c + 1 < columns ? widths[c] * inner / sum : inner - used;
            used += width;
            table->setColumnWidth(c, int(width / scale));
        }
        const int rowHeight = (table->height() - frame) / C::ServiceRows;
        for (int r = 0; r < C::ServiceRows; ++r)
            table->setRowHeight(r, int(rowHeight / scale));
    };
    setUpTable(m_pLines, C::LineColumns, LineColumnWidths);
    setUpTable(m_pCharges, C::ChargeColumns, ChargeColumnWidths);
    m_pLines->setColumnFormat(0, QStringLiteral("MM/DD/YYYY"));
    m_pLines->setColumnFormat(1, QStringLiteral("MM/DD/YYYY"));
    m_pCharges->setColumnFormat(0, QStringLiteral("$#,##0.00"));

    // A claim's amounts show as money from the first; the computed ones too.
    m_pBalance->setValue(0);
    zui::connectEvents(this, Events());
    connect(m_pScroll->verticalScrollBar(), &QScrollBar::valueChanged, m_pPage, qOverload<>(&QWidget::update));
    FitPage();
}

void CFormHCFA::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    LoadPicture();
    try {
        LoadDiagnosisCodes();
    } catch (const std::exception &) {
        // Told by the load; the lists keep what was read.
    }
}

void CFormHCFA::LoadPicture()
{
    // The blank form, drawn at the claim's scale; without it the boxes
    // stand on white, in their frames.
    const QString path = QDir(Host()->DataFolder()).filePath(QStringLiteral("hcfa.bmp"));
    QFile file(path);
    m_picture = QImage();
    bool notAFile = false;
    const bool opened = zos::openFolderFile(file, Host()->DataFolder(), &notAFile);
    // A picture that is there and could not be opened is told with what its
    // open answered; a missing one leaves the boxes on white, as always.
    if (!opened && !notAFile && errno != ENOENT)
        zui::messageBox(QStringLiteral("The picture \"%1\" could not be read: %2.")
                            .arg(QDir::toNativeSeparators(path), zos::fileReadCause(path, errno, Host()->DataFolder())),
                        zui::MbOk | zui::MbIconExclamation);
    if (opened) {
        // Every office account may replace the picture: it is judged on the
        // canvas it decodes into, as a photo is, so a few crafted bytes
        // cost neither seconds nor memory; one refused for its size is told.
        QImageReader reader(&file);
        zshared::PictureSize size;
        m_picture = zshared::readPicture(reader, &size);
        if (!size.fits())
            zui::messageBox(size.refusal(QDir::toNativeSeparators(path)), zui::MbOk | zui::MbIconExclamation);
    }
    if (!m_picture.isNull())
        FieldsOverPicture();
    FitPage();
}

void CFormHCFA::FieldsOverPicture()
{
    const auto clear = [](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(p);
        w->setAutoFillBackground(false);
    };
    for (const TextBox &box : TextBoxes) {
        QWidget *w = zui::control(this, box.id);
        QLineEdit *line = nullptr;
        if (auto *masked = qobject_cast<zui::MaskEdit *>(w))
            line = masked->lineEdit();
        else if (auto *money = qobject_cast<zui::CurrencyEdit *>(w))
            line = money->lineEdit();
        if (line) {
            line->setFrame(false);
            clear(line);
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(w)) {
            lines->setFrameShape(QFrame::NoFrame);
            clear(lines->viewport());
        }
    }
    for (const CheckGroup &g : CheckGroups)
        for (int id : g.ids)
            checkBox(id)->installEventFilter(this);
}

bool CFormHCFA::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QCheckBox *>(watched);
    if (!box || event->type() != QEvent::Paint)
        return CHostedForm::eventFilter(watched, event);
    QPainter painter(box);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = QRectF(box->rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    if (box->hasFocus()) {
        painter.setPen(QPen(box->palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(QRectF(box->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (box->isChecked()) {
        // An X across the square, as a pen marks a paper form.
        const double side = std::min(square.width(), square.height());
        const QRectF mark(square.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        painter.setPen(QPen(QColor(0, 0, 96), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(mark.topLeft(), mark.bottomRight());
        painter.drawLine(mark.topRight(), mark.bottomLeft());
    }
    return true;
}

void CFormHCFA::FitPage()
{
    if (!m_pPage)
        return;
    // The page is the designed dialog and the picture under it; it is no
    // wider than the room beside the vertical bar, so the claim scrolls up
    // and down only, as the form's boxes all lie within the design.
    const QSize design = zui::DialogBuilder::toPixels(Claim154.cx, Claim154.cy);
    const int room = width() - m_pScroll->verticalScrollBar()->sizeHint().width();
    const int width = std::max(design.width(), std::min(m_picture.width(), room));
    const int height = std::max(design.height(), m_picture.height());
    m_pPage->resize(width, height);
}

void CFormHCFA::resizeEvent(QResizeEvent *event)
{
    CHostedForm::resizeEvent(event);
    FitPage();
}

QPoint CFormHCFA::scrollPosition() const
{
    return QPoint(m_pScroll->horizontalScrollBar()->value(), m_pScroll->verticalScrollBar()->value());
}

QDateTime CFormHCFA::Now() const
{
    return QDateTime::currentDateTime();
}

// ---- controls

QCheckBox *CFormHCFA::checkBox(int id) const
{
    return zui::control<QCheckBox>(this, id);
}

HcfaClaim::Group CFormHCFA::groupOf(int checkBoxId, int *place)
{
    for (const CheckGroup &g : CheckGroups) {
        int i = 0;
        for (int id : g.ids) {
            if (id == checkBoxId) {
                if (place)
                    *place = i;
                return g.group;
            }
            ++i;
        }
    }
    if (place)
        *place = C::NoMark;
    return C::GroupCount;
}

void CFormHCFA::SetText(int id, const QString &text)
{
    ProgramChange change(this);
    QWidget *w = zui::control(this, id);
    if (isMultiLine(id))
        static_cast<QPlainTextEdit *>(w)->setPlainText(ztext::withLineFeeds(text));
    else
        zui::setControlText(w, text);
}

QString CFormHCFA::Text(int id) const
{
    const QWidget *w = zui::control(this, id);
    QString text = zui::controlText(w);
    if (isMultiLine(id))
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void CFormHCFA::Mark(HcfaClaim::Group group, int place)
{
    for (const CheckGroup &g : CheckGroups) {
        if (g.group != group)
            continue;
        int i = 0;
        for (int id : g.ids)
            checkBox(id)->setChecked(i++ == place);
    }
}

void CFormHCFA::ClearGroup(HcfaClaim::Group group)
{
    Mark(group, C::NoMark);
}

HcfaClaim CFormHCFA::TakeClaim() const
{
    HcfaClaim claim;
    for (const TextBox &box : TextBoxes)
        claim.texts[box.text] = Text(box.id);
    claim.texts[C::CompanyName] = m_strCompanyName;
    claim.texts[C::CompanyType] = m_strCompanyType;
    claim.texts[C::PatientLastName] = m_strLastName;
    claim.texts[C::PatientMiddleInitial] = m_strMI;
    claim.texts[C::PatientFirstName] = m_strFirstName;
    claim.texts[C::PatientZipExtension] = m_strZipExtension;
    for (const CheckGroup &g : CheckGroups) {
        int i = 0;
        for (int id : g.ids) {
            if (checkBox(id)->isChecked()) {
                claim.marks[g.group] = i;
                break;
            }
            ++i;
        }
    }
    for (int r = 0; r < C::ServiceRows; ++r) {
        for (int c = 0; c < C::LineColumns; ++c)
            claim.lines[r][c] = m_pLines->text(r, c);
        for (int c = 0; c < C::ChargeColumns; ++c)
            claim.charges[r][c] = m_pCharges->text(r, c);
    }
    for (int i = 0; i < 4; ++i)
        claim.diagnoses[i] = m_pDiagnoses[i]->GetWindowText();
    return claim;
}

HCFASettings CFormHCFA::ShownSettings() const
{
    HCFASettings s;
    s.m_str12PatientSignature = Text(IDC_PATIENT_SIGNATURE);
    s.m_str13InsuredSignature = Text(IDC_INSURED_SIGNATURE);
    s.m_str25FederalTaxID = Text(IDC_TAX_ID);
    s.m_str31Signature = Text(IDC_PHYSICIAN_SIGNATURE);
    s.m_str32FacultyNameAddress = Text(IDC_FACILITY);
    s.m_str33PhysicianNameAddress = Text(IDC_BILLING_PHYSICIAN);
    s.m_str33PIN = Text(IDC_PIN);
    s.m_str33GBP = Text(IDC_GRP);
    s.m_n25FedTaxID_SSN = checkBox(IDC_SSN)->isChecked() ? 1 : 0;
    s.m_n25FedTaxID_EIN = checkBox(IDC_EIN)->isChecked() ? 1 : 0;
    s.m_dXMargin = m_dXOffset;
    s.m_dYMargin = m_dYOffset;
    return s;
}

void CFormHCFA::ApplySettings(const HCFASettings &s)
{
    SetText(IDC_PATIENT_SIGNATURE, s.m_str12PatientSignature);
    SetText(IDC_INSURED_SIGNATURE, s.m_str13InsuredSignature);
    SetText(IDC_TAX_ID, s.m_str25FederalTaxID);
    SetText(IDC_PHYSICIAN_SIGNATURE, s.m_str31Signature);
    SetText(IDC_FACILITY, s.m_str32FacultyNameAddress);
    SetText(IDC_BILLING_PHYSICIAN, s.m_str33PhysicianNameAddress);
    SetText(IDC_PIN, s.m_str33PIN);
    SetText(IDC_GRP, s.m_str33GBP);
    // Both kinds may be set in the row; the first counts on the claim.
    checkBox(IDC_SSN)->setChecked(s.m_n25FedTaxID_SSN != 0);
    checkBox(IDC_EIN)->setChecked(s.m_n25FedTaxID_EIN != 0);
    m_dXOffset = s.m_dXMargin;
    m_dYOffset = s.m_dYMargin;
}

// ---- the form contract

void CFormHCFA::ClearClaim()
{
    ProgramChange change(this);
    for (const TextBox &box : TextBoxes)
        if (!keptByNewClaim(box.id))
            SetText(box.id, QString());
    m_strCompanyName.clear();
    m_strCompanyType.clear();
    m_strCompanyAddress.clear();
    m_strLastName.clear();
    m_strMI.clear();
    m_strFirstName.clear();
    m_strZipExtension.clear();
    for (const CheckGroup &g : CheckGroups)
        ClearGroup(g.group);
}

void CFormHCFA::ClearTables()
{
    ProgramChange change(this);
    for (CMultiColumnCombo *list : m_pDiagnoses) {
        list->SetCurRow(-1);
        list->SetWindowText(QString());
    }
    for (zui::DataTable *table : {m_pLines, m_pCharges}) {
        table->cancelEdit();
        for (int r = 0; r < C::ServiceRows; ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                table->setValue(r, c, QVariant());
    }
    for (zui::CurrencyEdit *money : {m_pTotal, m_pBalance, m_pPaid, m_pLabCharges})
        money->setValue(0);
    const QString today = Now().toString(QStringLiteral("MM/dd/yy"));
    SetText(IDC_PATIENT_SIGNATURE_DATE, today);
    SetText(IDC_PHYSICIAN_SIGNATURE_DATE, today);
}

void CFormHCFA::SetupID(const QString &patientId)
{
    // The claim on show again for its own patient keeps what was typed in
    // it: only another patient, asked about first, or a claim left as read
    // makes a new one.
    if (patientId == m_strPatientId && HasUnsavedChanges())
        return;
    NewClaim(patientId);
}

void CFormHCFA::NewClaim(const QString &patientId)
{
    ProgramChange change(this);
    ClearClaim();
    m_bFillingMirror = true;
    m_pCompanyMirror->clear();
    m_bFillingMirror = false;
    m_pCompanies->RemoveAllRows();

    // No patient: an empty claim, never the previous patient's texts.
    if (patientId.trimmed().isEmpty()) {
        m_strPatientId.clear();
        ClearTables();
        m_shown.markUnchanged();
        return;
    }

    try {
        zdb::Database db = Host()->OpenDatabase();
        m_strPatientId = patientId;
        LoadPatient(db);
        LoadCompanies(db);
        HCFASettings settings = ShownSettings();
        if (settings.Load(db))
            ApplySettings(settings);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in SetupID company data ***HCFA*** routine")),
            QStringLiteral("The patient's claim details"), zshared::ChooseThePatientAgain(), window());
    }
    m_strPatientId = patientId;
    try {
        ClearTables();
    } catch (const std::exception &) {
        // A claim without its lines cleared is still the patient's claim.
    }
    m_pScroll->ensureVisible(0, 0);
    // A new claim: nothing typed in it yet.
    m_shown.markUnchanged();
}

void CFormHCFA::DropPatient()
{
    // Nobody is left to print the claim for: it goes without a question.
    NewClaim(QString());
}

bool CFormHCFA::KeepsChangesOver(WayOut way) const
{
    // Hidden for another screen or read again for its patient, the claim
    // keeps what was typed; another patient or the program's end asks.
    return way == WayOut::OtherScreen || way == WayOut::ReadAgain;
}

void CFormHCFA::LoadPatient(zdb::Database &db)
{
    zdb::Recordset row = db.findRows(MainTable, QStringLiteral("ID"), m_strPatientId);
    QString sex;
    QString marital;
    if (!row.isEOF()) {
        const auto given = [&row](const char *column, auto apply) {
            const QString value = rowText(row, QLatin1String(column));
            if (!value.isEmpty())
                apply(value);
        };
        given("LastName", [this](const QString &v) { m_strLastName = v; });
        given("MI", [this](const QString &v) { m_strMI = v; });
        given("FirstName", [this](const QString &v) { m_strFirstName = v; });
        given("HomeAddress", [this](const QString &v) { SetText(IDC_PATIENT_STREET, v); });
        given("HomeAddressCity", [this](const QString &v) { SetText(1164, v); });
        given("HomeAddressState", [this](const QString &v) { SetText(1225, v); });
        given("HomeAddressZipCode", [this](const QString &v) { SetText(1226, v); });
        given("HomeAddressZipCodeExtension", [this](const QString &v) { m_strZipExtension = v; });
        given("HomePhoneNumber", [this](const QString &v) { SetText(1176, v); });
        given("DateofBirth", [this](const QString &v) { SetText(IDC_PATIENT_BIRTH_DATE, dateField(v)); });
        sex = rowText(row, QStringLiteral("Sex"));
        marital = rowText(row, QStringLiteral("MaritalStatus"));
    }
    // Box 2 as "Last , First , MI" (the initial only when there is one).
    QString name = m_strLastName + QStringLiteral(" , ") + m_strFirstName;
    if (!m_strMI.isEmpty())
        name += QStringLiteral(" , ") + m_strMI;
    SetText(IDC_PATIENT_NAME, name);
    // Only a known sex is ticked: a claim must not state a sex the record
    // does not ("Unknown", empty).
    if (sex.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
        Mark(C::PatientSex, 0);
    else if (sex.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0)
        Mark(C::PatientSex, 1);
    const int status =
        QStringList{QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Other")}.indexOf(marital);
    if (status >= 0)
        Mark(C::MaritalStatus, status);
}

void CFormHCFA::LoadCompanies(zdb::Database &db)
{
    m_bFillingMirror = true;
    m_pCompanyMirror->clear();
    m_pCompanies->RemoveAllRows();
    zdb::Recordset rows = db.findRows(CompaniesTable, QStringLiteral("Patient ID"), m_strPatientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        // The patient's rows exactly (the look-up ignores letter case).
        if (rowText(rows, QStringLiteral("Patient ID")) != m_strPatientId)
            continue;
        const QString type = rowText(rows, QStringLiteral("Type"));
        const QString name = rowText(rows, QStringLiteral("Company Name"));
        if (type.isEmpty() || name.isEmpty())
            continue;
        const int entry = m_pCompanyMirror->addItem(name);
        m_pCompanyMirror->setItemText(entry, 1, type);
        m_pCompanies->AddRow(QStringList{name, type});
    }
    // No company is chosen yet: entering the box must not fill in the
    // first one, which the claim would not print.
    m_pCompanies->ShowRow(-1);
    m_pCompanyMirror->setCurrentIndex(-1);
    m_bFillingMirror = false;
}

// ---- companies

void CFormHCFA::OnCompanyListCommand(int code)
{
    // The list passes on only the accepted choice.
    if (code == CMultiColumnCombo::CbnSelEndOk)
        LoadInsuranceCompany();
    // Left while the claim goes or waits behind another window: the typing
    // stays, to be settled when the box is left for good, or by Print.
    else if (code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(m_pCompanies))
        SettleCompany();
}

bool CFormHCFA::SettleCompany()
{
    // The claim prints the company chosen in the list, never a name only
    // typed: a box left holding another text is told, and shows the
    // company the claim keeps (an emptied box shows it again unasked).
    const QString typed = m_pCompanies->GetWindowText();
    if (typed == m_strCompanyName)
        return true;
    m_pCompanies->ShowRowText(m_strCompanyName);
    if (typed.trimmed().isEmpty())
        return true;
    const QString why = m_pCompanies->FindRowIgnoringCase(0, typed.trimmed()) >= 0
                            ? zui::typedButNotChosenText(typed)
                            : QStringLiteral("\"%1\" is none of the patient's insurance companies: choose one from "
                                             "the list.")
                                  .arg(typed.trimmed());
    zui::tellRefusedText(m_pCompanies, why);
    return false;
}

void CFormHCFA::LoadInsuranceCompany()
{
    const int row = m_pCompanies->GetCurSelData();
    if (row < 0)
        return;
    ProgramChange change(this);
    m_strCompanyName = m_pCompanies->GetCellText(row, 0);
    m_strCompanyType = m_pCompanies->GetCellText(row, 1);
    m_strCompanyAddress.clear();
    for (int id : {int(IDC_CARRIER_ADDRESS), int(IDC_INSURED_ID), int(IDC_INSURED_NAME), int(IDC_INSURED_STREET), 1173,
                   1048, 1175, 1036, 1177, int(IDC_INSURED_BIRTH_DATE), 1180, 1181})
        SetText(id, QString());
    ClearGroup(C::InsuredSex);
    ClearGroup(C::AnotherPlan);
    ClearGroup(C::Relationship);
    try {
        zdb::Database db = Host()->OpenDatabase();
        FillFromCompany(db);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in insurance company data ***HCFA*** routine")),
            QStringLiteral("The insurance company"), ChooseTheCompanyAgain(), window());
        return;
    }
    SetText(IDC_CARRIER_ADDRESS, m_strCompanyAddress);
}

void CFormHCFA::OnSelectInsuredList()
{
    if (m_bFillingMirror || m_nProgramChange > 0)
        return;
    const int entry = m_pCompanyMirror->currentIndex();
    if (entry < 0)
        return;
    ProgramChange change(this);
    m_strCompanyName = m_pCompanyMirror->text();
    m_strCompanyType = m_pCompanyMirror->itemText(entry, 1);
    ClearGroup(C::InsuredSex);
    ClearGroup(C::AnotherPlan);
    ClearGroup(C::Relationship);
    try {
        zdb::Database db = Host()->OpenDatabase();
        FillFromCompany(db);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in insurance company data ***HCFA*** routine")),
            QStringLiteral("The insurance company"), ChooseTheCompanyAgain(), window());
    }
}

void CFormHCFA::FillFromCompany(zdb::Database &db)
{
    zdb::Recordset rows = db.findRows(CompaniesTable, QStringLiteral("Patient ID"), m_strPatientId);
    // Every matching row in table order: a later one overwrites what an
    // earlier one gave.
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        const auto value = [&rows](const char *column) { return rowText(rows, QLatin1String(column)); };
        if (m_strPatientId.isEmpty() || value("Patient ID") != m_strPatientId || value("Type") != m_strCompanyType
            || value("Company Name") != m_strCompanyName)
            continue;
        const auto copy = [&](const char *column, int id) {
            const QString v = value(column);
            if (!v.isEmpty())
                SetText(id, id == IDC_INSURED_BIRTH_DATE ? dateField(v) : v);
        };
        if (!value("Company Address").isEmpty())
            m_strCompanyAddress = value("Company Address");
        copy("Insured ID#", IDC_INSURED_ID);
        copy("Insured Name", IDC_INSURED_NAME);
        copy("Insured Address", IDC_INSURED_STREET);
        copy("Insured City", 1173);
        copy("Insured State", 1048);
        copy("Insured ZipCode", 1175);
        copy("Insured Phone", 1036);
        copy("Insured DOB", IDC_INSURED_BIRTH_DATE);
        copy("Insured Group#", 1177);
        copy("Insured Employer", 1180);
        copy("Insurance Plan Name", 1181);
        const QString sex = value("Insured Sex");
        if (sex == QLatin1String("Male"))
            Mark(C::InsuredSex, 0);
        else if (sex == QLatin1String("Female"))
            Mark(C::InsuredSex, 1);
        const QString another = value("Another Health Plan");
        if (another == QLatin1String("Yes"))
            Mark(C::AnotherPlan, 0);
        else if (another == QLatin1String("No"))
            Mark(C::AnotherPlan, 1);
        const int relation = QStringList{QStringLiteral("Self"), QStringLiteral("Spouse"), QStringLiteral("Child"),
                                         QStringLiteral("Other")}
                                 .indexOf(value("Relationship to Patient"));
        if (relation >= 0)
            Mark(C::Relationship, relation);
    }
}

// ---- check boxes

void CFormHCFA::SaveChangesPrompt()
{
    if (!HasUnsavedChanges())
        return;
    for (zui::DataTable *table : {m_pLines, m_pCharges})
        table->commitEdit();
    // The claim is kept nowhere: what was typed leaves the program only by
    // Print, so that is what Yes does.
    const QString question = QStringLiteral("The claim was changed since it was last printed.\n")
                             + (Leaving() == WayOut::ProgramEnd ? PrintBeforeTheClose : PrintBeforeAnother);
    if (!AskToSaveChanges(question, [this] { return PrintClaim(); }))
        KeepScreen();
}

void CFormHCFA::OnClickCheckBox()
{
    auto *clicked = qobject_cast<QCheckBox *>(sender());
    if (!clicked)
        return;
    int place = C::NoMark;
    const C::Group group = groupOf(clicked->objectName().toInt(), &place);
    if (group == C::GroupCount)
        return;
    Mark(group, place);
}

// ---- diagnoses

void CFormHCFA::LoadDiagnosisCodes()
{
    for (CMultiColumnCombo *list : m_pDiagnoses)
        list->RemoveAllRows();
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = db.openTable(QStringLiteral("Diagnosis"), QStringLiteral("Code"));
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            const QString code = ztext::withoutTrailingBlanks(rowText(rows, QStringLiteral("Code")));
            const QString description = ztext::withoutTrailingBlanks(rowText(rows, QStringLiteral("Description")));
            if (code.isEmpty() && description.isEmpty())
                continue;
            for (CMultiColumnCombo *list : m_pDiagnoses)
                list->AddRow(QStringList{code, description});
        }
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, {QStringLiteral("Error in Getting procedure Info. ***Charges*** routine"), QString()},
            QStringLiteral("The diagnosis codes"), zshared::ReadAtTheNextStart(), window());
        throw;
    }
}

void CFormHCFA::OnClickCodes()
{
    try {
        CDlgCodes dialog(Host()->DataFolder(), window());
        if (dialog.DoModal() == zui::IdCancel)
            return;
        LoadDiagnosisCodes();
    } catch (const std::exception &) {
        // The dialog and the load told what failed.
    }
}

// ---- totals

void CFormHCFA::OnChargeChanged(int row, int column)
{
    // A charge is an amount, to the cent, or nothing: anything else (or an
    // amount beyond what an office can mean) is refused where it is typed.
    if (column == 0 && !zbilling::settleTypedAmount(m_pCharges, row, column))
        zui::messageBox(zbilling::invalidAmountMessage());
    UpdateTotalCharge();
}

void CFormHCFA::OnServiceLineChanged(int row, int column)
{
    // The dates of service (24 A, from and to) are dates or nothing, as
    // every date of the claim: a text that is none would go onto the claim
    // and its image as typed. It is refused where it is typed.
    if (column == 0 || column == 1)
        m_pLines->refuseTextThatIsNoDate(row, column);
}

void CFormHCFA::UpdateTotalCharge()
{
    // Box 28 sums the charges of column F exactly; one charge that is not an
    // amount leaves no total to show.
    std::optional<zdb::Currency> total = zdb::Currency();
    for (int r = 0; r < C::ServiceRows && total; ++r) {
        const QVariant cell = m_pCharges->value(r, 0);
        if (cell.isNull() || cell.toString().trimmed().isEmpty())
            continue;
        const std::optional<zdb::Currency> charge = zdb::Currency::fromVariant(cell);
        if (!charge)
            total.reset();
        else
            *total += *charge;
    }
    ProgramChange change(this);
    if (!total) {
        m_pTotal->setValue(0);
        m_pBalance->setValue(0);
        return;
    }
    m_pTotal->setText(total->toString(2));
    UpdateBalanceDue();
}

void CFormHCFA::UpdateBalanceDue()
{
    const zdb::Currency total = zdb::Currency::fromText(m_pTotal->text()).value_or(zdb::Currency());
    const zdb::Currency paid = zdb::Currency::fromText(m_pPaid->text()).value_or(zdb::Currency());
    ProgramChange change(this);
    m_pBalance->setText((total - paid).toString(2));
}

// ---- set-up and printing

void CFormHCFA::OnClickSetup()
{
    CDlgHCFASetup dialog(Host()->DataFolder(), window());
    if (dialog.DoModal() == zui::IdCancel)
        return;
    ProgramChange change(this);
    ApplySettings(dialog.m_settings);
}

void CFormHCFA::OnClickPrint()
{
    PrintClaim();
}

bool CFormHCFA::PrintClaim()
{
    // The cursor may still be in the company box (the close question
    // answered without leaving it): a name typed there is settled first.
    if (!SettleCompany())
        return false;
    CDlgPrintType dialog(window());
    dialog.m_nPrintType = CDlgPrintType::FullForm;
    // The patient deleted at another workstation meanwhile: the claim's
    // dialog goes with the claim.
    const QString patientId = m_strPatientId;
    zshared::PatientWatch::Watch(
        &dialog, [patientId] { return patientId; }, [&dialog] { dialog.reject(); });
    if (dialog.DoModal() == zui::IdCancel)
        return false;
    // Never a claim of a patient deleted at another workstation.
    const auto written = [this](const std::function<QString()> &write) {
        return zshared::WritePatientFiles(Host()->DataFolder(), m_strPatientId,
                                          [&] {
                                              const QString path = write();
                                              return path.isEmpty() ? QStringList() : QStringList{path};
                                          })
            .value(0);
    };
    // A failure told on the way up is the one box of the print.
    const zshared::OneReadFailureMessage once;
    try {
        switch (dialog.m_nPrintType) {
        case CDlgPrintType::FullForm:
        case CDlgPrintType::TextOnly: {
            const bool fullForm = dialog.m_nPrintType == CDlgPrintType::FullForm;
            QString failure;
            const QString path = written([&] { return WritePdf(fullForm, &failure); });
            if (path.isEmpty()) {
                // Nothing was written: an earlier claim of that name is not
                // the one asked for, so nothing is opened. The writer's
                // words say why.
                zui::messageBox(failure.isEmpty() ? PrintFailed : PrintFailed + QStringLiteral("\n\n") + failure);
                return false;
            }
            m_shown.markUnchanged();
            zui::openDocument(path, Host()->DataFolder(),
                              QStringLiteral("PDF reader was not found. Please make sure it has beed installed."),
                              this);
            return true;
        }
        case CDlgPrintType::ElectronicImage: {
            QString error;
            if (written([&] { return WriteElectronicImage(&error); }).isEmpty()) {
                zui::messageBox(zshared::WithCause(QStringLiteral("The electronic claim image could not be written "
                                                                  "in the 'ElectronicForms' folder."),
                                                   error));
                return false;
            }
            m_shown.markUnchanged();
            zui::messageBox(QStringLiteral("The report is placed in the 'ElectronicForms' folder."));
            return true;
        }
        default:
            break;
        }
    } catch (const zshared::PatientRemovedError &e) {
        zshared::ReportFailure(e, QString());
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, PrintFailed);
    }
    return false;
}

QString CFormHCFA::WritePdf(bool fullForm, QString *failure)
{
    const QStringList values = TakeClaim().fieldArray();
    const QString folder = Host()->DataFolder();
    const QString path = zshared::patientReportFile(folder, m_strPatientId, QStringLiteral("_HCFA1500.pdf"));
    try {
        if (!CPdfReport(folder, CPdfReport::OnFailure::PassOn)
                 .WriteHcfa1500(path, values, fullForm, m_dXOffset, m_dYOffset, failure))
            return QString();
    } catch (const std::exception &e) {
        // One box, the writer's words after the line; the print adds none.
        zshared::ReportFailure(e, QStringLiteral("Unhandle exceptions"));
        throw;
    }
    return path;
}

QString CFormHCFA::WriteElectronicImage(QString *error)
{
    const QDateTime now = Now();
    const QString path = ElectronicHcfaImage::filePath(Host()->DataFolder(), m_strPatientId, now);
    const QByteArray bytes = ElectronicHcfaImage::build(TakeClaim(), now);
    if (!ElectronicHcfaImage::write(path, bytes, error))
        return QString();
    return path;
}
