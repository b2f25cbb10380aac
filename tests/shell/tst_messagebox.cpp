// A message that leaves its window usable, and is on record in the log.
#include "shell/messagebox.h"
#include "logcapture.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QtTest>

namespace {
Q_LOGGING_CATEGORY(lcTest, "qorlexikon.test", QtWarningMsg)
}

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    // Not modal, shown once the event loop runs, centred over its window,
    // logged in the category given, and gone once closed.
    void blocksNothingAndIsLogged()
    {
        QWidget window;
        window.setGeometry(100, 100, 600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LogCapture log;
        const QString text = QStringLiteral("The file could not be saved.");
        QPointer<QMessageBox> box =
            shell::showMessage(&window, QMessageBox::Warning, QStringLiteral("Title"), text, lcTest);
        QCOMPARE(log.warnings(QStringLiteral("qorlexikon.test")), QStringList{text});
        QCOMPARE(box->objectName(), QStringLiteral("message"));
        QCOMPARE(box->text(), text);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY(!box->isVisible());
        QTRY_VERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        const QPoint off = box->frameGeometry().center() - window.frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
        box->close();
        QTRY_VERIFY(box.isNull());
    }

    // A window that goes before its message is shown takes the message along.
    void goesWithItsWindow()
    {
        auto *window = new QWidget;
        window->show();
        QPointer<QMessageBox> box =
            shell::showMessage(window, QMessageBox::Information, QStringLiteral("Title"), QStringLiteral("x"), lcTest);
        delete window;
        QVERIFY(box.isNull());
        QTest::qWait(20);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
