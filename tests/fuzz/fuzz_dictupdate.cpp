// The dictionary update on a small template: the input is the CEDICT file.
#include "big5fixture.h"
#include "fuzzutil.h"

#include "dictionary/big5.h"
#include "dictionary/cedictline.h"
#include "platform/lines.h"
#include "dictionary/dictfixtures.h"
#include "dictionary/dictionaryupdate.h"
#include "dictionary/worddatabase.h"
#include "platform/ansitext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Folder
{
    QTemporaryDir dir;
    dictupdate::Options options;
    big5::Table table;
};

Folder &folder()
{
    static Folder *f = [] {
        fuzz::ensureApplication();
        auto *made = new Folder;
        FUZZ_CHECK(made->dir.isValid());
        made->options.cedictFile = made->dir.filePath(QStringLiteral("cedict.b5"));
        made->options.templateFile = made->dir.filePath(QStringLiteral("empty/template.db"));
        made->options.big5File = made->dir.filePath(QStringLiteral("BIG5.db"));
        made->options.outputFile = made->dir.filePath(QStringLiteral("words.db"));
        FUZZ_CHECK(QDir().mkpath(made->dir.filePath(QStringLiteral("empty"))));
        FUZZ_CHECK(worddb::createEmpty(made->options.templateFile));
        // The Big5 table as the build makes it, less one code in 50.
        QList<QPair<QString, QChar>> rows;
        for (const auto &[code, ch] : fuzz::big5Codes())
            rows.append({big5::bigfiveText(code), ch});
        FUZZ_CHECK(fixtures::makeBig5Table(made->options.big5File, rows));
        FUZZ_CHECK(made->table.load(made->options.big5File) && made->table.size() > 13000);
        return made;
    }();
    return *f;
}

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    Folder &f = folder();
    const QByteArray file = fuzz::bytes(data, size);
    const QByteArray previous("the word database before the update");
    FUZZ_CHECK(writeFile(f.options.cedictFile, file));
    FUZZ_CHECK(writeFile(f.options.outputFile, previous));
    // The word index an earlier input's database kept beside it goes too,
    // and the mark that it was written whole.
    QFile::remove(f.dir.filePath(QStringLiteral("words.index")));
    QFile::remove(f.dir.filePath(QStringLiteral("words.complete")));

    // What the lines hold, read one by one.
    QList<fixtures::Record> expected{fixtures::record({}, {}, {}, {})};
    int skipped = 0, damaged = 0, malformed = 0, unreadable = 0;
    cedict::LineReader reader(f.table);
    for (const QByteArrayView line : platform::splitLines(file)) {
        const std::optional<cedict::Entry> e = reader.read(line);
        if (!e) {
            ++skipped;
            continue;
        }
        damaged += e->damaged;
        malformed += e->malformed;
        unreadable += e->damaged || e->malformed;
        expected << fixtures::record(e->tecken, e->teckenkoder, e->pinyin, e->translations);
    }
    const int entries = int(expected.size()) - 1;

    const dictupdate::Result r = dictupdate::run(f.options);
    using Status = dictupdate::Result::Status;
    FUZZ_CHECK(r.status == Status::Ready || r.status == Status::NotDictionary);
    if (r.ok()) {
        // Every entry written, in file order, and counted.
        FUZZ_CHECK(r.entries == entries && r.skippedLines == skipped);
        FUZZ_CHECK(r.damagedLines == damaged && r.malformedLines == malformed);
        FUZZ_CHECK(entries > 0 && unreadable * 2 <= entries);
        FUZZ_CHECK(fixtures::readWordDatabase(f.options.outputFile) == expected);
    } else {
        // Refused: the output is as it was, and the user is told why.
        FUZZ_CHECK(entries == 0 || unreadable * 2 > entries);
        FUZZ_CHECK(readFile(f.options.outputFile) == previous);
        FUZZ_CHECK(!r.message.isEmpty());
    }
    // No temporary file is left behind; a new database has its word index
    // kept beside it, and the mark that it was written whole.
    QStringList files{QStringLiteral("BIG5.db"), QStringLiteral("cedict.b5"), QStringLiteral("words.db")};
    if (r.ok())
        files = QStringList{QStringLiteral("BIG5.db"), QStringLiteral("cedict.b5"), QStringLiteral("words.complete"),
                            QStringLiteral("words.db"), QStringLiteral("words.index")};
    FUZZ_CHECK(QDir(f.dir.path()).entryList(QDir::Files, QDir::Name) == files);
    return 0;
}
