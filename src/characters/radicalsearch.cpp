/*
 * Runs the radical searches over the character table and turns the selected records into list text
 * and a message. Each search shapes its input into a criterion, hands it to walk() and picks the
 * count or the failure message from the Walk it gets back. walk() reads all records in one query
 * and then moves the view, while walkByFind() goes through the view's own finds. Both build their
 * text with characterListLine() and headFor(), so a change to the line format reaches both.
 */
#include "characters/radicalsearch.h"

#include "characters/logging.h"
#include "dictionary/charcode.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace characters {

namespace {

const QString kRadicalField = QStringLiteral("kinesisktradikal");

QString meaningField(int i) { return QStringLiteral("meaning%1").arg(i); }

// The condition of a criterion, built as the data view builds it for its
// finds, so the one query selects exactly the records the finds visit.
// False when the table has no such field (every find fails then too).
bool condition(const QSqlRecord &table, const platform::Criterion &c, QString &sql, QVariantList &params)
{
    // The name put into the SQL is the table's own, found through its record, so a criterion with
    // an unknown field never reaches the query.
    const int index = table.indexOf(c.field);
    if (c.field.isEmpty() || index < 0)
        return false;
    platform::criterionCondition(platform::quoteIdentifier(table.fieldName(index)), c, sql, params);
    return true;
}

QString headFor(int found, FirstLine first)
{
    // The number found counts selected records, listed or not. If the first record gets no line,
    // no line has the wide separator.
    return (found == 0 && first == FirstLine::Wide) ? QStringLiteral(",   ") : QStringLiteral(",  ");
}

// A whole number in 16 bits, as typed (blanks around it and a sign allowed).
std::optional<qint16> shortNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would not give
        // the digit's value, hence the ASCII limit.
        if (!t[i].isDigit() || t[i].unicode() > 0x7F)
            return std::nullopt;
        v = v * 10 + (t[i].unicode() - '0');
        // Stopping here keeps v small however long the text is. 32768 itself must pass, because
        // "-32768" fits in 16 bits; without the minus it is turned away below.
        if (v > 32768)
            return std::nullopt;
    }
    if (t[0] == QLatin1Char('-'))
        v = -v;
    if (v > 32767)
        return std::nullopt;
    return qint16(v);
}

// The position of the first point among the first six characters, or -1.
qsizetype pointInHead(const QString &typed)
{
    const qsizetype pos = typed.left(6).indexOf(QLatin1Char('.'));
    return pos;
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    // Only the space character is cut, unlike QString::trimmed(), so tabs and line ends stay.
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString characterListLine(const ListedRecord &r, const QString &headSeparator)
{
    // value(0) gives empty text for a record with no meanings at all, where an index would run out
    // of range.
    if (r.teckenkod.isEmpty() || r.pinyin1.isEmpty() || r.meanings.value(0).isEmpty())
        return QString();
    const auto ch = charcode::character(r.teckenkod);
    if (!ch)
        return QString();
    QString line = QString(*ch) + headSeparator + r.pinyin1 + QStringLiteral(",  ") + r.meanings.value(0)
                   + QStringLiteral(", ");
    for (int i = 1; i < r.meanings.size() && i < 10; ++i)
        if (!r.meanings[i].isEmpty())
            line += r.meanings[i] + QStringLiteral(", ");
    return line + QStringLiteral("\r\n");
}

Walk walk(platform::DataView &view, const platform::Criterion &criterion, FirstLine first)
{
    Walk w;
    // The result keeps what was gathered before the failure, so lines and count can be filled in
    // although error is set.
    const auto failed = [&w](const QString &error) {
        w.error = error.isEmpty() ? QStringLiteral("unknown error") : error;
        qCWarning(lcCharacters) << "character walk failed:" << w.error;
        return w;
    };
    if (!view.isBound())
        return failed(QStringLiteral("the character database is not open"));
    // The false keeps Qt from opening a closed connection as a side effect of asking for it.
    const QSqlDatabase db = QSqlDatabase::database(view.connectionName(), false);
    if (!db.isOpen())
        return failed(QStringLiteral("the character database is not open"));
    const QSqlRecord table = db.record(view.tableName());
    QString where;
    QVariantList params;
    if (!condition(table, criterion, where, params))
        return failed(QStringLiteral("no field %1").arg(criterion.field));

    // The fields of the line, those the table has; a missing one reads as empty.
    QStringList wanted{QStringLiteral("teckenkod"), QStringLiteral("pinyin1")};
    for (int i = 1; i <= 10; ++i)
        wanted << meaningField(i);
    // rowid is always column 0, so the wanted fields start at column 1. If pinyin1 is missing from
    // the table, slot begins 1, -1, 2 and the later fields still find their columns.
    QStringList columns{QStringLiteral("rowid")};
    QList<int> slot; // column of each wanted field in the result, or -1
    for (const QString &f : wanted) {
        const int index = table.indexOf(f);
        if (index < 0) {
            slot << -1;
        } else {
            slot << columns.size();
            columns << platform::quoteIdentifier(table.fieldName(index));
        }
    }

    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The fixed order decides which record is first and which is last. The three-argument arg()
    // fills all places in one pass, so a percent sign in a name or condition is not taken for a
    // place.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
                  .arg(columns.join(QLatin1Char(',')), platform::quoteIdentifier(view.tableName()), where));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        return failed(q.lastError().text());
    const auto text = [&q, &slot](int k) {
        if (slot[k] < 0)
            return QString();
        const QVariant v = q.value(slot[k]);
        return v.isNull() ? QString() : v.toString();
    };
    ListedRecord r;
    // The record is reused for every row, so all ten meanings are overwritten each time, also with
    // empty text; otherwise a meaning of the row before would remain.
    r.meanings.resize(10);
    while (q.next()) {
        r.rowid = q.value(0).toLongLong();
        r.teckenkod = text(0);
        r.pinyin1 = text(1);
        for (int i = 0; i < 10; ++i)
            r.meanings[i] = text(2 + i);
        w.lines += characterListLine(r, headFor(w.count, first));
        ++w.count;
        w.lastRowId = r.rowid;
    }
    // A read that stopped early is no shorter list: it failed.
    if (q.lastError().isValid())
        return failed(q.lastError().text());
    // With nothing selected lastRowId is still -1 and the view stays where it was. A move that
    // fails makes the whole walk a failed one, even though its lines are complete.
    if (w.lastRowId >= 0 && !view.moveTo(w.lastRowId))
        return failed(QStringLiteral("the last listed record could not be read (%1)").arg(view.lastError()));
    return w;
}

Walk walkByFind(platform::DataView &view, const platform::Criterion &criterion, FirstLine first)
{
    Walk w;
    bool found = view.findFirst(criterion);
    while (found && !view.noMatch()) {
        // A new record is needed each round because the meanings are appended; a reused one would
        // grow by ten every time.
        ListedRecord r;
        r.rowid = view.currentRowId();
        r.teckenkod = view.text(QStringLiteral("teckenkod"));
        r.pinyin1 = view.text(QStringLiteral("pinyin1"));
        for (int i = 1; i <= 10; ++i)
            r.meanings << view.text(meaningField(i));
        w.lines += characterListLine(r, headFor(w.count, first));
        ++w.count;
        w.lastRowId = r.rowid;
        found = view.findNext(criterion);
    }
    if (view.findFailed())
        w.error = view.lastError();
    return w;
}

QString radicalText(const QString &typed)
{
    const qsizetype point = pointInHead(typed);
    if (point < 0)
        return typed;
    // Going through a number drops blanks, a plus sign and leading zeros, which the text
    // comparison would otherwise see. ".5" has nothing before its point and gives "0".
    const auto n = shortNumber(typed.left(point));
    return QString::number(n ? *n : 0);
}

int typedRadical(const QString &typed)
{
    const qsizetype point = pointInHead(typed);
    // Without a point the whole text must be a number: "85" gives 85, while "215" and "8x" give 0.
    const auto n = shortNumber(point < 0 ? typed : typed.left(point));
    return (n && *n >= 1 && *n <= 214) ? *n : 0;
}

QString radicalPictureName(int radical)
{
    if (radical < 1 || radical > 214)
        return QString();
    return QStringLiteral("r%1.gif").arg(radical, 3, 10, QLatin1Char('0'));
}

platform::Criterion radicalCriterion(const QString &radicalText)
{
    // The added point closes the number: "8." selects 8.3 but not 85.2, which a bare "8" would
    // also select.
    return platform::Criterion::startsWith(kRadicalField, radicalText + QLatin1Char('.'));
}

QString radicalStrokesText(const QString &typed)
{
    QString t = typed;
    for (qsizetype i = 0; i < t.size() && i < 6; ++i)
        if (t[i] == QLatin1Char(','))
            t[i] = QLatin1Char('.');
    return t;
}

platform::Criterion radicalStrokesCriterion(const QString &searchText)
{
    return platform::Criterion::equals(kRadicalField, searchText);
}

QString radicalCountMessage(int count, const QString &typed)
{
    return QStringLiteral("Hittade ") + QString::number(count) + QStringLiteral(" tecken med radikal N.r: ")
           + trimBlanks(typed);
}

QString searchFailedMessage(const QString &reason)
{
    return QStringLiteral("Sökningen misslyckades / The search failed: %1").arg(reason);
}

SearchResult searchRadical(platform::DataView &view, const QString &typed)
{
    SearchResult r;
    const Walk w = walk(view, radicalCriterion(radicalText(typed)));
    r.list = w.lines;
    r.message = w.failed() ? searchFailedMessage(w.error) : radicalCountMessage(w.count, typed);
    // The picture depends on the typed text alone, so it is set even when the walk fails or
    // selects nothing.
    r.pictureRadical = typedRadical(typed);
    return r;
}

SearchResult searchRadicalStrokes(platform::DataView &view, const QString &typed)
{
    SearchResult r;
    const Walk w = walk(view, radicalStrokesCriterion(radicalStrokesText(typed)));
    r.list = w.lines;
    // The message quotes the box text as typed, so "85,3" keeps its comma there although the
    // search used "85.3".
    r.message = w.failed() ? searchFailedMessage(w.error) : radicalCountMessage(w.count, typed);
    return r;
}

SearchResult searchPickedRadical(platform::DataView &view, int radical)
{
    SearchResult r;
    const QString number = QString::number(radical);
    const Walk w = walk(view, radicalCriterion(number));
    // The failure text goes into the list as well, because radicalList() passes on nothing but the
    // list and would otherwise hide the failure.
    r.list = w.failed() ? w.lines + searchFailedMessage(w.error) : w.lines;
    r.message = w.failed() ? searchFailedMessage(w.error) : radicalCountMessage(w.count, number);
    r.pictureRadical = radical >= 1 && radical <= 214 ? radical : 0;
    return r;
}

QString radicalList(platform::DataView &view, int radical) { return searchPickedRadical(view, radical).list; }

} // namespace characters
