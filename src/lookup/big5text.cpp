#include "lookup/big5text.h"

#include "platform/ansitext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <atomic>
#include <vector>

namespace lookup {

namespace {

bool encodesAndComesBack(const QString &ch)
{
    QStringEncoder enc(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = enc.encode(ch);
    if (enc.hasError() || bytes.isEmpty())
        return false;
    QStringDecoder dec(platform::big5CodecName(), QStringConverter::Flag::Stateless);
    const QString back = dec.decode(bytes);
    return !dec.hasError() && back == ch;
}

// Each code point is asked of the encoder once: 0 not yet, 1 held, 2 not
// held. Characters beyond U+FFFF are remembered as well, so that a long copy
// of them builds no encoder per character.
std::array<std::atomic<unsigned char>, 0x110000> &answers()
{
    static std::array<std::atomic<unsigned char>, 0x110000> known{};
    return known;
}

} // namespace

bool big5Holds(char32_t ch)
{
    if (ch < 0x80)
        return true;
    if (ch > 0x10FFFF)
        return false;
    auto &slot = answers()[ch];
    unsigned char known = slot.load(std::memory_order_relaxed);
    if (known == 0) {
        known = encodesAndComesBack(QString::fromUcs4(&ch, 1)) ? 1 : 2;
        slot.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

namespace {

// Calls `f` with each code point and its text (a surrogate pair whole; a lone
// surrogate as itself).
template <class F>
void forEachCharacter(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2)))
                return;
            ++i;
        } else if (!f(char32_t(c.unicode()), text.mid(i, 1))) {
            return;
        }
    }
}

} // namespace

bool big5HoldsAll(QStringView text)
{
    bool all = true;
    forEachCharacter(text, [&](char32_t ch, QStringView) {
        // A lone surrogate is no character Big5 could hold.
        all = !QChar::isSurrogate(ch) && big5Holds(ch);
        return all;
    });
    return all;
}

QString charactersBig5CannotHold(QStringView text)
{
    QString missing;
    std::vector<bool> seen(0x110000);
    forEachCharacter(text, [&](char32_t ch, QStringView piece) {
        if (!QChar::isSurrogate(ch) && big5Holds(ch))
            return true;
        // A lone surrogate is named as the replacement character: named as
        // itself, two of them could join into a pair.
        static const QChar replacement = QChar::ReplacementCharacter;
        if (QChar::isSurrogate(ch)) {
            ch = replacement.unicode();
            piece = QStringView(&replacement, 1);
        }
        if (seen[ch])
            return true;
        seen[ch] = true;
        missing += piece;
        return true;
    });
    return missing;
}

} // namespace lookup
