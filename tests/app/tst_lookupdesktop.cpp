// The clipboard look-up on a real desktop (run by desktop-test.sh), with the
// generated dictionary and databases: another program (xclip) copies while a
// main window's "Auto lookup on" is ticked, in the English and the Swedish
// window. A simplified word whose characters Big5 holds is found in its
// traditional form; a long rich-text copy shows whole in the IME window; the
// page translator reads traditional text as it is written.
#include "app/mainwindow.h"
#include "desktopfixture.h"
#include "lookup/kina.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "shell/globals.h"
#include "xclip.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QtTest>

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
