// Dictionary update of the full generated cedict.b5: the program's update
// (one transaction, the Big5 table held in memory) beside a plain approach
// measured in the same run on the first lines of the same file (a find in
// the Big5 table's data view per character and a data-view record added per
// line, each saved on its own), with the time per line of both.
//
// Usage: bench_dictupdate <program folder>
#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "dictionary/dictionaryupdate.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The plain approach on the first `lines` entries of the file; returns the
// seconds taken.
double plainUpdate(const QString &cedict, const QString &templateFile, const QString &big5File, const QString &out,
                   int lines)
{
    QFile::remove(out);
    QFile::copy(templateFile, out);
    QFile f(cedict);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    platform::DataView words, table;
    if (!words.open(out) || !table.open(big5File))
        return -1;
    big5::Table none; // every code through the data view below
    cedict::LineReader reader(none);
    QElapsedTimer t;
    t.start();
    int done = 0;
    for (QByteArrayView line : cedict::splitLines(bytes)) {
        if (done >= lines)
            break;
        std::optional<cedict::Entry> e = reader.read(line);
        if (!e)
            continue;
        // One find per Big5 character of the headword.
        QString codes;
        for (qsizetype i = 0; i + 4 <= e->tecken.size(); i += 4)
            if (table.findFirst(platform::Criterion::equals(QStringLiteral("bigfive"), e->tecken.mid(i, 4))))
                codes += table.text(QStringLiteral("unicode"));
        QVariantHash values{{QStringLiteral("tecken"), e->tecken},
                            {QStringLiteral("teckenkoder"), codes},
                            {QStringLiteral("pinyin"), e->pinyin}};
        for (int n = 0; n < e->translations.size(); ++n)
            values.insert(worddb::translationField(n + 1), e->translations[n]);
        if (!words.addNew(values))
            return -1.0;
        ++done;
    }
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    dictupdate::Options o;
    o.cedictFile = folder + QStringLiteral("/cedict.b5");
    o.templateFile = folder + QLatin1Char('/') + worddb::kTemplateFile;
    o.big5File = folder + QLatin1Char('/') + worddb::kBig5File;
    QTemporaryDir out;
    o.outputFile = out.filePath(worddb::kRebuiltFile);
    for (const QString &f : {o.cedictFile, o.templateFile, o.big5File})
        if (!QFileInfo(f).isFile()) {
            std::fprintf(stderr, "missing %s\n", qPrintable(f));
            return 1;
        }
    std::printf("cedict.b5: %.1f MB; %d cores\n", QFileInfo(o.cedictFile).size() / 1e6, QThread::idealThreadCount());

    std::vector<double> seconds;
    dictupdate::Result r;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        r = dictupdate::run(o);
        seconds.push_back(t.nsecsElapsed() / 1e9);
        if (!r.ok()) {
            std::fprintf(stderr, "update failed: %s\n", qPrintable(r.message));
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("Update: %d words (%d lines skipped, %d damaged, %d malformed)\n", r.entries, r.skippedLines,
                r.damagedLines, r.malformedLines);
    std::printf("  3 runs: median %.2f s, min %.2f s, max %.2f s   (%.1f us per word)\n", seconds[1], seconds[0],
                seconds[2], seconds[1] * 1e6 / std::max(r.entries, 1));

    const int sample = 500;
    const double plain = plainUpdate(o.cedictFile, o.templateFile, o.big5File, out.filePath("plain.db"), sample);
    if (plain < 0) {
        std::fprintf(stderr, "plain approach failed\n");
        return 1;
    }
    const double plainPerWord = plain * 1e6 / sample;
    std::printf("Plain approach (a Big5 find per character, a record saved per line) on the first %d words: %.2f s\n",
                sample, plain);
    std::printf("  %.1f us per word, about %.0f s for the whole file\n", plainPerWord, plainPerWord * r.entries / 1e6);
    std::printf("  ratio (plain / update, per word): %.0fx\n", plainPerWord / (seconds[1] * 1e6 / r.entries));
    std::printf("Under 5 seconds: %s\n", seconds[1] < 5.0 ? "yes" : "NO");
    return seconds[1] < 5.0 ? 0 : 1;
}
