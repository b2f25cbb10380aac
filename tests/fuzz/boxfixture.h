#pragma once
// A small character database for the radical and stroke box targets, and a
// plain count of what a search must select.
#include "fuzzutil.h"

#include "characters/qordatafixture.h"
#include "platform/dataview.h"

#include <QTemporaryDir>

namespace fuzz {

struct BoxRecord
{
    const char *radical;
    int strokes;
};

// Radical texts as the database holds them, some with characters that are
// wildcards elsewhere, and upper- and lower-case letters.
inline const QList<BoxRecord> &boxRecords()
{
    static const QList<BoxRecord> records = {
        {"85.3", 6},  {"85.10", 13}, {"85.3", 6},  {"9.2", 4},   {"1.0", 1},   {"214.0", 17},
        {"8_.3", 6},  {"8%.3", 6},   {"*.1", 2},   {"?.1", 2},   {"[8].1", 2}, {"'.1", 2},
        {"a.1", 2},   {"A.2", 3},    {"085.3", 6}, {"85,3", 6},  {"", 0},      {"64.12", 15},
        {"64.4", 7},  {"120.0", 6},  {"9.10", 12}, {"99.1", 8},  {"9", 2},     {"85.", 4},
    };
    return records;
}

// The database, opened once in a view.
inline platform::DataView &boxView()
{
    static QTemporaryDir dir;
    static platform::DataView *view = [] {
        ensureApplication();
        QList<QVariantHash> rows;
        int n = 0;
        for (const BoxRecord &r : boxRecords()) {
            ++n;
            rows << fixture::character(QStringLiteral("&H%1").arg(0x4E00 + n, 4, 16).toUpper(),
                                       QString::fromLatin1(r.radical), r.strokes,
                                       QStringLiteral("pin%1").arg(n), {QStringLiteral("meaning %1").arg(n)});
        }
        const QString file = dir.filePath(QStringLiteral("Qordata.db"));
        FUZZ_CHECK(fixture::writeQordata(file, rows));
        auto *v = new platform::DataView;
        FUZZ_CHECK(v->open(file));
        return v;
    }();
    return *view;
}

// ASCII letters ignore case, as the database compares.
inline QString foldAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace fuzz
