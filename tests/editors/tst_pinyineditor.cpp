#include "characters/pinyinfont.h"
#include "editors/editorservices.h"
#include "editors/editorvalues.h"
#include "editors/pinyineditor.h"
#include "editors/pinyinprint.h"
#include "shell/settings.h"
#include "fifowatch.h"
#include "logcapture.h"
#include "testfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using enum shell::SettingsField;

namespace {

// Closes a window whatever text it holds and deletes it before returning. The caller's pointer
// dangles afterwards, unless it is a QPointer, which turns null.
void closeAndDelete(PinyinEditor *w)
{
    // With the answer fixed to Discard, typed text cannot keep the window open. Replacing the
    // function also drops a test's own lambda, which may hold references to locals of a test that
    // has already returned.
    w->dialogs.unsaved = [](QWidget *) { return shell::UnsavedAnswer::Discard; };
    w->close();
    // A deferred delete waits for the event loop. Delivering it here makes the window really
    // disappear, so a later showWindow or existing call does not meet the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every armed tone timer fires (the 20 ms passing).
void fireToneTimers(PinyinEditor *w)
{
    // A timer that is not armed is skipped, because calling its handler would test a replacement
    // that the typed keys never asked for.
    for (int r = 0; r < editors::ToneTyping::kRows; ++r)
        if (w->toneTimers[r]->isActive())
            w->toneTimer_Timer(r);
}

// Points a printer at a PDF file, in portrait with 10 mm margins. The default 210 x 297 mm page
// thus leaves 190 x 277 mm to print on. No file is created here; that waits until a print job
// starts.
void pdf(QPrinter &printer, const QString &file, QSizeF pageMm = QSizeF(210, 297))
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(QPageLayout(QPageSize(pageMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and once per data row where a
// matching _data slot supplies rows. No window or setting should therefore pass from one row to
// the next.
class TestPinyinEditor : public QObject
{
    Q_OBJECT
private:
    TestProgramFolder *m_folder = nullptr;
    editors::FontInstallOutcome m_install;
    int m_installCalls = 0;

private slots:
    void init()
    {
        m_folder = new TestProgramFolder;
        // The record is global to the process, so colours set by one test would otherwise show up
        // in the next test's window.
        gSettings = SettingsRecord();
        m_install = {};
        m_installCalls = 0;
        // Takes the place of the real installation, so a test neither copies nor registers a font.
        // The lambda reads the members through this, which lets a test change the outcome after
        // init has run.
        editors::editorServices().installPinyinFontOnFirstRun = [this] {
            ++m_installCalls;
            return m_install;
        };
    }
    void cleanup()
    {
        // Windows left open by a test, also by one that failed halfway, are closed here. A twin
        // that is not open gives null and is passed over. This comes before the folder is deleted,
        // so that the windows close while their files still have a place.
        for (auto twin : {PinyinEditor::Form1, PinyinEditor::Pinyinedit})
            if (PinyinEditor *w = PinyinEditor::existing(twin))
                closeAndDelete(w);
        delete m_folder;
    }

    // The captions are matched by position: window title, help box, the two prompts, the two
    // colour options, the menu and its item, and last the object names of that menu and item.
    void captions_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Form1") << int(PinyinEditor::Form1)
                               << QStringList{"Free pinyin editor from Taverlin", "Help",
                                              "Choose font size by enter a number below and press enter.",
                                              "Choose fore and back ground color.", "Text color", "Background color",
                                              "Print ", "Print text", "ad", "print"};
        QTest::newRow("Pinyinedit") << int(PinyinEditor::Pinyinedit)
                                    << QStringList{"Pinyin editor ", "Hjälp",
                                                   "Välj storlek på typsnittet genom att ange ett tal nedan, tryck "
                                                   "enter.",
                                                   "Välj förgrunds och bakgrunds färger.", "Textfärg", "Bakgrundsfärg",
                                                   "Utskrift", "Utskrift", "pr", "printout"};
    }
    void captions()
    {
        QFETCH(int, twin);
        QFETCH(QStringList, captions);
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Twin(twin));
        QCOMPARE(w->windowTitle(), captions[0]);
        QCOMPARE(w->Check1->text(), captions[1]);
        QCOMPARE(w->Label1->text(), captions[2]);
        QCOMPARE(w->Label2->text(), captions[3]);
        QCOMPARE(w->Op[0]->text(), captions[4]);
        QCOMPARE(w->Op[1]->text(), captions[5]);
        QCOMPARE(w->printMenu->title(), captions[6]);
        QCOMPARE(w->printItem->text(), captions[7]);
        QCOMPARE(w->printMenu->objectName(), captions[8]);
        QCOMPARE(w->printItem->objectName(), captions[9]);
        // From here on the checks hold for both twins: the size box opens with a single blank, not
        // empty, and the text box starts in the pinyin font at 18 points on dark blue.
        QCOMPARE(w->text1->text(), QStringLiteral(" "));
        QCOMPARE(w->Text2->font().family(), pinyinfont::kFamily);
        QCOMPARE(w->Text2->font().pointSize(), 18);
        QCOMPARE(w->Text2->palette().color(QPalette::Base), QColor(0, 0, 64));
    }

    // The text can be saved and opened again, in the window's language;
    // what Open cannot hold is refused with its reason, and nothing waits
    // on a named pipe.
    void fileItems_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("pipeReason");
        QTest::newRow("Form1") << int(PinyinEditor::Form1) << QStringList{"File", "Open file", "Save file"}
                               << "could not be opened: it is a named pipe, not a regular file.";
        QTest::newRow("Pinyinedit") << int(PinyinEditor::Pinyinedit) << QStringList{"Arkiv", "Öppna fil", "Spara fil"}
                                    << "kunde inte öppnas: det är en namngiven pipe, inte en vanlig fil.";
    }
    void fileItems()
    {
        QFETCH(int, twin);
        QFETCH(QStringList, captions);
        QFETCH(QString, pipeReason);
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Twin(twin));
        QCOMPARE(w->p->title(), captions[0]);
        QCOMPARE(w->Open->text(), captions[1]);
        QCOMPARE(w->save->text(), captions[2]);
        // The file menu has to be the first in the menu bar, before the print menu.
        QCOMPARE(w->menuBar()->actions().first(), w->p->menuAction());

        const QString text = QStringLiteral("n\u01D0 h\u01CEo\nzh\u014Dngw\u00E9n");
        // Three of the accented letters lie outside Latin-1 and the text has two lines, so the
        // byte comparison below fails if the file is written in a narrower encoding or with
        // changed line ends.
        w->Text2->setPlainText(text);
        // Setting the text from code leaves the document unmodified. The flag is raised by hand so
        // that the check after the save shows a change from unsaved to saved.
        w->Text2->document()->setModified(true);
        const QString file = m_folder->file(QStringLiteral("pinyin.txt"));
        w->dialogs.saveFile = [file](const QString &, QWidget *) { return file; };
        w->save->trigger();
        QCOMPARE(m_folder->read(QStringLiteral("pinyin.txt")), text.toUtf8());
        QVERIFY(!w->hasUnsavedText());
        // The box is emptied first, so the text found after Open can only have come from the file.
        w->Text2->clear();
        w->dialogs.openFile = [file](const QString &, QWidget *) { return file; };
        w->Open->trigger();
        QCOMPARE(w->Text2->toPlainText(), text);
        QVERIFY(w->messages().isEmpty());

        const QString pipe = m_folder->file(QStringLiteral("pipe.txt"));
        QVERIFY(FifoWatch::make(pipe));
        // Opening a named pipe for reading normally blocks until a writer appears, which would
        // hang the whole test run. The watch is started before the trigger, and its stop tells
        // whether Open was left waiting.
        FifoWatch watch(pipe);
        w->dialogs.openFile = [pipe](const QString &, QWidget *) { return pipe; };
        w->Open->trigger();
        QVERIFY2(!watch.stop(), "Open waited on the named pipe");
        QCOMPARE(w->messages().size(), 1);
        QVERIFY2(w->messages().first().endsWith(pipeReason), qPrintable(w->messages().first()));
        // A refused file must leave the text that was already in the box.
        QCOMPARE(w->Text2->toPlainText(), text);
    }

    // Closing a twin with text typed since the last Save or Open asks first,
    // in its language; Cancel keeps the window and the text.
    void closeAsksAboutUnsavedText_data()
    {
        QTest::addColumn<int>("twin");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // Two twins times three answers make six rows. Cancel is the one answer that leaves the
        // window open.
        for (const auto twin : {PinyinEditor::Form1, PinyinEditor::Pinyinedit}) {
            const char *name = twin == PinyinEditor::Form1 ? "Form1" : "Pinyinedit";
            QTest::addRow("%s, Cancel", name) << int(twin) << int(shell::UnsavedAnswer::Cancel) << false;
            QTest::addRow("%s, Discard", name) << int(twin) << int(shell::UnsavedAnswer::Discard) << true;
            QTest::addRow("%s, Save", name) << int(twin) << int(shell::UnsavedAnswer::Save) << true;
        }
    }
    void closeAsksAboutUnsavedText()
    {
        QFETCH(int, twin);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        // QPointer turns null when the window is deleted, which is how the test later tells a
        // deleted window from one that was merely hidden.
        QPointer<PinyinEditor> w = PinyinEditor::showWindow(PinyinEditor::Twin(twin));
        int asked = 0;
        w->dialogs.unsaved = [&asked, answer](QWidget *) {
            ++asked;
            return shell::UnsavedAnswer(answer);
        };
        // Set for all three answers, though the file is read back just for Save, where closing has
        // to go through the save path without a real file dialog.
        const QString file = m_folder->file(QStringLiteral("kept.txt"));
        w->dialogs.saveFile = [file](const QString &, QWidget *) { return file; };
        QTest::keyClicks(w->Text2, QStringLiteral("ni3 hao3"));
        // Pending tone replacements are carried out before the text is copied. Otherwise the copy
        // could still hold the typed digits and differ from what is saved or kept.
        fireToneTimers(w);
        const QString text = w->Text2->toPlainText();
        QVERIFY(!text.isEmpty());
        QCOMPARE(w->close(), closed);
        QCOMPARE(asked, 1);
        // An accepted close deletes the window later. Without this line the pointer would still be
        // set for Discard and Save.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.isNull(), closed);
        if (!closed) {
            QVERIFY(w->isVisible());
            QCOMPARE(w->Text2->toPlainText(), text);
            // The function set above would answer Cancel again. closeAndDelete replaces it, so the
            // second half of the test starts with a new window.
            closeAndDelete(w);
        }
        if (answer == int(shell::UnsavedAnswer::Save))
            QCOMPARE(QString::fromUtf8(m_folder->read(QStringLiteral("kept.txt"))), text);

        // Nothing typed since the window opened: no question.
        w = PinyinEditor::showWindow(PinyinEditor::Twin(twin));
        asked = 0;
        // Cancel is the telling answer here: if the question were asked, close would return false
        // and the counter would rise, so both checks below would notice.
        w->dialogs.unsaved = [&asked](QWidget *) {
            ++asked;
            return shell::UnsavedAnswer::Cancel;
        };
        QVERIFY(w->close());
        QCOMPARE(asked, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each prompt's wrapped caption ends above the control it explains, so
    // no line of it is hidden behind that control.
    void promptsEndAboveTheirControls_data()
    {
        QTest::addColumn<int>("twin");
        QTest::newRow("Form1") << int(PinyinEditor::Form1);
        QTest::newRow("Pinyinedit") << int(PinyinEditor::Pinyinedit);
    }
    void promptsEndAboveTheirControls()
    {
        QFETCH(int, twin);
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Twin(twin));
        // Each prompt is paired with the control right below it: the size prompt with the size
        // box, the colour prompt with the first colour option.
        const std::pair<QLabel *, QWidget *> pairs[] = {{w->Label1, w->text1}, {w->Label2, w->Op[0]}};
        for (const auto &[label, below] : pairs) {
            // The height the wrapped text needs at the label's present width, which can exceed the
            // height the label was given. A label at y 100 that needs 40 px fits above a control
            // at y 140, but not above one at 139.
            const int needed = label->heightForWidth(label->width());
            QVERIFY2(label->y() + needed <= below->y(),
                     qPrintable(QStringLiteral("%1 needs %2 px from %3, %4 starts at %5")
                                    .arg(label->objectName()).arg(needed).arg(label->y())
                                    .arg(below->objectName()).arg(below->y())));
            // The label's own rectangle must stay clear as well. QRect::bottom is the last row
            // inside, so a label at y 100 with height 40 has bottom 139 and may touch a control at
            // 140.
            QVERIFY(label->geometry().bottom() < below->y());
        }
    }

    // Pins the help texts by line number, so a line added or dropped above a checked one fails the
    // test. Blanks at the line ends belong to the expected text.
    void helpTexts()
    {
        const QString en = PinyinEditor::helpText(PinyinEditor::Form1);
        const QStringList enLines = en.split(QStringLiteral("\r\n"));
        QCOMPARE(enLines.size(), 25); // 24 lines, each ended by CR LF
        QCOMPARE(enLines[0], QStringLiteral("To write pinyin pinyin you just have to add a "));
        QCOMPARE(enLines[2], QStringLiteral("first tone you write \"a1\". Then the \"a1\" will "));
        QCOMPARE(enLines[17], QStringLiteral("install on his/her computer.  "));
        QVERIFY(enLines[20].startsWith(QStringLiteral("E-mail:")));
        QCOMPARE(enLines[22], QStringLiteral("Homepage:  "));
        const QStringList sv = PinyinEditor::helpText(PinyinEditor::Pinyinedit).split(QStringLiteral("\r\n"));
        QCOMPARE(sv.size(), 40);
        QCOMPARE(sv[3], QStringLiteral("din dator under  namnet \"Orvel's PinYin "));
        QCOMPARE(sv[28], QStringLiteral("För att skriva ett tyskt\" Ü\" så använder du "));
        QCOMPARE(sv[38], QStringLiteral("färg du vill ha från färgkartan."));
    }

    // A line that names something ("E-mail:", "Homepage:") gives it, on the
    // line itself or on the next one.
    void helpCaptionsCarryTheirValues_data()
    {
        QTest::addColumn<int>("twin");
        QTest::newRow("Form1") << int(PinyinEditor::Form1);
        QTest::newRow("Pinyinedit") << int(PinyinEditor::Pinyinedit);
    }
    void helpCaptionsCarryTheirValues()
    {
        QFETCH(int, twin);
        const QStringList lines = PinyinEditor::helpText(PinyinEditor::Twin(twin)).split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].trimmed().endsWith(QLatin1Char(':')))
                continue;
            // The bounds test comes first, so a caption on the very last line fails the check
            // instead of reading past the list.
            QVERIFY2(i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty(), qPrintable(lines[i]));
        }
    }

    // The help box swaps the text box for the help text and back. The typed text has to survive
    // the round trip.
    void helpSwap()
    {
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        w->Text2->setPlainText(QStringLiteral("ma"));
        w->Check1->click();
        QVERIFY(w->Text14->isVisible());
        QVERIFY(!w->Text2->isVisible());
        w->Check1->click();
        QVERIFY(!w->Text14->isVisible());
        QVERIFY(w->Text2->isVisible());
        QCOMPARE(w->Text2->toPlainText(), QStringLiteral("ma"));
    }

    void toneTypingInTheWindow()
    {
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        QTest::keyClicks(w->Text2, QStringLiteral("ma3"));
        // Typing the digit arms a timer and leaves the replacement to its handler, so "ma3"
        // becomes two characters only once the timers are fired.
        QVERIFY(w->toneTimers[0]->isActive());
        fireToneTimers(w);
        QCOMPARE(w->Text2->toPlainText(), QStringLiteral("m") + QChar(0xE2));
        // "ma3" has three characters and the result two, so the caret moves back from 3 to 2 and
        // stays right behind the toned vowel.
        QCOMPARE(w->Text2->textCursor().position(), 2);
        // Ties the literal used above to the font's table, where the column is the tone less one:
        // digit 3 reads column 2.
        QCOMPARE(char16_t(0xE2), pinyinfont::kCodes[pinyinfont::a][2]); // the third-tone a
        // In the middle of the text the pair before the caret is replaced.
        w->Text2->setPlainText(QStringLiteral("n hao"));
        // textCursor returns a copy, so the moved cursor must be set back to take effect. Position
        // 1 is right after the "n"; typing "i3" there gives "ni3 hao" before the replacement.
        QTextCursor c = w->Text2->textCursor();
        c.setPosition(1);
        w->Text2->setTextCursor(c);
        QTest::keyClicks(w->Text2, QStringLiteral("i3"));
        fireToneTimers(w);
        QCOMPARE(w->Text2->toPlainText(), QStringLiteral("n") + QChar(0xED) + QStringLiteral(" hao"));
        QCOMPARE(w->Text2->textCursor().position(), 2);
    }

    // A key pressed between the vowel and the digit breaks the pair, also one
    // that types nothing into the box; a modifier key alone raises nothing.
    void keyBetweenVowelAndDigit_data()
    {
        // The expected text shows whether the pair survived: a digit 1 still present means it was
        // broken, while U+00E1 means that vowel and digit were joined.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << QStringLiteral("ma1");
        QTest::newRow("Ctrl+Shift+G") << int(Qt::Key_G) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringLiteral("ma1");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QStringLiteral("ma1");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QStringLiteral("ma\t1");
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier)
                                     << QStringLiteral("m") + QChar(0xE1);
    }
    void keyBetweenVowelAndDigit()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        QTest::keyClicks(w->Text2, QStringLiteral("ma"));
        // Sent on its own between the vowel and the digit. The timers are fired only after the
        // digit, as they would be in quick typing.
        QTest::keyClick(w->Text2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(w->Text2, QStringLiteral("1"));
        fireToneTimers(w);
        QCOMPARE(w->Text2->toPlainText(), text);
    }

    // Delete at the end of the text removes nothing and, unlike Escape, leaves the vowel paired
    // with the next digit. Backspace takes the vowel away, so the digit stays a plain "1".
    void deleteVersusBackspace()
    {
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        QTest::keyClicks(w->Text2, QStringLiteral("a"));
        QTest::keyClick(w->Text2, Qt::Key_Delete);
        QTest::keyClicks(w->Text2, QStringLiteral("1"));
        fireToneTimers(w);
        QCOMPARE(w->Text2->toPlainText(), QString(QChar(0xE1)));
        w->Text2->clear();
        QTest::keyClicks(w->Text2, QStringLiteral("a"));
        QTest::keyClick(w->Text2, Qt::Key_Backspace);
        QTest::keyClicks(w->Text2, QStringLiteral("1"));
        fireToneTimers(w);
        QCOMPARE(w->Text2->toPlainText(), QStringLiteral("1"));
    }

    // Halves go to the even number: 12.5 gives 12 and 13.5 gives 14. A blank, zero or letters end
    // at 18, which is also the opening size, so these rows do not tell a kept size from a default
    // one.
    void sizeBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::newRow("one blank") << " " << 18;
        QTest::newRow("24") << "24" << 24;
        QTest::newRow("12.5") << "12.5" << 12;
        QTest::newRow("13.5") << "13.5" << 14;
        QTest::newRow("0") << "0" << 18;
        QTest::newRow("letters") << "abc" << 18;
    }
    void sizeBox()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        // The C locale fixes the decimal point, so "12.5" means the same number on a machine set
        // to a decimal comma.
        QLocale::setDefault(QLocale::c());
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        w->text1->setText(text);
        QTest::keyClick(w->text1, Qt::Key_Return);
        QCOMPARE(w->Text2->font().pointSize(), size);
    }

    // The expected colours are read from a freshly made chart at the clicked point, so the test
    // holds if the chart's colours change. Shape2 follows the latest pick, whether it was a text
    // or a background colour.
    void chartClicks()
    {
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        const QImage chart = editors::makeColourChart();
        const QColor text = w->Text2->palette().color(QPalette::Text);
        // Neither option chosen: the back colour.
        QTest::mouseClick(w->pCol, Qt::LeftButton, {}, QPoint(71, 37));
        QCOMPARE(w->Text2->palette().color(QPalette::Base), chart.pixelColor(71, 37));
        QCOMPARE(w->Text2->palette().color(QPalette::Text), text);
        QCOMPARE(w->Shape2->palette().color(QPalette::Window), chart.pixelColor(71, 37));
        // Op[0] is the text colour option. From here a pick must change the text colour, and the
        // right button counts like the left one.
        w->Op[0]->click();
        QTest::mouseClick(w->pCol, Qt::RightButton, {}, QPoint(10, 50));
        QCOMPARE(w->Text2->palette().color(QPalette::Text), chart.pixelColor(10, 50));
        QCOMPARE(w->Shape2->palette().color(QPalette::Window), chart.pixelColor(10, 50));
        // Outside the picture: nothing.
        QTest::mouseClick(w->pCol, Qt::LeftButton, {}, QPoint(144, 75));
        QCOMPARE(w->Text2->palette().color(QPalette::Text), chart.pixelColor(10, 50));
    }

    void swedishColoursKeptInTheSettings()
    {
        // The stored background is one the window cannot use, so it falls back to dark blue. The
        // stored foreground 65280 is hex FF00, 255 in the second byte, which is pure green.
        QVERIFY(ReadSettingsRecord());
        gSettings.set(pinyinBackColor, QStringLiteral("-214748364")); // a cut system colour
        gSettings.set(pinyinForeColor, QStringLiteral("65280"));
        QVERIFY(WriteSettingsRecord({pinyinBackColor, pinyinForeColor}));
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Pinyinedit);
        QCOMPARE(w->Text2->palette().color(QPalette::Base), QColor(0, 0, 64));
        QCOMPARE(w->Text2->palette().color(QPalette::Text), QColor(0, 255, 0));
        QTest::mouseClick(w->pCol, Qt::LeftButton, {}, QPoint(30, 20));
        const QColor picked = w->Text2->palette().color(QPalette::Base);
        closeAndDelete(w);
        // The record is read from the file again once the window is gone, so the checks concern
        // what was stored. The background must be the picked colour, while the foreground, which
        // nobody picked, keeps its old value.
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.int32(pinyinBackColor).value_or(-1), shell::storedColour(picked));
        QCOMPARE(gSettings.text(pinyinForeColor), QStringLiteral("65280"));
        // A second window closes the circle: the stored number has to turn back into exactly the
        // colour that was picked.
        w = PinyinEditor::showWindow(PinyinEditor::Pinyinedit);
        QCOMPARE(w->Text2->palette().color(QPalette::Base), picked);
    }

    // A settings file that cannot be read is not used: the Swedish window
    // opens with the colours held before and says so in its log.
    void unreadableSettingsFileIsLogged()
    {
        // A folder under the settings file's name makes the read fail for any user, whatever the
        // file permissions.
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("inst.ini")));
        // Set in memory and not written, so green text in the window shows that the record held
        // before was used.
        gSettings.set(pinyinForeColor, QStringLiteral("65280"));
        // Must exist before the window is opened, since the warning is logged during showWindow.
        LogCapture log;
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Pinyinedit);
        QCOMPARE(w->Text2->palette().color(QPalette::Text), QColor(0, 255, 0));
        const QStringList said = log.warnings(QStringLiteral("qorlexikon.editors")).filter(QStringLiteral("held before"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("it is a folder")), qPrintable(said.first()));
    }

    // The same click as in the Swedish test, but on the English twin: after a fresh read the
    // background setting is still empty.
    void englishWindowStoresNothing()
    {
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        QTest::mouseClick(w->pCol, Qt::LeftButton, {}, QPoint(30, 20));
        closeAndDelete(w);
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(pinyinBackColor), QString());
    }

    // Three reported problems lead to two messages, both with the same wording, so neither the
    // number nor the text of the problems is passed on directly.
    void firstRunFontInstall()
    {
        m_install.ran = true;
        m_install.problems = {QStringLiteral("copy failed"), QStringLiteral("register failed"),
                              QStringLiteral("third")};
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        QCOMPARE(m_installCalls, 1);
        QCOMPARE(w->messages(), (QStringList{"Error Occured Calling AddFontResource",
                                             "Error Occured Calling AddFontResource"}));
        QVERIFY(w->Timer12->isActive());
        // Runs the timer's handler at once. It has to stop the timer, and afterwards the text box
        // and the first of the Text3to13 boxes must have the pinyin font.
        w->Timer12_Timer();
        QVERIFY(!w->Timer12->isActive());
        QCOMPARE(w->Text2->font().family(), pinyinfont::kFamily);
        QCOMPARE(w->Text3to13[0]->font().family(), pinyinfont::kFamily);
    }

    // The English window asks the installer once even when there is nothing to install, and then
    // starts no timer and shows no message. The count stays at 1 after the Swedish window opens.
    void noFirstRunNoTimer()
    {
        PinyinEditor *w = PinyinEditor::showWindow(PinyinEditor::Form1);
        QVERIFY(!w->Timer12->isActive());
        QVERIFY(w->messages().isEmpty());
        closeAndDelete(w);
        w = PinyinEditor::showWindow(PinyinEditor::Pinyinedit); // the Swedish twin never installs
        QCOMPARE(m_installCalls, 1);
    }

    void printOneLine()
    {
        const QString file = m_folder->file(QStringLiteral("ab.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdf(printer, file);
        QVERIFY(PinyinEditor::printText(printer, QStringLiteral("ab\r\n")));
        QVERIFY(QFileInfo(file).size() > 0);
        // The plan takes the text, a measuring function and the page as width, height and line
        // height. At 10 units a character "ab" is 20 wide on a page of 1000, and the closing CR LF
        // must not add a second line.
        const editors::PrintPlan plan =
            editors::planPinyinPrint(QStringLiteral("ab\r\n"), [](const QString &s) { return 10.0 * s.size(); },
                                     {1000, 1000, 10});
        QCOMPARE(plan.lines, 1);
        // An empty text opens no print job.
        const QString empty = m_folder->file(QStringLiteral("empty.pdf"));
        QPrinter printer2;
        pdf(printer2, empty);
        // Printing nothing counts as success, yet no file may appear. The missing file is the
        // proof that no print job was started.
        QVERIFY(PinyinEditor::printText(printer2, QString()));
        QVERIFY(!QFile::exists(empty));
    }

    void longWordOnANarrowPage()
    {
        const QString file = m_folder->file(QStringLiteral("narrow.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // With 10 mm margins, a 60 x 100 mm page leaves 40 x 80 mm, far too narrow for 400 letters
        // without a blank. The long word has to be broken inside itself.
        pdf(printer, file, QSizeF(60, 100));
        const QString text = QStringLiteral("ma ") + QString(400, QChar(0xE1));
        QVERIFY(PinyinEditor::printText(printer, text));
        QVERIFY(QFileInfo(file).size() > 0);
        QFont font(pinyinfont::kFamily);
        font.setPointSize(12);
        // Measuring against the printer gives widths in its own pixels, the unit of the page
        // rectangle below. Screen metrics would not be comparable with it.
        const QFontMetricsF metrics(font, &printer);
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        const editors::PrintPlan plan = editors::planPinyinPrint(
            text, [&metrics](const QString &s) { return metrics.horizontalAdvance(s); },
            {page.width(), page.height(), metrics.lineSpacing()});
        QVERIFY(plan.lines > 3);
        QVERIFY(plan.pages >= 1);
        // No placed piece may pass the right edge. The 0.01 allows for rounding in the
        // floating-point sums.
        for (const editors::PlacedWord &w : plan.words)
            QVERIFY(w.x + metrics.horizontalAdvance(w.text) <= page.width() + 0.01);
    }
};

// Creates a full QApplication, which widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPinyinEditor)
#include "tst_pinyineditor.moc"
