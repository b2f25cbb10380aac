#pragma once
#include <QList>
#include <QString>
#include <QStringView>

namespace pinyinindex {

// A `like` pattern: "*" any run of characters, "?" any one character, "#" one
// digit 0-9, "[...]" one character of a set ("a-z" ranges, "!" first to
// invert); everything else matches itself. Comparison is by UTF-16 code unit,
// case-sensitive.
class LikePattern {
public:
    explicit LikePattern(QStringView pattern);
    // False for a malformed pattern: an unclosed "[", or a range whose ends
    // stand in descending order. A malformed pattern matches nothing.
    bool isValid() const { return m_valid; }
    bool matches(QStringView text) const;

private:
    enum class Kind { Literal, AnyOne, Digit, Set, EmptySet, Star };
    struct Token {
        Kind kind;
        char16_t ch = 0;
        bool negate = false;
        QList<QPair<char16_t, char16_t>> ranges;
    };
    bool tokenMatches(const Token &token, char16_t c) const;
    QList<Token> m_tokens;
    bool m_valid = true;
};

} // namespace pinyinindex
