// The clipboard look-up on the full generated data:
//  - the CEDICT search of a common English word and of a two-character
//    Chinese word on cedict.b5 (held in memory), beside the search's own loop
//    measured in the same run (open the file, read each line as Big5 text
//    and test it);
//  - the rich-text escape scan on 1 MB holding 100,000 escapes, and on
//    100 kB beside the copying scan (each match copies the rest of the text);
//  - the CEDICT search of copies in simplified characters that are searched
//    in several forms (as they stand, OpenCC's conversion and the other
//    forms the character database gives), as the window searches them;
//  - the IME look-up of a two-character word with about 50 later entries;
//  - the characters of a 2,000-character page of the page translator (the
//    scan, the cells and the traditional forms, without the window);
//  - the CEDICT search of a 10 MB copy (as UTF-8) of characters beyond
//    U+FFFF (CJK Extension B, which Big5 cannot hold) beside a 10 MB copy of
//    ordinary characters: the goal is at most twice the time.
// Both CEDICT ways must give the same text; the benchmark checks that they do.
//
// Usage: bench_lookup <program folder>
#include "benchutil.h"
#include "lookup/cedictsearch.h"
#include "lookup/imelookup.h"
#include "lookup/lookupdatabases.h"
#include "lookup/pagetranslator.h"
#include "lookup/rtfunicode.h"
#include "lookup/traditionalforms.h"
#include "platform/ansitext.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

// The plain way, the search's own loop: every search opens the file and
// reads it line by line (CR LF line ends, as the generated file has them),
// each line read as text, decoded from Big5 as a text file's lines are, and
// tests each line. `decoded` counts the characters read.
QString plainSearch(const QString &path, const QString &query, qsizetype *decoded = nullptr)
{
    const QByteArray q = lookup::CedictSearch::queryBytes(query);
    QFile f(path);
    std::vector<QByteArray> front, back;
    qsizetype total = 0, characters = 0;
    QStringDecoder lineDecoder(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            QByteArray line = f.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            const QString text = lineDecoder.decode(line);
            characters += text.size();
            const qsizetype at = line.indexOf(q);
            if (total >= lookup::CedictSearch::kTakeLimit || at < 0 || (q.isEmpty() && line.isEmpty()))
                continue;
            if (line.startsWith(q + ' ')) {
                front.push_back(line);
            } else {
                bool flag = true;
                for (qsizetype i = 0; i < at; ++i)
                    flag = !(flag && uchar(line[i]) > 160);
                if (!flag)
                    continue;
                back.push_back(line);
            }
            total += line.size() + 2;
        }
    }
    QByteArray taken;
    for (auto it = front.rbegin(); it != front.rend(); ++it)
        taken += *it + "\r\n";
    for (const QByteArray &l : back)
        taken += l + "\r\n";
    const QByteArray shown = lookup::CedictSearch::finalText(taken);
    QStringDecoder dec(platform::big5CodecName());
    if (decoded)
        *decoded = characters;
    return dec.decode(shown);
}

// The copying scan: each pass tests from position 6 of the remaining text,
// and each match copies the rest of the text.
int copyingScan(QByteArray s)
{
    int found = 0;
    while (s.size() >= 2) {
        const qsizetype L = s.size();
        qsizetype match = 0;
        for (qsizetype i = 7; i <= L && !match; ++i) {
            if (s[i - 1] != '?')
                continue;
            bool ok = false;
            s.mid(i - 7, 5).trimmed().toInt(&ok);
            if (ok)
                match = i;
        }
        if (!match)
            break;
        ++found;
        s = s.mid(match - 2);
    }
    return found;
}

QByteArray escapes(int count, int bytes)
{
    QByteArray out;
    out.reserve(bytes);
    for (int i = 0; i < count; ++i)
        out += "\\u" + QByteArray::number(20000 + i % 10000) + " ? ";
    while (out.size() < bytes)
        out += ' ';
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString built = bench::programFolderArgument(argc, argv);
    platform::setProgramFolder(built);
    std::printf("machine: %d cores\n", QThread::idealThreadCount());
    int status = 0;

    // ---- CEDICT search ----------------------------------------------------------
    const QString cedict = built + QStringLiteral("/cedict.b5");
    std::printf("CEDICT search on %s (%lld bytes)\n", qPrintable(cedict), QFile(cedict).size());
    for (const QString &q : {QStringLiteral("water"), QStringLiteral("中文")}) {
        lookup::CedictSearch search(cedict);
        const lookup::CedictResult r = search.search(q);
        qsizetype decoded = 0;
        const QString plain = plainSearch(cedict, q, &decoded);
        if (plain != r.boxText) {
            std::printf("  MISMATCH for %s\n", qPrintable(q));
            status = 1;
        }
        const auto mine = bench::measure(51, [&] { search.search(q); });
        const auto theirs = bench::measure(11, [&] { plainSearch(cedict, q); }, 1);
        bench::print(QStringLiteral("in memory: \"%1\" (%2 entries)").arg(q).arg(r.entryCount), mine);
        bench::print(QStringLiteral("line by line, decoded: \"%1\" (%2 characters)").arg(q).arg(decoded), theirs);
        std::printf("  ratio %.1fx; goal: median under 20 ms and at least 5x: %s\n", theirs.median / mine.median,
                    mine.median < 20000 && theirs.median / mine.median >= 5 ? "met" : "NOT MET");
    }

    // ---- CEDICT search of a copy in its several forms -----------------------------
    {
        auto forms = std::make_shared<lookup::TraditionalForms>(lookup::TraditionalForms::systemConfig(), [built] {
            return lookup::LookupDatabases::readTraditionalForms(built + QStringLiteral("/Qordata.db"));
        });
        if (!forms->available()) {
            std::printf("  OpenCC is not available: %s\n", qPrintable(forms->error()));
        } else {
            lookup::CedictSearch search(cedict);
            search.setTraditionalForms(forms);
            for (const QString &q : {QStringLiteral("后"), QStringLiteral("台"), QStringLiteral("舞台"),
                                     QStringLiteral("电视台"), QStringLiteral("干净"), QStringLiteral("台北")}) {
                const lookup::CedictResult r = search.search(q);
                const auto f = bench::measure(51, [&] { search.search(q); });
                bench::print(QStringLiteral("in memory, with its forms: \"%1\" (%2 entries)").arg(q).arg(r.entryCount), f);
                std::printf("  goal: median under 20 ms: %s\n", f.median < 20000 ? "met" : "NOT MET");
            }
        }
    }

    // ---- rich-text escapes ------------------------------------------------------
    {
        const QByteArray big = escapes(100000, 1000000);
        int n = 0;
        const auto f = bench::measure(21, [&] {
            lookup::CodeLists lists;
            n = 0;
            lookup::scanRtfUnicode(big, [&](int) { return ++n, true; });
        });
        bench::print(QStringLiteral("escape scan, 1 MB, %1 escapes").arg(n), f);
        std::printf("  goal: under 50 ms: %s\n", f.median < 50000 ? "met" : "NOT MET");
        const QByteArray small = escapes(10000, 100000);
        int m = 0, c = 0;
        const auto f1 = bench::measure(21, [&] {
            m = 0;
            lookup::scanRtfUnicode(small, [&](int) { return ++m, true; });
        });
        const auto f2 = bench::measure(3, [&] { c = copyingScan(small); }, 1);
        bench::print(QStringLiteral("escape scan, 100 kB, %1 escapes").arg(m), f1);
        bench::print(QStringLiteral("copying scan, 100 kB, %1 escapes").arg(c), f2);
        std::printf("  ratio %.0fx\n", f2.median / f1.median);
        if (m != c)
            status = 1;
    }

    // ---- IME look-up ------------------------------------------------------------
    {
        lookup::LookupDatabases db;
        lookup::ImeLookup ime(db);
        lookup::CodeLists lists;
        const QByteArray rtf = bench::rtfOf(QStringLiteral("生物"));
        QElapsedTimer first;
        first.start();
        const auto r = ime.lookUp(rtf, false, lists);
        std::printf("  first IME look-up (opens the files, copies the word codes into memory): %.1f ms\n",
                    first.nsecsElapsed() / 1e6);
        if (!r.ok) {
            std::printf("  IME look-up failed: %s\n", qPrintable(r.error));
            status = 1;
        }
        const auto f = bench::measure(51, [&] { ime.lookUp(rtf, false, lists); });
        bench::print(QStringLiteral("IME look-up of 生物, %1 later entries").arg(r.continuations), f);
        std::printf("  goal: under 10 ms: %s\n", f.median < 10000 ? "met" : "NOT MET");
        // Copies in simplified characters, looked up in their several forms.
        lookup::TraditionalForms forms(lookup::TraditionalForms::systemConfig(), [built] {
            return lookup::LookupDatabases::readTraditionalForms(built + QStringLiteral("/Qordata.db"));
        });
        if (forms.available()) {
            lookup::ImeLookup withForms(db, &forms);
            for (const QString &q : {QStringLiteral("后"), QStringLiteral("舞台"), QStringLiteral("电视台")}) {
                const QByteArray copy = bench::rtfOf(q);
                const auto rf = withForms.lookUp(copy, false, lists);
                const auto ff = bench::measure(21, [&] { withForms.lookUp(copy, false, lists); });
                bench::print(QStringLiteral("IME look-up of %1 with its forms, %2 later entries").arg(q).arg(rf.continuations),
                             ff);
            }
        }
    }

    // ---- page translator's characters -------------------------------------------
    {
        const QString text = bench::chinesePage(2000);
        const QByteArray rtf = bench::rtfOf(text);
        lookup::LookupDatabases db;
        lookup::PageTranslator page(db);
        int cells = 0;
        const auto f = bench::measure(11, [&] {
            cells = 0;
            page.makePage(rtf, [] { return 11580.0; }, [&](int, QPoint) { ++cells; });
        });
        bench::print(QStringLiteral("page of %1 characters, without the window").arg(cells), f);
    }

    // ---- a 10 MB copy beyond U+FFFF -----------------------------------------------
    {
        // 10 MB as UTF-8: Extension B characters take four bytes, ordinary
        // Chinese characters three.
        QString beyond, ordinary;
        const QString bmp = QStringLiteral("中文的水火車站學習電腦我們");
        for (qsizetype i = 0; beyond.size() < 2 * (10 * 1000 * 1000 / 4); ++i) {
            const char32_t ch = 0x20000 + char32_t(i % 0xA6D0);
            beyond += QString::fromUcs4(&ch, 1);
        }
        while (ordinary.size() < 10 * 1000 * 1000 / 3)
            ordinary += bmp;
        lookup::CedictSearch search(cedict);
        const auto fo = bench::measure(5, [&] { search.search(ordinary); }, 1);
        const auto fb = bench::measure(5, [&] { search.search(beyond); }, 1);
        bench::print(QStringLiteral("search of a 10 MB copy, %1 ordinary characters").arg(ordinary.size()), fo);
        bench::print(QStringLiteral("search of a 10 MB copy, %1 characters beyond U+FFFF").arg(beyond.size() / 2), fb);
        std::printf("  ratio %.2fx; goal: at most 2x: %s\n", fb.median / fo.median,
                    fb.median <= 2 * fo.median ? "met" : "NOT MET");
    }
    return status;
}
