/*
 * Drives the Chinese word processor's real window through its widgets, menu actions and key
 * events, and checks the document, the saved settings, the clipboard, the files and the printed
 * pages. Each test starts from init(), which makes a new program folder, resets the program's
 * globals and wires the editor services to recorders in the test class, and ends in cleanup(),
 * which takes down the windows before the folder. Between them a test calls open(), which gives
 * the window an answer to the unsaved-text question, and replaces other dialogs as it needs.
 * Printing goes into a PDF, and its captures are read back as pictures.
 */
#include "editors/editorservices.h"
#include "editors/kinaeditor.h"
#include "pinyinindex/pinyinindex.h"
#include "printing/capturewindow.h"
#include "shell/globals.h"
#include "shell/mainwindowinterface.h"
#include "shell/programend.h"
#include "shell/settings.h"
#include "fifowatch.h"
#include "fulldisk.h"
#include "logcapture.h"
#include "testfolder.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <numeric>

using enum shell::SettingsField;

namespace {

// Counts the page objects in the raw bytes of the PDF. The character after "/Page" is part of each
// pattern so that the "/Type /Pages" node of the page tree is not counted as a page. A file that
// cannot be opened gives 0.
int pdfPages(const QString &pdf)
{
    QFile f(pdf);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
}

// The lines of "口" a captured picture shows, read from its ink: each band
// of rows with ink is one line, each run of columns with ink in a band one
// "口" (a closed box, with room on either side). `cut` is set when ink
// reaches the bottom edge, where a line would be cut; `tops` receives the
// first row of each line.
QList<int> boxesPerLine(const QImage &image, bool *cut, QList<int> *tops = nullptr)
{
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    // The top left pixel is taken as the background, so the picture must have no ink in that
    // corner. Ink is whatever differs from it by more than 96 grey levels, which leaves out the
    // pale edge pixels of smoothed glyphs.
    const int ground = qGray(picture.pixel(0, 0));
    const auto ink = [&](int x, int y) { return qAbs(qGray(picture.pixel(x, y)) - ground) > 96; };
    const auto rowHasInk = [&](int y) {
        for (int x = 0; x < picture.width(); ++x)
            if (ink(x, y))
                return true;
        return false;
    };
    *cut = rowHasInk(picture.height() - 1);
    QList<int> lines;
    for (int y = 0; y < picture.height();) {
        // Rows without ink are stepped over one at a time and make no entry, so an empty line of
        // the document leaves no trace in the result.
        if (!rowHasInk(y)) {
            ++y;
            continue;
        }
        int end = y;
        while (end < picture.height() && rowHasInk(end))
            ++end;
        int boxes = 0;
        bool inBox = false;
        for (int x = 0; x < picture.width(); ++x) {
            bool column = false;
            for (int r = y; r < end && !column; ++r)
                column = ink(x, r);
            // A box is counted only where ink begins after a column without any. Columns read as
            // blank, ink, ink, blank, ink give 2, since the second ink column still belongs to the
            // first box.
            boxes += column && !inBox ? 1 : 0;
            inBox = column;
        }
        lines << boxes;
        if (tops)
            *tops << y;
        // The search goes on below the band just read, so no row is counted in two lines.
        y = end;
    }
    return lines;
}

// A main window as far as the word processor asks of it.
class StandInMain : public QWidget, public shell::MainWindowInterface
{
public:
    // The timer plays the clipboard poll. Tests start it or look at whether it is active, and
    // never depend on its ticks.
    explicit StandInMain(UiLanguage language) : m_language(language) { timer.setInterval(50); }
    QWidget *window() override { return this; }
    UiLanguage language() const override { return m_language; }
    bool autoLookupOn() const override { return autoLookup; }
    void focusWordSearch() override {}
    void showWindow() override {}
    void showRadicalList(int) override {}
    // The word processor reaches the poll only through this call, so the timer's state shows
    // whether it asked for a stop or a start.
    void runClipboardPoll(bool on) override { on ? timer.start() : timer.stop(); }
    QTimer timer;
    bool autoLookup = true;

private:
    UiLanguage m_language;
};

// Sends press and release straight to the widget. The events are built by hand because QTest's key
// functions take no scan code, and the choice of a full-width character goes by the key's
// position. sendEvent returns after the widget has handled the event, so the result can be checked
// on the next line.
void key(QWidget *w, int qtKey, Qt::KeyboardModifiers mods, quint32 scan, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, scan, 0, 0, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, scan, 0, 0, text);
    QApplication::sendEvent(w, &release);
}

// Stores the script for the next opening: "0" selects the tables with 14301 entries and "1" those
// with 7336. The record is read before the field is set, and only that one field is named for
// writing. False means that the settings could not be read or written.
bool setScript(const QString &value)
{
    if (!ReadSettingsRecord())
        return false;
    gSettings.set(editorScript, value);
    return WriteSettingsRecord({editorScript});
}

// A font file of the built program folder.
QByteArray programFont(const QString &name)
{
    QFile f(qEnvironmentVariable("QOR_TEST_PROGRAM_DIR") + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint16 bigEndian16(const QByteArray &b, qsizetype at)
{
    // Reading past the end gives 0 instead of touching memory outside the array. The casts to
    // quint8 keep bytes from 0x80 up from turning negative: 0x01 0x02 gives 258, and 0x00 0xFF
    // gives 255, not -1.
    return at + 2 <= b.size() ? quint16((quint8(b[at]) << 8) | quint8(b[at + 1])) : 0;
}

quint32 bigEndian32(const QByteArray &b, qsizetype at)
{
    // Built from two halves, each with its own check of the end, so a value cut off by the end of
    // the data loses only the half that does not fit.
    return (quint32(bigEndian16(b, at)) << 16) | bigEndian16(b, at + 2);
}

// The font with its family (and full) name cut to its first `keep`
// characters, where it reads `family`: each name record of the name table is
// only given a shorter length. Empty when the font has no such names.
QByteArray withFamilyCut(QByteArray font, const QString &family, int keep)
{
    // The number of tables stands at byte 4 of the font file. The table directory follows from
    // byte 12 in entries of 16 bytes, each with its tag first and the table's offset at byte 8.
    const quint16 tables = bigEndian16(font, 4);
    qsizetype names = -1;
    for (quint16 t = 0; t < tables; ++t)
        if (font.mid(12 + 16 * t, 4) == "name")
            names = bigEndian32(font, 12 + 16 * t + 8);
    if (names < 0)
        return {};
    const quint16 count = bigEndian16(font, names + 2);
    // Each name record gives the place of its text relative to this start of the string storage,
    // not to the start of the file.
    const qsizetype strings = names + bigEndian16(font, names + 4);
    int cut = 0;
    for (quint16 r = 0; r < count; ++r) {
        const qsizetype record = names + 6 + 12 * r;
        // A record that would reach past the end of the file stops the loop. Records cut before
        // that point still count.
        if (record + 12 > font.size())
            break;
        const quint16 platform = bigEndian16(font, record), nameId = bigEndian16(font, record + 6);
        const quint16 length = bigEndian16(font, record + 8);
        const QByteArray bytes = font.mid(strings + bigEndian16(font, record + 10), length);
        // Name 1 is the family and name 4 the full name. The other records, such as the style,
        // keep their text.
        if (nameId != 1 && nameId != 4)
            continue;
        // Macintosh names are one byte a character, Windows names UTF-16 (big-endian).
        const bool wide = platform == 3;
        const QString text = wide ? QStringDecoder(QStringDecoder::Utf16BE)(bytes) : QString::fromLatin1(bytes);
        if (text != family)
            continue;
        // The length is counted in bytes, so 14 characters are 28 bytes in a Windows record and 14
        // in a Macintosh one. The text itself stays where it is and only the stored length
        // shrinks, so no offset in the font has to change.
        const quint16 shorter = quint16(wide ? 2 * keep : keep);
        font[record + 8] = char(shorter >> 8);
        font[record + 9] = char(shorter & 0xff);
        ++cut;
    }
    // An empty array tells the caller that no record matched. Handing back the unchanged font
    // would install the same family twice and make the test with two families meaningless.
    return cut > 0 ? font : QByteArray();
}

} // namespace

// The fields are the record of what the word processor asked of its surroundings during one test.
// init() sets them back before each test and before each data row, so the counts always belong to
// the row being run.
class TestKinaeditor : public QObject
{
    Q_OBJECT
private:
    // Made in init() and deleted in cleanup(). It holds the settings file, the captures and the
    // documents of one test, so nothing is carried over to the next.
    TestProgramFolder *m_folder = nullptr;
    // The texts handed to markClipboardTextHandled, in the order they came.
    QStringList m_marked;
    QStringList m_helpPages; // the pages the help browser was asked to show
    int m_printsStarted = 0;
    QString m_pdf;
    // The question about unsaved text: how often it came, and the answer.
    int m_asked = 0;
    // Discard is the resting answer, because it lets a window with typed text close without a file
    // dialog.
    shell::UnsavedAnswer m_answer = shell::UnsavedAnswer::Discard;

    // Shows the one word processor window, made on first use. The unsaved-text question is
    // replaced at each call, since a window made after closeEditor() has its own dialogs again,
    // and a real message box would wait for a click that never comes.
    Kinaeditor *open()
    {
        Kinaeditor *w = Kinaeditor::instance();
        w->dialogs.unsaved = [this](QWidget *) {
            ++m_asked;
            return m_answer;
        };
        w->show();
        return w;
    }
    void closeEditor()
    {
        // existing() is asked instead of instance(), which would make a window just to close it.
        if (Kinaeditor *w = Kinaeditor::existing()) {
            w->close();
            // A closed window is deleted later, by a posted event. Sending that event here makes
            // the deletion happen now, so the next open() builds a new window that loads the
            // stored settings instead of finding the old one. If the close was refused, nothing is
            // waiting and the window stays.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private slots:
    // The editor's fonts are the program's own, not whatever this machine has.
    void initTestCase()
    {
        // Both fonts are added from the built program folder before a window is opened. Without
        // them the system would substitute other fonts, and the checks on family names and on the
        // captured pictures would depend on the machine.
        for (const QString &name : {u"pyserif.ttf"_qs, u"MSSONG.ttf"_qs}) {
            const QByteArray font = programFont(name);
            QVERIFY2(!font.isEmpty(), qPrintable(name));
            QVERIFY2(QFontDatabase::addApplicationFontFromData(font) >= 0, qPrintable(name));
        }
        QVERIFY(QFontDatabase::families().contains(u"Orvel's PinYin Serif"_qs));
        QVERIFY(QFontDatabase::families().contains(u"MS Song"_qs));
    }

    void init()
    {
        m_folder = new TestProgramFolder;
        // The globals outlive each test, so they are put back by hand. gCaptureCount has to start
        // at 0 because the print tests expect the first capture in 0.bmp.
        gSettings = SettingsRecord();
        gUiLanguage = English;
        gCaptureCount = 0;
        m_marked.clear();
        m_helpPages.clear();
        m_printsStarted = 0;
        m_asked = 0;
        m_answer = shell::UnsavedAnswer::Discard;
        m_pdf = m_folder->file(QStringLiteral("out.pdf"));
        editors::EditorServices &s = editors::editorServices();
        s.markClipboardTextHandled = [this](const QString &t) { m_marked << t; };
        s.showHelpPage = [this](const QString &page) { m_helpPages << page; };
        // Sends each print into a PDF in the test folder without a dialog. Returning true tells
        // the editor to go on printing, and the counter shows how often printing got this far.
        s.preparePrinter = [this](QPrinter &printer, QWidget *) {
            ++m_printsStarted;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        };
    }
    void cleanup()
    {
        // The answer must be Discard before the window is closed. A test that ended with Cancel
        // would otherwise keep the window alive into the next test.
        m_answer = shell::UnsavedAnswer::Discard;
        closeEditor();
        if (CaptureWindow *c = PrintPage2::existing())
            delete c;
        // The creators set by the tests hold a plain pointer to a main window. Clearing the
        // creator before those windows are deleted keeps it from handing out a window that is
        // gone.
        shell::setMainWindowCreator(nullptr);
        for (UiLanguage l : {English, Swedish})
            delete shell::existingMainWindow(l);
        // The folder goes last, since closing the word processor writes its settings there.
        delete m_folder;
    }

    // The word processor's own question about unsaved text (not the test's
    // stand-in) speaks the language chosen at the start, as the pinyin
    // editor's does; its Cancel keeps the window and the text.
    void unsavedQuestionSpeaksTheChosenLanguage_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::newRow("English") << English;
        QTest::newRow("Swedish") << Swedish;
    }
    void unsavedQuestionSpeaksTheChosenLanguage()
    {
        QFETCH(UiLanguage, language);
        gUiLanguage = language;
        // instance() is called directly and not open(), because open() would replace the very
        // question this test wants to see.
        Kinaeditor *w = Kinaeditor::instance();
        w->show();
        w->TextBox3->insertPlainText(QStringLiteral("你好"));
        QVERIFY(w->hasUnsavedText());
        QString text;
        QStringList buttons;
        QTimer answer;
        // close() does not return while the question is on the screen, so the answer has to come
        // from a timer that runs inside the box's own event loop. It looks every 20 ms until a box
        // with the expected object name is the active modal window. Text and buttons are copied
        // before the click, because the box may be gone afterwards.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QLatin1String("unsavedQuestion"))
                return;
            answer.stop();
            text = box->text();
            for (const char *name : {"save", "discard", "cancel"})
                if (auto *b = box->findChild<QPushButton *>(QLatin1String(name)))
                    buttons << b->text();
            box->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        });
        answer.start(20);
        QVERIFY(!w->close());
        // The comparison with the shared wording shows that both editors ask alike. The Swedish
        // words are also written out below, so that a wrong language in the shared wording itself
        // would be noticed.
        const shell::UnsavedQuestion expected = shell::unsavedQuestion(language, false);
        QCOMPARE(text, expected.text);
        QCOMPARE(buttons, QStringList({expected.save, expected.discard, expected.cancel}));
        if (language == Swedish)
            QCOMPARE(buttons, QStringList({u"Spara"_qs, u"Släng"_qs, u"Avbryt"_qs}));
        QVERIFY(w->isVisible());
        QVERIFY(w->hasUnsavedText());
        // cleanup() closes this window with its real question still in place. Marking the document
        // as unchanged keeps that question from coming up and waiting for an answer.
        w->TextBox3->document()->setModified(false);
    }

    // The ten option buttons stand one button height apart: each round mark
    // fits its own button, and the buttons show their light blue.
    void optionButtonsFitTheirRows()
    {
        Kinaeditor *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int i = 0; i < 10; ++i) {
            QRadioButton *o = w->Option1[i];
            QStyleOptionButton opt;
            opt.initFrom(o);
            // The style is asked where it draws the round mark inside this button. A mark taller
            // than the button would be cut off or run into the next row.
            const QRect mark = o->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, o);
            QVERIFY2(mark.height() <= o->height(), qPrintable(QStringLiteral("button %1").arg(i)));
            const QImage shot = o->grab().toImage();
            // The pixel is taken two columns from the right edge at half height, far from the
            // round mark at the left, so it shows the button's background.
            QCOMPARE(QColor(shot.pixel(shot.width() - 2, shot.height() / 2)), QColor(192, 192, 255));
        }
    }

    // A settings file that cannot be read is not used: the word processor
    // opens with the settings held before and says so in its log.
    void unreadableSettingsFileIsLogged()
    {
        // A folder with the name of the settings file makes reading fail in a way that does not
        // depend on file permissions, which do not hold back a superuser.
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("inst.ini")));
        // Set only in memory, not on disk. Colours are stored as red + 256 * green + 65536 * blue,
        // so 255 is pure red, and finding red in the window proves that the held record was used.
        gSettings.set(editorBackColor, QStringLiteral("255"));
        LogCapture log;
        Kinaeditor *w = open();
        QCOMPARE(w->TextBox3->palette().color(QPalette::Base), QColor(255, 0, 0));
        const QStringList said = log.warnings(QStringLiteral("qorlexikon.editors")).filter(QStringLiteral("held before"));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("it is a folder")), qPrintable(said.first()));
    }

    // With blank fields the window falls back to its design values, and closing writes them out as
    // numbers. The document background (0, 128, 128) becomes 256 * 128 + 65536 * 128 = 8421376,
    // and the candidate line's (255, 255, 192) becomes 255 + 65280 + 12582912 = 12648447.
    void loadWithBlankFields()
    {
        Kinaeditor *w = open();
        QCOMPARE(w->TextBox3->palette().color(QPalette::Base), QColor(0, 128, 128));
        QCOMPARE(w->TextBox2->palette().color(QPalette::Base), QColor(0, 128, 128));
        QCOMPARE(w->TextBox1->palette().color(QPalette::Base), QColor(0, 128, 128));
        QCOMPARE(w->Label2->palette().color(QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(w->cd1.font.family(), QStringLiteral("MS Song"));
        QCOMPARE(w->cd1.font.pointSizeF(), 36.0);
        QVERIFY(w->wer->isChecked());
        QVERIFY(!w->sdf->isChecked());
        QCOMPARE(gChars.size(), 14301);
        QCOMPARE(w->windowTitle(), QStringLiteral("Chinese word processor"));
        // The colour is copied before the window is closed, so the comparison with the stored
        // number does not need the window any more.
        const QColor text = w->TextBox2->palette().color(QPalette::Text);
        w->close();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(editorScript), QStringLiteral("0"));
        QCOMPARE(gSettings.text(editorBackColor), QStringLiteral("8421376"));
        QCOMPARE(gSettings.text(charLineBackColor), QStringLiteral("12648447"));
        // A system colour is stored as its RGB value, so it fits its field.
        QCOMPARE(gSettings.int32(editorForeColor).value_or(-1), text.red() + 256 * text.green() + 65536 * text.blue());
    }

    void storedColoursAndScript()
    {
        QVERIFY(ReadSettingsRecord());
        // 4194304 is 64 * 65536, so only the blue part is set and the window must show (0, 0, 64).
        gSettings.set(editorBackColor, QStringLiteral("4194304"));
        gSettings.set(editorForeColor, QStringLiteral("-214748364")); // a cut system colour: no colour
        gSettings.set(charLineForeColor, QStringLiteral("255"));
        gSettings.set(editorScript, QStringLiteral("1"));
        QVERIFY(WriteSettingsRecord({editorBackColor, editorForeColor, charLineForeColor, editorScript}));
        Kinaeditor *w = open();
        QCOMPARE(w->TextBox2->palette().color(QPalette::Base), QColor(0, 0, 64));
        // A negative number is not taken as a colour. The text then gets the application palette's
        // Base colour, the same as if the field were blank.
        QCOMPARE(w->TextBox2->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Base));
        QCOMPARE(w->Label2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(w->sdf->isChecked());
        QVERIFY(!w->wer->isChecked());
        QCOMPARE(gChars.size(), 7336);
    }

    void scriptToggles()
    {
        QVERIFY(setScript(QStringLiteral("1")));
        Kinaeditor *w = open();
        struct Step { QAction *item; bool traditional; };
        // Either item switches to the other script, also the one that is already marked: the
        // second step triggers wer while it is checked and ends with sdf checked. The steps build
        // on each other, so their order matters.
        const Step steps[] = {{w->wer, true}, {w->wer, false}, {w->sdf, true}, {w->sdf, false}, {w->sdf, true},
                              {w->wer, false}};
        for (const Step &s : steps) {
            s.item->trigger();
            QCOMPARE(w->wer->isChecked(), s.traditional);
            QCOMPARE(w->sdf->isChecked(), !s.traditional);
            QCOMPARE(gChars.size(), s.traditional ? 14301 : 7336);
        }
    }

    void fontCancelledChangesNothing()
    {
        Kinaeditor *w = open();
        const QFont before = w->TextBox3->font();
        // An empty optional is what the font dialog gives on Cancel. The font must stay, and the
        // name field must stay blank, so that no choice is remembered that was never made.
        w->dialogs.font = [](const QFont &, QWidget *) { return std::optional<QFont>(); };
        w->font->trigger();
        QCOMPARE(w->TextBox3->font(), before);
        QCOMPARE(gSettings.text(editorFontName), QString());
    }

    // A chosen font name longer than its ten-character field is stored cut,
    // and the next opening presets the font dialog with the whole family.
    void fontNameCutAndRestored_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("shorterTwin"); // a copy of the pinyin font named "Orvel's PinYin" is installed too
        QTest::newRow("the only family that begins with the cut") << u"Orvel's PinYin Serif"_qs << false;
        // Both names begin with "Orvel's Pi", the ten characters that fit the field, so the stored
        // text alone cannot tell which of the two was chosen.
        QTest::newRow("several begin with the cut (Orvel's PinYin Serif too)") << u"Orvel's PinYin"_qs << true;
    }
    void fontNameCutAndRestored()
    {
        QFETCH(QString, family);
        QFETCH(bool, shorterTwin);
        int twin = -1;
        // The guard runs even when a failed check leaves the test early. A twin left installed
        // would make the count of families wrong in later rows.
        const auto removeTwin = qScopeGuard([&twin] {
            if (twin >= 0)
                QFontDatabase::removeApplicationFont(twin);
        });
        if (shorterTwin) {
            // 14 is the length of "Orvel's PinYin": seven characters, a blank and six more. The
            // copy is the same font under the shorter name.
            const QByteArray font = withFamilyCut(programFont(u"pyserif.ttf"_qs), u"Orvel's PinYin Serif"_qs, 14);
            QVERIFY(!font.isEmpty());
            twin = QFontDatabase::addApplicationFontFromData(font);
            QVERIFY(twin >= 0);
        }
        const QStringList families = QFontDatabase::families();
        const QString longName = family;
        QVERIFY2(families.contains(longName), qPrintable(families.join(u", ")));
        int begins = 0;
        for (const QString &g : families)
            begins += g.startsWith(longName.left(10), Qt::CaseInsensitive) ? 1 : 0;
        // Checks the ground the row stands on: exactly one family begins with the cut name, or
        // exactly two with the twin. Another installed font with the same beginning would change
        // what the restored name proves.
        QCOMPARE(begins, shorterTwin ? 2 : 1);
        Kinaeditor *w = open();
        QFont chosen(longName);
        chosen.setPointSize(20);
        chosen.setItalic(true);
        w->dialogs.font = [chosen](const QFont &, QWidget *) { return std::optional<QFont>(chosen); };
        w->font->trigger();
        QCOMPARE(w->TextBox3->font().family(), longName);
        QCOMPARE(w->TextBox3->font().pointSize(), 20);
        QVERIFY(w->TextBox3->font().italic());
        // The window has to be deleted, not just hidden, so that the second open() reads the font
        // name back from the settings.
        closeEditor();
        QVERIFY(ReadSettingsRecord());
        // The file holds only the first ten characters. The whole family name expected below must
        // therefore be found again among the installed fonts.
        QCOMPARE(gSettings.raw(editorFontName), longName.left(10));
        w = open();
        QCOMPARE(w->cd1.font.family(), longName);
        // The document opens in its design font again.
        QCOMPARE(w->TextBox3->font().family(), QStringLiteral("MS Song"));
    }

    void selectAllAndCloseKeepTheClipboard()
    {
        auto *main = new StandInMain(English);
        shell::setMainWindowCreator([main](UiLanguage) { return main; });
        shell::mainWindowFor(English);
        // Started by hand, as the main window has it while automatic lookup is on. Select all has
        // to stop it, and closing the word processor has to start it again.
        main->timer.start();
        Kinaeditor *w = open();
        // The blank after "ni" picks the first candidate, so the document holds one character and
        // the pinyin line is empty again.
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni "));
        const QString doc = w->documentText();
        QCOMPARE(doc.size(), 1);
        w->selall->trigger();
        QVERIFY(!main->timer.isActive());
        QCOMPARE(QGuiApplication::clipboard()->text(), doc);
        QCOMPARE(m_marked, QStringList{doc});
        w->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), doc);
        QVERIFY(main->timer.isActive());
        // Still one entry: closing neither copies the text again nor marks it a second time.
        QCOMPARE(m_marked.size(), 1);
    }

    void closeLeavesAnUntickedPollAlone()
    {
        auto *main = new StandInMain(Swedish);
        // With automatic lookup switched off, closing must not start the poll. The window may only
        // restore what the user has chosen.
        main->autoLookup = false;
        shell::setMainWindowCreator([main](UiLanguage) { return main; });
        shell::mainWindowFor(Swedish);
        gUiLanguage = Swedish;
        open()->close();
        QVERIFY(!main->timer.isActive());
    }

    void saveThenOpen()
    {
        Kinaeditor *w = open();
        const QString text = QStringLiteral("你好\n世界，１");
        w->TextBox3->setPlainText(text);
        const QString path = m_folder->file(QStringLiteral("doc.txt"));
        w->dialogs.saveFile = [path](const QString &, QWidget *) { return path; };
        w->save->trigger();
        // Compares the bytes on disk, so a byte order mark or converted line ends would fail here
        // even if Open could read them back.
        QCOMPARE(m_folder->read(QStringLiteral("doc.txt")), text.toUtf8());
        w->TextBox3->clear();
        w->dialogs.openFile = [path](const QString &, QWidget *) { return path; };
        w->Open->trigger();
        QCOMPARE(w->documentText(), text);
        QVERIFY(w->messages().isEmpty());
    }

    void openAcceptsAnyLineEnds()
    {
        Kinaeditor *w = open();
        // One file mixes all three kinds of line end. "\r\n" must count as a single end, so the
        // result has four lines and no empty one between them.
        m_folder->write(QStringLiteral("ends.txt"), QByteArray("a\r\nb\rc\nd"));
        QCOMPARE(w->openDocument(m_folder->file(QStringLiteral("ends.txt"))), QString());
        QCOMPARE(w->documentText(), QStringLiteral("a\nb\nc\nd"));
    }

    void fileFailuresAreReported()
    {
        Kinaeditor *w = open();
        w->TextBox3->setPlainText(QStringLiteral("keep"));
        w->dialogs.saveFile = [this](const QString &, QWidget *) { return m_folder->file("no/such/folder/x.txt"); };
        w->save->trigger();
        QCOMPARE(w->messages().size(), 1);
        // The length is given because the bytes contain a zero, where a plain C string would end.
        // 0xFF cannot occur in UTF-8, so the file must be refused as text.
        m_folder->write(QStringLiteral("bad.txt"), QByteArray("\xff\xfe\x00x", 4));
        // Without this the text set above counts as unsaved, and Open would ask before replacing
        // it.
        w->TextBox3->document()->setModified(false);
        w->dialogs.openFile = [this](const QString &, QWidget *) { return m_folder->file("bad.txt"); };
        w->Open->trigger();
        QCOMPARE(w->messages().size(), 2);
        QCOMPARE(w->documentText(), QStringLiteral("keep"));
        // An empty path is how the file dialog reports Cancel. That is no failure, so the number
        // of messages stays at 2.
        w->dialogs.openFile = [](const QString &, QWidget *) { return QString(); }; // cancelled
        w->Open->trigger();
        QCOMPARE(w->messages().size(), 2);
    }

    // Open takes only a regular file the window can hold; each refusal says
    // why, and the document stays as it was. Nothing waits on a named pipe.
    void openRefusesWhatItCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "pipe.txt" << "named pipe";
        QTest::newRow("endless device") << "/dev/zero" << "device";
        QTest::newRow("folder") << "folder" << "folder";
        // The file is one byte over the limit. Its size is rounded up to 16.1 MB in the message,
        // as "16 MB, more than the 16 MB allowed" would make no sense to the reader.
        QTest::newRow("larger than 16 MB") << "large.txt" << "16.1 MB, more than the 16 MB allowed";
        QTest::newRow("missing") << "missing.txt" << "not found";
    }
    void openRefusesWhatItCannotHold()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(FifoWatch::make(m_folder->file(QStringLiteral("pipe.txt"))));
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("folder")));
        {
            QFile large(m_folder->file(QStringLiteral("large.txt")));
            QVERIFY(large.open(QIODevice::WriteOnly));
            // resize() sets the length without any text being written, which is enough because the
            // size alone must lead to the refusal.
            QVERIFY(large.resize(16 * 1024 * 1024 + 1));
        }
        Kinaeditor *w = open();
        w->TextBox3->setPlainText(QStringLiteral("kept"));
        // Marked as changed so that Open would have a reason to ask. The count of 0 below then
        // shows that the file was checked before the question.
        w->TextBox3->document()->setModified(true);
        const QString path = name.startsWith('/') ? name : m_folder->file(name);
        w->dialogs.openFile = [path](const QString &, QWidget *) { return path; };
        int confirmations = 0;
        w->dialogs.confirm = [&confirmations](const QString &, QWidget *) { return ++confirmations > 0; };
        // The watch is set up before Open is triggered, since opening a named pipe for reading can
        // block until someone writes to it. stop() then tells whether Open was caught waiting.
        FifoWatch watch(m_folder->file(QStringLiteral("pipe.txt")));
        w->Open->trigger();
        QVERIFY2(!watch.stop(), "Open waited on the named pipe");
        QCOMPARE(confirmations, 0); // a file that cannot be opened asks nothing first
        QCOMPARE(w->messages().size(), 1);
        QVERIFY2(w->messages().first().contains(reason), qPrintable(w->messages().first()));
        QVERIFY(w->messages().first().contains(QDir::toNativeSeparators(path)));
        QCOMPARE(w->documentText(), QStringLiteral("kept"));
    }

    void openTakesAFileAtTheLimit()
    {
        QByteArray text(16 * 1024 * 1024, 'a');
        // A line end at every thousandth character keeps the paragraphs short, since the text
        // widget lays out each paragraph as a whole. Each character is one byte, so the document
        // has exactly as many characters as the file has bytes.
        for (qsizetype i = 999; i < text.size(); i += 1000)
            text[i] = '\n';
        QVERIFY(m_folder->write(QStringLiteral("limit.txt"), text));
        Kinaeditor *w = open();
        QCOMPARE(w->openDocument(m_folder->file(QStringLiteral("limit.txt"))), QString());
        QCOMPARE(w->documentText().size(), text.size());
        QVERIFY(!w->hasUnsavedText());
    }

    // Saving over a document on a full disk fails with its reason, and the
    // document on disk stays whole (it once became empty, and the save
    // reported nothing).
    void saveOnAFullDisk()
    {
        FullDisk disk;
        // Mounting needs rights that an ordinary user lacks. The test is then skipped, not failed,
        // and the case remains untried on that machine.
        if (!disk.mounted())
            QSKIP("a small file system cannot be mounted here (needs the superuser)");
        const QString path = disk.file(QStringLiteral("doc.txt"));
        const QByteArray old = QStringLiteral("舊的文件\n").repeated(300).toUtf8();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), old.size());
        }
        // The disk is filled after the old document is written, so that document is whole before
        // the save is tried.
        QVERIFY(disk.fill());
        Kinaeditor *w = open();
        w->TextBox3->setPlainText(QStringLiteral("新的"));
        w->TextBox3->document()->setModified(true);
        w->dialogs.saveFile = [path](const QString &, QWidget *) { return path; };
        w->save->trigger();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QCOMPARE(w->messages().size(), 1);
        QVERIFY2(w->messages().first().contains(QStringLiteral("No space left on device")), qPrintable(w->messages().first()));
        // A failed save must leave the text marked as unsaved, or closing the window would drop it
        // without a question.
        QVERIFY(w->hasUnsavedText());
        // The document is the only name left, so the failed save has not left a half-written
        // helper file beside it.
        QCOMPARE(disk.names(), QStringList(QStringLiteral("doc.txt")));
    }

    // Closing the window with text typed since the last Save or Open asks
    // first: Save (and saved), Discard, or Cancel, which keeps the window
    // and the text. Nothing typed, or everything saved: no question.
    void closeAsksAboutUnsavedText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveTo");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        const int save = int(shell::UnsavedAnswer::Save), discard = int(shell::UnsavedAnswer::Discard),
                  cancel = int(shell::UnsavedAnswer::Cancel);
        // The rows that expect no question carry the answer Cancel on purpose. If the question
        // came up after all, the window would stay open and the row would fail.
        QTest::newRow("nothing typed") << "nothing" << cancel << "" << false << true;
        QTest::newRow("typed, Cancel") << "typed" << cancel << "" << true << false;
        QTest::newRow("typed, Discard") << "typed" << discard << "" << true << true;
        QTest::newRow("typed, Save") << "typed" << save << "doc.txt" << true << true;
        // An empty saveTo stands for Cancel in the file dialog. The text was not saved, so the
        // close must be called off too, just as when writing the file fails.
        QTest::newRow("typed, Save, file dialog cancelled") << "typed" << save << "" << true << false;
        QTest::newRow("typed, Save fails") << "typed" << save << "no/such/folder/doc.txt" << true << false;
        QTest::newRow("typed and saved") << "saved" << cancel << "" << false << true;
        QTest::newRow("opened, unchanged") << "opened" << cancel << "" << false << true;
        QTest::newRow("typed and all deleted") << "deleted" << cancel << "" << false << true;
    }
    void closeAsksAboutUnsavedText()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QVERIFY(m_folder->write(QStringLiteral("opened.txt"), "你好"));
        // A QPointer turns null when the window is deleted, which lets the test ask afterwards
        // whether the window is gone without touching freed memory.
        QPointer<Kinaeditor> w = open();
        if (before != "nothing" && before != "opened")
            QTest::keyClicks(w->TextBox2, QStringLiteral("ni hao "));
        if (before == "saved") {
            w->dialogs.saveFile = [this](const QString &, QWidget *) { return m_folder->file("saved.txt"); };
            w->save->trigger();
        }
        if (before == "opened")
            QCOMPARE(w->openDocument(m_folder->file(QStringLiteral("opened.txt"))), QString());
        if (before == "deleted")
            w->TextBox3->clear();
        const QString text = w->documentText();
        // Set only now, after the "saved" row has used its own file name, so this function serves
        // the save that the question at close may start.
        w->dialogs.saveFile = [this, saveTo](const QString &, QWidget *) {
            return saveTo.isEmpty() ? QString() : m_folder->file(saveTo);
        };
        m_answer = shell::UnsavedAnswer(answer);
        QCOMPARE(w->close(), closed);
        QCOMPARE(m_asked, asked ? 1 : 0);
        // The window is deleted by a posted event, so without this step w would not be null yet
        // after a successful close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.isNull(), closed);
        if (!closed) {
            QVERIFY(w->isVisible());
            QCOMPARE(w->documentText(), text);
        }
        if (saveTo == "doc.txt")
            QCOMPARE(QString::fromUtf8(m_folder->read(QStringLiteral("doc.txt"))), text);
        // The settings are saved when, and only when, the window closes.
        QVERIFY(ReadSettingsRecord());
        // The field was blank at the start and is filled only by closing. Finding it blank shows
        // that a refused close has written nothing.
        QCOMPARE(gSettings.text(editorScript).isEmpty(), !closed);
        QCOMPARE(w.isNull() ? 0 : w->messages().size(), saveTo.startsWith("no/") ? 1 : 0);
    }

    // Typed text, Ctrl+Space twice (the window hides), then the last visible
    // window closes: the word processor is asked about first. Cancel keeps
    // the program (the last window stays open) and the text, now in sight;
    // Discard lets it end, with the word processor's settings saved.
    void hiddenEditorAtTheProgramsEnd_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(shell::UnsavedAnswer::Cancel);
        QTest::newRow("Discard") << int(shell::UnsavedAnswer::Discard);
    }
    void hiddenEditorAtTheProgramsEnd()
    {
        QFETCH(int, answer);
        shell::installProgramEndRule(qApp);
        // The rule belongs to the application and would go on acting in later tests, so it is
        // removed also when a check fails early.
        const auto removeRule = qScopeGuard([] { shell::removeProgramEndRule(); });
        QVERIFY(setScript(QStringLiteral("1")));
        // With the flag at 0 the first Ctrl+Space loads the traditional tables and only the second
        // hides the window. With it set, the first would already hide the window.
        gTraditionalLoaded = 0;
        auto *last = new StandInMain(English);
        // Makes the last window delete itself on a successful close, so the QPointer shows whether
        // it really went.
        last->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<StandInMain> lastWindow = last;
        shell::setMainWindowCreator([last](UiLanguage) { return last; });
        last->show();
        QPointer<Kinaeditor> w = open();
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni hao "));
        const QString text = w->documentText();
        QCOMPARE(text.size(), 2);
        key(w->TextBox2, Qt::Key_Space, Qt::ControlModifier, 65, QStringLiteral(" "));
        key(w->TextBox2, Qt::Key_Space, Qt::ControlModifier, 65, QStringLiteral(" "));
        QVERIFY(!w->isVisible());
        m_answer = shell::UnsavedAnswer(answer);
        // close() returns false when the word processor's question was answered with Cancel, since
        // the last window's close is then refused.
        const bool ended = last->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_asked, 1);
        QVERIFY(ReadSettingsRecord());
        if (answer == int(shell::UnsavedAnswer::Cancel)) {
            QVERIFY(!ended);
            QVERIFY(lastWindow && lastWindow->isVisible());
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->documentText(), text);
            // Still the value written at the start, although the tables were switched in between,
            // because the word processor was not closed and so saved nothing.
            QCOMPARE(gSettings.text(editorScript), QStringLiteral("1"));
        } else {
            QVERIFY(ended);
            QVERIFY(lastWindow.isNull());
            QVERIFY(w.isNull());
            // Closing wrote fields 6 to 10: the script the tables now follow, and the colours.
            QCOMPARE(gSettings.text(editorScript), QStringLiteral("0"));
            QVERIFY(!gSettings.text(editorForeColor).isEmpty());
            QVERIFY(!gSettings.text(editorBackColor).isEmpty());
            QVERIFY(!gSettings.text(charLineForeColor).isEmpty());
            QVERIFY(!gSettings.text(charLineBackColor).isEmpty());
        }
        shell::setMainWindowCreator(nullptr);
        // After Cancel the window is still there and has to be deleted here. After Discard the
        // pointer is null, and deleting null does nothing.
        delete lastWindow.data();
    }

    void ctrlSpaceTwice()
    {
        QVERIFY(setScript(QStringLiteral("1")));
        Kinaeditor *w = open();
        gTraditionalLoaded = 0;
        // Pinyin without a closing blank fills the candidate line and picks nothing, so the first
        // Ctrl+Space has something to clear.
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni"));
        QVERIFY(!w->Label2->text().isEmpty());
        key(w->TextBox2, Qt::Key_Space, Qt::ControlModifier, 65, QStringLiteral(" "));
        QCOMPARE(gTraditionalLoaded, qint16(1));
        QCOMPARE(gChars.size(), 14301);
        QCOMPARE(w->TextBox2->text(), QString());
        QCOMPARE(w->Label2->text(), QString());
        // The script marks follow the tables.
        QVERIFY(w->wer->isChecked());
        QVERIFY(!w->sdf->isChecked());
        QVERIFY(w->isVisible());
        key(w->TextBox2, Qt::Key_Space, Qt::ControlModifier, 65, QStringLiteral(" "));
        QVERIFY(!w->isVisible());
        // Hiding keeps the same window object, so the text and the loaded tables are still there
        // when showWindow() brings it back.
        QCOMPARE(Kinaeditor::existing(), w);
        Kinaeditor::showWindow();
        QVERIFY(w->isVisible());
        w->close();
        QVERIFY(ReadSettingsRecord());
        QCOMPARE(gSettings.text(editorScript), QStringLiteral("0"));
    }

    void fullWidthByKeyPosition_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("scan");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("appended");
        QTest::newRow("US ;") << int(Qt::Key_Semicolon) << 0 << 47 << ";" << QStringLiteral("；");
        QTest::newRow("US Shift ;") << int(Qt::Key_Colon) << int(Qt::ShiftModifier) << 47 << ":" << QStringLiteral("：");
        QTest::newRow("US 1") << int(Qt::Key_1) << 0 << 10 << "1" << QStringLiteral("１");
        QTest::newRow("US Shift /") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << 61 << "?"
                                    << QStringLiteral("？");
        QTest::newRow("Swedish Ö") << int(Qt::Key_Odiaeresis) << 0 << 47 << QStringLiteral("ö") << QStringLiteral("；");
        QTest::newRow("Swedish Shift Ö") << int(Qt::Key_Odiaeresis) << int(Qt::ShiftModifier) << 47
                                         << QStringLiteral("Ö") << QStringLiteral("：");
        QTest::newRow("Swedish Shift 7") << int(Qt::Key_Slash) << int(Qt::ShiftModifier) << 16 << "/"
                                         << QStringLiteral("＆");
        // An empty result means that the key appends nothing: it has no row in the table, even
        // though it types a visible character.
        QTest::newRow("Swedish <> key") << int(Qt::Key_Less) << 0 << 94 << "<" << QString();
        QTest::newRow("keypad 1") << int(Qt::Key_1) << int(Qt::KeypadModifier) << 87 << "1" << QString();
        QTest::newRow("keypad 0 no scan") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 0 << "0" << QString();
    }
    void fullWidthByKeyPosition()
    {
        QFETCH(int, qtKey);
        QFETCH(int, mods);
        QFETCH(int, scan);
        QFETCH(QString, text);
        QFETCH(QString, appended);
        Kinaeditor *w = open();
        w->TextBox3->setPlainText(QStringLiteral("x"));
        // With the caret at the start, a character inserted at the caret would come before the
        // "x". The check therefore proves that it goes to the end of the document.
        w->TextBox3->moveCursor(QTextCursor::Start); // the caret stands elsewhere
        key(w->TextBox2, qtKey, Qt::KeyboardModifiers(mods), quint32(scan), text);
        QCOMPARE(w->documentText(), QStringLiteral("x") + appended);
        QCOMPARE(w->TextBox2->text(), QString()); // the typed character is removed again
        // The capture window holds the document as it was after step A.
        QCOMPARE(PrintPage2::existing()->TextBox1->toPlainText(), QStringLiteral("x") + appended);
        QVERIFY(w->Timer1->isActive());
    }

    // A picked character goes into the document at once, however long the
    // paragraph it ends, with no event loop in between. The capture window's
    // copy of a long paragraph follows once for a whole run of keys (it is
    // as long to lay out), and in order; a short one follows at every key.
    void picksGoIntoTheDocumentAtOnce_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("copyWaits");
        QTest::newRow("empty document") << 0 << false;
        QTest::newRow("short paragraph") << 200 << false;
        // The first length above the limit, so the change from copying at every key to one later
        // copy is tested right at its edge.
        QTest::newRow("just long") << Kinaeditor::kLongParagraph + 1 << true;
        QTest::newRow("30,000 characters") << 30000 << true;
    }
    void picksGoIntoTheDocumentAtOnce()
    {
        QFETCH(int, length);
        QFETCH(bool, copyWaits);
        Kinaeditor *w = open();
        const QString paragraph(length, QChar(0x4E2D));
        w->TextBox3->setPlainText(paragraph);
        w->TextBox3->document()->setModified(false);
        // Shift types nothing, but the capture window must exist before its document can be
        // connected below. Its copy must also be complete by then, so that the later counts hold
        // only the changes made by the picks.
        QTest::keyClick(w->TextBox2, Qt::Key_Shift); // loads the capture window
        QTRY_COMPARE(PrintPage2::existing()->TextBox1->toPlainText(), paragraph);
        int documentChanges = 0, copyChanges = 0;
        connect(w->TextBox3->document(), &QTextDocument::contentsChange, this, [&] { ++documentChanges; });
        connect(PrintPage2::existing()->TextBox1->document(), &QTextDocument::contentsChange, this,
                [&] { ++copyChanges; });

        // A blank picks the first candidate, and the first candidate of a syllable is the table
        // entry at the start of its range.
        const QString ni = gChars.at(FindSyllable("ni").first);
        const QString hao = gChars.at(FindSyllable("hao").first);
        QString typed;
        for (int i = 0; i < 10; ++i) {
            QTest::keyClicks(w->TextBox2, QStringLiteral("ni "));
            typed += ni;
            QCOMPARE(w->TextBox3->toPlainText(), paragraph + typed);
            QTest::keyClicks(w->TextBox2, QStringLiteral("hao "));
            typed += hao;
            QCOMPARE(w->TextBox3->toPlainText(), paragraph + typed);
        }
        // Ten rounds of two picks make 20 changes, so each pick is one single edit of the document
        // and not a deletion followed by a new insertion.
        QCOMPARE(documentChanges, 20);
        QVERIFY(w->TextBox3->document()->isModified());
        if (copyWaits) {
            // No event loop has run since the first pick, so a delayed copy cannot have happened
            // yet. When the loop does run, one change must bring over all 20 characters.
            QCOMPARE(copyChanges, 0);
            QTRY_COMPARE(PrintPage2::existing()->TextBox1->toPlainText(), paragraph + typed);
            QCOMPARE(copyChanges, 1);
        } else {
            // Each key copies the document as it stands before the key: all
            // but the last character are there at once.
            QCOMPARE(PrintPage2::existing()->TextBox1->toPlainText(), paragraph + typed.chopped(1));
        }
    }

    // What was picked into a long paragraph a moment ago is there for
    // whatever turns to the document next, with no event loop in between.
    void picksWaitingReachTheDocument_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the document read") << "read";
        QTest::newRow("a key in the document") << "key";
        QTest::newRow("a click in the document") << "click";
        QTest::newRow("Select all") << "selall";
        QTest::newRow("Save file") << "save";
        QTest::newRow("the window hidden") << "hide";
    }
    void picksWaitingReachTheDocument()
    {
        QFETCH(QString, way);
        Kinaeditor *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QString paragraph(3000, QChar(0x4E2D));
        w->TextBox3->setPlainText(paragraph);
        // The caret is put at the end so that the letter typed in the "key" row belongs after the
        // picked characters.
        w->TextBox3->moveCursor(QTextCursor::End);
        const QString ni = gChars.at(FindSyllable("ni").first);
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni ni "));
        QString seen;
        if (way == QLatin1String("read")) {
            seen = w->documentText();
        } else if (way == QLatin1String("key")) {
            key(w->TextBox3, Qt::Key_A, Qt::NoModifier, 38, QStringLiteral("a"));
            // The order is the point: both picks must be in place before the typed letter goes in.
            // The expected text has one character more than in the other rows, so this branch
            // makes its own check and returns.
            QCOMPARE(w->TextBox3->toPlainText(), paragraph + ni + ni + QStringLiteral("a"));
            return;
        } else if (way == QLatin1String("click")) {
            // The text is read from the widget and not through documentText(), which has a row of
            // its own, so the click alone has to be enough.
            QTest::mouseClick(w->TextBox3->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            seen = w->TextBox3->toPlainText();
        } else if (way == QLatin1String("selall")) {
            w->selall->trigger();
            seen = QGuiApplication::clipboard()->text();
        } else if (way == QLatin1String("save")) {
            const QString path = m_folder->file(QStringLiteral("doc.txt"));
            w->dialogs.saveFile = [path](const QString &, QWidget *) { return path; };
            w->save->trigger();
            seen = QString::fromUtf8(m_folder->read(QStringLiteral("doc.txt")));
        } else if (way == QLatin1String("hide")) {
            w->hide();
            seen = w->TextBox3->toPlainText();
        }
        QCOMPARE(seen, paragraph + ni + ni);
    }

    void punctuationWithPinyinAppendsNothing()
    {
        Kinaeditor *w = open();
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni"));
        key(w->TextBox2, Qt::Key_Semicolon, Qt::NoModifier, 47, QStringLiteral(";"));
        key(w->TextBox2, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
        QCOMPARE(w->documentText(), QString());
        // The semicolon typed into the line is taken out again, and neither it nor Enter disturbs
        // the pinyin that is still waiting for a pick.
        QCOMPARE(w->TextBox2->text(), QStringLiteral("ni"));
    }

    void enterInsertsANewLine()
    {
        Kinaeditor *w = open();
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni "));
        key(w->TextBox2, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
        QTest::keyClicks(w->TextBox2, QStringLiteral("hao "));
        // Two blocks mean that Enter made a new paragraph, and the check after it finds the next
        // pick in the second one.
        QCOMPARE(w->TextBox3->document()->blockCount(), 2);
        QCOMPARE(w->documentText().section(QLatin1Char('\n'), 1), gChars.at(FindSyllable("hao").first));
    }

    void shiftDigit()
    {
        Kinaeditor *w = open();
        // On an empty line: the full-width "!" and the preview of the page on show.
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni"));
        const int ni = FindSyllable("ni").first;
        // Emptying the line leaves the last candidates on show. Shift+1 on the empty line
        // therefore does two things: it appends "！" and previews the first candidate of "ni".
        w->TextBox2->clear();
        w->TextBox2_Change();
        key(w->TextBox2, Qt::Key_Exclam, Qt::ShiftModifier, 10, QStringLiteral("!"));
        QCOMPARE(w->documentText(), QStringLiteral("！"));
        QCOMPARE(w->b1->text(), gChars.at(ni));
        QCOMPARE(w->TextBox1->text(), gChars.at(ni));
        QVERIFY(w->Option1[1]->isChecked());
        // With pinyin: only the preview; the line is looked up again and the preview stays.
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni>"));
        key(w->TextBox2, Qt::Key_NumberSign, Qt::ShiftModifier, 12, QStringLiteral("#"));
        QCOMPARE(w->documentText(), QStringLiteral("！"));
        QCOMPARE(w->TextBox2->text(), QStringLiteral("ni"));
        // The ">" moves to the second page of ten candidates, so Shift+3 previews the third one
        // there: 10 + 2 = 12 entries after the first.
        QCOMPARE(w->b1->text(), gChars.at(ni + 12));
        QCOMPARE(w->pinyin.shiftDigitPending, qint16(0));
        // The new lookup of "ni" starts at the first page again, while the preview still shows the
        // candidate from the second.
        QCOMPARE(w->pinyin.state().pageStart, ni);
    }

    // An option button previews its candidate however it is pressed: with the
    // mouse, or through the accessibility interface (the "toggle" action that
    // a screen reader offers for it). Pressing the selected button again
    // keeps it selected.
    void optionButtonPreviews_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("accessible toggle") << QAccessibleActionInterface::toggleAction();
    }
    void optionButtonPreviews()
    {
        QFETCH(QString, how);
        Kinaeditor *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni"));
        // Button 3 stands for the third candidate, which is two entries after the first.
        const QString third = gChars.at(FindSyllable("ni").first + 2);
        QRadioButton *button = w->Option1[3];
        // A failed QVERIFY in here leaves only the lambda. QtTest still marks the test as failed,
        // but the lines after press() go on running.
        auto press = [&] {
            if (how == QLatin1String("mouse")) {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
                return;
            }
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(button);
            QVERIFY(a && a->actionInterface());
            QVERIFY(a->actionInterface()->actionNames().contains(how));
            a->actionInterface()->doAction(how);
        };
        press();
        QCOMPARE(w->b1->text(), third);
        QCOMPARE(w->TextBox1->text(), third);
        QVERIFY(button->isChecked());
        // The second press goes to a button that is already checked. An action that merely flipped
        // the state would uncheck it and leave no candidate selected.
        press();
        QVERIFY(button->isChecked());
        QCOMPARE(w->b1->text(), third);
    }

    // The document's lines wrap: its horizontal scroll bar shows only when
    // there is something to scroll to.
    void horizontalBarOnlyWhenItScrolls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << QString() << 36 << false;
        QTest::newRow("a long Chinese paragraph") << QString(400, QChar(0x4E2D)) << 36 << false;
        QTest::newRow("long lines of words") << QStringLiteral("ni hao ").repeated(60) << 36 << false;
        // A word longer than the line has to be broken inside, or the horizontal bar would appear.
        QTest::newRow("a long word") << QString(200, QLatin1Char('m')) << 36 << false;
        // A single character cannot be broken, so at 700 points it is wider than the box and the
        // bar is truly needed.
        QTest::newRow("a character wider than the box") << QString(QChar(0x4E2D)) << 700 << true;
    }
    void horizontalBarOnlyWhenItScrolls()
    {
        QFETCH(QString, text);
        QFETCH(int, points);
        QFETCH(bool, shown);
        Kinaeditor *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QFont font = w->TextBox3->font();
        font.setPointSize(points);
        w->TextBox3->setFont(font);
        w->TextBox3->setPlainText(text);
        // Lets the waiting layout work finish before the scroll bar is looked at.
        QApplication::processEvents();
        QScrollBar *bar = w->TextBox3->horizontalScrollBar();
        QCOMPARE(bar->isVisible(), shown);
        QCOMPARE(bar->maximum() > 0, shown);
    }

    void backspaceOnOneCharacter()
    {
        Kinaeditor *w = open();
        QTest::keyClicks(w->TextBox2, QStringLiteral("n"));
        QVERIFY(!w->Label2->text().isEmpty());
        // With the caret at the start Backspace has nothing to delete, so the text does not
        // change. The candidate line must therefore be cleared by the key itself and not by a
        // change of the text.
        w->TextBox2->setCursorPosition(0);
        key(w->TextBox2, Qt::Key_Backspace, Qt::NoModifier, 22, QStringLiteral("\b"));
        QCOMPARE(w->Label2->text(), QString());
        QCOMPARE(w->TextBox2->text(), QStringLiteral("n"));
    }

    void documentKeyCancelsTheKeeper()
    {
        Kinaeditor *w = open();
        QVERIFY(w->Timer1->isActive());
        key(w->TextBox3, Qt::Key_A, Qt::NoModifier, 38, QStringLiteral("a"));
        // Opening the window starts the timer, and typing in the document has to stop it.
        QVERIFY(!w->Timer1->isActive());
    }

    void help()
    {
        Kinaeditor *w = open();
        // The language is changed while the window is open, so the help page must be chosen when
        // the item is triggered and not when the window is made.
        gUiLanguage = Swedish;
        w->elp->trigger();
        gUiLanguage = English;
        w->elp->trigger();
        QCOMPARE(m_helpPages, (QStringList{m_folder->file(QStringLiteral("editorsv.html")),
                                           m_folder->file(QStringLiteral("editoreng.html"))}));
    }

    // A service the program did not wire is a programming error that shows
    // in the log, never a help item that silently does nothing.
    void unwiredServiceIsLogged()
    {
        Kinaeditor *w = open();
        editors::EditorServices &s = editors::editorServices();
        // Taken away only after the window is open. init() wires it again before the next test.
        s.showHelpPage = nullptr;
        QVERIFY(s.missing().contains(QStringLiteral("showHelpPage")));
        LogCapture log;
        w->elp->trigger();
        QVERIFY(m_helpPages.isEmpty());
        const QStringList logged = log.warnings(QStringLiteral("qorlexikon.editors"));
        QVERIFY2(logged.join(u'\n').contains(QStringLiteral("showHelpPage was not wired")), qPrintable(logged.join(u'\n')));
    }

    void printsTheCapture()
    {
        Kinaeditor *w = open();
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni hao "));
        w->print->trigger();
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("temp/0.bmp"))));
        // The count has moved from 0 to 1 with the first capture, so the next print tries number
        // 1.
        QCOMPARE(gCaptureCount, qint16(1));
        QCOMPARE(m_printsStarted, 1);
        QVERIFY(QFileInfo(m_pdf).size() > 0);
        QCOMPARE(w->Picture1Image.size(), QSize(562, 400));
        // The picture shows the text: the document's light design text
        // colour is not carried onto the capture window's light background.
        const QImage picture = w->Picture1Image;
        // The bottom right corner is far from two characters at the start of the text, so it gives
        // the background colour.
        const QRgb back = picture.pixel(picture.width() - 1, picture.height() - 1);
        int ink = 0; // pixels of the two characters, more than a caret has
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += picture.pixel(x, y) != back ? 1 : 0;
        // A caret alone also leaves some pixels that differ, so a test for any ink at all could
        // pass on an empty picture. The limit of 300 is meant to be passed only by the characters.
        QVERIFY2(ink > 300, qPrintable(QString::number(ink)));
        QVERIFY(!w->Picture1->isVisible());
        // A second print takes the next number; an existing file is never
        // overwritten. (The event loop runs between two menu choices.)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Number 1 would be next, but its file exists now. The capture has to go into 2.bmp, while
        // the count grows by just one, from 1 to 2.
        m_folder->write(QStringLiteral("temp/1.bmp"), "keep");
        w->print->trigger();
        QVERIFY(QFile::exists(m_folder->file(QStringLiteral("temp/2.bmp"))));
        QCOMPARE(m_folder->read(QStringLiteral("temp/1.bmp")), QByteArray("keep"));
        QCOMPARE(gCaptureCount, qint16(2));
    }

    // A document longer than the capture window prints whole: as many
    // captures as it needs, each on a page of its own, each line whole and
    // none twice. A document that fits is one capture on one page.
    void printsTheWholeDocument_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("fits");
        QStringList twenty;
        // The lines have 1, 2, 3 and 4 boxes in turn, so neighbours always differ. A line that is
        // lost, printed twice or out of order changes the row of counts.
        for (int i = 0; i < 20; ++i)
            twenty << QString(i % 4 + 1, QChar(0x53E3));
        QTest::newRow("twenty lines") << twenty << false;
        QTest::newRow("three lines") << twenty.mid(0, 3) << true;
        QTest::newRow("one long paragraph") << QStringList{QString(90, QChar(0x53E3))} << false;
        QStringList gaps;
        // Every third line, from the second on, is empty. Such lines leave no ink, so they show
        // whether a page break near a gap loses or repeats a line with text.
        for (int i = 0; i < 16; ++i)
            gaps << (i % 3 == 1 ? QString() : QString(i % 4 + 1, QChar(0x53E3)));
        QTest::newRow("empty lines among them") << gaps << false;
        QTest::newRow("long paragraph among lines")
            << QStringList{twenty[0], twenty[1], QString(40, QChar(0x53E3)), twenty[2], twenty[3], twenty[0]} << false;
    }
    void printsTheWholeDocument()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, fits);
        Kinaeditor *w = open();
        w->TextBox3->setPlainText(lines.join(QLatin1Char('\n')));
        w->print->trigger();
        QCOMPARE(m_printsStarted, 1);

        // The folder is new for each row, so the files in temp are exactly the captures of this
        // print. The count kept by the program and the pages of the PDF must agree with it.
        const int captures = int(QDir(m_folder->file(QStringLiteral("temp"))).entryList(QDir::Files).size());
        QCOMPARE(gCaptureCount, qint16(captures));
        QCOMPARE(pdfPages(m_pdf), captures);
        if (fits)
            QCOMPARE(captures, 1);
        else
            QVERIFY2(captures > 1, qPrintable(QString::number(captures)));

        // Every box of the document is printed once, in its lines.
        QList<int> printed;
        QList<int> firstTops; // where each capture's first line stands
        // The number of lines in the first capture is the measure for the others. If it shows 7,
        // twenty lines need (20 + 7 - 1) / 7 = 3 captures in whole numbers, and a fourth would
        // mean that a page was left partly unused.
        int firstCaptureLines = 0;
        for (int i = 0; i < captures; ++i) {
            // Captures are numbered from 0 in the order of the document, so joining their lines in
            // this order gives the whole text.
            const QImage picture(CaptureWindow::captureFile(i));
            QCOMPARE(picture.size(), QSize(562, 400));
            bool cut = false;
            QList<int> tops;
            const QList<int> shown = boxesPerLine(picture, &cut, &tops);
            QVERIFY2(!cut, qPrintable(QStringLiteral("capture %1").arg(i)));
            QVERIFY2(!shown.isEmpty(), qPrintable(QStringLiteral("capture %1").arg(i)));
            printed += shown;
            firstTops << tops.first();
            if (i == 0)
                firstCaptureLines = int(shown.size());
        }
        // A capture goes on with the line after the last one before it: in a
        // document without empty lines, each capture's first line stands
        // where the first capture's does (no blank line above it).
        if (!lines.contains(QString()))
            QCOMPARE(firstTops, QList<int>(captures, firstTops.first()));
        // Lines that need no wrapping fill each capture as the first one is
        // filled: as many captures as that takes, and no more.
        if (!lines.contains(QString())
            && std::all_of(lines.begin(), lines.end(), [](const QString &l) { return l.size() <= 4; }))
            QCOMPARE(captures, int((lines.size() + firstCaptureLines - 1) / firstCaptureLines));
        int total = 0;
        for (const QString &line : lines)
            total += int(line.size());
        // Where a long paragraph wraps depends on the font and the width, so for such rows only
        // the sum is certain. Each box must appear once: 90 boxes in the paragraph, 90 on the
        // pages together.
        QCOMPARE(std::accumulate(printed.begin(), printed.end(), 0), total);
        // Lines that need no wrapping come out as they are, in their order.
        if (std::all_of(lines.begin(), lines.end(), [](const QString &l) { return l.size() <= 4; })) {
            QList<int> expected;
            for (const QString &line : lines)
                if (!line.isEmpty())
                    expected << int(line.size());
            // Empty lines are left out of the expected list because the reading of the pictures
            // cannot see them.
            QCOMPARE(printed, expected);
        }
    }

    void chosenTextColourIsPrinted()
    {
        Kinaeditor *w = open();
        // The colour dialog is answered at once with a dark red that nothing else in the picture
        // is expected to have.
        w->dialogs.colour = [](const QColor &, QWidget *) { return std::optional<QColor>(QColor(200, 0, 0)); };
        w->tfarg->trigger();
        QTest::keyClicks(w->TextBox2, QStringLiteral("ni "));
        w->print->trigger();
        bool red = false;
        const QImage picture = w->Picture1Image.convertToFormat(QImage::Format_RGB32);
        // Searches for the exact colour. Pixels at the edge of a stroke may be mixed with the
        // background, but one pixel inside a stroke is enough.
        for (int y = 0; y < picture.height() && !red; ++y)
            for (int x = 0; x < picture.width() && !red; ++x)
                red = picture.pixel(x, y) == qRgb(200, 0, 0);
        QVERIFY(red);
    }

    void busyCapturePrintsNothing()
    {
        Kinaeditor *w = open();
        // The capture window is busy with another capture.
        QStringList told;
        // The capture window is made before printing so that its message can be caught in a list.
        // A real message box would hold up the test.
        PrintPage2 *capture = PrintPage2::instance();
        capture->showMessage = [&told](QWidget *, const QString &text) { told << text; };
        capture->CaptureBusy = 4;
        w->print->trigger();
        QCOMPARE(told, QStringList{QStringLiteral("Wait for prior operation to finish")});
        // The count has moved on although no capture was written. The two checks after it show
        // that neither the printer nor the temp folder was touched.
        QCOMPARE(gCaptureCount, qint16(1));
        QCOMPARE(m_printsStarted, 0);
        QCOMPARE(QDir(m_folder->file(QStringLiteral("temp"))).entryList(QDir::Files).size(), 0);
        capture->CaptureBusy = 0;
    }

    // Without a printer the print dialog is offered, so the page can go into
    // a PDF file; Cancel prints nothing.
    void noPrinterOffersPrintingIntoAFile_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("print into a file") << true;
    }
    void noPrinterOffersPrintingIntoAFile()
    {
        QFETCH(bool, accept);
        // The dialog is offered only where no printer is installed, so on a machine with one there
        // is nothing to test.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has a printer");
        QPrinter printer;
        printer.setOutputFileName(m_pdf);
        bool offered = false;
        // Queued before the call below, which does not return while the dialog is open. The timer
        // fires inside the dialog's event loop and answers it there, and the object name shows
        // that it really was the print dialog.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            offered = dialog && dialog->objectName() == QStringLiteral("printDialog");
            if (dialog)
                accept ? dialog->accept() : dialog->reject();
        });
        QCOMPARE(editors::prepareDefaultPrinter(printer, nullptr), accept);
        QVERIFY(offered);
        if (accept) {
            QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
            // The file name set before the call must survive it, so the page goes where the caller
            // wanted.
            QCOMPARE(printer.outputFileName(), m_pdf);
        }
    }
};

// QTEST_MAIN creates the application object that the widgets, fonts and clipboard of these tests
// need, and then runs the private slots.
QTEST_MAIN(TestKinaeditor)
#include "tst_kinaeditor.moc"
