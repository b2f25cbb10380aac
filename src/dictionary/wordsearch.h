#pragma once
#include "platform/uilanguage.h"

#include <QString>
#include <QStringList>

namespace platform {
class DataView;
struct Criterion;
} // namespace platform

// The word search of the main window, without the window: finds on the word
// view `Data2` by English translation (translation1 first, then the next
// field while nothing matches, up to translation10) or by pinyin, and the
// result line made of the current entry's translations.
namespace wordsearch {

enum class Kind {
    First, // Enter: "like" from the first record
    More,  // "Search more": "like" from the record after the current one
    Exact, // "Exact spelling": "=" from the first record, then from the next
};

enum class Outcome {
    Found,
    NotFound, // a search from the first record found nothing
    NoMore,   // a continued search found nothing after the current entry
    Error,    // the word database could not be searched (never "not found")
};

// The criterion of one find: the field, "like" (the text anywhere in the
// field) or "=" (the field is the text), and the user's text lower-cased,
// blanks kept, every character standing for itself. Letter case is ignored
// by the comparison.
platform::Criterion criterion(const QString &field, bool like, const QString &userText);

// The non-empty translations in field order, joined with ",   ".
QString resultLine(const QStringList &translations);

// What the result line says instead when a search finds nothing, in the
// window's language.
QString notFoundLine(UiLanguage language, Outcome outcome, const QString &userText);
// What it says when the search failed, with the database's reason.
QString errorLine(UiLanguage language, const QString &reason);

// The fields the searches read (for DataView::setIndexedFields).
QStringList searchedFields();

class WordSearch
{
public:
    explicit WordSearch(platform::DataView &wordView) : m_view(wordView) {}

    // A search through translation1..translation10. For Exact,
    // `exactSearchStarted` (0 or 1) says whether to continue (1) or to start
    // from the first record (then it becomes 1, found or not).
    Outcome byTranslation(Kind kind, const QString &text, qint16 &exactSearchStarted);
    // A search on the one field `pinyin`.
    Outcome byPinyin(Kind kind, const QString &text, qint16 &exactSearchStarted);

    // translation1..translation10 of the current entry (empty for null).
    QStringList translations() const;
    // Why the last search failed (Outcome::Error).
    QString lastError() const;

private:
    Outcome search(const QStringList &fields, Kind kind, const QString &text, qint16 &exactSearchStarted);
    platform::DataView &m_view;
};

} // namespace wordsearch
