/*
 * Turns a copied Chinese text into the list of texts to search for. copyForms() offers the copy
 * itself first, then what candidates() returns: the OpenCC conversion, followed by variants of it
 * built from a table of alternative forms. A text enters the result once, and only if Big5 can
 * hold all of it. Both the converter and the table are loaded on first use and kept in mutable
 * members, so the const methods do change the object. Without OpenCC the search falls back to the
 * copy alone, with the reason in conversionError.
 */
#include "lookup/traditionalforms.h"

#include "lookup/big5text.h"
#include "lookup/boundedhead.h"
#include "lookup/logging.h"

#include <QFileInfo>
#include <QStandardPaths>

#ifdef QOR_HAVE_OPENCC
#include <opencc.h>
#endif

namespace lookup {

// One OpenCC converter for a configuration file, shared by every user of the
// same file for the program's life.
struct TraditionalForms::Converter
{
#ifdef QOR_HAVE_OPENCC
    // opencc_open() reports failure as -1, not as null, so -1 is also the "nothing open" value
    // here, and the destructor must not pass it to opencc_close().
    opencc_t handle = reinterpret_cast<opencc_t>(-1);
    ~Converter()
    {
        if (handle != reinterpret_cast<opencc_t>(-1))
            opencc_close(handle);
    }
#endif
};

namespace {

// Works in whole code points because a character beyond the BMP takes two QChars; with QString
// indexes, one character would fill two positions and single-character replacement would break.
QList<char32_t> codePoints(const QString &s)
{
    QList<char32_t> out;
    const auto ucs4 = s.toUcs4();
    out.reserve(ucs4.size());
    for (uint c : ucs4)
        out << char32_t(c);
    return out;
}

QString textOf(const QList<char32_t> &points) { return QString::fromUcs4(points.constData(), points.size()); }

} // namespace

QString TraditionalForms::systemConfig()
{
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("opencc/s2tw.json"));
}

TraditionalForms::TraditionalForms(const QString &configFile, AlternativesLoader alternatives)
    : m_config(configFile), m_loader(std::move(alternatives))
{
}

TraditionalForms::~TraditionalForms() = default;

bool TraditionalForms::available() const
{
    if (m_tried)
        return m_converter != nullptr;
    // Set before the attempt, so a failure is remembered too: later calls return the same answer
    // without opening the file or logging again.
    m_tried = true;
#ifdef QOR_HAVE_OPENCC
    // Keeps a reference to each converter that opened, so it outlives the objects using it.
    // Failures are not entered, so another object with the same path tries again.
    static QHash<QString, std::shared_ptr<Converter>> loaded;
    if (m_config.isEmpty() || !QFileInfo(m_config).isFile()) {
        m_error = QStringLiteral("OpenCC's \"s2tw\" configuration was not found")
                  + (m_config.isEmpty() ? QStringLiteral(" (install libopencc-data)")
                                        : QStringLiteral(": ") + m_config);
    } else if (const auto it = loaded.constFind(m_config); it != loaded.constEnd()) {
        m_converter = *it;
    } else {
        auto c = std::make_shared<Converter>();
        c->handle = opencc_open(QFile::encodeName(m_config).constData());
        if (c->handle == reinterpret_cast<opencc_t>(-1)) {
            const char *why = opencc_error();
            m_error = QStringLiteral("OpenCC cannot load ") + m_config + QStringLiteral(": ")
                      + QString::fromUtf8(why ? why : "unknown error");
        } else {
            loaded.insert(m_config, c);
            m_converter = c;
        }
    }
#else
    m_error = QStringLiteral("this program was built without OpenCC");
#endif
    if (!m_converter)
        qCWarning(lcLookup) << "simplified text is searched as copied:" << m_error;
    return m_converter != nullptr;
}

QString TraditionalForms::error() const
{
    // Called for its side effect: m_error is filled only by the first load attempt. The text stays
    // empty when the converter loaded.
    available();
    return m_error;
}

std::optional<QString> TraditionalForms::convert(const QString &text) const
{
    if (!available())
        return std::nullopt;
#ifdef QOR_HAVE_OPENCC
    const QByteArray utf8 = text.toUtf8();
    char *out = opencc_convert_utf8(m_converter->handle, utf8.constData(), size_t(utf8.size()));
    if (!out) {
        const char *why = opencc_error();
        qCWarning(lcLookup) << "OpenCC failed:" << (why ? why : "unknown error");
        return std::nullopt;
    }
    // The buffer belongs to OpenCC: copy it into the QString first, then release it with OpenCC's
    // own function.
    const QString converted = QString::fromUtf8(out);
    opencc_convert_utf8_free(out);
    return converted;
#else
    Q_UNUSED(text);
    return std::nullopt;
#endif
}

const TraditionalForms::Alternatives &TraditionalForms::alternatives() const
{
    if (!m_alternatives)
        m_alternatives = m_loader ? m_loader() : Alternatives();
    return *m_alternatives;
}

QStringList TraditionalForms::candidates(const QString &copied, int limit) const
{
    const auto converted = convert(copied);
    if (!converted || limit <= 0)
        return {};
    QStringList out{*converted};
    const QList<char32_t> from = codePoints(copied);
    const QList<char32_t> base = codePoints(*converted);
    // Lengths are compared in code points, since the loop below pairs from[i] with base[i] by
    // index alone.
    if (from.size() != base.size())
        return out; // the conversion changed the length: nothing to match up

    // The other forms each position may take: the forms the database names
    // for the copied character, and the copied character itself where Big5
    // holds it (干 is a traditional character too).
    struct Choice
    {
        qsizetype pos;
        QList<char32_t> others;
    };
    QList<Choice> choices;
    const Alternatives &alt = alternatives();
    for (qsizetype i = 0; i < from.size(); ++i) {
        const auto it = alt.constFind(from[i]);
        if (it == alt.constEnd())
            continue;
        QList<char32_t> forms = *it;
        forms << from[i];
        QList<char32_t> others;
        // Leaving out base[i] and repeats makes every replacement a real change, so no two
        // variants come out equal.
        for (char32_t f : forms)
            if (f != base[i] && !others.contains(f) && big5Holds(f))
                others << f;
        if (!others.isEmpty())
            choices << Choice{i, others};
    }

    // Fewest changes first: every way to change k positions, k = 1, 2, ...
    const qsizetype n = choices.size();
    // With two changeable positions offering 1 and 2 other forms, k = 1 adds 3 texts and k = 2
    // adds 1 x 2 = 2; with the conversion that makes 6. The limit counts the conversion as well.
    for (qsizetype k = 1; k <= n && out.size() < limit; ++k) {
        QList<qsizetype> picked; // indexes into choices, ascending
        // Extends the current pick only with later choices, so each set of positions is visited
        // once. All levels edit the same text, and a text is stored when exactly k positions are
        // replaced.
        std::function<void(qsizetype, QList<char32_t> &)> walk = [&](qsizetype next, QList<char32_t> &text) {
            if (out.size() >= limit)
                return;
            if (picked.size() == k) {
                out << textOf(text);
                return;
            }
            for (qsizetype c = next; c < n && out.size() < limit; ++c) {
                picked << c;
                const qsizetype pos = choices[c].pos;
                for (char32_t f : choices[c].others) {
                    text[pos] = f;
                    walk(c + 1, text);
                    if (out.size() >= limit)
                        break;
                }
                // Puts the converted character back before the next choice is tried; otherwise
                // that text would carry more than k changes.
                text[pos] = base[pos];
                picked.removeLast();
            }
        };
        QList<char32_t> text = base;
        walk(0, text);
    }
    return out;
}

CopyForms copyForms(const QString &copied, const TraditionalForms *forms)
{
    CopyForms f;
    f.copied = copied;
    auto add = [&f](const QString &text) {
        if (!f.forms.contains(text) && big5HoldsAll(text))
            f.forms << text;
    };
    // The copy as it stands: traditional text (台北) keeps its own words
    // first, and a simplified copy whose characters are traditional ones too
    // (后, 里, 么) is found as copied as well as converted.
    add(copied);
    QString conversion;
    if (forms && !copied.isEmpty()) {
        if (!forms->available()) {
            // Only a copy with characters beyond ASCII could have had another form.
            for (QChar ch : copied)
                if (ch.unicode() > 0x7F) {
                    f.conversionError = forms->error();
                    break;
                }
        } else {
            const QStringList candidates = forms->candidates(copied);
            // An empty list gives an empty string here, which makes `named` below fall back to the
            // copy.
            conversion = candidates.value(0);
            for (const QString &candidate : candidates)
                add(candidate);
        }
    }
    if (f.forms.isEmpty()) {
        f.named = conversion.isEmpty() ? copied : conversion;
        f.unencodable = charactersBig5CannotHold(f.named);
    }
    return f;
}

QString CopyForms::caption() const
{
    const QString searched = forms.isEmpty() ? named : forms.join(QStringLiteral(" / "));
    QString out = QStringLiteral("{ ") + boundedHead(searched) + QStringLiteral(" }");
    // The copy is added before any other form, so it is either first in the list or was not
    // searched. The second test covers an empty list where the copy itself is named: it would
    // otherwise appear twice.
    if (forms.value(0) != copied && searched != copied)
        out += QStringLiteral(" (") + boundedHead(copied) + QStringLiteral(")");
    return out;
}

} // namespace lookup
