/*
 * Builds the text of one reading list for a word given as a string of character codes.
 * readingPieces() cuts the string, fieldsOf() names the record fields of the chosen reading, and
 * readingList() looks up each piece and writes a line from the record found. Each look-up uses the
 * same view, so a line must be finished before the next find. A failed look-up ends the loop but
 * keeps the lines already made.
 */
#include "characters/readinglists.h"

#include "characters/logging.h"
#include "characters/radicalsearch.h"
#include "dictionary/charcode.h"
#include "platform/dataview.h"

#include <QStringList>

namespace characters {

namespace {

const QString kHead = QStringLiteral(",  ");
const QString kNext = QStringLiteral(", ");

// The first reading and the further ones of a list, by field name.
struct ReadingFields
{
    QString first;
    QStringList further;
};

ReadingFields fieldsOf(Reading kind)
{
    switch (kind) {
    case Reading::Cantonese:
        return {QStringLiteral("kantonesiska1"), {QStringLiteral("kantonesiska2"), QStringLiteral("kantonesiska3")}};
    case Reading::Korean:
        return {QStringLiteral("Koreanska1"), {QStringLiteral("Koreanska2"), QStringLiteral("Koreanska3")}};
    case Reading::JapaneseKun:
        return {QStringLiteral("japanskkun1"), {QStringLiteral("japanskkun2"), QStringLiteral("japanskkun3")}};
    case Reading::JapaneseOn:
        return {QStringLiteral("japanskon1"), {QStringLiteral("japanskon3")}};
    case Reading::Mandarin:
        break;
    }
    // Mandarin arrives here with no first field, because readingList() writes pinyin1 and meaning1
    // itself; only meaning2 to meaning10 are left as further fields.
    QStringList meanings;
    for (int i = 2; i <= 10; ++i)
        meanings << QStringLiteral("meaning%1").arg(i);
    return {QString(), meanings};
}

} // namespace

QStringList readingPieces(const QString &codeString)
{
    QStringList out;
    const qsizetype n = trimBlanks(codeString).size();
    // mid() returns what is left when fewer than kLength characters remain, so the last piece can
    // be short.
    for (qsizetype p = 0; p < n; p += charcode::kLength)
        out << codeString.mid(p, charcode::kLength);
    return out;
}

QString lookUpFailedLine(const QString &reason)
{
    return QStringLiteral("Sökningen misslyckades / The look-up failed: %1").arg(reason);
}

QString readingList(platform::DataView &view, Reading kind, const QString &codeString, bool simplifiedHeads,
                    QString *error)
{
    if (error)
        error->clear();
    const ReadingFields fields = fieldsOf(kind);
    QString list;
    for (const QString &piece : readingPieces(codeString)) {
        const auto c = charcode::character(piece);
        if (!c)
            continue; // no character to head the line
        // A piece without a record gets no line: the view still stands on
        // an earlier record, whose readings are not this character's.
        if (!view.findFirst(platform::Criterion::equals(QStringLiteral("teckenkod"), piece)) || view.noMatch()) {
            // A missing record and a failed query both end up in this branch. The first only skips
            // the piece; the second stops the list, since leaving out lines silently would look
            // like missing characters.
            if (!view.findFailed())
                continue;
            qCWarning(lcCharacters) << "reading list: look-up failed:" << view.lastError();
            if (error)
                *error = view.lastError();
            break;
        }
        QString line;
        if (kind == Reading::Mandarin) {
            // For 馬 with a forenklaform of 马 the line starts 馬马, or just 马 with simplifiedHeads.
            // When the field gives no character, the looked-up one takes its place and so stands
            // twice without simplifiedHeads.
            const auto s = charcode::character(view.text(QStringLiteral("forenklaform")));
            if (!simplifiedHeads)
                line += *c;
            line += s ? *s : *c;
            line += kHead + view.text(QStringLiteral("pinyin1")) + kNext + view.text(QStringLiteral("meaning1")) + kNext;
        } else {
            line += QString(*c) + kHead + view.text(fields.first) + kNext;
        }
        for (const QString &f : fields.further) {
            const QString v = view.text(f);
            if (!v.isEmpty())
                line += v + kNext;
        }
        list += line + QStringLiteral("\r\n");
    }
    return list;
}

bool copiesWordPinyin(Reading kind, UiLanguage language)
{
    if (kind == Reading::Mandarin)
        return false;
    if (kind == Reading::Cantonese)
        return language != UiLanguage::Swedish;
    return true;
}

} // namespace characters
