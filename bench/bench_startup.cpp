// The first search after start: a main window is opened on the full
// generated data (as the start window opens it: created, loaded, shown) and
// a search is entered in the English box at once. Figures, each from the
// moment the window is created: the window shown, the word index ready, and
// the time the first search takes (a word found early, and a word found
// nowhere, which needs the whole table). Each run opens a fresh window.
//
// Usage: bench_startup <program folder>
#include "app/mainwindow.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"
#include "mainwindowcontrols.h"
#include "platform/programfolder.h"
#include "benchutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

class ReadyProbe : public QObject
{
    Q_OBJECT
public:
    explicit ReadyProbe(std::function<void()> f) : m_f(std::move(f)) {}
public slots:
    void ready() { m_f(); }

private:
    std::function<void()> m_f;
};

struct Run
{
    double shown, indexReady, search; // ms
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Opens a window, enters `word` as soon as it is shown, and waits for the index.
Run openAndSearch(UiLanguage language, const QString &word, QString *line)
{
    Run r{};
    QElapsedTimer t;
    t.start();
    auto *w = new MainWindow(language);
    // Connected by name: the same source measures a build whose view has no
    // such signal (the time the index is waited for then stands in).
    ReadyProbe probe([&r, &t] { r.indexReady = t.nsecsElapsed() / 1e6; });
    QObject::connect(w->findChild<platform::DataView *>(QStringLiteral("Data2")), SIGNAL(textIndexReady()), &probe,
                     SLOT(ready()));
    w->Form_Load();
    w->show();
    QApplication::processEvents();
    r.shown = t.nsecsElapsed() / 1e6;
    const MainWindowControls c(w);
    c.Text6->setText(word);
    QElapsedTimer s;
    s.start();
    int key = 13;
    w->Text6_KeyPress(key);
    r.search = s.nsecsElapsed() / 1e6;
    if (line)
        *line = c.Text11->toPlainText();
    c.Data2->waitForTextIndex();
    if (r.indexReady == 0)
        r.indexReady = t.nsecsElapsed() / 1e6;
    w->close();
    delete w;
    QApplication::processEvents();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    if (built.isEmpty())
        return 2;
    QTemporaryDir dir;
    bench::copyProgramData(built, dir.path());
    platform::setProgramFolder(dir.path());
    if (!QFile::exists(platform::programFile(worddb::kLiveFile))) {
        std::fprintf(stderr, "no word database in %s\n", argv[1]);
        return 1;
    }
    std::printf("First search after the main window opens, %d cores\n", QThread::idealThreadCount());

    const int runs = 15;
    bool allFast = true;
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Swedish}) {
        for (const QString &word : {QStringLiteral("water"), QStringLiteral("qzxjvwk")}) {
            std::vector<double> shown, ready, search;
            QString line;
            openAndSearch(language, word, nullptr); // warm-up: file cache, fonts
            for (int i = 0; i < runs; ++i) {
                const Run r = openAndSearch(language, word, &line);
                shown.push_back(r.shown);
                ready.push_back(r.indexReady);
                search.push_back(r.search);
            }
            std::printf("\n%s window, Enter \"%s\" at once (%s), %d runs, medians:\n",
                        language == UiLanguage::English ? "English" : "Swedish", qPrintable(word), qPrintable(line.left(40)), runs);
            std::printf("  %-40s %8.1f ms\n", "window shown", median(shown));
            std::printf("  %-40s %8.1f ms\n", "word index ready", median(ready));
            std::printf("  %-40s %8.1f ms   (p90 %.1f ms)\n", "the first search", median(search),
                        [&] { auto v = search; std::sort(v.begin(), v.end()); return v[v.size() * 9 / 10]; }());
            allFast = allFast && median(search) < 50.0;
        }
    }
    std::printf("\nFirst search under 50 ms (median) in every case: %s\n", allFast ? "yes" : "NO");
    return allFast ? 0 : 1;
}

#include "bench_startup.moc"
