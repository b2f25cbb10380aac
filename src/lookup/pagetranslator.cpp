#include "lookup/pagetranslator.h"

#include "lookup/imelookup.h"
#include "dictionary/charcode.h"
#include "lookup/lookupdatabases.h"
#include "lookup/traditionalforms.h"

namespace lookup {

QPoint CellGrid::place(double outerWidthTwips)
{
    float left = cellLeft;
    float top = cellTop;
    if (left > outerWidthTwips - kCell) {
        top = cellTop + kCell;
        cellLeft = 0;
        cellTop += kCell;
        left = 0;
    }
    cellLeft += kCell;
    return QPoint(qRound(left), qRound(top));
}

void PageTranslator::clear()
{
    m_lists.clear();
    m_grid.reset();
}

int PageTranslator::makePage(QByteArrayView rtf, const std::function<double()> &outerWidth,
                             const std::function<void(int, QPoint)> &placed)
{
    clear();
    m_db.open(); // a page is made also without the databases; hovers then show the characters only
    ExtractCopiedCodes(rtf, m_lists, [&] {
        const int k = m_lists.count() - 1;
        // Label1(0) stands at 0, 0; every later label is placed by the grid.
        const QPoint cell = k == 0 ? QPoint(0, 0) : m_grid.place(outerWidth ? outerWidth() : 0.0);
        if (placed)
            placed(k, cell);
    });
    for (int i = 0; i < m_lists.count(); ++i)
        if (const auto rec = m_db.characterByNumber(m_lists.code(i)))
            m_lists.setFormCode(i, rec->traditionellform);
    return m_lists.count();
}

HoverTexts PageTranslator::hover(int index)
{
    HoverTexts t;
    if (index < 0 || index >= m_lists.count())
        return t;
    const auto rec = m_db.characterByNumber(m_lists.code(index));
    t.textBox1 = ImeLookup::charText(m_lists.code(index)) + QLatin1Char(' ');
    if (rec) {
        for (const QString &f : QStringList{rec->pinyin1} + rec->meanings)
            if (!f.isEmpty())
                t.text4 += f + QLatin1String(kItemSeparator);
    }
    // The word that starts here: the entry of the first of its forms that is
    // a word, as the page writes it first (traditional text keeps its own
    // words: 台北, not 檯北), then its traditional forms, else through the
    // forms the character database records. At the last character the word
    // is that character alone.
    const QString written = ImeLookup::charText(m_lists.code(index)) + ImeLookup::charText(m_lists.code(index + 1));
    std::optional<WordRecord> word;
    for (const QString &form : copyForms(written, m_forms).forms) {
        word = m_db.wordExact(charcode::CharCodeString(form));
        if (word || m_db.failed())
            break;
    }
    if (!word && !m_db.failed()) {
        auto part = [&](int i) { return m_lists.formCode(i).isEmpty() ? m_lists.hexCode(i) : m_lists.formCode(i); };
        word = m_db.wordExact(part(index) + part(index + 1));
    }
    if (word) {
        t.textBox2 = ImeLookup::charText(m_lists.code(index)) + ImeLookup::charText(m_lists.code(index + 1));
        t.textBox3 = word->pinyin + QStringLiteral(", ") + word->translations.value(0);
    } else {
        t.textBox2 = t.textBox1;
        t.textBox3 = t.text4;
    }
    return t;
}

} // namespace lookup
