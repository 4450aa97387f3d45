#include "platform/ui/MessageBox.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_MessageBox : public QObject
{
    Q_OBJECT

private slots:
    void scriptedAnswersInOrderAndRecords()
    {
        ztest::ScriptedMessages messages;
        messages.answer({zui::IdNo, zui::IdYes});
        QCOMPARE(zui::messageBox(QStringLiteral("Save changes ?"), zui::MbYesNo), int(zui::IdNo));
        QCOMPARE(zui::messageBox(QStringLiteral("Again ?"), zui::MbYesNo, QStringLiteral("Cap")), int(zui::IdYes));
        // No answer left: the default button.
        QCOMPARE(zui::messageBox(QStringLiteral("Done")), int(zui::IdOk));
        QCOMPARE(zui::messageBox(QStringLiteral("Sure?"), zui::MbYesNo | zui::MbDefButton2), int(zui::IdNo));
        QCOMPARE(messages.count(), 4);
        QCOMPARE(messages.records().at(1).caption, QStringLiteral("Cap"));
        QCOMPARE(messages.records().at(0).caption, zui::messageCaption());
        QCOMPARE(messages.texts().first(), QStringLiteral("Save changes ?"));
    }

    void realBoxAnswersTheButtonClicked()
    {
        // Without a responder the real box opens; a person clicks No.
        QTimer::singleShot(50, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Delete it?"));
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        QCOMPARE(zui::messageBox(QStringLiteral("Delete it?"), zui::MbYesNo | zui::MbIconQuestion), int(zui::IdNo));
    }

    void environmentResponderLogsAndAnswers()
    {
        // The variables switch the responder on for programs run by a test.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("messages.log"));
        qputenv("ZENTA_MESSAGE_LOG", log.toUtf8());
        qputenv("ZENTA_MESSAGE_ANSWERS", "No,Yes");
        zui::installResponderFromEnvironment();
        QCOMPARE(zui::messageBox(QStringLiteral("First\nline two"), zui::MbYesNo, QStringLiteral("A")), int(zui::IdNo));
        QCOMPARE(zui::messageBox(QStringLiteral("Second"), zui::MbYesNo, QStringLiteral("B")), int(zui::IdYes));
        QCOMPARE(zui::messageBox(QStringLiteral("Third"), zui::MbOkCancel, QStringLiteral("C")), int(zui::IdOk));
        zui::setMessageResponder({});
        qunsetenv("ZENTA_MESSAGE_LOG");
        qunsetenv("ZENTA_MESSAGE_ANSWERS");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("A\tFirst\\nline two\nB\tSecond\nC\tThird\n"));
    }
};

ZENTA_TEST_CLASS(tst_MessageBox)
#include "tst_messagebox.moc"
