#pragma once
#include "pinyinindex/pinyinindex.h"

#include <QString>
#include <functional>

// The word processor's pinyin line `TextBox2`, its candidate line `Label2`
// and the candidate preview (`b1`, `TextBox1`, the option buttons `Option1`),
// as one plain state machine that the window mirrors onto its widgets.
//
// The text box's own rule that a write from code which changes the line
// raises the change handler again at once (a nested run on the new text,
// caret at the end) is kept here as a direct call of that handler, so the
// behaviour does not depend on when a toolkit emits its change signals.
namespace editors {

struct CandidateState
{
    SyllableRange found;   // last look-up; first -1 when it found nothing
    int pageStart = 0;     // element of gChars of the first candidate on show
    int pageEnd = 0;       // ... and of the last one (inclusive)
    bool paging = false;   // on during a page turn only
};

class PinyinLine
{
public:
    // Called with each character a pick appends to the end of the document.
    std::function<void(const QString &)> appendToDocument;
    // Called when the preview hands the keyboard focus back to the line.
    std::function<void()> focusLine;

    // ---- the pinyin line `TextBox2` ----
    const QString &text() const { return m_text; }
    int caret() const { return m_caret; }
    // The user changed the line (typing, pasting, deleting): its new text and
    // caret. Runs the change handler `TextBox2_Change`.
    void edited(const QString &text, int caret);
    // A write from code: the caret goes to the end; a text that differs from
    // the line's present one runs the change handler on it.
    void write(const QString &text);

    // ---- the candidate line `Label2` ----
    const QString &candidateLine() const { return m_candidateLine; }
    void clearCandidateLine() { m_candidateLine.clear(); }

    // ---- the preview ----
    const QString &previewCaption() const { return m_b1; }   // `b1`
    const QString &previewText() const { return m_preview; } // `TextBox1`
    // The option button that is selected, 0..9, or -1 for none.
    int selectedOption() const { return m_selectedOption; }
    // Selects option button `Option1(index)` (a click, or the key handler's
    // Shift+digit) and runs its click handler. An index outside 0..9 does nothing.
    void selectOption(int index);

    // ---- state ----
    const CandidateState &state() const { return m_state; }
    int candidateBase = 0;
    qint16 shiftDigitPending = 0;

    // The candidate line of a page: head, one item per element, tail.
    // Elements outside gChars show their number without a character.
    static QString candidateLineText(const SyllableRange &found, int pageStart, int pageEnd);

private:
    void change(int depth);                            // TextBox2_Change
    void writeLine(const QString &text, int depth);    // write, nested run
    void removeDecisive(QString lower, int p, int depth);
    void lookUp();
    void turnPage(QChar key, const QString &lower, int p, int depth);
    void pick(QChar key, int depth);
    void finishPage();
    void Option1_Click(int index);
    void clearPreview();
    static QString charAt(int index);

    QString m_text;
    int m_caret = 0;
    QString m_candidateLine;
    QString m_b1;
    QString m_preview;
    int m_selectedOption = -1;
    CandidateState m_state;
};

} // namespace editors
