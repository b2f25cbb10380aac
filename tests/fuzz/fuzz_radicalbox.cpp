// The radical box: the typed radical text, the radical number of its
// picture, and both searches on a small character database.
#include "boxfixture.h"

#include "characters/radicalsearch.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    const QString typed = fuzz::text(data, size);
    platform::DataView &view = fuzz::boxView();

    // The radical text: the number before a point among the first six
    // characters, or the text itself.
    const QString radical = characters::radicalText(typed);
    const qsizetype point = typed.left(6).indexOf(u'.');
    if (point < 0) {
        FUZZ_CHECK(radical == typed);
    } else {
        bool ok = false;
        const int n = radical.toInt(&ok);
        FUZZ_CHECK(ok && n >= -32768 && n <= 32767 && radical == QString::number(n));
    }
    // The picture: a radical 1..214 and its three-digit name, or none.
    const int pictured = characters::typedRadical(typed);
    FUZZ_CHECK(pictured >= 0 && pictured <= 214);
    const QString picture = characters::radicalPictureName(pictured);
    if (pictured == 0)
        FUZZ_CHECK(picture.isEmpty());
    else
        FUZZ_CHECK(picture == QStringLiteral("r%1.gif").arg(pictured, 3, 10, QLatin1Char('0')));
    // Commas among the first six characters read as points, nothing else.
    const QString strokes = characters::radicalStrokesText(typed);
    FUZZ_CHECK(strokes.size() == typed.size() && !strokes.left(6).contains(u','));
    for (qsizetype i = 0; i < typed.size(); ++i)
        FUZZ_CHECK(strokes[i] == typed[i] || (i < 6 && typed[i] == u',' && strokes[i] == u'.'));

    // Searches (the window runs none for an empty box): the typed text is
    // taken literally; the count is the records
    // whose radical starts with the radical text and a point, or is the text.
    if (typed.isEmpty())
        return 0;
    int startsWith = 0, equals = 0;
    const QString prefix = fuzz::foldAscii(radical + u'.');
    for (const fuzz::BoxRecord &r : fuzz::boxRecords()) {
        const QString field = fuzz::foldAscii(QString::fromLatin1(r.radical));
        startsWith += field.startsWith(prefix);
        equals += field == fuzz::foldAscii(strokes);
    }
    const characters::SearchResult byRadical = characters::searchRadical(view, typed);
    FUZZ_CHECK(byRadical.pictureRadical == pictured);
    FUZZ_CHECK(byRadical.message == characters::radicalCountMessage(startsWith, typed));
    FUZZ_CHECK(byRadical.list.count(QStringLiteral("\r\n")) <= startsWith);
    const characters::SearchResult byStrokes = characters::searchRadicalStrokes(view, typed);
    FUZZ_CHECK(byStrokes.pictureRadical == 0);
    FUZZ_CHECK(byStrokes.message == characters::radicalCountMessage(equals, typed));

    // The one-query walk gives what the record-by-record walk gives.
    const platform::Criterion c = characters::radicalCriterion(radical);
    const characters::Walk fast = characters::walk(view, c);
    const characters::Walk slow = characters::walkByFind(view, c);
    FUZZ_CHECK(fast.lines == slow.lines && fast.count == slow.count && fast.lastRowId == slow.lastRowId);
    return 0;
}
