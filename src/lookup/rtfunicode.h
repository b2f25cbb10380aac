#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lookup {

// The characters a window takes out of copied rich text, in three parallel
// lists: the UTF-16 code, its CharCode ("&H4E2D") and a third code the window
// fills afterwards (the simplified form in Soka2, the traditional form in
// Kina; empty when there is none). Every list has one spare position after
// the last character, read as code 0 with empty texts.
class CodeLists
{
public:
    static constexpr int kMaxCount = 32767;

    int count() const { return int(m_codes.size()); }
    bool isEmpty() const { return m_codes.isEmpty(); }
    bool isFull() const { return count() >= kMaxCount; }

    // Index 0 .. count(); count() is the spare position. Anything else also
    // reads as the spare.
    int code(int i) const { return inRange(i) ? m_codes[i] : 0; }
    QString hexCode(int i) const { return inRange(i) ? m_hexCodes[i] : QString(); }
    QString formCode(int i) const { return inRange(i) ? m_formCodes[i] : QString(); }
    void setFormCode(int i, const QString &code)
    {
        if (inRange(i))
            m_formCodes[i] = code;
    }

    // Adds a character (code 0..65535); false when the lists are full.
    bool append(int code);
    void clear();

private:
    bool inRange(int i) const { return i >= 0 && i < count(); }
    QList<int> m_codes;
    QStringList m_hexCodes;
    QStringList m_formCodes;
};

// ExtractRtfUnicodeCodes: takes the Unicode escapes out of rich text as the
// clipboard holds it (bytes, markup included), read as rich text defines
// them: "\uN" (N from -32768 to 65535, a negative N meaning N + 65536)
// followed by its fallback for readers without Unicode, which is skipped: as
// many units as the "\ucN" in force says (1 when none was given; a "\uc"
// holds to the end of its { } group), a unit being one character, one
// "\'hh", or one control word or escaped symbol; a brace ends a fallback
// early. "\u20013 ?" (the blank ends the control word, the "?" is the
// fallback), "\u20013?" and "\uc2 \u20013\'d6\'d0" all give U+4E2D. Groups
// that hold no document text (the font, colour and style tables, the
// document information, and every "{\*\...}" group) are passed over, and so
// are the bytes of "\binN".
// For each escape taken, in order, `onChar` is called with the code
// (0..65535); when it returns false the scan stops. The scan is one pass
// over the text.
void scanRtfUnicode(QByteArrayView rtf, const std::function<bool(int code)> &onChar);

// Appends every character taken to `lists` (which it does not empty first);
// `afterEach` (optional) runs after each append. Stops adding when the lists
// are full. Returns the number appended.
int ExtractRtfUnicodeCodes(QByteArrayView rtf, CodeLists &lists, const std::function<void()> &afterEach = {});
// As ExtractRtfUnicodeCodes, for a copy that is looked up: blanks, tabs,
// ideographic spaces and line ends before its first other character and
// after its last are left out (isCopyEndBlank).
int ExtractCopiedCodes(QByteArrayView rtf, CodeLists &lists, const std::function<void()> &afterEach = {});

} // namespace lookup
