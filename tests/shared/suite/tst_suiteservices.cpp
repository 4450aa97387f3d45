#include "shared/suite/FolderContents.h"
#include "shared/suite/IsLeftClickPending.h"
#include "shared/suite/LoadBitmapFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

static void postMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF local = QRectF(w->rect()).center();
    QCoreApplication::postEvent(w->windowHandle(),
                                new QMouseEvent(type, w->mapTo(w->window(), local.toPoint()),
                                                w->mapToGlobal(local), button,
                                                type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                                Qt::NoModifier));
}

class tst_SuiteServices : public QObject
{
    Q_OBJECT

private slots:
    void deleteFolderContentsEmptiesNestedAndReadOnly()
    {
        QTemporaryDir dir;
        const QString top = dir.filePath(QStringLiteral("PDFReport"));
        ztest::writeFile(top + QStringLiteral("/report.pdf"));
        ztest::writeFile(top + QStringLiteral("/locked.pdf"), QFile::ReadOwner);
        ztest::writeFile(top + QStringLiteral("/.hidden"));
        ztest::writeFile(top + QStringLiteral("/a/b/c/deep.pdf"), QFile::ReadOwner);
        ztest::writeFile(top + QStringLiteral("/a/side.txt"));
        QFile::setPermissions(top + QStringLiteral("/a/b"), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(zshared::DeleteFolderContents(top));
        QVERIFY(QFileInfo(top).isDir());
        QCOMPARE(QDir(top).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void deleteFolderContentsLeavesWhatALinkPointsTo()
    {
        QTemporaryDir dir, outside;
        ztest::writeFile(outside.filePath(QStringLiteral("keep.txt")));
        const QString top = dir.filePath(QStringLiteral("ReportsHtml"));
        QDir().mkpath(top);
        QVERIFY(QFile::link(outside.path(), top + QStringLiteral("/link")));
        QVERIFY(zshared::DeleteFolderContents(top));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("keep.txt"))));
        QVERIFY(!QFileInfo::exists(top + QStringLiteral("/link")));
    }

    void clearFolderTreeOfAMissingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(zshared::ClearFolderTree(dir.filePath(QStringLiteral("ReportsHtml"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ReportsHtml"))));
    }

    void clearFolderTreeStopsAtAFileThatStays()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser deletes every file; needs an ordinary user");
        QTemporaryDir dir;
        const QString top = dir.filePath(QStringLiteral("ReportsHtml"));
        // Files of a folder that cannot be changed stay: the routine stops at
        // the first; the other one keeps going and still says true.
        ztest::writeFile(top + QStringLiteral("/a.htm"));
        ztest::writeFile(top + QStringLiteral("/b.htm"));
        QFile::setPermissions(top, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!zshared::ClearFolderTree(top));
        QVERIFY(zshared::DeleteFolderContents(top));
        QCOMPARE(QDir(top).entryList(QDir::Files).size(), 2);
        QFile::setPermissions(top, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void leftClickWithNothingPending()
    {
        QVERIFY(!zshared::IsLeftClickPending());
    }

    void leftClickTakesOneEventPerCall()
    {
        QPushButton cancel(QStringLiteral("Cancel"));
        cancel.resize(120, 40);
        cancel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cancel));
        QSignalSpy clicked(&cancel, &QPushButton::clicked);
        postMouse(&cancel, QEvent::MouseMove, Qt::NoButton);
        postMouse(&cancel, QEvent::MouseButtonPress, Qt::LeftButton);
        postMouse(&cancel, QEvent::MouseButtonRelease, Qt::LeftButton);
        QVERIFY(!zshared::IsLeftClickPending());    // the move
        QVERIFY(zshared::IsLeftClickPending());     // the press
        // What the loop did not look at reaches the button once the program
        // is idle again: nothing is lost, the press did not click.
        QTest::qWait(50);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!zshared::IsLeftClickPending());
    }

    void rightClickIsNoCancel()
    {
        QPushButton w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        postMouse(&w, QEvent::MouseButtonPress, Qt::RightButton);
        QVERIFY(!zshared::IsLeftClickPending());
        QVERIFY(!zshared::IsLeftClickPending());
    }

    void loadBitmapFile()
    {
        QTemporaryDir dir;
        QImage indexed(8, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
        indexed.fill(1);
        QVERIFY(indexed.save(dir.filePath(QStringLiteral("i.bmp")), "BMP"));
        QImage rgb(5, 3, QImage::Format_RGB32);
        rgb.fill(qRgb(10, 20, 30));
        QVERIFY(rgb.save(dir.filePath(QStringLiteral("c.bmp")), "BMP"));
        ztest::writeFile(dir.filePath(QStringLiteral("not.bmp")));

        QPixmap pixmap;
        QList<QRgb> palette{qRgb(1, 2, 3)};
        QVERIFY(zshared::LoadBitmapFile(dir.filePath(QStringLiteral("i.bmp")), &pixmap, &palette));
        QCOMPARE(pixmap.size(), QSize(8, 4));
        QCOMPARE(palette.value(1), qRgb(0, 0, 255));
        QCOMPARE(pixmap.toImage().pixel(0, 0), qRgb(0, 0, 255));

        // A 24-bit picture has no palette.
        palette = {qRgb(1, 2, 3)};
        QVERIFY(zshared::LoadBitmapFile(dir.filePath(QStringLiteral("c.bmp")), &pixmap, &palette));
        QCOMPARE(pixmap.size(), QSize(5, 3));
        QCOMPARE(palette, QList<QRgb>{qRgb(1, 2, 3)});

        // Not a bitmap: false, and nothing touched.
        QVERIFY(!zshared::LoadBitmapFile(dir.filePath(QStringLiteral("not.bmp")), &pixmap, &palette));
        QVERIFY(!zshared::LoadBitmapFile(dir.filePath(QStringLiteral("missing.bmp")), &pixmap, &palette));
        QCOMPARE(pixmap.size(), QSize(5, 3));
        QCOMPARE(palette, QList<QRgb>{qRgb(1, 2, 3)});
    }
};

QTEST_MAIN(tst_SuiteServices)
#include "tst_suiteservices.moc"
