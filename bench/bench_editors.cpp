// The word processor's pinyin line: one keystroke (look-up, paging and the
// candidate line's text) with the traditional tables loaded, and the switch
// between the scripts (loader plus the candidate line written again).
#include "benchutil.h"
#include "editors/pinyinline.h"
#include "pinyinindex/pinyinindex.h"

#include <QCoreApplication>

namespace {

void type(editors::PinyinLine &line, QChar c)
{
    QString t = line.text();
    const int caret = line.caret();
    t.insert(caret, c);
    line.edited(t, caret + 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Word processor pinyin line\n");

    LoadTraditionalTables();
    editors::PinyinLine line;
    QString document;
    line.appendToDocument = [&document](const QString &s) { document += s; };

    // Every letter of a few syllables, then the blank that picks: one
    // keystroke measured at a time.
    const QStringList words{QStringLiteral("zhuang"), QStringLiteral("shi"), QStringLiteral("a"),
                            QStringLiteral("ni"), QStringLiteral("lue"), QStringLiteral("xiong")};
    QString keys;
    for (const QString &w : words)
        keys += w + QLatin1Char(' ');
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
    return 0;
}
