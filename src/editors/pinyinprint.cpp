#include "editors/pinyinprint.h"

#include "platform/lines.h"

#include <QTextBoundaryFinder>

namespace editors {

QStringList printLines(const QString &text)
{
    QStringList lines;
    for (QStringView line : platform::splitLines(text))
        lines.append(line.toString());
    return lines;
}

QStringList printWords(const QString &line)
{
    QStringList words;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u' ') {
            words.append(line.mid(start, i - start + 1));
            start = i + 1;
        }
    }
    if (start < line.size() || words.isEmpty())
        words.append(line.mid(start));
    return words;
}

namespace {

class Planner
{
public:
    Planner(const std::function<double(const QString &)> &widthOf, const PrintArea &area)
        : m_widthOf(widthOf), m_area(area)
    {
    }

    void line(const QString &text)
    {
        startLineIfNeeded();
        for (const QString &word : printWords(text))
            place(word);
        endLine();
    }

    PrintPlan plan() { return std::move(m_plan); }

private:
    // The first line of a page opens the page.
    void startLineIfNeeded()
    {
        if (!m_open) {
            m_open = true;
            m_plan.pages = std::max(m_plan.pages, m_page + 1);
        }
    }

    // Ends the printed line; the next one goes to a new page when it would
    // pass the bottom of this one.
    void endLine()
    {
        ++m_plan.lines;
        m_x = 0;
        m_y += m_area.lineHeight;
        if (m_y + m_area.lineHeight > m_area.height) {
            ++m_page;
            m_y = 0;
        }
        m_open = false;
    }

    void put(const QString &piece, double width)
    {
        startLineIfNeeded();
        if (!piece.isEmpty())
            m_plan.words.append({m_page, m_x, m_y, piece});
        m_x += width;
    }

    void place(const QString &word)
    {
        const double w = m_widthOf(word);
        if (m_x + w <= m_area.width) {
            put(word, w);
            return;
        }
        if (m_x > 0)
            endLine();
        if (w <= m_area.width) {
            put(word, w);
            return;
        }
        // Wider than the whole line: break it at the edge, never less than
        // one character a line so the print always moves on.
        QString rest = word;
        while (!rest.isEmpty()) {
            const double restWidth = m_widthOf(rest);
            if (m_x + restWidth <= m_area.width) {
                put(rest, restWidth);
                return;
            }
            const qsizetype cut = fittingLength(rest);
            const QString piece = rest.left(cut);
            put(piece, m_widthOf(piece));
            rest = rest.mid(cut);
            if (!rest.isEmpty())
                endLine();
        }
    }

    // The longest run of whole characters (grapheme clusters) at the start
    // of the text that fits from the current position; at least one.
    qsizetype fittingLength(const QString &text) const
    {
        QList<qsizetype> bounds;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
            bounds.append(b);
        if (bounds.isEmpty())
            return text.size();
        qsizetype lo = 0, hi = bounds.size() - 1, best = 0;
        while (lo <= hi) {
            const qsizetype mid = (lo + hi) / 2;
            if (m_x + m_widthOf(text.left(bounds[mid])) <= m_area.width) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return bounds[best];
    }

    const std::function<double(const QString &)> &m_widthOf;
    PrintArea m_area;
    PrintPlan m_plan;
    int m_page = 0;
    double m_x = 0;
    double m_y = 0;
    bool m_open = false;
};

} // namespace

PrintPlan planPinyinPrint(const QString &text, const std::function<double(const QString &)> &widthOf,
                          const PrintArea &area)
{
    Planner planner(widthOf, area);
    for (const QString &line : printLines(text))
        planner.line(line);
    return planner.plan();
}

} // namespace editors
