// Character display of a four-character word on the full generated
// character database: the display as the panel runs it (indexed look-up by
// code, radical pictures held in memory) beside a plain approach measured in
// the same run (one find per character through the data view's criterion,
// each radical picture read from its file), and the main window's own
// display handler with all its widget updates.
//
// Usage: bench_characterdisplay <program folder>
#include "app/mainwindow.h"
#include "characters/characterdatabase.h"
#include "characters/characterdisplay.h"
#include "characters/radicalpicturestore.h"
#include "dictionary/charcode.h"
#include "platform/dataview.h"
#include "mainwindowcontrols.h"
#include "platform/programfolder.h"
#include "benchutil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char **argv)
{
    bench::WindowRun<QApplication> run(argc, argv, platform::setProgramFolder);
    const QString &built = run.built;
    // A copy of the program folder's data: the window's opening may write files.
    bench::copyProgramData(built, run.folder.path());
    if (!QFile::exists(CharacterDatabase::file())) {
        std::fprintf(stderr, "no Qordata.db in %s\n", qPrintable(built));
        return 1;
    }

    const QString word = QStringLiteral("中華民國");
    const QString codes = charcode::CharCodeString(word);
    const int runs = 2000;
    std::printf("Character display of %s (%s), %d runs each, %d cores\n", qPrintable(word), qPrintable(codes), runs,
                QThread::idealThreadCount());

    platform::DataView view;
    if (!view.open(CharacterDatabase::file())) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(CharacterDatabase::file()), qPrintable(view.lastError()));
        return 1;
    }
    std::printf("Qordata.db: %lld records\n", static_cast<long long>(view.recordCount().value_or(-1)));
    CharacterDatabase db(&view);
    auto &store = RadicalPictureStore::instance();

    QElapsedTimer first;
    first.start();
    db.findCode(QStringLiteral("&H4E2D"));
    std::printf("%-58s %9.1f ms (once per opened view)\n", "index of codes built on the first look-up", first.nsecsElapsed() / 1e6);

    QString shown;
    const bench::Figures ours = bench::measure(runs, [&] {
        const auto r = characterdisplay::show(codes, characterdisplay::Form::Simplified, true, db);
        for (const auto &slot : r.radicalSlots)
            if (slot.radical >= 0)
                store.slotPicture(slot.radical, false);
        shown = r.characters;
    });
    bench::print("display (indexed look-up, pictures in memory)", ours);
    std::printf("  shows %s\n", qPrintable(shown));

    // The plain approach: one criterion find per character, pictures read from their files.
    const bench::Figures plain = bench::measure(runs / 10, [&] {
        QString chars;
        for (const QString &piece : charcode::pieces(codes)) {
            view.findFirst(platform::Criterion::equals(QStringLiteral("teckenkod"), piece));
            const auto own = charcode::character(piece);
            const auto simplified = charcode::character(view.text(QStringLiteral("forenklaform")));
            chars += simplified ? *simplified : own.value_or(QChar());
            const int radical = characterdisplay::radicalNumber(view.text(QStringLiteral("kinesisktradikal")));
            if (radical > 0)
                QPixmap pic(platform::programFile(RadicalPictureStore::imageIndex(radical)
                                                      ? RadicalPictureStore::simplifiedShapeFile(radical)
                                                      : RadicalPictureStore::radicalFile(radical)));
        }
        shown = chars;
    });
    bench::print("plain (criterion find per character, pictures from files)", plain);
    std::printf("  shows %s\n", qPrintable(shown));
    std::printf("  ratio plain / display: %.1f x\n", plain.median / ours.median);

    // The main window's handlers, with every widget update.
    MainWindow w(English);
    w.Form_Load();
    const MainWindowControls c(&w);
    if (!c.Data4->isBound()) {
        std::fprintf(stderr, "the main window could not open %s\n", qPrintable(CharacterDatabase::file()));
        return 1;
    }
    c.Option1[0]->setChecked(true);
    setShownEntry(&w, codes, QStringLiteral("Zhong1 hua2 min2 guo2"));
    const bench::Figures simp = bench::measure(runs, [&] { w.Command3_Click(); });
    bench::print("main window, \"Translate to simplified form\" (Command3)", simp);
    std::printf("  shows %s, radicals %s %s %s %s\n", qPrintable(c.TextBox2->toPlainText()), qPrintable(c.radnr[0]->text()),
                qPrintable(c.radnr[1]->text()), qPrintable(c.radnr[2]->text()), qPrintable(c.radnr[3]->text()));
    const bench::Figures trad = bench::measure(runs, [&] { w.Command1_Click(); });
    bench::print("main window, \"Translate to traditional form\" (Command1)", trad);
    std::printf("  shows %s\n", qPrintable(c.TextBox2->toPlainText()));
    std::printf("goal: under 1000 us for the display of a four-character word\n");
    return ours.median < 1000 && simp.median < 1000 && trad.median < 1000 ? 0 : 1;
}
