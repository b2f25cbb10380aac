#include "fakemainwindow.h"
#include "lookup/cedictsearch.h"
#include "lookup/clipboardcycle.h"
#include "lookup/kina.h"
#include "lookup/lookupui.h"
#include "lookup/soka.h"
#include "lookup/soka2.h"
#include "lookup/traditionalforms.h"
#include "logcapture.h"
#include "lookupfixtures.h"
#include "platform/ansitext.h"
#include "platform/files.h"
#include "platform/programfolder.h"
#include "platform/twips.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "testfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using enum shell::SettingsField;

using namespace lookup;
using lookupfixture::rtfOf;

namespace {

QByteArray big5(const QString &s) { return platform::toBig5(s); }

void copy(const QByteArray &rtf, const QString &text)
{
    auto *mime = new QMimeData;
    if (!rtf.isEmpty())
        mime->setData(QStringLiteral("text/rtf"), rtf);
    if (!text.isNull())
        mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

QString clipboardText()
{
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    return m && m->hasText() ? m->text() : QString();
}

bool clipboardEmpty()
{
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    return !m || m->formats().isEmpty();
}

// The look-up left the user's copy on the clipboard as it was.
bool clipboardHolds(const QByteArray &rtf, const QString &text)
{
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    return m && m->data(QStringLiteral("text/rtf")) == rtf && (text.isNull() ? !m->hasText() : m->text() == text);
}

// Rich text of exactly `size` characters holding the escapes of `text`.
QByteArray rtfOfSize(const QString &text, int size)
{
    QByteArray r = rtfOf(text);
    r.chop(1);
    while (r.size() < size - 1)
        r += ' ';
    return r + "}";
}

void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class TestLookupWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void poll_data();
    void poll();
    void sameContentCopiedAgainIsLookedUpAgain_data();
    void sameContentCopiedAgainIsLookedUpAgain();
    void pollSeesTextWhileSokaIsOpen();
    void sokaSaysWhatItCannotLookUp();
    void sokaReadsTheDictionaryOnlyWhenItChanged();
    void closingSokaConsultsOnlyTheCurrentLanguage_data();
    void closingSokaConsultsOnlyTheCurrentLanguage();
    void soka2ArmsThePollOnlyWhenTicked_data();
    void soka2ArmsThePollOnlyWhenTicked();
    void textMarkedHandledIsNotLookedUp();
    void soka2Result();
    void simplifiedCopyIsLookedUpInItsTraditionalForm_data();
    void simplifiedCopyIsLookedUpInItsTraditionalForm();
    void longCopyIsShownByItsHead_data();
    void longCopyIsShownByItsHead();
    void soka2FailingDatabaseIsOneLineAndNoRetry();
    void soka2LongCopyWraps();
    void studyList_data();
    void studyList();
    void studyListThatCannotBeWrittenIsReported();
    void studyListFailedWriteKeepsTheList();
    void sokaKeepsItsSettings();
    void cancelledDialogsChangeNothing();
    void soka2KeepsItsSettings();
    void soka2ShowsAReadableFont();
    void unreadableSettingsFileIsLogged_data();
    void unreadableSettingsFileIsLogged();
    void kinaCellsAndSecondPage();
    void kinaWithoutItsDatabasesSaysWhy();
    void kinaHover();
    void kinaLongPageScrolls();
    void kinaPageMakesNoWidgetPerCharacter();
    void writersRichText_data();
    void kinaLook();
    void writersRichText();

private:
    FakeMainWindow *english();
    void addTimers(FakeClock &clock, FakeMainWindow *main);
    TestProgramFolder m_folder;
    const QStringList m_dict{u"水 [shui3] /water/"_qs, u"河 [he2] /river/"_qs, u"中文 [zhong1 wen2] /Chinese/"_qs,
                             u"水平 [shui3 ping2] /level (of water)/"_qs, u"學習 [xue2 xi2] /to learn/"_qs};
};

void TestLookupWindows::initTestCase()
{
    QByteArray file;
    for (const QString &l : m_dict)
        file += big5(l) + "\r\n";
    QVERIFY(m_folder.write("cedict.b5", file));
    QVERIFY(lookupfixture::makeWords(m_folder.file("kinesiskBIG5kod.db")));
    QVERIFY(lookupfixture::makeCharacters(m_folder.file("Qordata.db")));
    shell::setMainWindowCreator([](UiLanguage language) -> QWidget * { return new FakeMainWindow(language); });
}

void TestLookupWindows::init()
{
    gUiLanguage = English;
    HandledCopy::instance().forget();
    QGuiApplication::clipboard()->clear();
    QFile::remove(m_folder.file("inst.ini"));
    QFile::remove(m_folder.file("studera.txt"));
    ui::dialogs().color = [](const QColor &, QWidget *) { return std::optional<QColor>(); };
    ui::dialogs().font = [](const QFont &, QWidget *) { return std::optional<QFont>(); };
}

void TestLookupWindows::cleanup()
{
    for (QWidget *w : {static_cast<QWidget *>(Soka::existing()), static_cast<QWidget *>(Soka2::existing()),
                       static_cast<QWidget *>(Kina::existing()), shell::existingMainWindow(English),
                       shell::existingMainWindow(Swedish)})
        if (w)
            w->close();
    deleteClosed();
    QVERIFY(!Soka::existing() && !Soka2::existing() && !Kina::existing());
}

FakeMainWindow *TestLookupWindows::english()
{
    auto *w = static_cast<FakeMainWindow *>(shell::mainWindowFor(English));
    w->show();
    return w;
}

void TestLookupWindows::addTimers(FakeClock &clock, FakeMainWindow *main)
{
    clock.add([main] { return main->Timer2; }, [main] { main->Timer2_Timer(); });
    clock.add([] { return Soka::existing() ? Soka::existing()->Timer1 : nullptr; },
              [] { Soka::existing()->Timer1_Timer(); });
    clock.add([] { return Soka2::existing() ? Soka2::existing()->Timer1 : nullptr; },
              [] { Soka2::existing()->Timer1_Timer(); });
}

void TestLookupWindows::poll_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("opens");

    QTest::newRow("rtf of 2000 with its text") << rtfOfSize(u"水"_qs, 2000) << "water" << false << "soka";
    QTest::newRow("rtf of 2001 with its text") << rtfOfSize(u"中文"_qs, 2001) << u"中文"_qs << false << "Soka2";
    QTest::newRow("plain text") << QByteArray() << "water" << false << "soka";
    QTest::newRow("a picture only") << QByteArray() << QString() << true << "";
}

void TestLookupWindows::poll()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, picture);
    QFETCH(QString, opens);
    FakeMainWindow *main = english();
    main->autoseekon = true;
    main->Timer2->start();
    FakeClock clock;
    addTimers(clock, main);

    if (picture) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
    } else {
        copy(rtf, text);
    }
    clock.advance(50);
    QCOMPARE(Soka::existing() != nullptr, opens == "soka");
    QCOMPARE(Soka2::existing() != nullptr, opens == "Soka2");
    if (opens.isEmpty()) {
        QVERIFY(main->Timer2->isActive());
        clock.advance(500);
        QVERIFY(!Soka::existing() && !Soka2::existing());
        return;
    }
    if (opens == "soka") {
        QVERIFY(!main->Timer2->isActive());
        QCOMPARE(Soka::existing()->windowTitle(), u" SEARCH COMPLETED: 2 matching entries for  { water }"_qs);
        QVERIFY(clipboardHolds(rtf, text)); // the copy stays for the user
        QVERIFY(Soka::existing()->isVisible());
        QVERIFY(Soka::existing()->windowFlags() & Qt::WindowStaysOnTopHint);
    } else {
        // In the same 50 ms the poll went off and Soka2's own watch looked it up.
        QVERIFY(Soka2::existing()->resultText().startsWith(u"中文, zhong1 wen2, Chinese, Chinese language\r\n"_qs));
        QVERIFY(clipboardHolds(rtf, text));
        QVERIFY(main->Timer2->isActive()); // Soka2 hands the clipboard back at once
        QVERIFY(!Soka::existing());
    }
}

void TestLookupWindows::sameContentCopiedAgainIsLookedUpAgain_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("CEDICT window") << QByteArray() << "water" << u"水 [shui3] /water/"_qs;
    QTest::newRow("IME window") << rtfOfSize(u"中文"_qs, 2001) << QString()
                                << u"中文, zhong1 wen2, Chinese, Chinese language"_qs;
}

void TestLookupWindows::sameContentCopiedAgainIsLookedUpAgain()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, result);
    FakeMainWindow *main = english();
    main->autoseekon = true;
    main->Timer2->start();
    FakeClock clock;
    addTimers(clock, main);
    auto box = [&rtf]() -> QPlainTextEdit * {
        if (rtf.isEmpty())
            return Soka::existing() ? Soka::existing()->text1 : nullptr;
        return Soka2::existing() ? Soka2::existing()->TextBox1 : nullptr;
    };
    auto lookedUp = [&] { return box() && box()->toPlainText().startsWith(result) && clipboardHolds(rtf, text); };

    copy(rtf, text);
    clock.advance(100);
    QVERIFY(lookedUp());
    // Looked up once: the copy stays on the clipboard, untouched.
    box()->setPlainText("untouched");
    clock.advance(500);
    QCOMPARE(box()->toPlainText(), u"untouched"_qs);
    // The same text copied again is a new copy: looked up at once, again a
    // moment later, and again a minute later.
    for (const int pause : {0, 300, 60000}) {
        clock.advance(pause);
        box()->setPlainText("untouched");
        copy(rtf, text);
        clock.advance(100);
        QVERIFY(lookedUp());
    }
    // Looked up, the window closed, and the same text copied again: the
    // window opens again with it.
    (rtf.isEmpty() ? static_cast<QWidget *>(Soka::existing()) : Soka2::existing())->close();
    deleteClosed();
    QVERIFY(!box());
    QVERIFY(main->Timer2->isActive());
    copy(rtf, text);
    clock.advance(100);
    QVERIFY(lookedUp());
}

void TestLookupWindows::pollSeesTextWhileSokaIsOpen()
{
    FakeMainWindow *main = english();
    main->autoseekon = true;
    showSoka();
    Soka *soka = Soka::existing();
    main->Timer2->start();
    FakeClock clock;
    addTimers(clock, main);
    copy({}, "river");
    // The main window's poll ticks first: soka comes forward, the poll goes
    // off and the focus goes to the word box; soka's watch searches.
    main->Timer2_Timer();
    QCOMPARE(Soka::existing(), soka);
    QVERIFY(!main->Timer2->isActive());
    QCOMPARE(clipboardText(), u"river"_qs);
    clock.advance(50);
    QVERIFY(soka->text1->toPlainText().startsWith(u"河"_qs));
    QCOMPARE(clipboardText(), u"river"_qs);
}

// Opened from the menu with nothing on the clipboard, the window says there
// is nothing to look up (it lists no part of the file); a copy of several
// lines is said to be no entry.
void TestLookupWindows::sokaSaysWhatItCannotLookUp()
{
    FakeMainWindow *main = english();
    showSoka();
    Soka *w = Soka::existing();
    QCOMPARE(w->windowTitle(), u" SEARCH COMPLETED:  nothing to look up"_qs);
    QCOMPARE(w->resultText(), u"------ Nothing to look up: copy a word, and its CEDICT entries are shown here"_qs);
    FakeClock clock;
    addTimers(clock, main);
    copy({}, u"学习\n中文"_qs);
    clock.advance(50);
    QCOMPARE(w->windowTitle(), u" SEARCH COMPLETED:  a copy of several lines is no entry  { 学习⏎中文 }"_qs);
    QVERIFY2(w->resultText().endsWith(u"\r\n------ A copy of several lines is no entry: copy one word or one line"_qs),
             qPrintable(w->resultText()));
    QCOMPARE(clipboardText(), u"学习\n中文"_qs);
}

void TestLookupWindows::sokaReadsTheDictionaryOnlyWhenItChanged()
{
    // The CEDICT window is made anew at each opening; the dictionary it
    // searches is read from disk once, and again only when it changed.
    const QString path = platform::programFile(QStringLiteral("cedict.b5"));
    const std::shared_ptr<CedictFile> file = CedictFile::shared(path);
    const QByteArray before = m_folder.read("cedict.b5");
    const auto open = [](const QString &text) {
        copy({}, text);
        showSoka();
        const QString shown = Soka::existing()->text1->toPlainText();
        Soka::existing()->close();
        deleteClosed();
        return shown;
    };
    QVERIFY(open(u"water"_qs).startsWith(u"水"_qs));
    const int reads = file->reads();
    QVERIFY(reads >= 1);
    QVERIFY(open(u"river"_qs).startsWith(u"河"_qs));
    QVERIFY(open(u"water"_qs).startsWith(u"水"_qs));
    QCOMPARE(file->reads(), reads);
    // Changed on disk: read again at the next opening.
    QVERIFY(m_folder.write("cedict.b5", before + big5(u"湖 [hu2] /lake/"_qs) + "\r\n"));
    QVERIFY(open(u"lake"_qs).startsWith(u"湖"_qs));
    QCOMPARE(file->reads(), reads + 1);
    QVERIFY(m_folder.write("cedict.b5", before));
}

void TestLookupWindows::closingSokaConsultsOnlyTheCurrentLanguage_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void TestLookupWindows::closingSokaConsultsOnlyTheCurrentLanguage()
{
    QFETCH(bool, ticked);
    FakeMainWindow *main = english();
    main->autoseekon = ticked;
    QVERIFY(showSoka());
    QVERIFY(!main->Timer2->isActive());
    Soka::existing()->close();
    deleteClosed();
    QCOMPARE(main->Timer2->isActive(), ticked);
    QVERIFY(!shell::existingMainWindow(Swedish)); // no Swedish window was made
    // Without any main window open, closing makes none.
    main->close();
    deleteClosed();
    showSoka();
    Soka::existing()->close();
    deleteClosed();
    QVERIFY(!shell::existingMainWindow(English) && !shell::existingMainWindow(Swedish));
}

void TestLookupWindows::soka2ArmsThePollOnlyWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void TestLookupWindows::soka2ArmsThePollOnlyWhenTicked()
{
    // Opened from the menu: after a look-up and after closing, the poll
    // follows "Auto lookup on".
    QFETCH(bool, ticked);
    FakeMainWindow *main = english();
    main->autoseekon = ticked;
    FakeClock clock;
    addTimers(clock, main);
    showSoka2();
    QVERIFY(!main->Timer2->isActive());
    copy(rtfOf(u"中文"_qs), QString());
    clock.advance(50);
    QVERIFY(Soka2::existing()->resultText().startsWith(u"中文"_qs));
    QVERIFY(clipboardHolds(rtfOf(u"中文"_qs), QString()));
    QCOMPARE(main->Timer2->isActive(), ticked);
    main->Timer2->stop();
    Soka2::existing()->close();
    deleteClosed();
    QCOMPARE(main->Timer2->isActive(), ticked);
    QCOMPARE(main->autoLookupOn(), ticked);
}

void TestLookupWindows::textMarkedHandledIsNotLookedUp()
{
    // The word processor's "Select all": the poll off, the document marked
    // and put on the clipboard; closing it arms the poll when ticked.
    FakeMainWindow *main = english();
    main->autoseekon = true;
    main->Timer2->start();
    FakeClock clock;
    addTimers(clock, main);
    shell::disarmCurrentPoll();
    QVERIFY(!main->Timer2->isActive());
    markTextHandled(u"中文 water"_qs);
    QGuiApplication::clipboard()->setText(u"中文 water"_qs);
    shell::armCurrentPoll(shell::PollArming::WhenTicked);
    clock.advance(500);
    QVERIFY(!Soka::existing());
    QCOMPARE(clipboardText(), u"中文 water"_qs);
    // Only that copy: the user's own copy of the same text is looked up.
    QGuiApplication::clipboard()->setText(u"中文 water"_qs);
    clock.advance(100);
    QVERIFY(Soka::existing());
}

void TestLookupWindows::soka2Result()
{
    FakeMainWindow *main = english();
    FakeClock clock;
    addTimers(clock, main);
    showSoka2();
    Soka2 *w = Soka2::existing();
    QCOMPARE(w->windowTitle(), u"IME coded Chinese, search page"_qs);
    copy(rtfOf(u"中文"_qs), u"中文"_qs);
    clock.advance(50);
    QCOMPARE(w->resultText(), u"中文, zhong1 wen2, Chinese, Chinese language\r\n"
                              u"中文系, zhong1 wen2 xi4, Chinese department\r\n"
                              u"学中文, xue2 zhong1 wen2, to study Chinese\r\n"_qs);
    QCOMPARE(w->TextBox1->textCursor().position(), 0);
    QCOMPARE(w->joinedCodes, u"&H4E2D&H6587"_qs);
    // Traditional ticked: saved at once, used by the next look-up.
    w->trad->trigger();
    QVERIFY(w->trad->isChecked());
    QCOMPARE(gSettings.raw(imeTraditional), u"1 "_qs);
    copy(rtfOf(u"中文"_qs) + " ", QString());
    clock.advance(50);
    QVERIFY(w->resultText().contains(u"學中文"_qs));
    // Formatted English text: one empty line, and the copy stays.
    main->Timer2->stop(); // (else the poll, on again, may take the text to soka first)
    copy("{\\rtf1 {\\b water}}", "water");
    clock.advance(50);
    QCOMPARE(w->resultText(), u"\r\n"_qs);
    QVERIFY(clipboardHolds("{\\rtf1 {\\b water}}", "water"));
}

void TestLookupWindows::simplifiedCopyIsLookedUpInItsTraditionalForm_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("plain text") << QByteArray() << u"学习"_qs
                                << u"  SEARCH COMPLETED:  One matching entry for  { 學習 } (学习)"_qs
                                << u"學習 [xue2 xi2] /to learn/"_qs;
    QTest::newRow("rich text") << rtfOfSize(u"学习"_qs, 2001) << u"学习"_qs
                               << u"IME coded Chinese, search page  { 學習 } (学习)"_qs
                               << u"学习, xue2 xi2, to learn, to study"_qs;
}

void TestLookupWindows::simplifiedCopyIsLookedUpInItsTraditionalForm()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, firstLine);
    if (TraditionalForms forms; !forms.available())
        QSKIP(qPrintable(u"OpenCC is not available here: "_qs + forms.error()));
    FakeMainWindow *main = english();
    main->autoseekon = true;
    main->Timer2->start();
    FakeClock clock;
    addTimers(clock, main);
    copy(rtf, text);
    clock.advance(100);
    QWidget *w = rtf.isEmpty() ? static_cast<QWidget *>(Soka::existing()) : Soka2::existing();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), title);
    QPlainTextEdit *box = rtf.isEmpty() ? Soka::existing()->text1 : Soka2::existing()->TextBox1;
    QCOMPARE(box->document()->firstBlock().text(), firstLine);
    QVERIFY(clipboardHolds(rtf, text));
    if (!rtf.isEmpty()) {
        // The next copy that needs no conversion gets the plain title back.
        copy(rtfOf(u"中文"_qs), QString());
        clock.advance(50);
        QCOMPARE(w->windowTitle(), u"IME coded Chinese, search page"_qs);
    }
}

void TestLookupWindows::longCopyIsShownByItsHead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstLine");

    const QString dots = u"…"_qs;
    QTest::newRow("1 MB of a")
        << QByteArray() << QString(1 << 20, QLatin1Char('a'))
        << u"------ No matching entries in CEDICT for  { "_qs + QString(100, QLatin1Char('a')) + dots + " }";
    // The IME window shows the copy itself whole (it wraps and scrolls);
    // its caption names the head of the copy and of the form looked up.
    QTest::newRow("rich text of 5,000 characters")
        << rtfOf(QString(5000, u'们')) << QString() << QString(5000, u'们');
}

void TestLookupWindows::longCopyIsShownByItsHead()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, firstLine);
    FakeMainWindow *main = english();
    main->autoseekon = true;
    FakeClock clock;
    addTimers(clock, main);
    // Both windows open, so that every title they set is seen.
    showSoka();
    showSoka2();
    QStringList titles;
    for (QWidget *w : {static_cast<QWidget *>(Soka::existing()), static_cast<QWidget *>(Soka2::existing())})
        connect(w, &QWidget::windowTitleChanged, this, [&titles](const QString &t) { titles << t; });
    copy(rtf, text);
    clock.advance(100);
    QPlainTextEdit *box = rtf.isEmpty() ? Soka::existing()->text1 : Soka2::existing()->TextBox1;
    QCOMPARE(box->document()->firstBlock().text(), firstLine);
    QVERIFY(box->document()->characterCount() < 1000 || !rtf.isEmpty());
    QVERIFY(!titles.isEmpty() || !rtf.isEmpty());
    for (const QString &t : titles)
        QVERIFY2(t.size() < 300, qPrintable(t.left(300)));
    QVERIFY(clipboardHolds(rtf, text));
}

// A long copy (paragraphs from a word processor) wraps at the window's edge
// instead of running on one line past it; the box scrolls down to the rest.
void TestLookupWindows::soka2LongCopyWraps()
{
    FakeMainWindow *main = english();
    FakeClock clock;
    addTimers(clock, main);
    showSoka2();
    Soka2 *w = Soka2::existing();
    w->resize(500, 300);
    const QString copied = QString(90, u'中') + u"，"_qs + QString(90, u'文');
    copy(rtfOf(copied), QString());
    clock.advance(50);
    QApplication::processEvents();
    const QTextBlock first = w->TextBox1->document()->firstBlock();
    QCOMPARE(first.text(), copied); // every character, not the head
    QVERIFY2(first.layout()->lineCount() > 2, qPrintable(QString::number(first.layout()->lineCount())));
    QCOMPARE(w->TextBox1->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < first.layout()->lineCount(); ++i)
        QVERIFY(first.layout()->lineAt(i).naturalTextWidth() <= w->TextBox1->viewport()->width());
    w->close();
    deleteClosed();
}

void TestLookupWindows::soka2FailingDatabaseIsOneLineAndNoRetry()
{
    std::optional<TestProgramFolder> empty(std::in_place); // no databases here
    FakeMainWindow *main = english();
    FakeClock clock;
    addTimers(clock, main);
    showSoka2();
    Soka2 *w = Soka2::existing();
    copy(rtfOf(u"中文"_qs), QString());
    clock.advance(50);
    QCOMPARE(w->TextBox1->blockCount(), 1);
    QVERIFY(w->resultText().contains("kinesiskBIG5kod.db"));
    QVERIFY(!clipboardEmpty()); // the user's copy stays
    w->TextBox1->setPlainText("x");
    clock.advance(1000);
    QCOMPARE(w->TextBox1->toPlainText(), u"x"_qs); // no retry
    QVERIFY(w->isVisible());
    w->close();
    deleteClosed();
    empty.reset();
    platform::setProgramFolder(m_folder.path());
}

void TestLookupWindows::studyList_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("selected");

    const QString box = u"水 [shui3] /water/\nriver line\nlast"_qs;
    QTest::newRow("caret at a line start") << box << int(box.indexOf("river")) << QByteArray("river line\r\r\n") << 11;
    QTest::newRow("caret at a line end") << box << int(box.indexOf("\nriver")) << big5(m_dict[0]) + "\r\r\n" << 18;
    QTest::newRow("caret on the last line") << box << int(box.size()) << QByteArray("last\r\r\n") << 4;
    QTest::newRow("empty box") << QString() << 0 << QByteArray("\r\r\n") << 0;
}

void TestLookupWindows::studyList()
{
    QFETCH(QString, box);
    QFETCH(int, caret);
    QFETCH(QByteArray, record);
    QFETCH(int, selected);
    showSoka();
    Soka *w = Soka::existing();
    w->text1->setPlainText(box);
    QTextCursor c = w->text1->textCursor();
    c.setPosition(caret);
    w->text1->setTextCursor(c);
    w->sparastudier->trigger();
    w->sparastudier->trigger();
    QCOMPARE(m_folder.read("studera.txt"), record + record);
    QCOMPARE(w->text1->textCursor().selectedText().size(), selected);
    QVERIFY(w->messages().isEmpty());
}

void TestLookupWindows::studyListThatCannotBeWrittenIsReported()
{
    QVERIFY(QDir(m_folder.path()).mkdir("studera.txt"));
    showSoka();
    Soka *w = Soka::existing();
    w->text1->setPlainText("water");
    w->sparastudier->trigger();
    QCOMPARE(w->messages().size(), 1);
    QVERIFY(w->messages()[0].contains("studera.txt"));
    QVERIFY(!w->text1->textCursor().hasSelection());
    QDir(m_folder.path()).rmdir("studera.txt");
}

// A write that fails (a full disk) adds nothing to the list, and says why.
void TestLookupWindows::studyListFailedWriteKeepsTheList()
{
    QVERIFY(m_folder.write("studera.txt", "earlier\r\r\n"));
    showSoka();
    Soka *w = Soka::existing();
    w->text1->setPlainText("water");
    platform::failNextWriteForTesting(platform::WriteStep::Sync, ENOSPC);
    w->sparastudier->trigger();
    QCOMPARE(m_folder.read("studera.txt"), QByteArray("earlier\r\r\n"));
    QCOMPARE(w->messages().size(), 1);
    QVERIFY2(w->messages()[0].contains("No space left on device"), qPrintable(w->messages()[0]));
}

void TestLookupWindows::sokaKeepsItsSettings()
{
    // A face cut to its 15 characters comes back as the installed family.
    QString longFamily;
    for (const QString &f : QFontDatabase::families())
        if (f.size() > 15 && !f.at(14).isSpace() && QFontDatabase::families().filter(f.left(15)).size() == 1) {
            longFamily = f;
            break;
        }
    QVERIFY(ReadSettingsRecord());
    gSettings.set(cedictBackColor, "12632256"); // 192, 192, 192
    gSettings.set(cedictTextColor, "255");
    gSettings.set(cedictFontName, longFamily.isEmpty() ? u"Sans"_qs : longFamily);
    gSettings.set(cedictFontSize, "10.5");
    gSettings.set(cedictBold, "1");
    gSettings.set(cedictItalic, " ");
    gSettings.set(cedictLeft, "1500");
    gSettings.set(cedictTop, "3000");
    gSettings.set(cedictWidth, "9000");
    gSettings.set(cedictHeight, "4500");
    QVERIFY(WriteSettingsRecord({cedictBackColor, cedictTextColor, cedictFontName, cedictFontSize, cedictBold, cedictItalic,
                                 cedictLeft, cedictTop, cedictWidth, cedictHeight}));
    showSoka();
    Soka *w = Soka::existing();
    QCOMPARE(w->text1->palette().color(QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(w->text1->palette().color(QPalette::Text), QColor(255, 0, 0));
    if (!longFamily.isEmpty())
        QCOMPARE(w->text1->font().family(), longFamily);
    QCOMPARE(w->text1->font().pointSizeF(), 10.5);
    QVERIFY(w->text1->font().bold());
    QVERIFY(!w->text1->font().italic());
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(100, 200));
    w->showMaximized();
    w->close();
    deleteClosed();
    QVERIFY(ReadSettingsRecord());
    QCOMPARE(gSettings.text(cedictBackColor), u"12632256"_qs);
    QCOMPARE(gSettings.text(cedictFontSize), u"10.5"_qs);
    QCOMPARE(gSettings.text(cedictBold), u"1"_qs);
    QCOMPARE(gSettings.text(cedictItalic), u"0"_qs);
    QCOMPARE(gSettings.text(cedictTextColor), u"255"_qs);
    QCOMPARE(gSettings.text(cedictLeft), u"1500"_qs); // the normal place, not the maximized one
    QCOMPARE(gSettings.text(cedictTop), u"3000"_qs);
    // A place off every screen comes back onto one.
    gSettings.set(cedictLeft, "-300000");
    QVERIFY(WriteSettingsRecord({cedictLeft}));
    showSoka();
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(Soka::existing()->frameGeometry()));
}

void TestLookupWindows::cancelledDialogsChangeNothing()
{
    showSoka();
    Soka *w = Soka::existing();
    const QPalette before = w->text1->palette();
    const QFont font = w->text1->font();
    const QString saved = w->savedTextColor;
    w->bakfarg->trigger();
    w->txtfarg->trigger();
    w->font->trigger();
    QCOMPARE(w->text1->palette(), before);
    QCOMPARE(w->text1->font(), font);
    QCOMPARE(w->savedTextColor, saved);
    // A chosen colour applies at once.
    ui::dialogs().color = [](const QColor &, QWidget *) { return std::optional<QColor>(QColor(0, 128, 0)); };
    w->txtfarg->trigger();
    QCOMPARE(w->savedTextColor, QString::number(128 * 256));
    QCOMPARE(w->text1->palette().color(QPalette::Text), QColor(0, 128, 0));

    showSoka2();
    Soka2 *w2 = Soka2::existing();
    ui::dialogs().color = [](const QColor &, QWidget *) { return std::optional<QColor>(); };
    const QPalette before2 = w2->TextBox1->palette();
    w2->backcolor->trigger();
    w2->forecolor->trigger();
    w2->fontinst->trigger();
    QCOMPARE(w2->TextBox1->palette(), before2);
    QVERIFY(gSettings.text(imeBackColor).isEmpty());
}

void TestLookupWindows::soka2KeepsItsSettings()
{
    showSoka2();
    Soka2 *w = Soka2::existing();
    QFont chosen = w->TextBox1->font();
    chosen.setPointSizeF(10.5);
    chosen.setBold(true);
    ui::dialogs().font = [chosen](const QFont &, QWidget *) { return std::optional<QFont>(chosen); };
    ui::dialogs().color = [](const QColor &, QWidget *) { return std::optional<QColor>(QColor(1, 2, 3)); };
    w->fontinst->trigger();
    w->backcolor->trigger();
    w->trad->trigger();
    w->close();
    deleteClosed();
    QVERIFY(ReadSettingsRecord());
    QCOMPARE(gSettings.raw(imeFontSize), u"10."_qs);
    QCOMPARE(gSettings.text(imeBold), u"1"_qs);
    QCOMPARE(gSettings.text(imeBackColor), QString::number(1 + 2 * 256 + 3 * 65536));
    showSoka2();
    w = Soka2::existing();
    QCOMPARE(w->TextBox1->font().pointSizeF(), 10.0);
    QVERIFY(w->TextBox1->font().bold());
    QCOMPARE(w->TextBox1->palette().color(QPalette::Base), QColor(1, 2, 3));
    QVERIFY(w->trad->isChecked());
}

void TestLookupWindows::soka2ShowsAReadableFont()
{
    // No font saved yet: the IME window shows its result as large as the
    // CEDICT window does.
    showSoka();
    showSoka2();
    const QFont ime = Soka2::existing()->TextBox1->font();
    QCOMPARE(ime.pointSizeF(), Soka::existing()->text1->font().pointSizeF());
    QCOMPARE(ime.family(), Soka::existing()->text1->font().family());
    QVERIFY(QFontMetrics(ime).boundingRect(u"中"_qs).height() >= 24);
}

// A settings file that cannot be read is not used: the window opens with
// the settings held before and says so in the look-up's log.
void TestLookupWindows::unreadableSettingsFileIsLogged_data()
{
    QTest::addColumn<bool>("ime");
    QTest::newRow("CEDICT window") << false;
    QTest::newRow("IME window") << true;
}

void TestLookupWindows::unreadableSettingsFileIsLogged()
{
    QFETCH(bool, ime);
    QVERIFY(QDir(m_folder.path()).mkdir(u"inst.ini"_qs));
    const auto removeFolder = qScopeGuard([this] { QDir(m_folder.path()).rmdir(u"inst.ini"_qs); });
    gSettings = SettingsRecord();
    gSettings.set(ime ? imeBackColor : cedictBackColor, "255");
    LogCapture log;
    if (ime)
        showSoka2();
    else
        showSoka();
    const QWidget *box = ime ? static_cast<QWidget *>(Soka2::existing()->TextBox1)
                             : static_cast<QWidget *>(Soka::existing()->text1);
    QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 0, 0));
    const QStringList said = log.warnings(u"qorlexikon.lookup"_qs).filter(u"held before"_qs);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(u"it is a folder"_qs), qPrintable(said.first()));
}

void TestLookupWindows::kinaCellsAndSecondPage()
{
    QWidget *shown = showKina();
    Kina *w = Kina::existing();
    QCOMPARE(shown, w);
    QCOMPARE(w->windowTitle(), u"Chinese Page Translator"_qs);
    QCOMPARE(w->Command4->text(), u"Create page with characters from clipboard"_qs);
    w->resize(764, 513);
    const double outer = w->outerWidthTwips();
    copy(rtfOf(QString(30, u'中')), QString());
    w->Command4_Click();
    QCOMPARE(w->labelCount, 30);
    QCOMPARE(w->Label1->count(), 30);
    double left = 0;
    int top = 0;
    for (int k = 0; k < 30; ++k) {
        if (k > 0) {
            left += 615;
            if (left > outer - 615) {
                left = 0;
                top += 615;
            }
        }
        QCOMPARE(w->Label1->geometry(k).topLeft(), QPoint(platform::twipsToPixels(int(left)), platform::twipsToPixels(top)));
        QCOMPARE(w->Label1->text(k), u"中"_qs);
    }
    QVERIFY(w->Label1->geometry(29).y() > 0);
    // A second page starts again at the top, beside Label1(0).
    copy(rtfOf(u"中文"_qs), QString());
    w->Command4_Click();
    QCOMPARE(w->Label1->count(), 2);
    QCOMPARE(w->Label1->geometry(1).topLeft(), QPoint(41, 0));
    QCOMPARE(w->Label1->text(1), u"文"_qs);
    // A page without escapes leaves nothing of the old one.
    w->Label1_MouseMove(0);
    QVERIFY(!w->TextBox2->text().isEmpty());
    copy("{\\rtf1 plain}", QString());
    w->Command4_Click();
    QCOMPARE(w->labelCount, 0);
    QVERIFY(w->Label1->text(0).isEmpty());
    QVERIFY(w->TextBox2->text().isEmpty() && w->TextBox3->toPlainText().isEmpty());
    // Kina does not empty the clipboard.
    QVERIFY(!clipboardEmpty());
}

// The page translator opens also without its databases, and says why its
// readings stay empty; a page still shows the copied characters.
void TestLookupWindows::kinaWithoutItsDatabasesSaysWhy()
{
    const QString file = m_folder.file(u"Qordata.db"_qs);
    const QString away = file + u".away"_qs;
    QVERIFY(QFile::rename(file, away));
    const auto putBack = qScopeGuard([&] { QFile::rename(away, file); });
    LogCapture log;
    showKina();
    Kina *w = Kina::existing();
    QTRY_COMPARE(w->findChildren<QMessageBox *>(u"message"_qs).size(), 1);
    const QString text = w->findChildren<QMessageBox *>(u"message"_qs).first()->text();
    QVERIFY2(text.contains(u"Qordata.db"_qs), qPrintable(text));
    QCOMPARE(log.warnings(u"qorlexikon.lookup"_qs).filter(u"cannot look up readings"_qs).size(), 1);
    copy(rtfOf(u"水中"_qs), QString());
    w->Command4_Click();
    QCOMPARE(w->labelCount, 2);
    QCOMPARE(w->Label1->text(1), u"中"_qs);
}

void TestLookupWindows::kinaHover()
{
    showKina();
    Kina *w = Kina::existing();
    w->Label1_MouseMove(0); // a fresh window: nothing to show, no failure
    QVERIFY(w->TextBox2->text().isEmpty());
    copy(rtfOf(u"学习中文"_qs), QString());
    w->Command4_Click();
    w->Label1_MouseMove(0);
    QCOMPARE(w->TextBox2->text(), u"学习"_qs);
    QCOMPARE(w->TextBox3->toPlainText(), u"xue2 xi2, to learn"_qs);
    w->Label1_MouseMove(1);
    QCOMPARE(w->TextBox2->text(), u"习 "_qs);
    QCOMPARE(w->TextBox3->toPlainText(), u"xi2 ,  practise ,  "_qs);
    w->Label1_MouseMove(3); // the last: its own code alone, a one-character word
    QCOMPARE(w->TextBox2->text(), u"文"_qs);
    QVERIFY(!w->TextBox2->text().contains(QChar(0)));
    // Moving over the label runs the same.
    const QPointF inCell2 = w->Label1->geometry(2).topLeft() + QPointF(5, 5);
    QMouseEvent move(QEvent::MouseMove, inCell2, w->Label1->mapToGlobal(inCell2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w->Label1, &move);
    QCOMPARE(w->TextBox2->text(), u"中文"_qs);
    // Readings longer than the box's design height wrap, and the box grows
    // upwards from the result row until they show whole: the learner reads
    // them without moving the mouse off the character.
    const int designHeight = w->Command4->height();
    QCOMPARE(w->TextBox3->height(), designHeight);
    const QString many = u"xíng ,  go ,  walk ,  move, travel ,  circulate ,  Kangxi radical 144 ,  "_qs.repeated(2);
    w->TextBox3->setPlainText(many);
    QApplication::processEvents();
    QCOMPARE(w->TextBox3->toPlainText(), many);
    QVERIFY(w->TextBox3->document()->firstBlock().layout()->lineCount() > 2);
    QVERIFY(w->TextBox3->height() > designHeight);
    QCOMPARE(w->TextBox3->geometry().bottom(), w->Command4->geometry().bottom());
    QCOMPARE(w->TextBox3->verticalScrollBar()->maximum(), 0);
    // Past half the window it scrolls to the rest.
    w->TextBox3->setPlainText(many.repeated(20));
    QApplication::processEvents();
    QCOMPARE(w->TextBox3->height(), w->height() / 2);
    QVERIFY(w->TextBox3->verticalScrollBar()->maximum() > 0);
    // A short text: the design height again.
    w->Label1_MouseMove(0);
    QCOMPARE(w->TextBox3->toPlainText(), u"xue2 xi2, to learn"_qs);
    QCOMPARE(w->TextBox3->height(), designHeight);
}

void TestLookupWindows::kinaLongPageScrolls()
{
    showKina();
    Kina *w = Kina::existing();
    copy(rtfOf(QString(2000, u'中')), QString());
    QElapsedTimer t;
    t.start();
    w->Command4_Click();
    qInfo() << "page of 2000 characters made in" << t.elapsed() << "ms";
    QCOMPARE(w->labelCount, 2000);
    QVERIFY(w->page->widget()->height() > w->page->viewport()->height());
    QVERIFY(w->page->verticalScrollBar()->maximum() > 0);
    QVERIFY(w->page->widget()->height() >= w->Label1->geometry(w->labelCount - 1).bottom());
}

// However long the page, the window holds the same widgets: the cells are
// drawn, not made one widget each (which made a long page slow to show).
void TestLookupWindows::kinaPageMakesNoWidgetPerCharacter()
{
    showKina();
    Kina *w = Kina::existing();
    QApplication::processEvents();
    const qsizetype widgets = w->findChildren<QWidget *>().size();
    for (int n : {2000, 30, 0}) {
        copy(rtfOf(QString(n, u'中')), QString());
        w->Command4_Click();
        QApplication::processEvents();
        QCOMPARE(w->labelCount, n);
        QCOMPARE(w->findChildren<QWidget *>().size(), widgets);
    }
}

void TestLookupWindows::writersRichText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("shown"); // Soka2's first line
    QTest::newRow("simplified") << u"libreoffice-simplified.rtf"_qs << u"学习中文，说话。"_qs << u"学习中文，说话。"_qs;
    QTest::newRow("traditional") << u"libreoffice-traditional.rtf"_qs << u"學習中文，說話。"_qs << u"学习中文，說話。"_qs;
}

// A page copied from a word processor (LibreOffice's rich text, its escapes
// followed by code-page bytes): the poll opens the IME window, which shows
// the characters, and the page translator makes a page of them.
void TestLookupWindows::writersRichText()
{
    QFETCH(QString, file);
    QFETCH(QString, copied);
    QFETCH(QString, shown);
    QFile f(QStringLiteral(QOR_WRITER_RTF_DIR "/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();

    FakeMainWindow *main = english();
    main->autoseekon = true;
    main->Timer2->start();
    FakeClock clock;
    addTimers(clock, main);
    copy(rtf, copied);
    clock.advance(50);
    QVERIFY(Soka2::existing());
    QVERIFY(!Soka::existing());
    QCOMPARE(Soka2::existing()->resultText(), shown + u"\r\n"_qs);
    QVERIFY(clipboardHolds(rtf, copied));

    showKina();
    Kina *w = Kina::existing();
    copy(rtf, copied);
    w->Command4_Click();
    QCOMPARE(w->labelCount, copied.size());
    QString page;
    for (int k = 0; k < w->labelCount; ++k)
        page += w->Label1->text(k);
    QCOMPARE(page, copied);
    w->Label1_MouseMove(0); // 学习 or 學習: the word through the traditional forms
    QCOMPARE(w->TextBox2->text(), copied.left(2));
    QCOMPARE(w->TextBox3->toPlainText(), u"xue2 xi2, to learn"_qs);
}

// The first cell is a grey square before any page; the button is flat red.
void TestLookupWindows::kinaLook()
{
    QVERIFY(m_folder.copyFromBuilt("2.gif")); // the tiled background, where the page shows through
    showKina();
    Kina *w = Kina::existing();
    QApplication::processEvents();
    const QImage window = w->grab().toImage();
    const QRect cell(w->Label1->mapTo(w, w->Label1->geometry(0).topLeft()), w->Label1->geometry(0).size());
    QCOMPARE(cell.size(), QSize(41, 41));
    int grey = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            grey += window.pixelColor(x, y) == QColor(224, 224, 224);
    QCOMPARE(grey, cell.width() * cell.height());

    // Away from the caption, the face is (255, 0, 0) from top to bottom.
    const QImage button = w->Command4->grab().toImage();
    const int x = 8;
    for (int y = 4; y < button.height() - 4; ++y)
        QCOMPARE(button.pixelColor(x, y), QColor(255, 0, 0));
    w->close();
    deleteClosed();
    QFile::remove(m_folder.file("2.gif"));
}

QTEST_MAIN(TestLookupWindows)
#include "tst_lookupwindows.moc"
