// The CEDICT line reader of the dictionary update, over the lines of a file.
#include "big5fixture.h"
#include "fuzzutil.h"

#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "platform/lines.h"
#include "dictionary/charcode.h"
#include "dictionary/worddatabase.h"
#include "platform/ansitext.h"

namespace {

// The Big5 table as the build makes it, less one code in 50.
const big5::Table &table()
{
    static const big5::Table t = [] {
        big5::Table made;
        for (const auto &[code, ch] : fuzz::big5Codes())
            made.insert(code, ch);
        FUZZ_CHECK(made.size() > 13000);
        return made;
    }();
    return t;
}

bool same(const cedict::Entry &a, const cedict::Entry &b)
{
    return a.tecken == b.tecken && a.teckenkoder == b.teckenkoder && a.pinyin == b.pinyin
           && a.translations == b.translations && a.damaged == b.damaged && a.malformed == b.malformed;
}

bool isUpperHex(const QString &s)
{
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytes(data, size);
    const QList<QByteArrayView> lines = platform::splitLines(file);
    // One reader for the whole file, as the update reads it.
    cedict::LineReader shared(table());
    for (const QByteArrayView line : lines) {
        const std::optional<cedict::Entry> e = shared.read(line);
        // A line reads the same whatever was read before it.
        cedict::LineReader fresh(table());
        const std::optional<cedict::Entry> alone = fresh.read(line);
        FUZZ_CHECK(e.has_value() == alone.has_value());
        // The reader's shortcuts change nothing: decoding every line whole
        // gives the same entry.
        cedict::LineReader whole(table(), false);
        const std::optional<cedict::Entry> slow = whole.read(line);
        FUZZ_CHECK(e.has_value() == slow.has_value());
        if (!e)
            continue;
        FUZZ_CHECK(same(*e, *alone));
        FUZZ_CHECK(same(*e, *slow));

        // Every field within its bounds.
        FUZZ_CHECK(e->teckenkoder.size() % charcode::kLength == 0);
        for (const QString &piece : charcode::pieces(e->teckenkoder))
            FUZZ_CHECK(charcode::character(piece).has_value());
        FUZZ_CHECK(e->tecken.size() % 2 == 0 && e->tecken.size() <= 2 * line.size() && isUpperHex(e->tecken));
        FUZZ_CHECK(e->pinyin == e->pinyin.trimmed());
        FUZZ_CHECK(e->translations.size() <= worddb::kTranslations);
        for (const QString &t : e->translations)
            FUZZ_CHECK(!t.isEmpty() && t == t.trimmed() && !t.contains(u'/'));
        FUZZ_CHECK(e->malformed || !e->translations.isEmpty());
        // Plain ASCII is never damaged.
        bool ascii = true;
        for (char c : line)
            ascii = ascii && uchar(c) < 0x80;
        FUZZ_CHECK(!ascii || !e->damaged);
    }
    return 0;
}
