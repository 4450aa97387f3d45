/*
 * Shows the office's fixed claim entries in a dialog and carries them between the controls,
 * m_settings and the database ORVO_DataBase.mdb. On opening, LoadSettings reads the database into
 * m_settings and from there fills the controls. On Save the way runs back: SaveSettings checks
 * m_bLoaded, then the margins, lets DoDataExchange copy the controls into m_settings, and writes
 * that. The SSN and EIN flags take another path: DoDataExchange leaves them out, and their click
 * handlers set them in m_settings at once.
 */
#include "main/billing/CDlgHCFASetup.h"

#include "platform/db/Database.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/suite/ReportFailure.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

using zui::ControlKind;

// Template 155. Each box's caption stands above its field, as on the form.
static const zui::DialogResource Setup155{
    155,
    QStringLiteral("HCFA Form Setup"),
    410,
    170,
    {
        {-1, ControlKind::Static, QStringLiteral("12. Patient's or authorized person's signature."), 7, 10, 94, 17},
        {1128, ControlKind::Edit, QString(), 7, 28, 94, 14},
        {-1, ControlKind::Static, QStringLiteral("13. Insured's or authorized person's signature. "), 110, 10, 87, 17},
        {1129, ControlKind::Edit, QString(), 110, 28, 87, 14},
        {-1, ControlKind::GroupBox, QStringLiteral("25. Federal tax I.D. number"), 7, 46, 155, 27},
        {1127, ControlKind::Edit, QString(), 12, 57, 93, 12},
        {-1, ControlKind::Static, QStringLiteral("SSN"), 117, 52, 18, 8},
        {1265, ControlKind::CheckBox, QString(), 121, 61, 10, 10},
        {-1, ControlKind::Static, QStringLiteral("EIN"), 139, 52, 18, 8},
        {1268, ControlKind::CheckBox, QString(), 143, 61, 10, 10},
        {-1, ControlKind::Static,
         QStringLiteral("31. Signature of physician or supplier         including degrees or credentials. "), 7, 75,
         131, 18},
        {1126, ControlKind::MultiEdit, QString(), 7, 94, 118, 37, zui::WantReturn | zui::VScroll},
        {-1, ControlKind::Static, QStringLiteral("32. Name and address of facility where services were rendered. "),
         140, 75, 132, 18},
        {1240, ControlKind::MultiEdit, QString(), 140, 94, 129, 37, zui::WantReturn | zui::VScroll},
        {-1, ControlKind::Static,
         QStringLiteral("33. Physician', supplier billing name, address, zip code and phone # "), 275, 75, 130, 18},
        {1252, ControlKind::MultiEdit, QString(), 275, 94, 122, 37, zui::WantReturn | zui::VScroll},
        {-1, ControlKind::Static, QStringLiteral("PIN # "), 7, 141, 54, 8},
        {1124, ControlKind::Edit, QString(), 7, 151, 54, 12},
        {-1, ControlKind::Static, QStringLiteral("GRP # "), 68, 141, 54, 8},
        {1125, ControlKind::Edit, QString(), 68, 151, 54, 12},
        {-1, ControlKind::GroupBox, QStringLiteral("Print Margin setting (Applies only to TEXT ONLY print)"), 203, 7,
         206, 66},
        {-1, ControlKind::Static,
         QStringLiteral(" Positive  numbers move the entire picture to the right and up.\nNegative numbers move the "
                        "entire picture to the left and down."),
         209, 17, 198, 24},
        {-1, ControlKind::Static, QStringLiteral("Left<->Right Margin = "), 209, 45, 84, 8, zui::AlignRight},
        {1345, ControlKind::Edit, QString(), 295, 43, 33, 12},
        {-1, ControlKind::Static, QStringLiteral("Up<->Down Margin = "), 209, 59, 84, 8, zui::AlignRight},
        {1256, ControlKind::Edit, QString(), 295, 57, 33, 12},
        {-1, ControlKind::Static, QStringLiteral("Increase and decrease by single unit."), 334, 46, 70, 20},
        {1071, ControlKind::PictureButton, QStringLiteral("Cancel"), 186, 141, 71, 22},
        {1070, ControlKind::PictureButton, QStringLiteral("Save"), 321, 141, 71, 22},
    }};

using D = CDlgHCFASetup;
// The check boxes are wired to clicked, which Qt sends for the user's clicks but not for
// setChecked. LoadSettings and the two handlers can therefore set the boxes without setting off a
// handler.
const zui::EventTable<D> D::Events{
    {D::IDC_SAVE, &zui::PictureButton::mouseUp, &D::OnClickSave},
    {D::IDC_CANCEL, &zui::PictureButton::mouseUp, &D::OnClickCancel},
    {D::IDC_SSN, &QCheckBox::clicked, &D::OnClickSSN},
    {D::IDC_EIN, &QCheckBox::clicked, &D::OnClickEIN},
};

namespace {

// A margin as typed: a finite number, blanks around it allowed.
bool readMargin(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Several lines: CR LF in the table, LF in the edit control.
QString storedLines(const QString &shown)
{
    // replace() changes the string it is called on, hence the copy. "A\nB" becomes "A\r\nB". The
    // input must hold bare line feeds, as toPlainText gives them; a CR LF already there would get
    // a second CR.
    QString text = shown;
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

CDlgHCFASetup::CDlgHCFASetup(const QString &dataFolder, QWidget *parent)
    : CScrollDialog(IDD, parent)
    , m_strDataFolder(dataFolder)
{
    // The order matters: the controls must exist before bindControls can look them up by id, and
    // the button pointers must be bound before setPicture goes through them.
    BuildResource(Setup155);
    zui::bindControls<QCheckBox>(this, {{IDC_SSN, &m_pSsn}, {IDC_EIN, &m_pEin}});
    zui::bindControls<zui::PictureButton>(this, {{IDC_SAVE, &m_pSave}, {IDC_CANCEL, &m_pCancel}});
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    m_pCancel->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Cancel));
    // Tab moves on to the next control instead of typing a tab character into the multi-line
    // fields.
    for (QPlainTextEdit *edit : findChildren<QPlainTextEdit *>())
        edit->setTabChangesFocus(true);
    // The long captions in a smaller face, so that each keeps to its room.
    QFont small = zui::DialogBuilder::dialogFont();
    // The dialog font must be one sized in pixels, since pixelSize() gives -1 for a font sized in
    // points.
    small.setPixelSize(small.pixelSize() - 1);
    // The captions share the id -1 in the template, so they are told apart by how their text
    // begins. Rewording the start of one of them in Setup155, even the blank before "Positive",
    // means changing the test here too.
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString text = label->text();
        if (text.startsWith(QLatin1String("31.")) || text.startsWith(QLatin1String("32."))
            || text.startsWith(QLatin1String("33.")) || text.startsWith(QLatin1String(" Positive"))
            || text.startsWith(QLatin1String("Increase")))
            label->setFont(small);
    }
    zui::connectEvents(this, Events);
}

CDlgHCFASetup::~CDlgHCFASetup() = default;

// The mark comes after LoadSettings, so that filling the controls does not count as a change and
// Cancel asks about later entries alone. This also holds after a failed read, when the empty
// fields become the state to compare with.
bool CDlgHCFASetup::OnInitDialog()
{
    CScrollDialog::OnInitDialog();
    LoadSettings();
    m_shown.markUnchanged();
    update();
    return true;
}

// With save true the controls go into m_settings, otherwise m_settings goes into the controls. The
// multi-line fields also change their line ends on the way, in opposite directions.
void CDlgHCFASetup::DoDataExchange(bool save)
{
    HCFASettings &s = m_settings;
    const auto lines = [this, save](int id, QString &value) {
        auto *edit = zui::control<QPlainTextEdit>(this, id);
        if (save)
            value = storedLines(edit->toPlainText());
        else
            edit->setPlainText(ztext::withLineFeeds(value));
    };
    lines(IDC_FACILITY, s.m_str32FacultyNameAddress);
    lines(IDC_BILLING_PHYSICIAN, s.m_str33PhysicianNameAddress);
    lines(IDC_PHYSICIAN_SIGNATURE, s.m_str31Signature);
    DDX_Text(save, IDC_FEDERAL_TAX_ID, s.m_str25FederalTaxID);
    DDX_Text(save, IDC_GRP, s.m_str33GBP);
    DDX_Text(save, IDC_PIN, s.m_str33PIN);
    DDX_Text(save, IDC_PATIENT_SIGNATURE, s.m_str12PatientSignature);
    DDX_Text(save, IDC_INSURED_SIGNATURE, s.m_str13InsuredSignature);
    // The results of readMargin are not looked at here: a text it refuses would leave the former
    // margin in m_settings without a word.
    if (save) {
        // Checked by TakeMargins before anything is taken.
        readMargin(zui::controlText(zui::control(this, IDC_X_MARGIN)), &s.m_dXMargin);
        readMargin(zui::controlText(zui::control(this, IDC_Y_MARGIN)), &s.m_dYMargin);
    } else {
        // Fifteen significant digits show a stored 0.1 as "0.1" and 2.0 as "2", without the tail
        // of the binary fraction. The decimal point is the one readMargin accepts, whatever the
        // system's language.
        zui::setControlText(zui::control(this, IDC_X_MARGIN), QString::number(s.m_dXMargin, 'g', 15));
        zui::setControlText(zui::control(this, IDC_Y_MARGIN), QString::number(s.m_dYMargin, 'g', 15));
    }
}

void CDlgHCFASetup::LoadSettings()
{
    m_bLoaded = false;
    // The read goes into a local object first. If Load throws halfway, m_settings keeps its former
    // values whole, and m_bLoaded stays false.
    HCFASettings loaded;
    try {
        zdb::Database db = zdb::Database::open(m_strDataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        loaded.Load(db);
        m_settings = loaded;
        m_bLoaded = true;
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, {QStringLiteral("Error in HCFA load"), QStringLiteral("Unhandle exceptions in HCFA load")},
            QStringLiteral("The HCFA form setup"), zshared::OpenTheWindowAgain(), this);
    }
    // Any value but 0 ticks the box. This runs after a failed read too, so the controls agree with
    // m_settings in both cases. If both flags are set in the table, both boxes show ticked until
    // one is clicked.
    m_pSsn->setChecked(m_settings.m_n25FedTaxID_SSN != 0);
    m_pEin->setChecked(m_settings.m_n25FedTaxID_EIN != 0);
    UpdateData(false);
}

bool CDlgHCFASetup::TakeMargins(double *x, double *y)
{
    // The left-right margin is tested first and the loop ends at the first bad one, so the user
    // gets one message at a time, with the text selected for typing over. *x may already be set
    // when the second margin fails.
    for (const auto &[id, value] : {std::pair{int(IDC_X_MARGIN), x}, std::pair{int(IDC_Y_MARGIN), y}}) {
        auto *edit = zui::control<QLineEdit>(this, id);
        if (!readMargin(edit->text(), value)) {
            zui::messageBox(NumberMessage(), zui::MbOk | zui::MbIconExclamation, QString(), this);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return true;
}

bool CDlgHCFASetup::SaveSettings()
{
    if (!m_bLoaded) {
        // The controls hold empty values, not the office's entries.
        zshared::ReportNotRead(QStringLiteral("The HCFA form setup"), this);
        return false;
    }
    // x and y serve the check alone; UpdateData reads the same two fields again. The check has to
    // come first because UpdateData overwrites m_settings.
    double x = 0;
    double y = 0;
    if (!TakeMargins(&x, &y))
        return false;
    UpdateData(true);
    try {
        zdb::Database db = zdb::Database::open(m_strDataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        m_settings.Save(db);
    } catch (const std::exception &e) {
        // The row is written whole or not at all: nothing was stored, and
        // the dialog stays with what was typed for Save again or Cancel.
        // The save's messages spell it HFCA.
        zshared::ReportNotSaved(
            e, {QStringLiteral("Error in HFCA save"), QStringLiteral("Unhandle exceptions in HFCA save")},
            QStringLiteral("The HCFA form setup"), this);
        return false;
    }
    return true;
}

// Calls done() directly, because accept() is overridden to do nothing. When SaveSettings gives
// false the dialog stays open.
void CDlgHCFASetup::OnClickSave()
{
    if (SaveSettings())
        done(QDialog::Accepted);
}

// The question comes up only if something changed, and No is its default button. SSN and EIN
// clicks have already altered m_settings by now, but without Save they do not reach the database.
void CDlgHCFASetup::OnClickCancel()
{
    // Escape and the frame's close end nothing here; Cancel, the one way
    // out besides Save, asks before what was typed goes.
    if (m_shown.isChanged()
        && zui::messageBox(zui::dropChangesQuestion(), zui::MbYesNo | zui::MbIconQuestion | zui::MbDefButton2,
                           QString(), this)
               != zui::IdYes)
        return;
    done(QDialog::Rejected);
}

// Qt has already toggled the box when this runs. Clicking a ticked SSN unticks it, and
// setChecked(true) ticks it again, so the pair works like radio buttons: after a first click
// exactly one is set, and no click returns to neither.
void CDlgHCFASetup::OnClickSSN()
{
    m_settings.m_n25FedTaxID_SSN = 1;
    m_settings.m_n25FedTaxID_EIN = 0;
    m_pSsn->setChecked(true);
    m_pEin->setChecked(false);
}

// The mirror of OnClickSSN. Both flags are written on each click, so a row that was read with both
// set is put right by one.
void CDlgHCFASetup::OnClickEIN()
{
    m_settings.m_n25FedTaxID_SSN = 0;
    m_settings.m_n25FedTaxID_EIN = 1;
    m_pSsn->setChecked(false);
    m_pEin->setChecked(true);
}
