#include "lookup/imelookup.h"

#include "dictionary/charcode.h"
#include "lookup/traditionalforms.h"
#include "lookup/lookupdatabases.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <optional>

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

// An entry's characters as the box shows them: each in its simplified form
// when it has one, unless traditional characters are asked for.
QString ImeLookup::written(const QString &codes, bool traditional)
{
    QString out;
    for (const QString &piece : charcode::pieces(codes)) {
        QString shown;
        if (!traditional)
            if (const auto rec = m_db.characterByCode(piece))
                shown = codeText(rec->forenklaform);
        if (shown.isEmpty())
            shown = codeText(piece);
        out += shown;
    }
    return out;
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
    // The first entry of each form that is a word, in the order of the forms.
    QStringList codesOfForms;
    QList<std::optional<WordRecord>> firsts;
    if (!r.copiedText.isEmpty()) {
        const CopyForms forms = copyForms(r.copiedText, m_forms);
        r.conversionError = forms.conversionError;
        if (forms.beyondTheCopy())
            r.namedForms = forms.caption();
        for (const QString &form : forms.forms) {
            codesOfForms << charcode::CharCodeString(form);
            firsts << m_db.wordExact(codesOfForms.last());
            if (m_db.failed())
                break;
        }
    }
    const auto firstWord = std::find_if(firsts.cbegin(), firsts.cend(), [](const auto &w) { return w.has_value(); });
    // The key: the first form that is a word, else the first form looked up.
    if (firstWord != firsts.cend())
        r.joinedCodes = codesOfForms[firstWord - firsts.cbegin()];
    else if (!codesOfForms.isEmpty())
        r.joinedCodes = codesOfForms.first();

    // Every entry of each form (the first, then the later ones in table
    // order), and the entries that hold a form, in table order: for a form
    // that is a word, those after its first entry; for one that is none,
    // every one. Nothing further when no form is a word.
    QList<QList<WordRecord>> entries(firsts.size());
    QMap<qint64, WordRecord> holding;
    QSet<qint64> seen;
    for (qsizetype i = 0; i < firsts.size(); ++i)
        if (firsts[i]) {
            entries[i] << *firsts[i];
            seen.insert(firsts[i]->rowid);
        }
    if (firstWord != firsts.cend() && !m_db.failed()) {
        for (qsizetype i = 0; i < firsts.size() && !m_db.failed(); ++i) {
            for (const WordRecord &w : m_db.wordsContaining(codesOfForms[i], firsts[i] ? firsts[i]->rowid : 0)) {
                if (seen.contains(w.rowid))
                    continue;
                seen.insert(w.rowid);
                const qsizetype form = codesOfForms.indexOf(w.teckenkoder.toUpper());
                if (form >= 0 && form < entries.size())
                    entries[form] << w;
                else
                    holding.insert(w.rowid, w);
            }
        }
    }
    bool first = true;
    auto addLine = [&](const WordRecord &w) {
        if (!first)
            r.text += written(w.teckenkoder, traditional);
        appendFields(r.text, w.fields());
        r.text += newLine;
        if (!first)
            ++r.continuations;
        first = false;
    };
    for (const QList<WordRecord> &words : std::as_const(entries))
        for (const WordRecord &w : words)
            addLine(w);
    for (const WordRecord &w : std::as_const(holding))
        addLine(w);
    if (first)
        r.text += newLine; // line 1 alone: the copy is no word in any form
    if (!r.conversionError.isEmpty())
        r.text += QStringLiteral("------ Simplified characters are looked up as copied: ") + r.conversionError + newLine;
    if (m_db.failed()) {
        r.ok = false;
        r.error = m_db.error();
    }
    return r;
}

} // namespace lookup
