#include "lookup/imelookup.h"

#include "dictionary/charcode.h"
#include "lookup/traditionalforms.h"
#include "lookup/lookupdatabases.h"

namespace lookup {

QString ImeLookup::charText(int code)
{
    if (code <= 0 || code > 0xFFFF)
        return QString();
    return QString(QChar(char16_t(code)));
}

namespace {

// The character a CharCode gives; empty when the text is no CharCode.
QString codeText(const QString &code)
{
    const auto ch = charcode::character(code);
    return ch && !ch->isNull() ? QString(*ch) : QString();
}

void appendFields(QString &out, const QStringList &fields)
{
    for (const QString &f : fields)
        if (!f.isEmpty())
            out += QStringLiteral(", ") + f;
}

} // namespace

void ImeLookup::chooseKey(Result &r)
{
    if (r.copiedText.isEmpty())
        return;
    const CopySearch s = searchCopy(r.copiedText, m_forms, [this](const QString &text) {
        // A database that fails ends the search: no other form is tried.
        return m_db.wordExact(charcode::CharCodeString(text)).has_value() || m_db.failed();
    });
    r.conversionError = s.conversionError;
    if (s.searched == r.copiedText)
        return;
    r.searchedText = s.searched; // named even where Big5 still lacks a character
    if (s.unencodable.isEmpty())
        r.joinedCodes = charcode::CharCodeString(s.searched);
}

ImeLookup::Result ImeLookup::lookUp(QByteArrayView rtf, bool traditional, CodeLists &lists)
{
    Result r;
    lists.clear();
    if (!m_db.open()) {
        r.ok = false;
        r.error = m_db.error();
        return r;
    }
    ExtractCopiedCodes(rtf, lists);

    const QString newLine = QStringLiteral("\r\n");
    // Line 1: the copied characters, each in its simplified form when it has
    // one; all of them, as the box wraps a long copy and scrolls.
    QString copied;
    for (int k = 0; k < lists.count(); ++k) {
        if (const auto rec = m_db.characterByCode(lists.hexCode(k)))
            lists.setFormCode(k, rec->forenklaform);
        QString shown;
        if (!lists.formCode(k).isEmpty() && !traditional)
            shown = codeText(lists.formCode(k));
        if (shown.isEmpty())
            shown = charText(lists.code(k));
        copied += shown;
        r.copiedText += charText(lists.code(k));
        r.joinedCodes += lists.hexCode(k);
    }
    r.text = copied;
    chooseKey(r);
    const auto exact = m_db.wordExact(r.joinedCodes);
    if (exact)
        appendFields(r.text, exact->fields());
    r.text += newLine;
    if (exact) {
        // Every later entry that contains the word, in table order.
        for (const WordRecord &w : m_db.wordsContaining(r.joinedCodes, exact->rowid)) {
            for (const QString &piece : charcode::pieces(w.teckenkoder)) {
                QString shown;
                if (!traditional)
                    if (const auto rec = m_db.characterByCode(piece))
                        shown = codeText(rec->forenklaform);
                if (shown.isEmpty())
                    shown = codeText(piece);
                r.text += shown;
            }
            appendFields(r.text, w.fields());
            r.text += newLine;
            ++r.continuations;
        }
    }
    if (!r.conversionError.isEmpty())
        r.text += QStringLiteral("------ Simplified characters are looked up as copied: ") + r.conversionError + newLine;
    if (m_db.failed()) {
        r.ok = false;
        r.error = m_db.error();
    }
    return r;
}

} // namespace lookup
