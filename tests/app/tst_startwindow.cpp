/*
 * Runs the program's start window against temporary program folders and checks which main windows
 * open, which language ends up chosen and when the start window shows, hides or deletes itself. A
 * replacement creator records each main window's language in m_opened and returns a plain widget,
 * so the real main window is not built. The tests share global state: the editor services, the
 * chosen language, the settings and the creator. QtTest calls initTestCase once before the tests
 * and cleanup after each test function or data row, so a test that swaps the creator has to
 * restore it itself.
 */
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "shell/programend.h"
#include "shell/qttexts.h"
#include "shell/settings.h"
#include "app/editorwiring.h"
#include "app/startwindow.h"
#include "editors/editorservices.h"
#include "logcapture.h"
#include "printing/capturewindow.h"
#include "testfolder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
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
    // The program's start wires every service the editors need, before any
    // editor can open.
    void startWiresTheEditorServices()
    {
        // Starts from a cleared set so that missing() has something to report. Without the check
        // before wiring, the final comparison would pass even if wireEditorServices did nothing.
        editors::editorServices() = editors::EditorServices();
        editors::editorServices().showHelpPage = nullptr;
        QVERIFY(!editors::editorServices().missing().isEmpty());
        wireEditorServices();
        QCOMPARE(editors::editorServices().missing(), QStringList());
    }

    void initTestCase()
    {
        // The version label checks further down expect "Version 3.4.0", so the version is set
        // before a start window exists.
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.0"));
        // Stands in for the real main window. Since m_opened is appended to at creation, it keeps
        // the order as well as the set: with both languages starting, it reads "sv", "en".
        shell::setMainWindowCreator([this](UiLanguage language) {
            m_opened << (language == English ? QStringLiteral("en") : QStringLiteral("sv"));
            auto *w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
    }

    // Undoes what a test left in the globals. Choosing English puts Qt's own texts back, which the
    // translation test relies on for its first comparison; the reset comes last so that the next
    // test begins with no language chosen.
    void cleanup()
    {
        // existingMainWindow gives null for a language that has no window, so the loop suits tests
        // that opened none, one or both.
        for (UiLanguage lang : {English, Swedish})
            if (QWidget *w = shell::existingMainWindow(lang))
                delete w;
        m_opened.clear();
        shell::chooseUiLanguage(English);
        gUiLanguage.reset();
    }

    void autoStart_data()
    {
        // The settings are passed as text because the rows also cover values that are no number.
        // 1, -1 and 2 start a language; 0, "abc" and blanks do not. When both start, Swedish opens
        // first and English second, so the language chosen in the end is English.
        QTest::addColumn<QString>("swedish");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("chosen"); // the language chosen in the end, if any
        QTest::newRow("swedish only") << "1" << "0" << QStringList{"sv"} << "sv";
        QTest::newRow("both, swedish first") << "1" << "1" << QStringList{"sv", "en"} << "en";
        QTest::newRow("minus one counts") << "-1" << "" << QStringList{"sv"} << "sv";
        QTest::newRow("two counts") << "0" << "2" << QStringList{"en"} << "en";
        QTest::newRow("zeros wait") << "0" << "0" << QStringList{} << "";
        QTest::newRow("text is not set") << "abc" << "abc" << QStringList{} << "";
        QTest::newRow("blanks wait") << "" << "" << QStringList{} << "";
    }
    void autoStart()
    {
        QFETCH(QString, swedish);
        QFETCH(QString, english);
        QFETCH(QStringList, opened);
        QFETCH(QString, chosen);
        // The folder and its files must be in place before the start window is made, and the
        // folder object has to outlive the checks that ask it for paths.
        TestProgramFolder folder;
        SettingsRecord r;
        r.set(autoStartSwedish, swedish);
        r.set(autoStartEnglish, english);
        QVERIFY(folder.write(QStringLiteral("inst.ini"), r.bytes()));
        QVERIFY(folder.copyFromBuilt(QStringLiteral("logo.gif")));
        QVERIFY(folder.copyFromBuilt(QStringLiteral("start.gif")));

        // A start window can delete itself once a main window has opened, so it is held by a
        // QPointer, which turns null instead of dangling.
        QPointer<StartWindow> start = new StartWindow;
        start->showStart();
        QCOMPARE(m_opened, opened);
        // The optional is tested before it is dereferenced, since the waiting rows leave it unset.
        QCOMPARE(!gUiLanguage ? QString() : *gUiLanguage == English ? QStringLiteral("en") : QStringLiteral("sv"),
                 chosen);
        QCOMPARE(gBackgroundPath, folder.file(QStringLiteral("2.gif")));
        QCOMPARE(start->isUnloaded(), !opened.isEmpty());
        // Its pictures are read only when the window shows: a start that
        // opens a main window by itself does not wait for them.
        if (opened.isEmpty()) {
            QVERIFY(start->isVisible());
            QVERIFY(!start->logoPicture()->pixmap().isNull());
            QVERIFY(!start->startPicture()->pixmap().isNull());
            // Only the waiting window is deleted here; no button was clicked, so nothing else has
            // ended it.
            delete start;
        } else {
            QVERIFY(!start->isVisible());
            QVERIFY(start->logoPicture()->pixmap().isNull());
            QVERIFY(start->startPicture()->pixmap().isNull());
        }
    }

    // The start's own choice: a language the settings start by itself opens
    // its main window, and the start window, which would never show, is not
    // made at all; without one the start window shows and waits.
    void startMakesTheStartWindowOnlyToShowIt_data()
    {
        QTest::addColumn<QString>("swedish");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("english") << "0" << "1" << QStringList{"en"};
        QTest::newRow("swedish") << "1" << "" << QStringList{"sv"};
        QTest::newRow("both, swedish first") << "1" << "1" << QStringList{"sv", "en"};
        QTest::newRow("none") << "0" << "0" << QStringList{};
    }
    void startMakesTheStartWindowOnlyToShowIt()
    {
        QFETCH(QString, swedish);
        QFETCH(QString, english);
        QFETCH(QStringList, opened);
        TestProgramFolder folder;
        SettingsRecord r;
        r.set(autoStartSwedish, swedish);
        r.set(autoStartEnglish, english);
        QVERIFY(folder.write(QStringLiteral("inst.ini"), r.bytes()));
        // Counts the start windows among all top-level widgets, hidden ones included; each
        // successful cast adds one.
        const auto startWindows = [] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                n += qobject_cast<StartWindow *>(w) != nullptr;
            return n;
        };
        // Comparing with the count beforehand keeps start windows left over from earlier tests out
        // of the result.
        const int before = startWindows();
        // Main returns the waiting start window, which this test then deletes, or null when the
        // settings opened a main window.
        StartWindow *start = Main();
        QCOMPARE(m_opened, opened);
        QCOMPARE(gBackgroundPath, folder.file(QStringLiteral("2.gif")));
        if (opened.isEmpty()) {
            QVERIFY(start && start->isVisible());
            QCOMPARE(start->versionLabel()->text(), QStringLiteral("Version 3.4.0"));
            QCOMPARE(startWindows(), before + 1);
            delete start;
        } else {
            QVERIFY(!start);
            QCOMPARE(startWindows(), before);
            // The last window opened decides the language: for "sv", "en" the choice must be
            // English.
            QCOMPARE(*gUiLanguage == English ? QStringLiteral("en") : QStringLiteral("sv"), opened.last());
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
        // A folder bearing the settings file's name makes reading fail whatever file rights the
        // test runs with.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("inst.ini")));
        // Clears settings an earlier test may have loaded, which could otherwise start a language
        // here.
        gSettings = SettingsRecord();
        // The capture begins before the window is made, so warnings from both its construction and
        // showStart are caught.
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
        // Stays empty if the creator is never called, and an empty optional does not equal
        // Swedish, so the check below also proves that the call happened.
        std::optional<UiLanguage> languageSeenByLoad;
        shell::setMainWindowCreator([&](UiLanguage) {
            languageSeenByLoad = gUiLanguage;
            return new QWidget;
        });
        QPointer<StartWindow> start = new StartWindow;
        start->showStart();
        start->swedishButton()->click();
        QVERIFY(languageSeenByLoad == Swedish);
        QVERIFY(shell::existingMainWindow(Swedish)->isVisible());
        // The window goes away through the event loop, not during the click, so the check keeps
        // processing events until the pointer is null.
        QTRY_VERIFY(start.isNull());
        // Puts the recording creator back, because the one set above refers to a local variable
        // that ends with this function.
        initTestCase();
    }

    // Qt's own texts follow the language chosen at the start: a standard
    // button reads "Avbryt" once Swedish is chosen, "Cancel" in English, also
    // when the choice changes during the run.
    void qtsOwnTextsFollowTheChosenLanguage()
    {
        if (shell::qtTranslationFile(Swedish).isEmpty()) {
            const char *missing = "Qt's Swedish translation (qt_sv.qm of qt6-translations-l10n, which "
                                  "scripts/setup-deps installs) is not in QLibraryInfo's translations folder";
            // A missing translation only skips the test on a developer's machine, but fails it
            // where CI is set, so the gap cannot go unnoticed there.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(missing);
            QSKIP(missing);
        }
        TestProgramFolder folder;
        // Builds new dialogs on each call, so their texts come from the translation in force at
        // that moment. The shortcut mark is removed from the Yes button, so "&Yes" compares as
        // "Yes".
        const auto cancelTexts = [] {
            QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
            QMessageBox box(QMessageBox::Question, u"t"_qs, u"q"_qs, QMessageBox::Yes | QMessageBox::Cancel);
            return QStringList({buttons.button(QDialogButtonBox::Cancel)->text(),
                                box.button(QMessageBox::Cancel)->text(),
                                box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'))});
        };
        QCOMPARE(cancelTexts(), QStringList({u"Cancel"_qs, u"Cancel"_qs, u"Yes"_qs}));
        // A button that is already shown changes with the choice.
        QDialogButtonBox shown(QDialogButtonBox::Cancel);
        // Going to Swedish, to English and back shows that a translation can be taken away and
        // applied again, not just applied once.
        for (UiLanguage language : {Swedish, English, Swedish}) {
            QPointer<StartWindow> start = new StartWindow;
            start->showStart();
            (language == Swedish ? start->swedishButton() : start->englishButton())->click();
            QVERIFY(gUiLanguage == language);
            QTRY_VERIFY(start.isNull());
            const QStringList expected = language == Swedish ? QStringList({u"Avbryt"_qs, u"Avbryt"_qs, u"Ja"_qs})
                                                             : QStringList({u"Cancel"_qs, u"Cancel"_qs, u"Yes"_qs});
            QCOMPARE(cancelTexts(), expected);
            // A widget that already exists learns of a new language through an event, so its text
            // may change only after the event loop has run.
            QTRY_COMPARE(shown.button(QDialogButtonBox::Cancel)->text(), expected.first());
            // The print dialog's texts, also those Qt's translation lacks.
            const bool sv = language == Swedish;
            // Looks the texts up by context and source text, so no print dialog has to be opened.
            // In English the result must equal the source text.
            QCOMPARE(QCoreApplication::translate("QPrintDialog", "&Print"), sv ? u"Skriv &ut"_qs : u"&Print"_qs);
            QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Copies:"), sv ? u"Kopior:"_qs : u"Copies:"_qs);
            QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), sv ? u"Sidor"_qs : u"Pages"_qs);
        }
    }

    // The capture windows wait hidden once a display or the word processor
    // made them; they must not keep the program running once the user closed
    // the window chosen at the start, the last one on the screen.
    void programEndsWithTheLastVisibleWindow()
    {
        TestProgramFolder folder;
        shell::installProgramEndRule(qApp);
        // Removes the rule even when a failed check returns early, so later code in this run is
        // not affected by it.
        const auto removeRule = qScopeGuard([] { shell::removeProgramEndRule(); });
        // Calling instance() makes sure both capture windows exist, since the test proves nothing
        // unless hidden windows are there when the main one closes.
        const QPointer<QWidget> captures[] = {PrintPage::instance(), PrintPage2::instance()};
        QPointer<StartWindow> start = new StartWindow;
        start->showStart();
        start->englishButton()->click();
        QWidget *main = shell::existingMainWindow(English);
        QVERIFY(main && main->isVisible());
        QTRY_VERIFY(start.isNull());
        for (const QPointer<QWidget> &capture : captures)
            QVERIFY(capture && !capture->isVisible());
        // The close is delayed so that it happens inside exec(); with main as the context, the
        // timer does nothing if that window is already gone.
        QTimer::singleShot(50, main, &QWidget::close);
        // Keeps a failure from hanging the run: if the hidden windows hold the program open, the
        // loop is left after 5000 ms with code 1 instead of 0.
        QTimer guard;
        bool timedOut = false;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] { timedOut = true; qApp->exit(1); });
        guard.start(5000);
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(!timedOut);
    }
};

// Supplies a main function with the application object that widgets need. The moc include follows
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
