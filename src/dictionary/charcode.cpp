#include "dictionary/charcode.h"

namespace charcode {

QString CharCode(QChar ch)
{
    return QStringLiteral("&H") + QStringLiteral("%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

QString CharCodeString(const QString &word)
{
    QString out;
    out.reserve(word.size() * kLength);
    for (QChar ch : word)
        out += CharCode(ch);
    return out;
}

QStringList pieces(const QString &codeString)
{
    QStringList out;
    for (qsizetype i = 0; i < codeString.size(); i += kLength)
        out << codeString.mid(i, kLength);
    return out;
}

std::optional<QChar> character(const QString &code)
{
    const QString t = code.trimmed();
    if (t.size() < 3 || t.size() > kLength || t[0] != QLatin1Char('&') || t[1].toUpper() != QLatin1Char('H'))
        return std::nullopt;
    bool ok = false;
    const uint v = t.mid(2).toUInt(&ok, 16);
    if (!ok || v > 0xFFFF)
        return std::nullopt;
    return QChar(char16_t(v));
}

QString decode(const QString &codeString)
{
    QString out;
    for (const QString &p : pieces(codeString))
        if (const auto ch = character(p))
            out += *ch;
    return out;
}

} // namespace charcode
