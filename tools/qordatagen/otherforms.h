#pragma once
// A character's one form in the other script (`forenklaform`,
// `traditionellform` of Qordata.db).
//
// Unihan names every form a character has in the other script: 只 has 戠 and
// 隻 (the first in code order is a rare character of its own), 面 has 麵
// (noodles), 么 has 幺, 麼 and 麽. One field holds one form, so the form is
// the one OpenCC gives for the character alone ("s2tw" for the traditional
// form, "tw2s" for the simplified one), which is the form ordinary text
// uses; a character that OpenCC keeps as it is has no other form. Unihan
// decides whether a character has a form in the other script at all.
#include <QString>

#include <array>
#include <optional>

namespace otherforms {

// The form OpenCC gives (`converted`: the character alone, converted) when
// `unihanNamesOne` (Unihan names a form other than the character itself):
// one character other than `self`, within the Basic Multilingual Plane,
// which the database's code fields hold. None otherwise.
inline std::optional<char16_t> chosenForm(char32_t self, bool unihanNamesOne, const QString &converted)
{
    if (!unihanNamesOne)
        return std::nullopt;
    const QList<uint> points = converted.toUcs4();
    if (points.size() != 1 || points.at(0) == self || points.at(0) > 0xFFFF)
        return std::nullopt;
    return char16_t(points.at(0));
}

// A character whose traditional form's simplified form is another
// character, and why.
struct RoundTripException
{
    char16_t character;   // its traditional form is `traditional`,
    char16_t traditional; // whose simplified form is not `character`
    const char *reason;
};

// Where A's traditional form is B and B's simplified form is not A. Every
// other pair of the table goes both ways; the data checks hold the table
// to this list.
inline constexpr std::array<RoundTripException, 19> roundTripExceptions{{
    // A rarer simplified form of a traditional character whose usual
    // simplified form is another one (瀰 is 弥 in ordinary text).
    {u'渖', u'瀋', "渖: 瀋 is written 沈 in simplified text"},
    {u'㳽', u'瀰', "㳽: 瀰 is written 弥"},
    {u'稆', u'穭', "稆: 穭 is written 穞"},
    {u'䌽', u'綵', "䌽: 綵 is written 彩"},
    {u'缐', u'線', "缐: 線 is written 线"},
    {u'䙓', u'襬', "䙓: 襬 is written 摆"},
    {u'讬', u'託', "讬: 託 is written 托"},
    {u'谘', u'諮', "谘: 諮 is written 咨"},
    {u'钜', u'鉅', "钜: 鉅 is written 巨"},
    {u'锺', u'鍾', "锺: 鍾 is written 钟"},
    {u'镟', u'鏇', "镟: 鏇 is written 旋"},
    {u'䦆', u'钁', "䦆: 钁 is written 镢"},
    {u'䩄', u'靦', "䩄: 靦 is written 腼"},
    {u'颚', u'顎', "颚: 顎 is written 腭"},
    {u'馀', u'餘', "馀: 餘 is written 余"},
    {u'鲶', u'鯰', "鲶: 鯰 is written 鲇"},
    {u'麹', u'麴', "麹: 麴 is written 曲"},
    // The traditional form OpenCC gives is Taiwan's form of the character,
    // for which Unihan names no simplified form.
    {u'埙', u'壎', "埙: 壎 is Taiwan's form of 塤; Unihan names no simplified form for 壎"},
    {u'牦', u'犛', "牦: 犛 is Taiwan's form of 氂; Unihan names no simplified form for 犛"},
}};

} // namespace otherforms
