// The background pictures the scheduler, the photo program and the
// marketing program lay their controls over: each as the program reads it,
// with the words and button faces where the program puts its controls.

#include "shared/controls/CImageButton.h"
#include "shared/suite/LoadBitmapFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/WindowWaits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// The kind decides two things: which widget viewOver creates for a control, and which pixel check
// the test runs on the picture beneath it. Only PictureButton and Radio are checked by pixels; the
// other kinds just appear in the screenshot.
enum class Kind {
    PictureButton, // caption-less: the picture shows what it does
    CaptionButton, // the program writes the caption (the sub-buttons)
    Radio,         // caption-less: its words are in the picture
    Date,
    Combo,
};

struct Control
{
    Kind kind;
    QRect rect; // pixels of the view, as the program places it
    // Caption of a button or the single entry of a combo box. Radio and Date rows leave it out,
    // and viewOver does not read it for them.
    const char *text = "";
};

struct Background
{
    const char *file;
    // Exact size the loaded picture must have. The test compares it before sampling pixels, so the
    // control rectangles can be relied on to lie inside the image.
    QSize size;
    QList<Control> controls;
};

// Takes edges with right and bottom exclusive, while QRect's two-point constructor counts both
// corners as inside, hence the minus one. For example, ltrb(530, 5, 635, 45) ends at pixel (634,
// 44) and is 105 wide and 40 high.
QRect ltrb(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

const QList<Background> &backgrounds()
{
    // Built once on the first call and then shared, so references into the list stay valid for the
    // whole run. The position of an entry is the index that the test's data rows carry.
    static const QList<Background> list = {
        {"zenta_bkg_appoint.bmp",
         QSize(1920, 130),
         {
             {Kind::PictureButton, ltrb(530, 5, 635, 45)},
             {Kind::PictureButton, ltrb(550, 47, 655, 80)},
             {Kind::PictureButton, ltrb(515, 90, 575, 120)},
             {Kind::PictureButton, ltrb(595, 90, 660, 120)},
             {Kind::PictureButton, ltrb(205, 75, 247, 110)},
             {Kind::PictureButton, ltrb(250, 75, 292, 110)},
             {Kind::CaptionButton, ltrb(22, 90, 107, 120), "LogIn"},
             {Kind::CaptionButton, ltrb(112, 90, 197, 120), "Setup..."},
             {Kind::Date, QRect(210, 55, 80, 18)},
             {Kind::Date, QRect(200, 10, 100, 18)},
             {Kind::Radio, QRect(332, 61, 50, 15)},
             {Kind::Radio, QRect(332, 43, 50, 15)},
             {Kind::Radio, QRect(332, 25, 110, 15)},
             {Kind::Combo, QRect(400, 63, 140, 18), "Adams, Ann"},
             {Kind::Combo, QRect(400, 43, 100, 18), "All Rooms"},
             {Kind::Combo, QRect(400, 83, 100, 18), "Daily Planner"},
         }},
        {"zenta_bkg_photos.bmp",
         QSize(1920, 130),
         {
             {Kind::PictureButton, ltrb(530, 5, 635, 45)},
             {Kind::PictureButton, ltrb(550, 47, 655, 80)},
             {Kind::PictureButton, ltrb(530, 90, 590, 120)},
             {Kind::PictureButton, ltrb(596, 90, 661, 120)},
             {Kind::CaptionButton, ltrb(22, 90, 107, 120), "LogIn"},
             {Kind::CaptionButton, ltrb(112, 90, 197, 120), "Setup..."},
             {Kind::Combo, QRect(245, 25, 140, 20), "All Patients"},
             {Kind::Combo, QRect(245, 50, 140, 20), "All Procedures"},
             {Kind::Combo, QRect(245, 75, 140, 20), "All Doctors"},
             {Kind::Date, QRect(430, 40, 85, 20)},
             {Kind::Date, QRect(430, 60, 85, 20)},
         }},
        {"marketing_bkg.bmp",
         QSize(1920, 240),
         {
             {Kind::PictureButton, QRect(5, 95, 70, 18)},
             {Kind::PictureButton, QRect(5, 115, 70, 18)},
             {Kind::PictureButton, QRect(5, 133, 70, 18)},
             {Kind::PictureButton, QRect(5, 151, 70, 18)},
             {Kind::PictureButton, QRect(5, 169, 70, 18)},
             {Kind::PictureButton, QRect(173, 95, 70, 18)},
             {Kind::PictureButton, QRect(173, 115, 70, 18)},
             {Kind::PictureButton, QRect(255, 95, 70, 18)},
             {Kind::PictureButton, QRect(255, 115, 70, 18)},
             {Kind::PictureButton, QRect(85, 95, 70, 18)},
             {Kind::PictureButton, QRect(500, 25, 55, 70)},
             {Kind::PictureButton, QRect(565, 25, 55, 70)},
             {Kind::PictureButton, QRect(625, 25, 55, 70)},
             {Kind::PictureButton, QRect(680, 25, 55, 70)},
             {Kind::Date, QRect(400, 18, 80, 20)},
             {Kind::Date, QRect(400, 47, 80, 20)},
         }},
    };
    return list;
}

QImage installedPicture(const QString &folder, const char *file)
{
    QPixmap bitmap;
    // A failed load gives a null image, whose size is 0 x 0, so the caller's size comparison
    // reports it as a failure.
    if (!zshared::LoadBitmapFile(QDir(folder).filePath(QLatin1String(file)), &bitmap))
        return QImage();
    // RGB32 keeps alpha at 0xff, so colourCount tells pixels apart by red, green and blue alone.
    return bitmap.toImage().convertToFormat(QImage::Format_RGB32);
}

int colourCount(const QImage &image, const QRect &r)
{
    QSet<QRgb> colours;
    // QRect's bottom() and right() are the last pixels inside the rectangle, so both loops include
    // them. The rectangle must lie within the image, as nothing is clipped here.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The program's view as the user sees it: the picture with the controls
// over it (their own captions blank where the picture carries the words).
QWidget *viewOver(const QImage &picture, const Background &b)
{
    // The caller owns the returned view; the label and controls are its children and are deleted
    // with it.
    auto *view = new QWidget;
    // At most 1100 pixels of the width are shown, with a 40 pixel strip below the picture: a 1920
    // x 130 picture gives a view of 1100 x 170.
    view->resize(std::min(1100, picture.width()), picture.height() + 40);
    // Created before the controls because later siblings stack on top; made last, it would cover
    // them.
    auto *back = new QLabel(view);
    back->setPixmap(QPixmap::fromImage(picture));
    back->setGeometry(QRect(QPoint(0, 0), picture.size()));
    for (const Control &c : b.controls) {
        QWidget *w = nullptr;
        switch (c.kind) {
        case Kind::PictureButton:
        case Kind::CaptionButton: {
            auto *button = new zshared::CImageButton(view);
            button->Create(QLatin1String(c.text), zshared::CImageButton::BsCheckBox, c.rect, view, 0);
            button->SetTransparent(false);
            if (c.kind == Kind::CaptionButton) {
                button->SetFontSize(12);
                button->SetBold(true);
            }
            w = button;
            break;
        }
        case Kind::Radio:
            w = new QRadioButton(view);
            break;
        case Kind::Date:
            // A fixed date keeps the screenshots the same from one run to the next.
            w = new QDateEdit(QDate(2024, 3, 15), view);
            break;
        case Kind::Combo: {
            auto *combo = new QComboBox(view);
            combo->addItem(QLatin1String(c.text));
            w = combo;
            break;
        }
        }
        // Places every kind of control in the same way, including the buttons that already got the
        // rectangle through Create.
        w->setGeometry(c.rect);
    }
    return view;
}

} // namespace

class tst_ModulePictures : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder m_folder;

private slots:
    void pictureCarriesTheButtonsAndWords_data()
    {
        QTest::addColumn<int>("background");
        // Each row carries only an index and is named after its picture, so a failure shows which
        // file it concerns.
        for (int i = 0; i < backgrounds().size(); ++i)
            QTest::newRow(backgrounds().at(i).file) << i;
    }
    void pictureCarriesTheButtonsAndWords()
    {
        QFETCH(int, background);
        const Background &b = backgrounds().at(background);
        const QImage picture = installedPicture(m_folder.path(), b.file);
        QCOMPARE(picture.size(), b.size);
        for (const Control &c : b.controls) {
            const QString where = QStringLiteral("(%1, %2)").arg(c.rect.x()).arg(c.rect.y());
            switch (c.kind) {
            // At least 26 different colours are needed within the button's rectangle.
            case Kind::PictureButton:
                // A picture or a face with its words, not the plain band.
                QVERIFY2(colourCount(picture, c.rect) > 25, qPrintable(where));
                break;
            case Kind::Radio: {
                // The words of the radio button right of its round mark.
                const QRect words = c.rect.adjusted(16, 0, 0, 0);
                QVERIFY2(colourCount(picture, words) > 12, qPrintable(where));
                break;
            }
            default:
                break;
            }
        }
        // The unique_ptr frees the view even when the QVERIFY below fails, since that macro
        // returns from the function at once. A failed check above likewise ends the row before any
        // screenshot is taken.
        std::unique_ptr<QWidget> view(viewOver(picture, b));
        view->show();
        QVERIFY(ztest::waitForExposed(view.get()));
        // The part before the first dot names the screenshot, so zenta_bkg_appoint.bmp is saved
        // under zenta_bkg_appoint.
        ztest::saveScreenshot(view.get(), QString::fromLatin1(b.file).section(QLatin1Char('.'), 0, 0));
    }
};

QTEST_MAIN(tst_ModulePictures)
#include "tst_modulepictures.moc"
