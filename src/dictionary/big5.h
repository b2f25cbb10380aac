#pragma once
#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QString>

// Big5 as the dictionary file and the Big5 table hold it.
namespace big5 {

// A Big5 code as the Big5 table's `bigfive` holds it: four upper-case
// hexadecimal digits, first byte first (0xA4A4 gives "A4A4").
QString bigfiveText(quint16 code);

// The Big5 code of a character (CP950 mapping); 0 when Big5 has none.
quint16 codeOf(QChar ch);

// Lead and trail bytes of a two-byte Big5 character (CP950 ranges).
inline bool isLeadByte(uchar b) { return b >= 0x81 && b <= 0xFE; }
inline bool isTrailByte(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

// `tecken` of the word database: each byte of a headword as two upper-case
// hexadecimal digits; only bytes 0x21-0x2F, 0x3A-0x7E and 0xA1-0xFF are
// written (blanks, ASCII digits, control bytes and 0x7F-0xA0 leave no trace).
QString teckenText(QByteArrayView headword);

// The Big5 table (table "Tabell1" of BIG5.db): `bigfive` -> `unicode`, held
// in memory. The CharCodes it gives always have six characters.
class Table
{
public:
    // Reads the table; false (and an empty table) when the file is missing
    // or holds no such table.
    bool load(const QString &file);
    void insert(quint16 code, QChar ch) { m_codes.insert(code, ch); }
    bool isEmpty() const { return m_codes.isEmpty(); }
    qsizetype size() const { return m_codes.size(); }
    // The character of a Big5 code; nullopt-like QChar() when the table has none.
    QChar character(quint16 code) const { return m_codes.value(code); }
    bool contains(quint16 code) const { return m_codes.contains(code); }

private:
    QHash<quint16, QChar> m_codes;
};

} // namespace big5
