// The word search as the main window runs it: keys, buttons, focus and the
// boxes they fill or empty.
#include "dictfixtures.h"
#include "testfolder.h"

#include "app/mainwindow.h"
#include "platform/dataview.h"
#include "mainwindowcontrols.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using fixtures::record;

namespace {

// The character database with the fields the display reads.
bool makeQordata(const QString &file)
{
    return fixtures::exec(file, [](QSqlQuery &q) {
        QStringList columns{"teckenkod TEXT", "nummer INTEGER", "forenklaform TEXT", "traditionellform TEXT",
                            "kinesisktradikal TEXT", "summa INTEGER", "pinyin1 TEXT"};
        for (int i = 1; i <= 10; ++i)
            columns << QStringLiteral("meaning%1 TEXT").arg(i);
        for (const char *f : {"kantonesiska1", "kantonesiska2", "kantonesiska3", "Koreanska1", "Koreanska2",
                              "Koreanska3", "japanskkun1", "japanskkun2", "japanskkun3", "japanskon1", "japanskon3"})
            columns << QString::fromLatin1(f) + " TEXT";
        bool ok = q.exec("CREATE TABLE Tabell1 (" + columns.join(", ") + ")");
        ok = ok && q.exec("INSERT INTO Tabell1 (teckenkod, kinesisktradikal) VALUES ('&H6C34', '85.0')");
        ok = ok && q.exec("INSERT INTO Tabell1 (teckenkod, forenklaform, kinesisktradikal) "
                          "VALUES ('&H9580', '&H95E8', '169.0')");
        ok = ok && q.exec("INSERT INTO Tabell1 (teckenkod, kinesisktradikal) VALUES ('&H53E3', '30.0')");
        return ok;
    });
}

} // namespace

class TestWordSearchWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> m_folder;

    MainWindow *open(UiLanguage language)
    {
        auto *w = new MainWindow(language);
        w->Form_Load();
        w->show();
        return w;
    }

    void enter(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY(fixtures::makeWordDatabase(
            m_folder->file("kinesiskBIG5kod.db"),
            {
                record({}, {}, {}, {}),                                                  // 1
                record("A4F4", "&H6C34", "shui3", {"water", "river"}),                   // 2
                record("AAF9A466", "&H9580&H53E3", "men2 kou3", {"doorway", "", "gate"}), // 3
                record("", "&H6C34", "ban1 ma3", {"horse", "", "zebra"}),                // 4
                record("", "&H53E3", "ma3", {"HORSE-like", "", "Zebra crossing"}),       // 5
                record("", "&H6C34", "ni3 hao3", {"hello", "hi"}),                       // 6
                record("", "&H6C34", "shui3", {"to drink water", "Water"}),              // 7
            }));
        QVERIFY(fixtures::makeBig5Table(m_folder->file("BIG5.db"), {{"A4F4", QChar(0x6C34)}}));
        QVERIFY(makeQordata(m_folder->file("Qordata.db")));
    }
    void cleanupTestCase() { m_folder.reset(); }

    void enterShowsTheEntry()
    {
        std::unique_ptr<MainWindow> w(open(English));
        enter(ui(w).Text6, "doorway");
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("doorway,   gate"));
        QCOMPARE(ui(w).Text25->text(), QStringLiteral("men2 kou3"));
        QCOMPARE(wordOf(w).shownCodes, QStringLiteral("&H9580&H53E3"));
        // "Simplified characters" is ticked: the simplified display.
        QVERIFY(ui(w).Check1->isChecked());
        QCOMPARE(ui(w).TextBox2->toPlainText(), QString::fromUtf8("门口"));
        QVERIFY(ui(w).Text6->text() == "doorway"); // Enter never reaches the box
        ui(w).Check1->setChecked(false);
        enter(ui(w).Text6, "doorway");
        QCOMPARE(ui(w).TextBox2->toPlainText(), QString::fromUtf8("門口"));
    }

    void searchMoreThenNothingMore()
    {
        std::unique_ptr<MainWindow> w(open(English));
        enter(ui(w).Text6, "zebra");
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("horse,   zebra"));
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(4));
        ui(w).Command2->click();
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("HORSE-like,   Zebra crossing"));
        QCOMPARE(ui(w).Text25->text(), QStringLiteral("ma3"));
        ui(w).Command2->click();
        // Nothing after it: said in the result line, nothing of the old entry shown.
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("No more words found for \"zebra\"."));
        QVERIFY(ui(w).TextBox2->toPlainText().isEmpty());
        QVERIFY(ui(w).Text12->text().isEmpty());
        QVERIFY(wordOf(w).shownCodes.isEmpty());
        QVERIFY(ui(w).Text25->text().isEmpty());
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(5));
        // A later hit with the same pinyin shows the pinyin line again.
        enter(ui(w).Text8, "ma3");
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(4));
        QCOMPARE(ui(w).Text25->text(), QStringLiteral("ban1 ma3"));
    }

    void nothingFoundInEitherLanguage()
    {
        std::unique_ptr<MainWindow> en(open(English));
        enter(ui(en).Text6, "qzx");
        QCOMPARE(ui(en).Text11->toPlainText(), QStringLiteral("No word found for \"qzx\"."));
        std::unique_ptr<MainWindow> sv(open(Swedish));
        enter(ui(sv).Text8, "qzx");
        QCOMPARE(ui(sv).Text11->toPlainText(), QString::fromUtf8("Inga ord hittades för \"qzx\"."));
    }

    void pinyinSearchBuildsTheLineAfterTheDisplay()
    {
        std::unique_ptr<MainWindow> w(open(English));
        enter(ui(w).Text8, "HAO3");
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("hello,   hi"));
        QCOMPARE(ui(w).Text25->text(), QStringLiteral("ni3 hao3"));
        ui(w).Command4->click();
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("No more words found for \"HAO3\"."));
    }

    void exactSpelling()
    {
        std::unique_ptr<MainWindow> w(open(English));
        ui(w).Text6->setText("water");
        ui(w).Command5->click();
        QCOMPARE(w->exactSearchStarted, qint16(1));
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(2));
        ui(w).Command5->click();
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(7)); // its translation2 is "Water"
        // Typing starts over.
        ui(w).Text6->setFocus();
        QTest::keyClick(ui(w).Text6, Qt::Key_Backspace);
        QCOMPARE(w->exactSearchStarted, qint16(0));
        QTest::keyClick(ui(w).Text6, Qt::Key_R);
        ui(w).Command5->click();
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(2));
        // The pinyin box shares the flag.
        ui(w).Text8->setText("shui3");
        ui(w).Command6->click();
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(7));
        QVERIFY(ui(w).Text6->text().isEmpty());
    }

    void emptyBoxesAndKeys()
    {
        std::unique_ptr<MainWindow> w(open(English));
        // Enter in the empty word box shows the first entry with a translation1.
        enter(ui(w).Text6, QString());
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("water,   river"));
        // "Search more" and "Exact spelling" with an empty box do nothing at all.
        ui(w).Text8->setText("keep");
        for (QPushButton *b : {ui(w).Command2, ui(w).Command5}) {
            b->click();
            QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("water,   river"));
            QCOMPARE(ui(w).Text8->text(), QStringLiteral("keep"));
        }
        ui(w).Text6->setText("keep");
        ui(w).Text8->clear();
        for (QPushButton *b : {ui(w).Command4, ui(w).Command6}) {
            b->click();
            QCOMPARE(ui(w).Text6->text(), QStringLiteral("keep"));
        }
        // A key in the pinyin box empties the result line and the word box.
        ui(w).Text8->setFocus();
        ui(w).Text6->setText("water");
        QTest::keyClick(ui(w).Text8, Qt::Key_S);
        QVERIFY(ui(w).Text11->toPlainText().isEmpty());
        QVERIFY(ui(w).Text6->text().isEmpty());
        QCOMPARE(ui(w).Text8->text(), QStringLiteral("s"));
        // A key in the word box empties the pinyin box but not the result line.
        enter(ui(w).Text6, "river");
        ui(w).Text8->setText("x");
        QTest::keyClick(ui(w).Text6, Qt::Key_S);
        QVERIFY(ui(w).Text8->text().isEmpty());
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("water,   river"));
    }

    void focusAndMouse()
    {
        std::unique_ptr<MainWindow> w(open(English));
        QApplication::setActiveWindow(w.get());
        enter(ui(w).Text6, "water");
        QCOMPARE(wordOf(w).shownCodes, QStringLiteral("&H6C34"));
        ui(w).Text21->setFocus(); // (the radical box empties both search boxes)
        ui(w).Text6->setText("water");
        ui(w).Text8->setText("p");
        ui(w).Text21->setText("85");
        setShownCodes(w, "&H6C34");
        ui(w).Text6->setFocus();
        QVERIFY(ui(w).Text8->text().isEmpty());
        QVERIFY(ui(w).Text21->text().isEmpty());
        QVERIFY(wordOf(w).shownCodes.isEmpty());
        QTest::mouseClick(ui(w).Text6, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ui(w).Text6->selectedText(), QStringLiteral("water"));
        ui(w).Text6->setText("w");
        ui(w).Text8->setFocus();
        QVERIFY(ui(w).Text6->text().isEmpty());
    }

    // Focus that comes back from a menu, a popup or another window is no
    // entry into the box: the shown word stays for the reading buttons.
    void onlyEnteringABoxEmptiesTheCodes_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("empties");
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("back tab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << true;
        QTest::newRow("back from a menu") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("back from another window") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("menu bar") << int(Qt::MenuBarFocusReason) << false;
    }
    void onlyEnteringABoxEmptiesTheCodes()
    {
        QFETCH(int, reason);
        QFETCH(bool, empties);
        std::unique_ptr<MainWindow> w(open(English));
        for (QLineEdit *box : {ui(w).Text6, ui(w).Text8, ui(w).Text21}) {
            enter(ui(w).Text6, "water");
            ui(w).Text21->setText("85");
            QCOMPARE(wordOf(w).shownCodes, QStringLiteral("&H6C34"));
            QFocusEvent in(QEvent::FocusIn, Qt::FocusReason(reason));
            QApplication::sendEvent(box, &in);
            QCOMPARE(wordOf(w).shownCodes.isEmpty(), empties);
            if (box != ui(w).Text21)
                QCOMPARE(ui(w).Text21->text().isEmpty(), empties);
        }
    }

    // A menu opened and closed over the word box leaves the reading buttons working.
    void readingButtonsWorkAfterAMenu()
    {
        std::unique_ptr<MainWindow> w(open(English));
        QApplication::setActiveWindow(w.get());
        enter(ui(w).Text6, "water");
        QTRY_VERIFY(ui(w).Text6->hasFocus());
        ui(w).file1->popup(w->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(ui(w).file1->isVisible());
        ui(w).file1->close();
        QTRY_VERIFY(ui(w).Text6->hasFocus());
        QCOMPARE(wordOf(w).shownCodes, QStringLiteral("&H6C34"));
        ui(w).command10->click();
        QVERIFY(ui(w).TextBox1->isVisible());
        QVERIFY(!ui(w).TextBox1->toPlainText().isEmpty());
    }

    // Every edit by the user counts as typing: after a paste or a cut the
    // next "Exact spelling" starts over instead of going on.
    void pastingCountsAsTyping_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "ctrl+v";
        QTest::newRow("Shift+Insert") << "shift+insert";
        QTest::newRow("context menu paste") << "paste";
        QTest::newRow("Ctrl+X") << "ctrl+x";
        QTest::newRow("Delete") << "delete";
    }
    void pastingCountsAsTyping()
    {
        QFETCH(QString, how);
        std::unique_ptr<MainWindow> w(open(English));
        QApplication::setActiveWindow(w.get());
        for (QLineEdit *box : {ui(w).Text6, ui(w).Text8}) {
            QLineEdit *other = box == ui(w).Text6 ? ui(w).Text8 : ui(w).Text6;
            QPushButton *exact = box == ui(w).Text6 ? ui(w).Command5 : ui(w).Command6;
            const QString word = box == ui(w).Text6 ? QStringLiteral("water") : QStringLiteral("shui3");
            box->setFocus();
            box->setText(word);
            exact->click();
            QCOMPARE(w->exactSearchStarted, qint16(1));
            exact->click();
            QCOMPARE(ui(w).Data2->currentRowId(), qint64(7));
            other->setText("other");
            if (how == "ctrl+x" || how == "delete") {
                box->setText(word + QStringLiteral("x"));
                box->setSelection(int(word.size()), 1);
                if (how == "ctrl+x")
                    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
                else
                    QTest::keyClick(box, Qt::Key_Delete);
            } else {
                QApplication::clipboard()->setText(word);
                box->selectAll();
                if (how == "ctrl+v")
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                else if (how == "shift+insert")
                    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
                else
                    box->paste();
            }
            QCOMPARE(box->text(), word);
            QCOMPARE(w->exactSearchStarted, qint16(0));
            QVERIFY(other->text().isEmpty());
            exact->click();
            QCOMPARE(ui(w).Data2->currentRowId(), qint64(2));
            QVERIFY2(!ui(w).Text11->toPlainText().startsWith(QStringLiteral("No more")),
                     qPrintable(ui(w).Text11->toPlainText()));
        }
    }

    // After "No word found" the display buttons have no word to show: the
    // previous entry does not come back under the message.
    void displayButtonsShowNothingAfterNotFound()
    {
        std::unique_ptr<MainWindow> w(open(English));
        enter(ui(w).Text6, "doorway");
        QCOMPARE(ui(w).TextBox2->toPlainText(), QString::fromUtf8("门口"));
        enter(ui(w).Text6, "qzx");
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("No word found for \"qzx\"."));
        for (QPushButton *b : {ui(w).Command1, ui(w).Command3}) {
            b->click();
            QVERIFY(ui(w).TextBox2->toPlainText().isEmpty());
            QVERIFY(ui(w).Text12->text().isEmpty());
            QVERIFY(wordOf(w).shownCodes.isEmpty());
            QVERIFY(!ui(w).Timer1->isActive());
            QVERIFY(ui(w).radnr[0]->text().isEmpty());
            QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("No word found for \"qzx\"."));
        }
        // A search that finds a word gives the buttons their word again.
        enter(ui(w).Text6, "doorway");
        ui(w).Command1->click();
        QCOMPARE(ui(w).TextBox2->toPlainText(), QString::fromUtf8("門口"));
    }

    // The word view starts reading its index as the window opens, in both
    // windows, before any box gets the focus or a key.
    void theWordViewGetsItsIndexAsItOpens_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::newRow("English") << English;
        QTest::newRow("Swedish") << Swedish;
    }
    void theWordViewGetsItsIndexAsItOpens()
    {
        QFETCH(UiLanguage, language);
        std::unique_ptr<MainWindow> w(new MainWindow(language));
        w->Form_Load();
        QVERIFY(ui(w).Data2->textIndexPending() || ui(w).Data2->hasTextIndex());
        QVERIFY(ui(w).Data2->waitForTextIndex());
        w->show();
        enter(ui(w).Text6, "RIVER");
        QCOMPARE(ui(w).Data2->currentRowId(), qint64(2));
    }

    // The result line comes from the found entry, not from the word shown
    // before; the shown word holds the entry's translations.
    void resultLineComesFromTheEntry()
    {
        std::unique_ptr<MainWindow> w(open(English));
        ShownWord before;
        before.translations = QStringList(10, QStringLiteral("x"));
        w->setShownWord(before);
        enter(ui(w).Text6, "zebra");
        QCOMPARE(ui(w).Text11->toPlainText(), QStringLiteral("horse,   zebra"));
        QCOMPARE(wordOf(w).translations.size(), 10);
        QCOMPARE(wordOf(w).translations.mid(0, 3), (QStringList{QStringLiteral("horse"), QString(), QStringLiteral("zebra")}));
        QCOMPARE(wordOf(w).resultLine(), ui(w).Text11->toPlainText());
    }

    // A search that cannot read the word database says so in the result
    // line; it never says that no word was found.
    void failedSearchShowsTheError()
    {
        std::unique_ptr<MainWindow> w(open(English));
        QVERIFY(ui(w).Data2->waitForTextIndex());
        QVERIFY(fixtures::exec(m_folder->file("kinesiskBIG5kod.db"),
                               [](QSqlQuery &q) { return q.exec("ALTER TABLE Tabell1 RENAME TO Gone"); }));
        // A text the index leaves to the database, and one the index finds
        // (then the entry cannot be read).
        ui(w).Text6->setFocus();
        // (a replacement character: typed keys are ASCII only here)
        ui(w).Text6->setText(QStringLiteral("w") + QChar(0xFFFD) + QStringLiteral("ter"));
        QTest::keyClick(ui(w).Text6, Qt::Key_Return);
        QVERIFY2(ui(w).Text11->toPlainText().startsWith(QStringLiteral("The search failed: ")),
                 qPrintable(ui(w).Text11->toPlainText()));
        enter(ui(w).Text6, "water");
        QVERIFY2(ui(w).Text11->toPlainText().startsWith(QStringLiteral("The search failed: ")),
                 qPrintable(ui(w).Text11->toPlainText()));
        QVERIFY(fixtures::exec(m_folder->file("kinesiskBIG5kod.db"),
                               [](QSqlQuery &q) { return q.exec("ALTER TABLE Gone RENAME TO Tabell1"); }));
    }
};

QTEST_MAIN(TestWordSearchWindow)
#include "tst_wordsearchwindow.moc"
