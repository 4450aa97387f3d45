// Renders each stand-in control once and saves pictures of them, so that a
// reviewer can see them as a user would.
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Dial.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/PvPicture.h"
#include "platform/ui/Text3DLabel.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace zui;

// Builds two dialogs from resource tables written in the code, fills their controls with sample
// values and grabs them as images. Both tests take the same path: build, fill, show, wait until
// the window is exposed, then grab. Open lists, the calendar and the cell editor come last,
// because they need a dialog already on screen. The tests share nothing but the small picture
// painter, so either can run alone. Few results are checked, as the images are meant to be looked
// at.
static QPixmap samplePicture(const QColor &color)
{
    QPixmap pix(64, 64);
    // A new pixmap has undefined content, so without this fill the corners outside the rounded
    // square could show stray pixels.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(QPen(color.darker(150), 3));
    // The 3 pixel pen straddles the edge, so the square from 6 to 58 paints from 4.5 to 59.5 and
    // stays inside the 64 pixels.
    p.drawRoundedRect(6, 6, 52, 52, 8, 8);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    // The two strokes share the point (29, 43), and the round caps close the joint into one tick
    // mark.
    p.drawLine(20, 34, 29, 43);
    p.drawLine(29, 43, 45, 22);
    return pix;
}

// Qt Test finds the tests as private slots through the meta-object. As the class is declared in a
// source file, the .moc include at the end must stay, or the program does not link.
class tst_ControlGallery : public QObject
{
    Q_OBJECT

private slots:
    void fields()
    {
        QDialog dialog;
        // Each entry gives id, kind, text, position and size; for a MaskEdit the text is its mask.
        // Captions that are never looked up share the id -1. On the left, captions step by 16 (26,
        // 42, 58 and so on) and each field starts 2 above its caption. The Close button's 1034 +
        // 1000 keeps it apart from the mask field 1034, since controls are fetched by id.
        DialogBuilder::build(&dialog, {
            100, QStringLiteral("Stand-in controls"), 330, 200,
            {
                {1001, ControlKind::Text3D, QStringLiteral("Patient Information"), 7, 5, 316, 14},
                {-1, ControlKind::Static, QStringLiteral("Date of birth:"), 7, 26, 60, 8},
                {1040, ControlKind::MaskEdit, QStringLiteral("##/##/####"), 70, 24, 70, 12},
                {-1, ControlKind::Static, QStringLiteral("Zip code:"), 7, 42, 60, 8},
                {1046, ControlKind::MaskEdit, QStringLiteral("#####"), 70, 40, 40, 12},
                {-1, ControlKind::Static, QStringLiteral("Phone:"), 7, 58, 60, 8},
                {1035, ControlKind::MaskEdit, QStringLiteral("(###)###-####"), 70, 56, 70, 12},
                {-1, ControlKind::Static, QStringLiteral("SSN:"), 7, 74, 60, 8},
                {1034, ControlKind::MaskEdit, QStringLiteral("###-##-####"), 70, 72, 70, 12},
                {-1, ControlKind::Static, QStringLiteral("Date:"), 7, 90, 60, 8},
                {1010, ControlKind::DateEdit, QString(), 70, 88, 70, 12},
                {-1, ControlKind::Static, QStringLiteral("Amount paid:"), 7, 106, 60, 8},
                {1221, ControlKind::CurrencyEdit, QString(), 70, 104, 70, 12},
                {-1, ControlKind::Static, QStringLiteral("Mail type:"), 160, 26, 60, 8},
                {1073, ControlKind::PvComboBox, QString(), 220, 24, 100, 12},
                {-1, ControlKind::Static, QStringLiteral("Start time:"), 160, 42, 60, 8},
                {1117, ControlKind::PvComboBox, QString(), 220, 40, 100, 12, ReadOnly},
                {1039, ControlKind::Line3D, QString(), 160, 60, 160, 2},
                {1050, ControlKind::Dial, QString(), 160, 66, 36, 36},
                {1007, ControlKind::PvPicture, QString(), 220, 66, 40, 36, CenterImage},
                {1020, ControlKind::Text3D, QStringLiteral("All the highlighted fields are mandatory"), 7, 124, 316, 11},
                {1034 + 1000, ControlKind::PictureButton, QStringLiteral("Close"), 7, 170, 72, 24},
                {1026, ControlKind::PictureButton, QStringLiteral("New"), 91, 170, 72, 24},
                {1054, ControlKind::PictureButton, QStringLiteral("Delete"), 175, 170, 72, 24},
                {1052, ControlKind::PictureButton, QStringLiteral("Save"), 251, 170, 72, 24},
            }});
        ztest::DialogDriver d(&dialog);
        auto *title = d.as<Text3DLabel>(1001);
        // The font is changed on a copy, so the new size has no effect until setFont hands it
        // back.
        QFont f = title->font();
        f.setPixelSize(16);
        title->setFont(f);
        title->setBold(true);
        title->setTextColor(QColor(0, 0, 128));
        auto *note = d.as<Text3DLabel>(1020);
        note->setTextColor(Qt::red);
        note->setBold(true);
        // The mask fields get bare digits, one for each # of the mask: eight for ##/##/####. Field
        // 1034 gets no text, so the picture also has a mask left unfilled.
        d.as<MaskEdit>(1040)->setText(QStringLiteral("03151980"));
        d.as<MaskEdit>(1046)->setText(QStringLiteral("90210"));
        d.as<MaskEdit>(1035)->setText(QStringLiteral("5551234567"));
        d.as<DateEdit>(1010)->setValue(QDate(2007, 3, 14));
        d.as<CurrencyEdit>(1221)->setValue(1250.5);
        auto *mail = d.as<PvComboBox>(1073);
        for (const QString &t : {QStringLiteral("Birthday"), QStringLiteral("Follow up"), QStringLiteral("Thank you")})
            mail->addItem(t);
        mail->setCurrentIndex(1);
        auto *times = d.as<PvComboBox>(1117);
        // The hour is padded to two digits, giving entries from 08:00 to 11:00; index 2, chosen
        // below, is 10:00.
        for (int h = 8; h < 12; ++h)
            times->addItem(QStringLiteral("%1:00  AM").arg(h, 2, 10, QLatin1Char('0')));
        times->setCurrentIndex(2);
        d.as<Dial>(1050)->setValue(30);
        d.as<PvPicture>(1007)->setPicture(samplePicture(QColor(40, 120, 200)));
        d.as<PictureButton>(1052)->setPicture(samplePicture(QColor(30, 150, 60)));
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        const QString path = ztest::saveScreenshot(&dialog, QStringLiteral("gallery_fields"));
        // Reading the file back shows that a loadable image was really written; a missing or
        // broken file gives a null QImage.
        QVERIFY(!QImage(path).isNull());

        // The open lists: a combo of two columns and the date's calendar.
        auto *types = d.as<PvComboBox>(1073);
        // This is the same combo as mail above. Refilling it must wait until the first picture is
        // saved, which shows the mail choice.
        types->clear();
        types->addColumn(110, QStringLiteral("Appointment Type"));
        types->addColumn(70, QStringLiteral("Color"));
        const QStringList names = {QStringLiteral("Consultation"), QStringLiteral("Follow up"), QStringLiteral("Surgery")};
        // addItem returns the new row, which setItemText then uses for column 1. The shifts give
        // the texts 255, 65280 and 16711680.
        for (int i = 0; i < names.size(); ++i)
            types->setItemText(types->addItem(names[i]), 1, QString::number(255 << (8 * i)));
        types->comboBox()->showPopup();
        // The open list is a window of its own, so a grab of the dialog would not include it.
        QWidget *popup = types->comboBox()->view()->window();
        ZENTA_TRY_VERIFY(popup->isVisible());
        ztest::saveScreenshot(popup, QStringLiteral("gallery_combo_list"));
        types->comboBox()->hidePopup();
        auto *date = d.as<DateEdit>(1010);
        date->showCalendar();
        auto *calendar = date->findChild<QCalendarWidget *>();
        // The pointer is tested first, so a calendar that was not found fails the check instead of
        // being dereferenced.
        ZENTA_TRY_VERIFY(calendar && calendar->isVisible());
        ztest::saveScreenshot(calendar->window(), QStringLiteral("gallery_date_calendar"));
    }

    void grid()
    {
        QDialog dialog;
        DialogBuilder::build(&dialog, {100, QStringLiteral("Invoice"), 430, 220,
                                       {{1040, ControlKind::DataTable, QString(), 2, 2, 426, 170},
                                        {1089, ControlKind::DataTable, QString(), 2, 175, 426, 43}}});
        ztest::DialogDriver d(&dialog);
        auto *t = d.as<DataTable>(1040);
        const QStringList headings = {QStringLiteral("Date"), QStringLiteral("Procedure"), QStringLiteral("Provider"), QStringLiteral("Amount")};
        for (const QString &h : headings)
            t->setColumnGroupHeading(t->addColumn(h, h == QLatin1String("Procedure") ? 130 : 90), QStringLiteral("Invoice date:  03/14/2007               Invoice Number: SM000012-INV347"));
        t->setColumnFormat(0, QStringLiteral("MM/DD/YYYY"));
        t->setColumnFormat(3, QStringLiteral("$#,##0.00"));
        t->setRowHeadingTitle(QStringLiteral("Description"));
        t->setRowHeadingWidth(100);
        // Later calls use these positions as row numbers: fees are 3 to 5, Sub Total 7, Payment 8
        // and Amount Due 9. Inserting a name means renumbering them.
        const QStringList rows = {"Procedure #1", "Procedure #2", "", "Surgeon fee", "OR fee", "Anesthesia fee", "",
                                  "Sub Total", "Payment", "Amount Due"};
        t->addEmptyRows(rows.size());
        const QColor gray(190, 190, 190);
        for (int r = 0; r < rows.size(); ++r) {
            t->setRowHeading(r, rows[r]);
            // An empty name marks a divider: rows 2 and 6 become thin red bands.
            if (rows[r].isEmpty()) {
                t->setRowHeight(r, 5);
                t->setRowBackColor(r, Qt::red);
            }
        }
        t->addRow({});
        t->setValue(0, 0, QDate(2007, 3, 14));
        t->setValue(0, 1, QStringLiteral("29881 --  Knee arthroscopy"));
        t->setValue(0, 2, QStringLiteral("Adams, John A"));
        t->setCellBackColor(0, 3, gray);
        t->setCellBackColor(1, 3, gray);
        // A tab ends each entry, so the last one adds no empty choice and the list holds two
        // names.
        t->setCellList(0, 2, QStringLiteral("Adams, John A\tBaker, Sue\t"));
        // The fees come to 750, 1000 and 1250, which add up to the 3000 set as Sub Total; less the
        // payment of 300 that leaves 2700. The totals are typed in, not computed, so change them
        // together.
        for (int r = 3; r <= 5; ++r) {
            for (int c = 0; c < 3; ++c)
                t->setCellBackColor(r, c, gray);
            t->setValue(r, 3, 250.0 * r);
        }
        for (int c = 0; c < 4; ++c)
            for (int r : {7, 9})
                t->setCellBackColor(r, c, gray);
        t->setValue(7, 3, 3000.0);
        t->setCellBold(7, 3, true);
        t->setValue(8, 3, 300.0);
        t->setValue(9, 3, 2700.0);
        t->setCellBold(9, 3, true);
        // Takes away the row added without values above, number 10 of 0 to 10, leaving the ten
        // named rows.
        t->removeRow(t->rowCount() - 1);
        // Picks the cell that has the list; editCurrentCell below opens whichever cell is current.
        t->setCurrentCell(0, 2);

        auto *report = d.as<DataTable>(1089);
        report->setRowHeadingsVisible(false);
        for (const QString &h : {QStringLiteral("Type"), QStringLiteral("Patient Count"), QStringLiteral("% of total")})
            report->setColumnGroupHeading(report->addColumn(h, 120), QStringLiteral("Result"));
        report->setColumnAlignment(2, DataTable::AlignCenter);
        report->addRow({QStringLiteral("LOS ANGELES"), 42, 35});
        // The bar's share is given separately from the cell's value, so both 35s must be kept
        // equal by hand.
        report->setCellBar(0, 2, 35, Qt::red);
        dialog.show();
        QVERIFY(ztest::waitForExposed(&dialog));
        ztest::saveScreenshot(&dialog, QStringLiteral("gallery_grid"));

        // A cell being edited with its list.
        t->editCurrentCell();
        QVERIFY(t->isEditing());
        ztest::saveScreenshot(&dialog, QStringLiteral("gallery_grid_editing"));
        // Closes the editor without taking its text.
        t->cancelEdit();
    }
};

ZENTA_TEST_CLASS(tst_ControlGallery)
#include "tst_controlgallery.moc"
