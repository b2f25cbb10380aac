// The clipboard look-up on a real desktop (run by desktop-test.sh), with the
// generated dictionary and databases: another program (xclip) copies while a
// main window's "Auto lookup on" is ticked, in the English and the Swedish
// window. A simplified word whose characters Big5 holds is found in its
// traditional form; a long rich-text copy shows whole in the IME window; the
// page translator reads traditional text as it is written. The program itself,
// started as a user starts it with a copy on the clipboard, leaves that copy
// unread.
#include "app/mainwindow.h"
#include "desktopfixture.h"
#include "lookup/kina.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "xclip.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <unistd.h>

using namespace desktop;

namespace {

// Rich text as a word processor writes it: a long header, then paragraphs of
// characters written as Unicode escapes.
QByteArray writerRtf(const QStringList &paragraphs)
{
    QByteArray out = "{\\rtf1\\ansi\\deff3\\adeflang1025\n{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
                     "{\\f3\\froman\\fprq2\\fcharset0 DejaVu Serif;}}\n";
    while (out.size() < 1500)
        out += "{\\*\\cs15\\snext15 Endnote Characters;}\n";
    for (const QString &p : paragraphs) {
        out += "{\\pard\\plain \\s0\\f3\\fs24 ";
        for (QChar ch : p) {
            const int n = ch.unicode() > 32767 ? int(ch.unicode()) - 65536 : int(ch.unicode());
            out += "\\u" + QByteArray::number(n) + " ?";
        }
        out += "\\par}\n";
    }
    return out + "}";
}

// The shown windows of a process, with `title` in their titles where one is
// given (xdotool's search: a pattern, letter case ignored).
QStringList windowsOf(qint64 pid, const QString &title = QString())
{
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(pid)};
    if (!title.isEmpty())
        args << QStringLiteral("--name") << title;
    return run(QStringLiteral("xdotool"), args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A program folder of its own for the built program (its folder is the one
// it stands in): the program, its control library and its data, the fonts
// counted as installed, and settings that open the English main window with
// "Auto lookup on". False when something is missing.
bool makeProgramFolder(const QString &folder)
{
    const QDir built(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR"));
    if (!QDir().mkpath(folder + QStringLiteral("/empty")))
        return false;
    for (const QString &name : {QStringLiteral("Qorlexikon"), QStringLiteral("libhalvexthumb.so")}) {
        const QByteArray from = QFile::encodeName(built.filePath(name)), to = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(built.filePath(name), folder + QLatin1Char('/') + name))
            return false;
    }
    QStringList data = built.entryList({QStringLiteral("*.db"), QStringLiteral("*.gif"), QStringLiteral("*.ttf")}, QDir::Files);
    data << QStringLiteral("cedict.b5") << QStringLiteral("empty/kinesiskBIG5kod1.db");
    for (const QString &name : std::as_const(data))
        if (!QFile::copy(built.filePath(name), folder + QLatin1Char('/') + name))
            return false;
    QFile fonts(folder + QStringLiteral("/font.log"));
    const QByteArray installed = "\"Ja\"\r\n";
    if (!fonts.open(QIODevice::WriteOnly) || fonts.write(installed) != installed.size())
        return false;
    using enum shell::SettingsField;
    SettingsRecord settings;
    settings.set(autoStartEnglish, QStringLiteral("1"));
    settings.setFlag(autoLookup, true);
    QFile f(folder + QStringLiteral("/inst.ini"));
    return f.open(QIODevice::WriteOnly) && f.write(settings.bytes()) == settings.bytes().size();
}

} // namespace

class TestLookupDesktop : public QObject
{
    Q_OBJECT
    DesktopFixture m_desktop;

private slots:
    void initTestCase()
    {
        QOR_SKIP_WITHOUT_DESKTOP();
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("xclip is missing");
        QVERIFY(m_desktop.setUp({QStringLiteral("cedict.b5")}));
        // The generated word database in place of the fixture's.
        QVERIFY(QFile::remove(m_desktop.folder().file(QStringLiteral("kinesiskBIG5kod.db"))));
        QVERIFY(m_desktop.folder().copyFromBuilt(QStringLiteral("kinesiskBIG5kod.db")));
    }
    void cleanupTestCase() { m_desktop.tearDown(); }

    // The program started as a user starts it, while another program holds
    // a copy on the clipboard: that copy is not looked up, and its owner is
    // never even asked for it. The next copy is looked up.
    void copyAtTheStartIsNotRead()
    {
#ifndef QOR_TEST_OWNER
        QSKIP("built without libxcb: no clipboard owner of the test's own");
#else
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        QVERIFY(makeProgramFolder(folder));
        QProcess before;
        before.start(QStringLiteral(QOR_TEST_OWNER), {QStringLiteral("--plain"), QStringLiteral("water")});
        QVERIFY(before.waitForStarted(5000));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += before.readAll()).startsWith("owner\n"), 15000);

        // Its own home: the first run writes nothing of the user's.
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = dir.filePath(QStringLiteral("home"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.start(folder + QStringLiteral("/Qorlexikon"), {});
        QVERIFY(program.waitForStarted(10000));
        const qint64 pid = program.processId();
        // The main window shows, "Auto lookup on" ticked: its poll runs. For
        // a few seconds nothing is looked up, and the owner is never asked.
        QTRY_VERIFY_WITH_TIMEOUT(!windowsOf(pid).isEmpty(), 60000);
        QVERIFY(holdsFor(
            [&] {
                said += before.readAll();
                return !said.contains("sent") && windowsOf(pid, QStringLiteral("search")).isEmpty();
            },
            3000));

        // A copy made since is looked up: the program watches the clipboard.
        QProcess after;
        after.start(QStringLiteral(QOR_TEST_OWNER), {QStringLiteral("--plain"), QStringLiteral("river")});
        QVERIFY(after.waitForStarted(5000));
        QString title;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList found = windowsOf(pid, QStringLiteral("search completed"));
                title = found.isEmpty() ? QString() : run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), found.first()});
                return title.contains(u"{ river }"_qs);
            }(),
            15000);
        // The first owner has ended (the second took the clipboard), never
        // asked for its copy.
        QVERIFY(before.state() == QProcess::NotRunning || before.waitForFinished(10000));
        said += before.readAll();
        QVERIFY2(!said.contains("sent"), said.constData());

        program.terminate();
        if (!program.waitForFinished(30000))
            program.kill();
        after.kill();
        after.waitForFinished(5000);
#endif
    }
    void cleanup() { DesktopFixture::closeWindowsLeftOpen(); }

    void copiesAreLookedUp_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::newRow("English") << English;
        QTest::newRow("Swedish") << Swedish;
    }
    void copiesAreLookedUp()
    {
        QFETCH(UiLanguage, language);
        gUiLanguage = language;
        // Made as the program makes it: the look-up windows find it as the
        // main window of the current language.
        MainWindow::registerCreator();
        QPointer<MainWindow> w = MainWindow::instance(language);
        QVERIFY(w);
        w->move(100, 100);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        // The window's menu items, as a user finds them by their names.
        QAction *autoseekon = w->findChild<QAction *>(QStringLiteral("autoseekon"));
        QAction *pageLookup = w->findChild<QAction *>(language == English ? QStringLiteral("plu") : QStringLiteral("pl"));
        QVERIFY(autoseekon && pageLookup);
        if (!autoseekon->isChecked())
            autoseekon->trigger();
        QVERIFY(autoseekon->isChecked());

        // 什么: 么 is a Big5 character, so the copy as it stands is searched
        // and finds no headword; its traditional form 什麼 does, and the
        // caption names both.
        QVERIFY(xclipCopy(u"什么"_qs.toUtf8()));
        QTRY_VERIFY_WITH_TIMEOUT(lookup::Soka::existing()
                                     && lookup::Soka::existing()->text1->toPlainText().startsWith(u"什麼 [shen2 me5]"_qs),
                                 15000);
        QVERIFY2(lookup::Soka::existing()->windowTitle().contains(u"matching entries for  { 什么 / 什麼"_qs),
                 qPrintable(lookup::Soka::existing()->windowTitle()));
        QVERIFY(waitPlaced(lookup::Soka::existing()));
        screenshot(QStringLiteral("lookup-shenme-%1.png").arg(w->objectName()));
        lookup::Soka::existing()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!lookup::Soka::existing());

        // Two paragraphs from a word processor, about 200 characters: the
        // IME window shows every one, wrapped.
        const QString first = u"我们学习中文已经三年了，每天早上都在图书馆里读书，下午和朋友一起练习说话。"_qs.repeated(3);
        const QString second = u"以后我想去台北工作，因为那里有很多好的公司，而且生活也很方便。最后一句在这里。"_qs.repeated(3);
        QVERIFY(first.size() + second.size() > 200);
        QVERIFY(xclipCopy(writerRtf({first, second}), QStringLiteral("text/rtf")));
        QTRY_VERIFY_WITH_TIMEOUT(lookup::Soka2::existing() && lookup::Soka2::existing()->isVisible()
                                     && lookup::Soka2::existing()->TextBox1->document()->firstBlock().text().startsWith(
                                         u"我们学习"_qs),
                                 15000);
        lookup::Soka2 *ime = lookup::Soka2::existing();
        QVERIFY(waitPlaced(ime));
        QCOMPARE(ime->TextBox1->document()->firstBlock().text(), first + second);
        QVERIFY(ime->TextBox1->document()->firstBlock().layout()->lineCount() > 1); // wrapped at the window's edge
        QVERIFY(ime->windowTitle().size() < 300);
        screenshot(QStringLiteral("lookup-ime-%1.png").arg(w->objectName()));
        ime->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The page translator: 台北 in traditional text is Taipei, the word
        // as written.
        autoseekon->trigger();
        QVERIFY(!autoseekon->isChecked());
        pageLookup->trigger();
        QTRY_VERIFY(lookup::Kina::existing() && lookup::Kina::existing()->isVisible());
        lookup::Kina *kina = lookup::Kina::existing();
        QVERIFY(waitPlaced(kina));
        QVERIFY(xclipCopy(writerRtf({u"台北是台灣最大的城市。"_qs}), QStringLiteral("text/rtf")));
        click(kina->Command4);
        QTRY_COMPARE_WITH_TIMEOUT(kina->codeCount(), 11, 10000);
        const QRectF cell = kina->Label1->geometry(0);
        pointTo(kina->Label1->mapToGlobal(cell.center().toPoint()));
        QTRY_COMPARE_WITH_TIMEOUT(kina->TextBox2->text(), u"台北"_qs, 10000);
        QVERIFY2(kina->TextBox3->toPlainText().contains(u"Taipei"_qs), qPrintable(kina->TextBox3->toPlainText()));
        screenshot(QStringLiteral("lookup-kina-%1.png").arg(w->objectName()));
        kina->close();
        w->close();
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TestLookupDesktop)
#include "tst_lookupdesktop.moc"
