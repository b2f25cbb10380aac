/*
 * Defines the column names of the word table and creates a database file holding just that table.
 * The names come from one place, so the table's layout and the code that reads translations by
 * field agree.
 */
#include "dictionary/worddatabase.h"

#include "platform/dataview.h"
#include "platform/sqlconnection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace worddb {

QString translationField(int n) { return QStringLiteral("translation%1").arg(n); }

QStringList translationFields()
{
    QStringList out;
    for (int n = 1; n <= kTranslations; ++n)
        out << translationField(n);
    return out;
}

// The order here is the column order of the table createEmpty makes: three word fields, then the
// ten translations.
QStringList fieldNames()
{
    return QStringList{QStringLiteral("tecken"), QStringLiteral("teckenkoder"), QStringLiteral("pinyin")}
           + translationFields();
}

bool createEmpty(const QString &file, QString *error)
{
    // Refused before anything is opened, so an existing database is never touched.
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(file);
        return false;
    }
    platform::SqlConnection db;
    if (!db.open(file, QStringLiteral("worddb-create"), platform::Access::Create)) {
        if (error)
            *error = db.error();
        return false;
    }
    // Every column is plain TEXT without a constraint, so any field may stay null.
    QStringList columns;
    for (const QString &f : fieldNames())
        columns << platform::quoteIdentifier(f) + QStringLiteral(" TEXT");
    QSqlQuery q(db.database());
    const bool ok = q.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(platform::quoteIdentifier(kTable), columns.join(QStringLiteral(", "))));
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

} // namespace worddb
