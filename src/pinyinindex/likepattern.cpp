/*
 * Turns a wildcard pattern into a list of tokens once, then tests texts against that list without
 * going back to the pattern string. The constructor does the parsing; on malformed input it clears
 * the tokens and marks the object invalid, which matches() checks first. Matching walks tokens and
 * text side by side, asks tokenMatches() about one code unit at a time, and deals with stars
 * itself.
 */
#include "pinyinindex/likepattern.h"

namespace pinyinindex {

LikePattern::LikePattern(QStringView pattern)
{
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = pattern[i].unicode();
        Token t;
        if (c == u'*') {
            // A run of stars matches the same texts as one, so "a**b" gives three tokens.
            if (!m_tokens.isEmpty() && m_tokens.last().kind == Kind::Star)
                continue;
            t.kind = Kind::Star;
        } else if (c == u'?') {
            t.kind = Kind::AnyOne;
        } else if (c == u'#') {
            t.kind = Kind::Digit;
        } else if (c == u'[') {
            // The first "]" closes the set, so "]" cannot be a member of one.
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0) {
                m_valid = false;
                m_tokens.clear();
                return;
            }
            QStringView body = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (body.isEmpty()) {
                t.kind = Kind::EmptySet;  // "[]" stands for no character at all
                m_tokens.append(t);
                continue;
            }
            t.kind = Kind::Set;
            // "[!]" leaves no ranges, and inverted that accepts any one character.
            if (body.front() == u'!') {
                t.negate = true;
                body = body.mid(1);
            }
            for (qsizetype k = 0; k < body.size(); ++k) {
                const char16_t lo = body[k].unicode();
                // "-" makes a range only between two characters: "[a-cx]" gives a..c and x..x,
                // while "[a-]" holds "a" and "-" themselves.
                if (k + 2 < body.size() && body[k + 1] == u'-') {
                    const char16_t hi = body[k + 2].unicode();
                    if (hi < lo) {
                        m_valid = false;
                        m_tokens.clear();
                        return;
                    }
                    t.ranges.append({lo, hi});
                    k += 2;
                } else {
                    t.ranges.append({lo, lo});
                }
            }
        } else {
            t.kind = Kind::Literal;
            t.ch = c;
        }
        m_tokens.append(t);
    }
}

bool LikePattern::tokenMatches(const Token &token, char16_t c) const
{
    switch (token.kind) {
    case Kind::Literal:
        return token.ch == c;
    case Kind::AnyOne:
        return true;
    case Kind::Digit:
        return c >= u'0' && c <= u'9';
    case Kind::Set: {
        bool in = false;
        for (const auto &r : token.ranges) {
            if (c >= r.first && c <= r.second) {
                in = true;
                break;
            }
        }
        return in != token.negate;
    }
    // matches() consumes both kinds before it asks about a character.
    case Kind::EmptySet:
    case Kind::Star:
        break;
    }
    return false;
}

bool LikePattern::matches(QStringView text) const
{
    if (!m_valid)
        return false;
    // Iterative matching with one back-track point for the last "*".
    qsizetype ti = 0, pi = 0;
    // starPi is the token index of the last star, or -1; starTi is where the text after that
    // star's run begins.
    qsizetype starPi = -1, starTi = 0;
    const qsizetype tn = text.size(), pn = m_tokens.size();
    while (true) {
        if (pi < pn && m_tokens[pi].kind == Kind::Star) {
            starPi = pi++;
            starTi = ti;
            continue;
        }
        if (pi < pn && m_tokens[pi].kind == Kind::EmptySet) {
            ++pi;
            continue;
        }
        if (pi == pn && ti == tn)
            return true;
        if (pi < pn && ti < tn && tokenMatches(m_tokens[pi], text[ti].unicode())) {
            ++pi;
            ++ti;
            continue;
        }
        if (starPi < 0 || starTi >= tn)
            return false;
        // Let the star take one more character and retry the tokens after it. For "*ab" on "aab",
        // "b" fails at index 1, starTi becomes 1, and "ab" then matches to the end.
        pi = starPi + 1;
        ti = ++starTi;
    }
}

} // namespace pinyinindex
