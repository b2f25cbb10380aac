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
// form (干: 乾, 幹 and 干 itself), the other forms, searched after the
// conversion.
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

// The forms in which a copied text is searched. Every look-up of a copy (the
// CEDICT window, the IME window, the page translator's words) searches every
// form, in this order: the copy as it stands, where Big5 holds it; OpenCC's
// conversion of the whole copy; then the conversion with the other
// traditional forms put in, fewest changes first. Each form once; only forms
// that Big5 holds whole.
struct CopyForms
{
    QString copied;
    QStringList forms;
    // Where no form could be searched: the text named instead (the
    // conversion, else the copy) and its characters that Big5 cannot hold.
    QString named;
    QString unencodable;
    // Why no traditional form was searched for a copy that might have had
    // one (OpenCC missing or failing).
    QString conversionError;

    // Whether a form besides the copy as it stands was searched, or another
    // text named in its place.
    bool beyondTheCopy() const { return forms.isEmpty() ? named != copied : forms != QStringList{copied}; }
    // How a caption names what was searched: "{ 后 / 後 }"; a copy that was
    // not searched itself follows in brackets: "{ 學習 } (学习)". Both are
    // cut to their heads.
    QString caption() const;
};

// The forms of `copied`; without `forms` only the copy itself.
CopyForms copyForms(const QString &copied, const TraditionalForms *forms);

} // namespace lookup
