/*
 * Runs the word searches on a data view and words their results for the user. Both public searches
 * go through WordSearch::search, which tries one field after another and leaves the view on the
 * match, where translations() then reads it. The caller keeps the exact-search state between
 * calls.
 */
#include "dictionary/wordsearch.h"

#include "dictionary/logging.h"
#include "dictionary/worddatabase.h"
#include "platform/dataview.h"

namespace wordsearch {

platform::Criterion criterion(const QString &field, bool like, const QString &userText)
{
    // The criterion is lower-cased as a whole; the comparison ignores case,
    // so this narrows nothing.
    const QString value = userText.toLower();
    return like ? platform::Criterion::contains(field, value) : platform::Criterion::equals(field, value);
}

// Empty items add no separator: "a", "", "b" gives "a,   b".
QString resultLine(const QStringList &translations)
{
    QString line;
    for (const QString &t : translations) {
        if (t.isEmpty())
            continue;
        if (!line.isEmpty())
            line += QStringLiteral(",   ");
        line += t;
    }
    return line;
}

// Any outcome other than NoMore gets the plain "not found" wording, so Error belongs to errorLine
// instead.
QString notFoundLine(UiLanguage language, Outcome outcome, const QString &userText)
{
    const bool more = outcome == Outcome::NoMore;
    if (language == UiLanguage::Swedish)
        return (more ? QStringLiteral("Inga fler ord hittades för \"%1\".") : QStringLiteral("Inga ord hittades för \"%1\"."))
            .arg(userText);
    return (more ? QStringLiteral("No more words found for \"%1\".") : QStringLiteral("No word found for \"%1\"."))
        .arg(userText);
}

QString errorLine(UiLanguage language, const QString &reason)
{
    if (language == UiLanguage::Swedish)
        return QStringLiteral("Sökningen misslyckades: %1").arg(reason);
    return QStringLiteral("The search failed: %1").arg(reason);
}

QStringList searchedFields() { return worddb::translationFields() << QStringLiteral("pinyin"); }

Outcome WordSearch::byTranslation(Kind kind, const QString &text, qint16 &exactSearchStarted)
{
    return search(worddb::translationFields(), kind, text, exactSearchStarted);
}

Outcome WordSearch::byPinyin(Kind kind, const QString &text, qint16 &exactSearchStarted)
{
    return search({QStringLiteral("pinyin")}, kind, text, exactSearchStarted);
}

// Field order outranks record order: from the first record, a translation1 match in record 900
// wins over a translation2 match in record 10. Only Exact reads or changes exactSearchStarted.
Outcome WordSearch::search(const QStringList &fields, Kind kind, const QString &text, qint16 &exactSearchStarted)
{
    bool next = kind == Kind::More;
    if (kind == Kind::Exact) {
        // The first exact search comes with 0 and starts at the first record; later ones find 1
        // and continue. Nothing here sets it back, so the caller must zero it to start over.
        next = exactSearchStarted == 1;
        exactSearchStarted = 1;
    }
    const bool like = kind != Kind::Exact;
    // Each field in turn, from the same place, until one matches.
    for (const QString &field : fields) {
        const platform::Criterion c = criterion(field, like, text);
        if (next ? m_view.findNext(c) : m_view.findFirst(c))
            return Outcome::Found;
        // A find that returns false may mean no match or a failure; a failure ends the search at
        // once, so that it is not reported as "not found".
        if (m_view.findFailed()) {
            qCWarning(dictionary::lcDictionary) << "word search failed:" << m_view.lastError();
            return Outcome::Error;
        }
    }
    return next ? Outcome::NoMore : Outcome::NotFound;
}

QString WordSearch::lastError() const { return m_view.lastError(); }

QStringList WordSearch::translations() const
{
    QStringList out;
    for (const QString &f : worddb::translationFields())
        out << m_view.text(f);
    return out;
}

} // namespace wordsearch
