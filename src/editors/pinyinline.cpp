#include "editors/pinyinline.h"

namespace editors {

namespace {

// Nested runs shorten or empty the line, so they end after a few levels; the
// bound only keeps a malformed paste from recursing without end.
constexpr int kMaxNesting = 64;

bool isPageKey(QChar c)
{
    return c == u',' || c == u'.' || c == u'<' || c == u'>';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || c == u':';
}

bool isPickKey(QChar c)
{
    return c == u' ' || (c >= u'0' && c <= u'9');
}

// Place 0..9 of a candidate on its page, for a blank or a digit.
int placeOfKey(QChar c)
{
    if (c == u' ')
        return 0;
    if (c == u'0')
        return 9;
    return c.unicode() - u'1';
}

} // namespace

QString PinyinLine::charAt(int index)
{
    if (index < 0 || index >= gChars.size())
        return QString();
    return gChars.at(index);
}

QString PinyinLine::candidateLineText(const SyllableRange &found, int pageStart, int pageEnd)
{
    QString line;
    line.reserve(48);
    line += pageStart == found.first ? QStringLiteral("  ") : QStringLiteral("< ");
    int n = 1;
    for (int i = pageStart; i <= pageEnd; ++i, ++n) {
        line += QChar(u'0' + n % 10);
        line += u' ';
        line += charAt(i);
        line += u' ';
    }
    if (pageEnd != found.last)
        line += QStringLiteral(" >");
    return line;
}

void PinyinLine::edited(const QString &text, int caret)
{
    m_text = text;
    m_caret = qBound(0, caret, int(text.size()));
    change(0);
}

void PinyinLine::write(const QString &text) { writeLine(text, 0); }

void PinyinLine::writeLine(const QString &text, int depth)
{
    // Writing the text the line already holds changes nothing, the caret included.
    if (text == m_text)
        return;
    m_text = text;
    m_caret = int(text.size());
    change(depth + 1);
}

void PinyinLine::change(int depth)
{
    if (depth > kMaxNesting)
        return;
    // 1. Lower case; a change runs the handler on the lower-case line first.
    const QString lower = m_text.toLower();
    writeLine(lower, depth);
    // 2. The caret as the line has it now (a nested run may have emptied it).
    const int p = m_caret;
    if (p <= 0 || p > lower.size())
        return;
    // 3. The character just before the caret decides.
    const QChar c = lower.at(p - 1);
    // 4. The nested run of a page turn's own write does nothing.
    if (m_state.paging)
        return;
    const qsizetype length = m_text.size();
    if (isPageKey(c) && length > 1) {
        turnPage(c, lower, p, depth);
    } else if (isLetter(c)) {
        if (c == u':' && length == 1)
            removeDecisive(lower, p, depth);
        else
            lookUp();
    } else if (isPickKey(c)) {
        if (length == 1)
            writeLine(QString(), depth);
        else
            pick(c, depth);
    } else {
        removeDecisive(lower, p, depth);
    }
}

void PinyinLine::removeDecisive(QString lower, int p, int depth)
{
    lower[p - 1] = u' ';
    qsizetype end = lower.size();
    while (end > 0 && lower.at(end - 1) == u' ')
        --end;
    lower.truncate(end);
    writeLine(lower, depth);
}

void PinyinLine::lookUp()
{
    m_state.found = FindSyllable(m_text);
    if (m_state.found.first == -1)
        return;
    m_state.pageStart = m_state.found.first;
    m_state.pageEnd = m_state.found.last - m_state.found.first >= 10 ? m_state.found.first + 9 : m_state.found.last;
    m_candidateLine = candidateLineText(m_state.found, m_state.pageStart, m_state.pageEnd);
    finishPage();
}

void PinyinLine::turnPage(QChar key, const QString &lower, int p, int depth)
{
    m_state.paging = true;
    removeDecisive(lower, p, depth);
    if (m_state.found.first == -1) {
        m_state.paging = false;
        return;
    }
    if (key == u'<' || key == u',') {
        if (m_state.pageStart == m_state.found.first) {
            m_state.paging = false;
            return;
        }
        m_state.pageStart -= 10;
        m_state.pageEnd = m_state.pageStart + 9;
    } else {
        if (m_state.found.last - m_state.pageEnd <= 0) {
            m_state.paging = false;
            return;
        }
        m_state.pageStart += 10;
        m_state.pageEnd = m_state.found.last - m_state.pageEnd >= 10 ? m_state.pageEnd + 10 : m_state.found.last;
    }
    m_candidateLine = candidateLineText(m_state.found, m_state.pageStart, m_state.pageEnd);
    m_state.paging = false;
    finishPage();
}

void PinyinLine::pick(QChar key, int depth)
{
    const int k = placeOfKey(key);
    if (key != u' ' && key != u'0')
        clearPreview();
    const int element = m_state.pageStart + k;
    if (element <= m_state.pageEnd) {
        const QString chosen = charAt(element);
        if (!chosen.isEmpty() && appendToDocument)
            appendToDocument(chosen);
    }
    m_candidateLine.clear();
    writeLine(QString(), depth);
}

void PinyinLine::finishPage()
{
    candidateBase = m_state.pageStart;
    m_selectedOption = -1;
    if (shiftDigitPending == 1)
        shiftDigitPending = 0;
    else
        clearPreview();
}

void PinyinLine::clearPreview()
{
    m_b1.clear();
    m_preview.clear();
}

void PinyinLine::selectOption(int index)
{
    if (index < 0 || index > 9)
        return;
    m_selectedOption = index;
    Option1_Click(index);
}

void PinyinLine::Option1_Click(int index)
{
    clearPreview();
    const int k = index == 0 ? 9 : index - 1;
    if (candidateBase + k <= m_state.pageEnd)
        m_b1 = charAt(candidateBase + k);
    m_preview = m_b1;
    if (focusLine)
        focusLine();
}

} // namespace editors
