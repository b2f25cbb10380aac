#pragma once
#include <QString>
#include <QStringList>

// The word database: table "Tabell1" with one record per dictionary entry,
// all fields text, unset fields null. The first record has every field empty.
namespace worddb {

inline const QString kTable = QStringLiteral("Tabell1");

// File names in the program folder.
inline const QString kLiveFile = QStringLiteral("kinesiskBIG5kod.db");       // the live word database
inline const QString kRebuiltFile = QStringLiteral("kinesiskBIG5kod1.db");   // written by the update
inline const QString kTemplateFile = QStringLiteral("empty/kinesiskBIG5kod1.db"); // the empty template
inline const QString kBig5File = QStringLiteral("BIG5.db");                   // the Big5 table

constexpr int kTranslations = 10;

// `tecken`, `teckenkoder`, `pinyin`, `translation1` ... `translation10`.
QStringList fieldNames();
// `translation1` ... `translation10`.
QStringList translationFields();
QString translationField(int n); // n = 1..10

// Creates an empty word database (the template's table) at `file`; false
// when the file exists already or cannot be written.
[[nodiscard]] bool createEmpty(const QString &file, QString *error = nullptr);

} // namespace worddb
