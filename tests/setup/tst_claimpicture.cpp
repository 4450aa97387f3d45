// The claim screen's picture "hcfa.bmp": the claim form lays its fields over
// it, each over the box of the paper form it fills.

#include "shared/suite/LoadBitmapFile.h"
#include "tests/support/TestDataFolder.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {

enum class Kind { Text, Check, List, Table, Button };

struct Field
{
    int id;
    Kind kind;
    int x, y, cx, cy; // dialog units
};

// The claim screen's controls with their places in dialog units (a list's
// height is that of its dropped list; its field is one line high).
// clang-format off
const Field Fields[] = {
    {1091, Kind::List, 309, 3, 171, 12},    {1339, Kind::Text, 309, 21, 171, 36},
    {1066, Kind::Button, 61, 4, 73, 23},    {1032, Kind::Button, 61, 28, 73, 23},
    {1152, Kind::Check, 20, 80, 8, 8},      {1153, Kind::Check, 60, 80, 8, 8},
    {1154, Kind::Check, 101, 80, 8, 8},     {1155, Kind::Check, 155, 80, 8, 8},
    {1156, Kind::Check, 195, 80, 8, 8},     {1157, Kind::Check, 246, 80, 8, 8},
    {1158, Kind::Check, 282, 80, 8, 8},     {1162, Kind::Text, 315, 77, 172, 11},
    {1163, Kind::Text, 23, 94, 164, 11},    {1040, Kind::Text, 197, 97, 48, 11},
    {1159, Kind::Check, 265, 98, 8, 8},     {1160, Kind::Check, 295, 98, 8, 8},
    {1171, Kind::Text, 315, 94, 172, 11},   {1174, Kind::Text, 23, 113, 164, 11},
    {1164, Kind::Text, 23, 129, 125, 13},   {1225, Kind::Text, 169, 131, 19, 11},
    {1226, Kind::Text, 23, 149, 45, 11},    {1176, Kind::Text, 98, 150, 85, 11},
    {1184, Kind::Check, 210, 116, 8, 8},    {1185, Kind::Check, 240, 116, 8, 8},
    {1186, Kind::Check, 265, 116, 8, 8},    {1187, Kind::Check, 295, 116, 8, 8},
    {1172, Kind::Text, 315, 113, 172, 11},  {1173, Kind::Text, 315, 130, 125, 11},
    {1048, Kind::Text, 459, 131, 20, 11},   {1175, Kind::Text, 315, 151, 43, 11},
    {1036, Kind::Text, 389, 150, 96, 11},   {1188, Kind::Check, 221, 135, 8, 8},
    {1189, Kind::Check, 257, 136, 8, 8},    {1190, Kind::Check, 294, 136, 8, 8},
    {1191, Kind::Check, 221, 153, 8, 8},    {1192, Kind::Check, 257, 153, 8, 8},
    {1193, Kind::Check, 294, 153, 8, 8},    {1165, Kind::Text, 23, 168, 161, 13},
    {1166, Kind::Text, 23, 185, 161, 12},   {1039, Kind::Text, 23, 206, 48, 11},
    {1169, Kind::Check, 119, 208, 11, 8},   {1170, Kind::Check, 155, 208, 9, 8},
    {1167, Kind::Text, 23, 223, 163, 13},   {1168, Kind::Text, 23, 241, 163, 12},
    {1194, Kind::Check, 220, 189, 8, 8},    {1195, Kind::Check, 256, 189, 8, 8},
    {1196, Kind::Check, 220, 208, 8, 8},    {1197, Kind::Check, 256, 208, 8, 8},
    {1049, Kind::Text, 284, 203, 17, 11},   {1198, Kind::Check, 220, 227, 8, 8},
    {1199, Kind::Check, 256, 227, 8, 8},    {1202, Kind::Text, 195, 241, 107, 12},
    {1177, Kind::Text, 319, 168, 172, 11},  {1041, Kind::Text, 335, 187, 48, 11},
    {1178, Kind::Check, 421, 190, 8, 8},    {1179, Kind::Check, 464, 190, 8, 8},
    {1180, Kind::Text, 316, 203, 172, 11},  {1181, Kind::Text, 315, 224, 172, 11},
    {1182, Kind::Check, 323, 246, 11, 8},   {1183, Kind::Check, 354, 246, 9, 8},
    {1210, Kind::Text, 49, 276, 148, 12},   {1046, Kind::Text, 239, 276, 48, 11},
    {1211, Kind::Text, 352, 276, 134, 12},  {1042, Kind::Text, 23, 300, 48, 11},
    {1043, Kind::Text, 235, 300, 48, 11},   {1044, Kind::Text, 343, 299, 48, 11},
    {1045, Kind::Text, 426, 299, 48, 11},   {1200, Kind::Text, 23, 315, 154, 11},
    {1201, Kind::Text, 182, 315, 120, 12},  {1050, Kind::Text, 343, 319, 48, 11},
    {1051, Kind::Text, 426, 319, 48, 11},   {1203, Kind::Text, 23, 332, 278, 11},
    {1204, Kind::Check, 322, 337, 11, 8},   {1205, Kind::Check, 353, 338, 9, 8},
    {1206, Kind::Text, 411, 334, 73, 11},   {1340, Kind::List, 32, 352, 59, 12},
    {1341, Kind::List, 32, 367, 59, 12},    {1342, Kind::List, 197, 352, 59, 12},
    {1343, Kind::List, 197, 367, 59, 12},   {1053, Kind::Button, 104, 355, 79, 21},
    {1207, Kind::Text, 315, 355, 65, 11},   {1208, Kind::Text, 385, 354, 104, 11},
    {1209, Kind::Text, 315, 372, 172, 11},  {1067, Kind::Table, 18, 406, 292, 105},
    {1089, Kind::Table, 311, 406, 179, 105}, {1214, Kind::Text, 23, 518, 83, 11},
    {1215, Kind::Check, 113, 521, 11, 8},   {1216, Kind::Check, 125, 521, 9, 8},
    {1217, Kind::Text, 151, 518, 83, 11},   {1218, Kind::Check, 240, 521, 11, 8},
    {1219, Kind::Check, 269, 521, 9, 8},    {1220, Kind::Text, 320, 518, 57, 11},
    {1221, Kind::Text, 387, 518, 46, 11},   {1222, Kind::Text, 444, 518, 46, 11},
    {1227, Kind::Text, 19, 559, 73, 11},    {1052, Kind::Text, 96, 559, 48, 11},
    {1124, Kind::Text, 154, 540, 154, 37},  {1125, Kind::Text, 325, 531, 160, 37},
    {1223, Kind::Text, 327, 568, 67, 11},   {1224, Kind::Text, 416, 568, 67, 11},
};
// clang-format on

// Dialog units of the screen's font: 1.5 pixels across, 1.625 down.
QRect pixels(const Field &f)
{
    return QRect(QPoint(qRound(f.x * 1.5), qRound(f.y * 1.625)),
                 QPoint(qRound((f.x + f.cx) * 1.5) - 1, qRound((f.y + f.cy) * 1.625) - 1));
}

// The form's red ink, drawn or blended into the paper.
bool isInk(QRgb pixel)
{
    return qGreen(pixel) < 215;
}

int inkIn(const QImage &image, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isInk(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// A ruled line of the form across the rectangle: a row or a column that is
// ink over most of its length (captions never are).
QString ruledLineIn(const QImage &image, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (inkIn(image, QRect(r.left(), y, r.width(), 1)) * 5 >= r.width() * 4)
            return QStringLiteral("a line across at y %1").arg(y);
    for (int x = r.left(); x <= r.right(); ++x)
        if (inkIn(image, QRect(x, r.top(), 1, r.height())) * 5 >= r.height() * 4)
            return QStringLiteral("a line down at x %1").arg(x);
    return QString();
}

// Steps from (x, y) by (dx, dy) until ink; the number of steps, or -1 when
// none is met within limit.
int stepsToInk(const QImage &image, int x, int y, int dx, int dy, int limit)
{
    for (int i = 0; i <= limit; ++i)
        if (isInk(image.pixel(x + dx * i, y + dy * i)))
            return i;
    return -1;
}

} // namespace

class tst_ClaimPicture : public QObject
{
    Q_OBJECT

    QImage m_picture;

private slots:
    void initTestCase()
    {
        // The installed file, read as the claim screen reads it.
        ztest::TestDataFolder folder;
        QPixmap bitmap;
        QVERIFY(zshared::LoadBitmapFile(folder.filePath(QStringLiteral("hcfa.bmp")), &bitmap));
        m_picture = bitmap.toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(m_picture.size(), QSize(770, 960));

        // For the eye: the fields' places over the picture.
        QImage overlay = m_picture;
        QPainter p(&overlay);
        for (const Field &f : Fields) {
            p.setPen(QColor(0, 90, 220, 200));
            p.setBrush(QColor(0, 120, 255, f.kind == Kind::Table ? 25 : 50));
            p.drawRect(pixels(f));
        }
        p.end();
        QString dir = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = QDir::currentPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        overlay.save(QDir(dir).filePath(QStringLiteral("claim_fields_over_hcfa.png")));
    }

    void fieldsLieInsideTheirBoxes_data()
    {
        QTest::addColumn<QRect>("field");
        for (const Field &f : Fields)
            if (f.kind == Kind::Text || f.kind == Kind::List || f.kind == Kind::Button)
                QTest::newRow(qPrintable(QString::number(f.id))) << pixels(f);
    }
    // No line of the form runs under a field (its own frame aside): each
    // field lies within the box it fills.
    void fieldsLieInsideTheirBoxes()
    {
        QFETCH(QRect, field);
        const QString line = ruledLineIn(m_picture, field.adjusted(1, 1, -1, -1));
        QVERIFY2(line.isEmpty(), qPrintable(line));
    }

    void checkBoxesLieOnTheirSquares_data()
    {
        QTest::addColumn<QRect>("box");
        for (const Field &f : Fields)
            if (f.kind == Kind::Check)
                QTest::newRow(qPrintable(QString::number(f.id))) << pixels(f);
    }
    // The printed square surrounds the check box's middle closely on every
    // side, so the screen's box covers it.
    void checkBoxesLieOnTheirSquares()
    {
        QFETCH(QRect, box);
        const QPoint c = box.center();
        QVERIFY(!isInk(m_picture.pixel(c)));
        const int limit = std::max(box.width(), box.height()) / 2 + 4;
        for (const QPoint &d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const int steps = stepsToInk(m_picture, c.x(), c.y(), d.x(), d.y(), limit);
            QVERIFY2(steps > 0, qPrintable(QStringLiteral("no square side towards (%1, %2)").arg(d.x()).arg(d.y())));
        }
    }

    // The service lines' tables lie over box 24's six lines, below its
    // column heads.
    void serviceTablesCoverTheServiceLines()
    {
        for (const Field &f : Fields) {
            if (f.kind != Kind::Table)
                continue;
            const QRect r = pixels(f);
            // Column heads just above the tables.
            QVERIFY(inkIn(m_picture, QRect(r.left(), r.top() - 30, r.width(), 28)) > 200);
        }
    }
};

QTEST_MAIN(tst_ClaimPicture)
#include "tst_claimpicture.moc"
