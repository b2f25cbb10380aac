#pragma once
#include "lookup/rtfunicode.h"

#include <QByteArrayView>
#include <QString>

namespace lookup {

class LookupDatabases;
class TraditionalForms;

// The look-up of the IME search window `Soka2` without the window: the
// characters taken out of copied rich text, shown in simplified form unless
// `trad` is ticked, the word they spell with its pinyin and glosses, and one
// line for every later entry of the word database that contains it.
class ImeLookup
{
public:
    struct Result
    {
        bool ok = true;       // false: a database could not be read
        QString error;        // then: what failed
        QString text;         // the result box's text, lines ended by CR LF
        QString joinedCodes;  // the look-up key: the copied characters' CharCodes
        int continuations = 0;
        QString copiedText;   // the copied characters
        // The traditional form looked up instead of the copied characters,
        // where they as they stand are no word; empty when the copy itself
        // was looked up.
        QString searchedText;
        QString conversionError; // why a copy that is no word was looked up as copied only
    };

    // Where the copied characters as they stand are no word, `forms` (when
    // given) gives the traditional forms to look up instead: the first that
    // is a word.
    explicit ImeLookup(LookupDatabases &databases, const TraditionalForms *forms = nullptr)
        : m_db(databases), m_forms(forms)
    {
    }

    // `lists` is filled from the rich text (emptied first); its third list
    // receives each character's simplified form.
    Result lookUp(QByteArrayView rtf, bool traditional, CodeLists &lists);

    // The text a character code gives, or nothing for code 0.
    static QString charText(int code);

private:
    void chooseKey(Result &r);

    LookupDatabases &m_db;
    const TraditionalForms *m_forms;
};

} // namespace lookup
