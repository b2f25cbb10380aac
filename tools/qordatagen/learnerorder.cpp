#include "learnerorder.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace learnerorder {

namespace {

// The share of a surname, variant, archaic or proper-name entry, and of an
// entry under an unusual traditional form (妳 for 你) beside one under the
// usual form, against an ordinary entry.
constexpr double kMinorShare = 0.1;
// A first gloss longer than this many characters weighs less in proportion.
constexpr int kLongGloss = 30;

bool isSingleCharacter(const QString &s) { return s.toUcs4().size() == 1; }

// Entries that only point elsewhere or are dated, by their first gloss.
bool hasMinorGloss(const Entry &e)
{
    static const QStringList starts = {
        QStringLiteral("variant of"), QStringLiteral("old variant of"), QStringLiteral("surname "),
        QStringLiteral("see "),       QStringLiteral("(archaic)"),      QStringLiteral("(old)"),
        QStringLiteral("(dialect)"),  QStringLiteral("(literary)"),     QStringLiteral("used in "),
        QStringLiteral("erhua variant"), QStringLiteral("(classical)"),
    };
    const QString gloss = e.firstGloss.toLower();
    return std::any_of(starts.begin(), starts.end(), [&](const QString &s) { return gloss.startsWith(s); });
}

// The traditional headword writes each character of the simplified one as
// itself or as one of its traditional forms.
bool hasUsualForm(const Entry &e, const Frequencies &f)
{
    const auto t = e.traditional.toUcs4(), s = e.simplified.toUcs4();
    if (t.size() != s.size())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] != s[i] && !f.traditionalForms.value(s[i]).contains(t[i]))
            return false;
    return true;
}

} // namespace

QString numberedPinyin(const QString &toneMarked)
{
    static const QString marked[4] = {QStringLiteral("āēīōūǖ"), QStringLiteral("áéíóúǘ"), QStringLiteral("ǎěǐǒǔǚ"),
                                      QStringLiteral("àèìòùǜ")};
    static const QString plain = QStringLiteral("aeiouü");
    int tone = 5;
    QString out;
    for (QChar c : toneMarked.toLower()) {
        for (int t = 0; t < 4; ++t) {
            const qsizetype k = marked[t].indexOf(c);
            if (k >= 0) {
                tone = t + 1;
                c = plain.at(k);
            }
        }
        if (c == QChar(0xFC))
            out += QStringLiteral("u:");
        else
            out += c;
    }
    return out + QString::number(tone);
}

QHash<QString, double> wordCounts(const QByteArray &text)
{
    QHash<QString, double> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const double n = parts[1].toDouble(&ok);
        if (ok && n > 0)
            out[QString::fromUtf8(parts[0])] += n;
    }
    return out;
}

QHash<char32_t, double> characterCounts(const QHash<QString, double> &words)
{
    QHash<char32_t, double> out;
    for (auto it = words.constBegin(); it != words.constEnd(); ++it)
        for (char32_t c : it.key().toUcs4())
            out[c] += it.value();
    return out;
}

QHash<QString, double> readingCounts(const QString &value)
{
    static const QRegularExpression one(QStringLiteral("(\\S+?)\\((\\d+)\\)"));
    QHash<QString, double> out;
    for (const auto &m : one.globalMatch(value))
        out[numberedPinyin(m.captured(1))] += m.captured(2).toDouble();
    return out;
}

QList<double> weights(const QList<Entry> &entries, const Frequencies &f)
{
    QHash<QString, QList<int>> byWord;
    QList<bool> usual;
    for (int i = 0; i < entries.size(); ++i) {
        byWord[entries[i].simplified].append(i);
        usual << hasUsualForm(entries[i], f);
    }
    // Entries a learner rarely means: those that only point elsewhere or are
    // dated, a character's surname entry, and a proper name beside the
    // ordinary word of the same reading (時代 Time magazine beside 時代 era;
    // 明朝 the Ming dynasty stays beside 明朝 ming2 zhao1, another reading).
    QList<bool> minor;
    for (const Entry &e : entries) {
        bool m = hasMinorGloss(e);
        if (!m && !e.pinyin.isEmpty() && e.pinyin.at(0).isUpper()) {
            const QString reading = e.pinyin.toLower();
            const QList<int> &word = byWord[e.simplified];
            m = isSingleCharacter(e.simplified) || std::any_of(word.begin(), word.end(), [&](int j) {
                    const QString &p = entries[j].pinyin;
                    return !p.isEmpty() && p.at(0).isLower() && p.toLower() == reading;
                });
        }
        minor << m;
    }
    QList<double> out(entries.size(), 0.0);
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        double w = f.words.value(e.simplified);
        if (w <= 0)
            continue;
        const QList<int> &word = byWord[e.simplified];
        // A character's count is shared by its readings; the entries of one
        // reading (or of a word) share what their reading has.
        QList<int> same = word;
        const QString reading = e.pinyin.toLower();
        const auto ucs = e.simplified.toUcs4();
        if (ucs.size() == 1 && f.readings.contains(ucs[0])) {
            const QHash<QString, double> &counts = f.readings[ucs[0]];
            const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
            w *= (counts.value(reading) + 0.5) / (total + 0.5);
            same.clear();
            for (int j : word)
                if (entries[j].pinyin.toLower() == reading)
                    same << j;
        }
        if (!usual[i] && std::any_of(word.begin(), word.end(), [&](int j) { return usual[j]; }))
            w *= kMinorShare;
        if (minor[i])
            w *= kMinorShare;
        QList<int> main;
        for (int j : same)
            if (!minor[j] && usual[j])
                main << j;
        if (main.isEmpty())
            main = same;
        if (main.contains(i))
            w /= main.size();
        const qsizetype length = e.firstGloss.size();
        if (length > kLongGloss)
            w *= double(kLongGloss) / double(length);
        out[i] = w;
    }
    return out;
}

QList<int> order(const QList<Entry> &entries, const Frequencies &f)
{
    const QList<double> w = weights(entries, f);
    QList<int> out(entries.size());
    std::iota(out.begin(), out.end(), 0);
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return w[a] > w[b]; });
    return out;
}

} // namespace learnerorder
