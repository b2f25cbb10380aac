#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "shell/settings.h"
#include "app/startwindow.h"
#include "logcapture.h"
#include "testfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QtTest>

#include <memory>

using enum shell::SettingsField;

class TestStartWindow : public QObject
{
    Q_OBJECT

    QStringList m_opened; // languages in the order their windows were created

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.0"));
        shell::setMainWindowCreator([this](int language) {
            m_opened << (language == 1 ? QStringLiteral("en") : QStringLiteral("sv"));
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
    }

    void cleanup()
    {
        for (int lang : {1, 2})
            if (QWidget *w = shell::existingMainWindow(lang))
                delete w;
        m_opened.clear();
        gUiLanguage = 0;
    }

    void autoStart_data()
    {
        QTest::addColumn<QString>("swedish");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("language");
        QTest::newRow("swedish only") << "1" << "0" << QStringList{"sv"} << 2;
        QTest::newRow("both, swedish first") << "1" << "1" << QStringList{"sv", "en"} << 1;
        QTest::newRow("minus one counts") << "-1" << "" << QStringList{"sv"} << 2;
        QTest::newRow("two counts") << "0" << "2" << QStringList{"en"} << 1;
        QTest::newRow("zeros wait") << "0" << "0" << QStringList{} << 0;
        QTest::newRow("text is not set") << "abc" << "abc" << QStringList{} << 0;
        QTest::newRow("blanks wait") << "" << "" << QStringList{} << 0;
    }
    void autoStart()
    {
        QFETCH(QString, swedish);
        QFETCH(QString, english);
        QFETCH(QStringList, opened);
        QFETCH(int, language);
        TestProgramFolder folder;
        SettingsRecord r;
        r.set(autoStartSwedish, swedish);
        r.set(autoStartEnglish, english);
        QVERIFY(folder.write(QStringLiteral("inst.ini"), r.bytes()));

        QPointer<StartWindow> start = new StartWindow;
        start->showStart();
        QCOMPARE(m_opened, opened);
        QCOMPARE(int(gUiLanguage), language);
        QCOMPARE(gBackgroundPath, folder.file(QStringLiteral("2.gif")));
        QCOMPARE(start->isUnloaded(), !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(start->isVisible());
            delete start;
        } else {
            QVERIFY(!start->isVisible());
        }
    }

    void missingSettingsFileWaits()
    {
        TestProgramFolder folder;
        auto *start = new StartWindow;
        start->showStart();
        QVERIFY(start->isVisible());
        // Reading the settings never creates the file.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("inst.ini"))));
        QCOMPARE(start->versionLabel()->text(), QStringLiteral("Version 3.4.0"));
        QVERIFY(start->windowFlags() & Qt::FramelessWindowHint);
        delete start;
    }

    // A settings file that cannot be read is not used: no language starts
    // by itself, the buttons wait, and the log says why.
    void unreadableSettingsFileWaitsAndIsLogged()
    {
        TestProgramFolder folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("inst.ini")));
        gSettings = SettingsRecord();
        LogCapture log;
        std::unique_ptr<StartWindow> start(new StartWindow);
        start->showStart();
        QVERIFY(start->isVisible());
        QVERIFY(m_opened.isEmpty());
        const QStringList said = log.warnings(QStringLiteral("qorlexikon.app"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("it is a folder")), qPrintable(said.first()));
    }

    void buttonsChooseTheLanguageBeforeTheWindowLoads()
    {
        TestProgramFolder folder;
        int languageSeenByLoad = -1;
        shell::setMainWindowCreator([&](int) {
            languageSeenByLoad = gUiLanguage;
            return new QWidget;
        });
        QPointer<StartWindow> start = new StartWindow;
        start->showStart();
        start->swedishButton()->click();
        QCOMPARE(languageSeenByLoad, 2);
        QVERIFY(shell::existingMainWindow(2)->isVisible());
        QTRY_VERIFY(start.isNull());
        initTestCase();
    }

    // Hidden helper windows (the radical picture store, the capture window)
    // must not keep the program running once the user closed the last window.
    void programEndsWithTheLastVisibleWindow()
    {
        QWidget hiddenHelper;
        hiddenHelper.setAttribute(Qt::WA_DontShowOnScreen);
        auto *main = new QWidget;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        QTimer::singleShot(50, main, &QWidget::close);
        QTimer guard;
        bool timedOut = false;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] { timedOut = true; qApp->exit(1); });
        guard.start(5000);
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(!timedOut);
    }
};

QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
