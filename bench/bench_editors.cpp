// The word processor. The pinyin line's model alone: one keystroke (look-up,
// paging and the candidate line's text) with the traditional tables loaded,
// and the switch between the scripts. Then the window (offscreen): a key
// event sent to the pinyin line until the candidate line is painted, with a
// 30,000-character paragraph in the document and, as the alternative, the
// same keys typed into a plain QPlainTextEdit holding the same paragraph
// (and, for reference, the program's keys with an empty document). Last, a
// pick (the blank after a syllable) until the document has painted the
// picked character at the end of that paragraph, beside the same character
// typed into the plain QPlainTextEdit until it has painted it.
// Argument: the program folder (its fonts are the ones a run of the program
// draws with).
#include "benchutil.h"
#include "editors/kinaeditor.h"
#include "editors/pinyinline.h"
#include "pinyinindex/pinyinindex.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>

#include <functional>
#include <numeric>

namespace {

void type(editors::PinyinLine &line, QChar c)
{
    QString t = line.text();
    const int caret = line.caret();
    t.insert(caret, c);
    line.edited(t, caret + 1);
}

void modelFigures()
{
    std::printf("Word processor pinyin line (the model)\n");
    LoadTraditionalTables();
    editors::PinyinLine line;
    QString document;
    line.appendToDocument = [&document](const QString &s) { document += s; };

    // Every letter of a few syllables, then the blank that picks: one
    // keystroke measured at a time.
    const QString keys = QStringLiteral("zhuang shi a ni lue xiong ");
    qsizetype at = 0;
    bench::print(QStringLiteral("keystroke, traditional (letters and picks)"), bench::measure(20000, [&] {
        type(line, keys.at(at));
        at = (at + 1) % keys.size();
    }));

    // Page turns through the longest range ("z"), back to its start at the end.
    line.write(QString());
    type(line, QLatin1Char('z'));
    bench::print(QStringLiteral("keystroke, traditional (\">\" paging through \"z\")"), bench::measure(20000, [&] {
        const auto &s = line.state();
        type(line, s.pageEnd == s.found.last ? QLatin1Char('z') : QLatin1Char('>'));
        if (line.text().size() > 1)
            line.write(QStringLiteral("z"));
    }));

    // The first letter: the widest look-up over the whole index.
    bench::print(QStringLiteral("keystroke, traditional (first letter \"z\")"), bench::measure(20000, [&] {
        line.write(QString());
        type(line, QLatin1Char('z'));
    }));

    // Switching script: the loader, then the candidate line written again.
    line.write(QString());
    type(line, QLatin1Char('a'));
    bool traditional = true;
    bench::print(QStringLiteral("switch script (loader plus candidate line)"), bench::measure(200, [&] {
        traditional = !traditional;
        traditional ? LoadTraditionalTables() : LoadSimplifiedTables();
        const auto &s = line.state();
        volatile qsizetype n = editors::PinyinLine::candidateLineText(s.found, s.pageStart, s.pageEnd).size();
        (void)n;
    }));
    bench::print(QStringLiteral("LoadTraditionalTables alone"), bench::measure(200, [] { LoadTraditionalTables(); }));
    bench::print(QStringLiteral("LoadSimplifiedTables alone"), bench::measure(200, [] { LoadSimplifiedTables(); }));
    std::printf("Goals: keystroke median under 1 ms (1000 us); script switch under 5 ms (5000 us).\n");
}

// A paragraph of common characters, as a long text typed without Enter.
QString longParagraph(int length)
{
    const QString sample = QStringLiteral("我们今天在学校里学习中文，老师说每个人都要多写多读。");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += sample;
    text.truncate(length);
    return text;
}

struct KeyFigures
{
    double mean = 0, median = 0, p90 = 0; // key event to candidate line painted, microseconds
    double burstMs = 0;                   // every key and all the event loop's work between them
};

// Types the keys into `target`, one key event at a time, each timed until
// `painted` has painted what the key changed. Between two keys the event loop
// runs (untimed here, counted in the burst), as it does between two keys of a
// user: paints, timers, whatever the window left for later. `reset` puts the
// document back now and then, so that the empty one stays nearly empty and
// the long one near its length (not timed); `finish` takes what the last keys
// left for later.
KeyFigures timeKeys(QWidget *target, const std::function<void()> &reset, const std::function<void()> &painted,
                    const std::function<void()> &finish, int count)
{
    const QString keys = QStringLiteral("zhuang shi a ni lue xiong ");
    reset();
    std::vector<double> us;
    us.reserve(count);
    QElapsedTimer burst, key;
    qint64 burstNs = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % (keys.size() * 10) == 0) {
            burstNs += burst.nsecsElapsed();
            reset();
        }
        if (i % (keys.size() * 10) == 0)
            burst.start();
        const QChar c = keys.at(i % keys.size());
        const int qtKey = c == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c.unicode() - u'a');
        key.start();
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &up);
        painted();
        us.push_back(key.nsecsElapsed() / 1000.0);
        QApplication::processEvents();
    }
    finish();
    QApplication::processEvents();
    burstNs += burst.nsecsElapsed();

    KeyFigures f;
    f.mean = std::accumulate(us.begin(), us.end(), 0.0) / double(us.size());
    std::sort(us.begin(), us.end());
    f.median = us[us.size() / 2];
    f.p90 = us[us.size() * 9 / 10];
    f.burstMs = burstNs / 1e6;
    return f;
}

// The keys typed into the word processor's pinyin line, each timed until the
// candidate line has been painted.
KeyFigures typeKeys(Kinaeditor *w, const QString &document, int count)
{
    return timeKeys(
        w->TextBox2,
        [&] {
            w->TextBox2->clear();
            w->TextBox2_Change();
            w->TextBox3->setPlainText(document);
            w->TextBox3->moveCursor(QTextCursor::End);
            QApplication::processEvents();
        },
        [&] { w->Label2->repaint(); }, [&] { w->documentText(); }, count);
}

// The same keys typed into a plain QPlainTextEdit of the window's size
// holding the same paragraph, each timed until the editor has painted.
KeyFigures typePlain(const QString &document, QSize size, int count)
{
    QPlainTextEdit edit;
    edit.resize(size);
    edit.show();
    return timeKeys(
        &edit,
        [&] {
            edit.setPlainText(document);
            edit.moveCursor(QTextCursor::End);
            QApplication::processEvents();
        },
        [&] { edit.viewport()->repaint(); }, [] {}, count);
}

// Watches an editor's viewport: how many characters its document held when
// it was last painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QPlainTextEdit *edit) : m_edit(edit) { edit->viewport()->installEventFilter(this); }
    ~PaintWatch() override { m_edit->viewport()->removeEventFilter(this); }
    int painted = -1;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = m_edit->document()->characterCount();
        return false;
    }

private:
    QPlainTextEdit *m_edit;
};

void sendKey(QWidget *target, int qtKey, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Runs the event loop for `ms` milliseconds, as it runs while a user is
// between two keys.
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::usleep(500);
    }
}

// Characters that go into a document holding `document` at its end, each by
// `enter` (after `prepare`, untimed) and timed from the key event until the
// editor's viewport has painted the document with the character in it: the
// event loop runs as it would (paints, timers). Between two characters the
// event loop runs as during a user's pause.
bench::Figures timeCharacters(QPlainTextEdit *edit, const QString &document, int count,
                              const std::function<void()> &prepare, const std::function<void()> &enter)
{
    PaintWatch watch(edit);
    auto reset = [&] {
        edit->setPlainText(document);
        edit->moveCursor(QTextCursor::End);
        pause(50);
    };
    std::vector<double> us;
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        if (i % 20 == 0)
            reset();
        prepare();
        const int wanted = edit->document()->characterCount() + 1;
        watch.painted = -1;
        t.start();
        enter();
        while (watch.painted < wanted && t.elapsed() < 5000)
            QApplication::processEvents();
        us.push_back(t.nsecsElapsed() / 1000.0);
        pause(100);
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 9 / 10], us.front()};
}

void pickFigures(Kinaeditor *w, const QString &document)
{
    constexpr int kPicks = 60;
    const bench::Figures program = timeCharacters(
        w->TextBox3, document, kPicks,
        [w] {
            for (QChar c : QStringLiteral("ni")) {
                sendKey(w->TextBox2, int(Qt::Key_A) + (c.unicode() - u'a'), QString(c));
                QApplication::processEvents();
            }
        },
        [w] { sendKey(w->TextBox2, Qt::Key_Space, QStringLiteral(" ")); });
    QPlainTextEdit plain;
    plain.setFont(w->TextBox3->font());
    plain.resize(w->TextBox3->size());
    plain.show();
    const bench::Figures alternative = timeCharacters(
        &plain, document, kPicks, [] {}, [&plain] { sendKey(&plain, Qt::Key_unknown, QStringLiteral("你")); });
    bench::summary("pick-long-paragraph", program.median / 1000, alternative.median / 1000, "ms");
    std::printf("  (median of %d: program, the blank after \"ni\" on the pinyin line until the document has\n"
                "   painted the picked character at the end of a %d-character paragraph; alternative, the same\n"
                "   character typed into a plain QPlainTextEdit of the document's size and font holding the same\n"
                "   paragraph, until painted)\n",
                kPicks, int(document.size()));
    std::printf("  p90: program %.1f ms, alternative %.1f ms\n", program.p90 / 1000, alternative.p90 / 1000);
}

void windowFigures()
{
    std::printf("Word processor window (offscreen)\n");
    Kinaeditor *w = Kinaeditor::instance(); // blank settings: traditional tables
    w->show();
    QApplication::processEvents();

    constexpr int kKeys = 2600;
    constexpr int kParagraph = 30000;
    const KeyFigures empty = typeKeys(w, QString(), kKeys);
    const KeyFigures program = typeKeys(w, longParagraph(kParagraph), kKeys);
    const KeyFigures alternative = typePlain(longParagraph(kParagraph), w->size(), kKeys);
    std::printf("keystroke-long-paragraph: program %.0f us, alternative %.0f us, ratio %.2f\n", program.mean,
                alternative.mean, program.mean / alternative.mean);
    std::printf("  (key event to painted, mean of %d keys \"zhuang shi a ni lue xiong \"; program: the pinyin line's\n"
                "   candidate line with a %d-character paragraph in the document; alternative: the keys typed into\n"
                "   a plain QPlainTextEdit of the window's size holding the same paragraph)\n",
                kKeys, kParagraph);
    std::printf("  the program with an empty document: mean %.0f us, median %.0f us\n", empty.mean, empty.median);
    std::printf("  median: program %.0f us, alternative %.0f us; p90: program %.0f us, alternative %.0f us\n",
                program.median, alternative.median, program.p90, alternative.p90);
    std::printf("  the %d keys with the event loop between them: program %.0f ms, alternative %.0f ms\n", kKeys,
                program.burstMs, alternative.burstMs);
    std::printf("Goal: key event to candidate line painted under 1 ms (1000 us) with the long paragraph.\n");
    pickFigures(w, longParagraph(kParagraph));
    w->TextBox3->document()->setModified(false);
    w->close();
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowRun<QApplication> run(argc, argv, platform::setProgramFolder);
    const QString &built = run.built;
    for (const char *font : {"MSSONG.ttf", "pyserif.ttf"})
        QFontDatabase::addApplicationFont(built + QLatin1Char('/') + QLatin1String(font));

    modelFigures();
    std::printf("\n");
    windowFigures();
    return 0;
}
