/*
 * Copies the word view's current record into a plain value that later moves of the view do not
 * change.
 */
#include "dictionary/shownword.h"

#include "dictionary/worddatabase.h"
#include "dictionary/wordsearch.h"
#include "platform/dataview.h"

ShownWord ShownWord::fromEntry(const platform::DataView &wordView)
{
    ShownWord word;
    if (!wordView.hasCurrent())
        return word;
    word.codes = wordView.text(QStringLiteral("teckenkoder"));
    word.pinyin = wordView.text(QStringLiteral("pinyin"));
    // Empty translations keep their place, so index 0 is translation1.
    for (const QString &field : worddb::translationFields())
        word.translations << wordView.text(field);
    return word;
}

QString ShownWord::resultLine() const { return wordsearch::resultLine(translations); }
