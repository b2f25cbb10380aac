#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lookup {

// Simplified Chinese turned into its traditional form, for searches in data
// that holds traditional characters only (the Big5 dictionary file and the
// word database): OpenCC's phrase-aware "s2tw" conversion, which gives the
// forms that Big5 and CC-CEDICT's headwords use (為, 裡面, 麵包, where "s2t"
// gives 爲, 裏面, 麪包), and, for a character with more than one traditional
// form (干: 乾, 幹 and 干 itself), the other forms, to be tried when the
// conversion finds nothing.
class TraditionalForms
{
public:
    // For a simplified character, its traditional forms, the usual one first.
    using Alternatives = QHash<char32_t, QList<char32_t>>;
    using AlternativesLoader = std::function<Alternatives()>;

    // At most this many texts are tried for one copied text.
    static constexpr int kMaxCandidates = 32;

    // The "s2tw" configuration in the system's OpenCC data folder
    // (".../share/opencc/s2tw.json"); empty when there is none.
    static QString systemConfig();

    // OpenCC is loaded with `configFile` when it is first needed (once per
    // file in the program's life); the alternatives are loaded then too.
    explicit TraditionalForms(const QString &configFile = systemConfig(), AlternativesLoader alternatives = {});
    ~TraditionalForms();
    TraditionalForms(const TraditionalForms &) = delete;
    TraditionalForms &operator=(const TraditionalForms &) = delete;

    // Whether the conversion can be made; error() says why not.
    bool available() const;
    QString error() const;

    // OpenCC's traditional form of the text; nullopt when OpenCC is missing
    // or fails.
    std::optional<QString> convert(const QString &text) const;

    // The texts to search for a copied text, best first: its conversion,
    // then the conversion with other traditional forms put in, fewest
    // changes first. Only forms that Big5 holds are put in. Empty when the
    // conversion cannot be made.
    QStringList candidates(const QString &copied, int limit = kMaxCandidates) const;

private:
    struct Converter;
    const Alternatives &alternatives() const;

    QString m_config;
    mutable std::shared_ptr<Converter> m_converter;
    mutable bool m_tried = false;
    mutable QString m_error;
    AlternativesLoader m_loader;
    mutable std::optional<Alternatives> m_alternatives;
};

// How a copied text was searched. Every look-up of a copy (the CEDICT window,
// the IME window, the page translator's words) follows one rule: the copy as
// it stands first, where Big5 holds it; where that finds nothing, OpenCC's
// conversion of the whole copy; then the conversion with the other
// traditional forms put in.
struct CopySearch
{
    // The text whose search stands: the one that found something; where
    // nothing did, the copy when Big5 holds it, else the first form searched,
    // else the conversion (named for the characters Big5 cannot hold).
    QString searched;
    bool found = false;
    // Characters of `searched` that Big5 cannot hold: it was not searched.
    QString unencodable;
    // Why no traditional form was searched for a copy that found nothing
    // (OpenCC missing or failing).
    QString conversionError;
};

// Searches `copied` by the rule above: `finds` searches one text, which Big5
// holds whole, and says whether it found anything; each text is searched
// once. Without `forms` only the copy itself is searched.
CopySearch searchCopy(const QString &copied, const TraditionalForms *forms,
                      const std::function<bool(const QString &)> &finds);

} // namespace lookup
