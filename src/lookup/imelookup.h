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
// line for every later entry of the word database that contains it. The
// copied characters are looked up in every form (as they stand, their
// conversion, their other forms): first the entries of each form that is a
// word, in that order, then the longer entries that hold any form, each once.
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
        // How the caption names the forms, where more than the copy as it
        // stands was looked up (else empty).
        QString namedForms;
        QString conversionError; // why the copy was looked up as copied only
    };

    // `forms` (when given) gives the traditional forms of the copied
    // characters, looked up besides the characters as they stand.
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
    QString written(const QString &codes, bool traditional);

    LookupDatabases &m_db;
    const TraditionalForms *m_forms;
};

} // namespace lookup
