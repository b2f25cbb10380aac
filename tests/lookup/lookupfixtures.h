#pragma once
// A small word database and character database for the IME search window
// and the page translator.
#include "characters/qordatafixture.h"
#include "dictionary/charcode.h"
#include "dictionary/dictfixtures.h"
#include "lookup/lookupdatabases.h"
#include "lookup/traditionalforms.h"

#include <QString>

#include <memory>

namespace lookupfixture {

inline QString codes(const QString &word) { return charcode::CharCodeString(word); }

// Word records: the word (traditional), pinyin and glosses.
inline fixtures::Record word(const QString &w, const QString &pinyin, const QStringList &glosses)
{
    return fixtures::record(QStringLiteral("00"), codes(w), pinyin, glosses);
}

// A character record: code point, pinyin, meanings, and the CharCodes of its
// simplified and traditional forms (empty for none).
inline QVariantHash character(QChar ch, const QString &pinyin, const QStringList &meanings,
                              const QString &simplified = QString(), const QString &traditional = QString())
{
    QVariantHash r{{"teckenkod", charcode::CharCode(ch)}, {"nummer", int(ch.unicode())}, {"pinyin1", pinyin}};
    for (int i = 0; i < meanings.size(); ++i)
        r.insert(QStringLiteral("meaning%1").arg(i + 1), meanings[i]);
    if (!simplified.isEmpty())
        r.insert("forenklaform", charcode::CharCode(simplified[0]));
    if (!traditional.isEmpty())
        r.insert("traditionellform", charcode::CharCode(traditional[0]));
    return r;
}

// Rich text holding the characters as Unicode escapes.
inline QByteArray rtfOf(const QString &text)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252 ";
    for (QChar ch : text) {
        const int n = ch.unicode() > 32767 ? int(ch.unicode()) - 65536 : int(ch.unicode());
        out += "\\u" + QByteArray::number(n) + " ?";
    }
    return out + "}";
}

// OpenCC's traditional forms (the system's "s2tw"), completed by the other
// forms that the character database `characters` records.
inline std::unique_ptr<lookup::TraditionalForms> formsRecordedIn(const QString &characters)
{
    return std::make_unique<lookup::TraditionalForms>(lookup::TraditionalForms::systemConfig(), [characters] {
        return lookup::LookupDatabases::readTraditionalForms(characters);
    });
}

inline bool makeWords(const QString &file)
{
    return fixtures::makeWordDatabase(
        file, {
                  fixtures::record(QString(), QString(), QString(), {}),
                  word(u"中文人"_qs, "zhong1 wen2 ren2", {"before the entry"}),
                  word(u"中文"_qs, "zhong1 wen2", {"Chinese", "", "Chinese language"}),
                  word(u"中"_qs, "zhong1", {"middle"}),
                  word(u"中文系"_qs, "zhong1 wen2 xi4", {"Chinese department"}),
                  word(u"學中文"_qs, "xue2 zhong1 wen2", {"to study Chinese"}),
                  word(u"學習"_qs, "xue2 xi2", {"to learn", "to study"}),
                  word(u"文"_qs, "wen2", {"language"}),
                  // 后 is a traditional character of its own; 以后 is written 以後.
                  word(u"后"_qs, "hou4", {"queen"}),
                  word(u"後"_qs, "hou4", {"behind"}),
                  word(u"以後"_qs, "yi3 hou4", {"afterwards"}),
                  // Traditional text: 台北 is a word as written; the
                  // character database records other forms of 台 and 了.
                  word(u"檯"_qs, "tai2", {"platform"}),
                  word(u"台北"_qs, "Tai2 bei3", {"Taipei"}),
                  word(u"了"_qs, "le5", {"completed action marker"}),
                  word(u"瞭"_qs, "liao3", {"(of eyes) bright"}),
                  // 舞台 is written 舞臺 as a word, 台 in a longer one; 电视台
                  // has two words, one a variant of the other.
                  word(u"政治舞台"_qs, "zheng4 zhi4 wu3 tai2", {"political arena"}),
                  word(u"舞臺"_qs, "wu3 tai2", {"stage"}),
                  word(u"舞臺劇"_qs, "wu3 tai2 ju4", {"stage play"}),
                  word(u"電視臺"_qs, "dian4 shi4 tai2", {"variant of 電視台"}),
                  word(u"電視台"_qs, "dian4 shi4 tai2", {"television station"}),
              });
}

inline bool makeCharacters(const QString &file)
{
    return fixture::writeQordata(file, {
                                           character(u'中', "zhong1", {"middle", "centre"}),
                                           character(u'文', "wen2", {"language"}),
                                           character(u'學', "xue2", {"learn"}, u"学"_qs),
                                           character(u'学', "xue2", {"learn"}, QString(), u"學"_qs),
                                           character(u'習', "xi2", {"practise"}, u"习"_qs),
                                           character(u'习', "xi2", {"practise"}, QString(), u"習"_qs),
                                           character(u'系', "xi4", {"system"}),
                                           character(u'台', "tai2", {"platform"}, QString(), u"檯"_qs),
                                           character(u'臺', "tai2", {"tower"}, u"台"_qs),
                                           character(u'后', "hou4", {"queen"}, QString(), u"後"_qs),
                                           character(u'後', "hou4", {"behind"}, u"后"_qs),
                                           character(u'了', "le5", {"to finish"}, QString(), u"瞭"_qs),
                                       });
}

} // namespace lookupfixture
